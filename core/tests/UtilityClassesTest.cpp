/*
 * Pins down the exact results of small helper classes, mostly at their limits: a keyed collection,
 * a stack, sorting with an exchangeable comparison, random numbers, the wait cursor, SQL building
 * and archive texts. Each test builds its own objects, so the order of the tests doesn't matter
 * for them. The exceptions are the list of living instances and the application's override cursor,
 * which belong to the whole process; their tests first reset or check that state. Expected orders
 * come from literals or from std::sort, independently of the code under test.
 */
#include "core/expression/CSortHelper.h"
#include "core/expression/QuickSort.h"
#include "core/expression/clsCollection.h"
#include "core/expression/clsStringFunktionen.h"
#include "core/util/ArchiveCodes.h"
#include "core/util/CStack.h"
#include "core/util/InstanceList.h"
#include "core/util/Random.h"
#include "core/util/clsMousepointer.h"
#include "core/util/clsQueries.h"
#include "testsupport/TestEnvironment.h"

#include <QCursor>
#include <QDate>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <algorithm>

namespace {

// Asks for the keys by position, counting from 1. Compared side by side with itemsOf, this shows
// whether keys and values still line up.
QStringList keysOf(const clsCollection& collection) {
    QStringList keys;
    for (int i = 1; i <= collection.Count(); ++i)
        keys << collection.Key(i).toString();
    return keys;
}

// Walks the entries themselves instead of looking values up, so it shows their stored order.
QVariantList itemsOf(const clsCollection& collection) {
    QVariantList items;
    for (const clsCollection::Entry& entry : collection.Items())
        items << entry.value;
    return items;
}

QVariantList numbers(std::initializer_list<int> values) {
    QVariantList list;
    for (int value : values)
        list << value;
    return list;
}

// Orders descending, to show that the quicksort asks the helper.
class DescendingHelper : public CSortHelper {
public:
    // Swapping the arguments reverses the sign and leaves equal values at 0. The work stays in the
    // base class, so its comparison count goes on as well.
    int Compare(const QVariant& first, const QVariant& second) override {
        return CSortHelper::Compare(second, first);
    }
};

} // namespace

TEST(CollectionTest, DuplicateKeyAddsNothingAndAbsentGivesNull) {
    clsCollection collection;
    EXPECT_TRUE(collection.Add("x", "k1"));
    EXPECT_FALSE(collection.Add("y", "k1"));
    // Keys are compared without regard to case, so "K1" is a duplicate of "k1".
    EXPECT_FALSE(collection.Add("z", "K1"));
    EXPECT_EQ(collection.Count(), 1);
    EXPECT_EQ(collection.Item("k1"), QVariant("x"));
    EXPECT_EQ(collection.Item(1), QVariant("x"));
    EXPECT_EQ(collection.Key(1), QVariant("k1"));
    // A lookup in other case returns the key as it was first stored.
    EXPECT_EQ(collection.Key("K1"), QVariant("k1"));
    EXPECT_FALSE(collection.Item("unbekannt").isValid());
    // Positions run from 1 to Count; with one entry, both 2 and 0 give an invalid QVariant instead
    // of failing.
    EXPECT_FALSE(collection.Item(2).isValid());
    EXPECT_FALSE(collection.Key(0).isValid());
}

TEST(CollectionTest, PositionsKeepItemsAndKeysTogether) {
    clsCollection collection;
    collection.Add("a", "ka");
    collection.Add("b", "kb");
    // The third argument names the entry to insert before, the fourth the one to insert after,
    // each by key or position. From a, b the first call makes a, c, b; the second, after position
    // 1, makes a, d, c, b.
    EXPECT_TRUE(collection.Add("c", "kc", "kb"));
    EXPECT_TRUE(collection.Add("d", "kd", QVariant(), 1));
    // Refused are a position beyond the end, before and after given together, and an unknown key.
    // The lists below prove that a refused Add leaves nothing behind.
    EXPECT_FALSE(collection.Add("e", "ke", 99));
    EXPECT_FALSE(collection.Add("f", "kf", 1, 2));
    EXPECT_FALSE(collection.Add("g", "kg", "unbekannt"));
    EXPECT_EQ(itemsOf(collection), (QVariantList{"a", "d", "c", "b"}));
    EXPECT_EQ(keysOf(collection), (QStringList{"ka", "kd", "kc", "kb"}));

    // Removal ignores case too, and a position that doesn't exist is passed over silently.
    collection.Remove("KC");
    collection.Remove(99);
    EXPECT_EQ(itemsOf(collection), (QVariantList{"a", "d", "b"}));
    EXPECT_EQ(keysOf(collection), (QStringList{"ka", "kd", "kb"}));

    // Replaces the value in place: position 2 is d, so its key and its neighbours stay as they
    // are.
    collection.SetItem(2, "D");
    EXPECT_EQ(collection.Item("kd"), QVariant("D"));
    // Let moves the item to the end and leaves the keys where they were.
    collection.LetItem("ka", "A");
    // From here the two positional views differ: the values start with D, while Key(1) is still
    // ka. Lookup by key keeps finding the right value.
    EXPECT_EQ(itemsOf(collection), (QVariantList{"D", "b", "A"}));
    EXPECT_EQ(collection.Item("ka"), QVariant("A"));
    EXPECT_EQ(collection.Key(1), QVariant("ka"));

    collection.RemoveAll();
    EXPECT_EQ(collection.Count(), 0);
    EXPECT_FALSE(collection.Key(1).isValid());
}

TEST(InstanceRegistrationTest, UtilityClassesRegisterWhileTheyLive) {
    // Gives a known start, since the list is shared by the whole process.
    InstanceList::reset();
    {
        // The classes share one running number, so the second collection is number 3, not 2. The
        // inner block ends their lives; once all are gone, the next instance is number 1 again.
        clsCollection first;
        clsStringFunktionen strings;
        clsCollection third;
        EXPECT_EQ(InstanceList::entries(),
                  (QStringList{"clsCollection 1", "clsStringFunktionen 2", "clsCollection 3"}));
    }
    clsMousepointer pointer;
    EXPECT_EQ(InstanceList::entries(), QStringList{"clsMousepointer 1"});
}

TEST(StackTest, GrowsAndShrinksInStepsOfTen) {
    CStack stack;
    EXPECT_EQ(stack.capacity(), 0);
    // The eleventh push is the first that needs a second block of ten, hence a capacity of 20.
    for (int i = 1; i <= 11; ++i)
        stack.Push(i);
    EXPECT_EQ(stack.Count(), 11);
    EXPECT_EQ(stack.capacity(), 20);
    EXPECT_EQ(stack.Pop(), QVariant(11));
    // With ten left the second block is kept, and only the pop down to nine releases it. A push
    // and pop right at the boundary therefore doesn't resize each time.
    EXPECT_EQ(stack.capacity(), 20);
    EXPECT_EQ(stack.Pop(), QVariant(10));
    EXPECT_EQ(stack.capacity(), 10);
    for (int i = 9; i >= 1; --i)
        EXPECT_EQ(stack.Pop(), QVariant(i));
    // Popping an empty stack returns an invalid QVariant and doesn't push the count below zero.
    // The last block of ten stays allocated.
    EXPECT_FALSE(stack.Pop().isValid());
    EXPECT_EQ(stack.Count(), 0);
    EXPECT_EQ(stack.capacity(), 10);
}

TEST(SortHelperTest, ComparesByTheValuesOwnOrderAndCounts) {
    struct Case {
        QVariant first, second;
        int expected;
    };
    // The type decides the order: 2 comes before 10 as a number but "2" after "10" as text. Text
    // is case-sensitive with "b" after "B", int and double compare by value, and an invalid value
    // against 1 counts as equal.
    const Case cases[] = {
        {2, 10, -1},        {"2", "10", 1}, {"b", "B", 1},
        {3.5, 3.5, 0},      {2.5, 2, 1},    {QDate(2026, 12, 13), QDate(2026, 1, 1), 1},
        {QVariant(), 1, 0},
    };
    // One helper serves all cases because its counters add up over its lifetime; comparisons that
    // yield 0 count too.
    CSortHelper helper;
    for (const Case& c : cases)
        EXPECT_EQ(helper.Compare(c.first, c.second), c.expected) << qPrintable(c.first.toString());
    QVariant a = 1, b = "x";
    helper.Swap(a, b);
    EXPECT_EQ(a, QVariant("x"));
    EXPECT_EQ(b, QVariant(1));
    EXPECT_EQ(helper.CompareCount(), std::size(cases));
    EXPECT_EQ(helper.SwapCount(), 1);
}

TEST(QuickSortTest, SortsSmallAndAwkwardArrays) {
    const QVariantList cases[] = {
        {},
        numbers({1}),
        numbers({2, 1}),
        numbers({5, 5, 5, 5, 5, 5}),
        numbers({3, 1, 2}),
        numbers({9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1}),
        numbers({1, 2, 3, 4, 5, 6, 7}),
        numbers({2, 1, 2, 1, 2, 1, 2}),
        {"Huber", "Auer", "Zach", "Berger"},
    };
    // Taken by copy, because the sort works in place and the table is const.
    for (QVariantList values : cases) {
        QVariantList expected = values;
        // Same comparison but a different algorithm, so a mismatch points to the quicksort and not
        // to the order of the values.
        std::sort(expected.begin(), expected.end(),
                  [](const QVariant& a, const QVariant& b) { return CSortHelper().Compare(a, b) < 0; });
        Globales::QuickSort(values);
        EXPECT_EQ(values, expected);
    }
}

TEST(QuickSortTest, SortsALargeRandomArray) {
    QVariantList values;
    // The fixed seed makes a failure repeatable. 5000 draws from 0 to 999 force many duplicates.
    QRandomGenerator generator(7100);
    for (int i = 0; i < 5000; ++i)
        values << generator.bounded(1000);
    QVariantList expected = values;
    std::sort(expected.begin(), expected.end(),
              [](const QVariant& a, const QVariant& b) { return a.toInt() < b.toInt(); });
    // Both pointers go in empty and come back filled with the objects the sort created, so the
    // test can look at them afterwards.
    std::shared_ptr<ISortHelper> helper;
    std::shared_ptr<IStack> stack;
    Globales::QuickSort(values, std::nullopt, std::nullopt, &helper, &stack);
    EXPECT_EQ(values, expected);
    ASSERT_TRUE(helper && stack);
    EXPECT_GT(helper->CompareCount(), 0);
    // An empty stack means that no range put aside during the sort was left unprocessed.
    EXPECT_EQ(stack->Count(), 0);
}

TEST(QuickSortTest, KeepsToTheRangeAndUsesTheCallersHelper) {
    QVariantList values = numbers({9, 4, 3, 2, 1});
    // The bounds count from 0 and include both ends: positions 1 to 3 hold 4, 3, 2 and become 2,
    // 3, 4, while 9 and 1 stay put.
    Globales::QuickSort(values, 1, 3);
    EXPECT_EQ(values, numbers({9, 2, 3, 4, 1}));

    // A pointer that is already set is used instead of a new default helper, which the descending
    // result proves.
    std::shared_ptr<ISortHelper> helper = std::make_shared<DescendingHelper>();
    values = numbers({1, 3, 2, 5, 4});
    Globales::QuickSort(values, std::nullopt, std::nullopt, &helper);
    EXPECT_EQ(values, numbers({5, 4, 3, 2, 1}));

    values = numbers({2, 1});
    // Bounds outside the array are cut back to it, here from -5..40 to 0..1.
    Globales::QuickSort(values, -5, 40);
    EXPECT_EQ(values, numbers({1, 2}));
}

TEST(RandomTest, DrawsEveryNumberOfTheRangeAndNoOther) {
    QList<int> seen(3, 0);
    for (int i = 0; i < 600; ++i) {
        const int drawn = Random::Random(3, 5);
        // These have to be ASSERTs: a number outside 3 to 5 would index past the three counters
        // below.
        ASSERT_GE(drawn, 3);
        ASSERT_LE(drawn, 5);
        ++seen[drawn - 3];
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int count) { return count > 0; }));
    // Both ends belong to the range, so equal ends leave one possible number.
    EXPECT_EQ(Random::Random(7, 7), 7);
}

TEST(MousepointerTest, ShowsTheHourglassForItsLifetime) {
    // Qt stacks override cursors, so one left over from elsewhere would spoil every check for null
    // below.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        clsMousepointer outer;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            // The inner object may take back only its own cursor. If its second Normal, or its
            // destructor after that, removed another one, the outer hourglass would vanish too
            // early.
            clsMousepointer inner;
            inner.Normal();
            inner.Normal();
        }
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        outer.Normal();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // After Normal the same object can show the hourglass again, and its destructor then takes
        // it back.
        outer.Hourglass();
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(QueriesTest, StatisticsQueryWithItsParameters) {
    clsQueries queries;
    // In order: first year, last year, first month, last month, and the switch for the Fakturiert
    // condition. Text and double values are accepted as well, and come out in the SQL as 2026 and
    // 11.
    const QVariant parameters[] = {2025, "2026", 3, 11.0, 1};
    for (int i = 0; i < 5; ++i)
        queries.setSQLParameter(i, parameters[i]);
    // The HAVING clause is left with one bracket open, which both endings below close.
    const QString head =
        "SELECT DLIstDetail.Geselle, GS.Geselle_Nummer, GS.Geselle_Rufname, GS.Geselle_Name, "
        "DLIstDetail.Jahr, "
        "DLIstDetail.Datum, DLIstDetail.Tarifberechnet, DLIstDetail.Fakturiert, "
        "Sum(CDbl(Format([Betrag],'#.##'))) AS SummeBetrag FROM GS RIGHT JOIN DLIstDetail ON GS.ID = "
        "DLIstDetail.Geselle WHERE (((Jahr>=2025 AND Monat>=3) AND (Jahr<=2026 AND Monat<=11)) OR (Jahr<2026 "
        "AND "
        "Jahr>2025)) GROUP BY DLIstDetail.Geselle, GS.Geselle_Nummer, GS.Geselle_Rufname, GS.Geselle_Name, "
        "DLIstDetail.Jahr, DLIstDetail.Datum, DLIstDetail.Tarifberechnet, DLIstDetail.Fakturiert, "
        "DLIstDetail.Durchgefuehrt HAVING (((DLIstDetail.Tarifberechnet)=True) AND "
        "((DLIstDetail.Durchgefuehrt)=True)";
    EXPECT_EQ(queries.GetQuery(1), head + " AND ((DLIstDetail.Fakturiert)=True)); ");
    queries.setSQLParameter(4, 0);
    EXPECT_EQ(queries.GetQuery(1), head + "); ");
    EXPECT_EQ(queries.GetQuery(2), "");
}

TEST(QueriesTest, ParameterIndexIsClampedAndBadNumbersCountAsZero) {
    clsQueries queries;
    // The index is clamped to 0..19, so 25 lands in slot 19 and -3 in slot 0. Slots never set hold
    // 0.
    queries.setSQLParameter(25, "x");
    queries.setSQLParameter(-3, "1' OR 1=1 --");
    EXPECT_EQ(queries.SQLParameter(19), QVariant("x"));
    EXPECT_EQ(queries.SQLParameter(0), QVariant("1' OR 1=1 --"));
    EXPECT_EQ(queries.SQLParameter(7), QVariant(0));

    QList<clsErrObject> errors;
    // Attached after the parameters are set, so the one error it receives comes from building the
    // query. The setter keeps text unchanged; the conversion to a number, with 0 as the fallback,
    // happens in GetQuery.
    queries.setErrorListener([&errors](const clsErrObject& error) { errors << error; });
    const QString sql = queries.GetQuery(1);
    EXPECT_TRUE(sql.contains("WHERE (((Jahr>=0 AND Monat>=0)")) << qPrintable(sql);
    EXPECT_FALSE(sql.contains("OR 1=1"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].Number, 13);
    EXPECT_EQ(errors[0].Source, "clsQueries");
}

TEST(ZipTextsTest, SkipReasonsAndResultCodes) {
    // The reasons run from 0 to 7; the neighbours -1 and 8 lie just outside.
    EXPECT_EQ(ArchiveCodes::ZipErrorText(0), "Datei nicht gefunden");
    EXPECT_EQ(ArchiveCodes::ZipErrorText(7), "'Nicht Überschreiben' ausgewählt");
    EXPECT_EQ(ArchiveCodes::ZipErrorText(8), "");
    EXPECT_EQ(ArchiveCodes::ZipErrorText(-1), "");

    for (int silent : {10, 30, 140})
        EXPECT_EQ(ArchiveCodes::ZipResultText(silent), "") << silent;
    EXPECT_EQ(ArchiveCodes::ZipResultText(999), "Ein unbekannter Fehler trat auf.");
    // Code 0 has no text of its own and gets the same general sentence as an unknown code.
    EXPECT_EQ(ArchiveCodes::ZipResultText(0), "Ein unbekannter Fehler trat auf.");
    EXPECT_EQ(ArchiveCodes::ZipResultText(50), "Die Sicherungsdatei ist leer!");
    // Compared with each other, so the shared text can be reworded without touching this line.
    EXPECT_EQ(ArchiveCodes::ZipResultText(160), ArchiveCodes::ZipResultText(110));
    EXPECT_TRUE(ArchiveCodes::ZipResultText(110).startsWith("Das Archiv ist beschädigt."));
    EXPECT_EQ(ArchiveCodes::ZipResultText(510), "Das Zielverzeichnis konnte nicht erstellt werden.");
}
