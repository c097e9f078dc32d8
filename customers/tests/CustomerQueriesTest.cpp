/*
 * Checks the sorts, searches and filters of the customer list by running the SQL they produce.
 * Most expectations are lists of customer numbers in order, gathered by customers(), so the
 * wording of the SQL may change as long as it finds the same rows. Customer numbers are text,
 * which makes 10, 100, 101, 2, 20 the ascending order. Columns are addressed by their index in the
 * list: 2 is the number and 4 the name in each of the functions under test.
 */
#include "customers/CustomerQueries.h"

#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "customers/tests/support/CustomerFixture.h"

#include <gtest/gtest.h>

using namespace CustomerQueries;

namespace {

// Five customers that the list's sorts, searches and filters tell apart:
// two of the same name (ordered by number then), names with a quote and with
// the LIKE wildcards, and each flag, code and number set on some of them.
class CustomerQueriesTest : public CustomerFixture {
protected:
    CustomerQueriesTest() {
        exec(QStringLiteral("INSERT INTO Kehrtour (KurzBez) VALUES ('T1');"));
        // The table's highest ID is taken as that of the tour just inserted. Customer 10 alone
        // gets it, so the short name 'T1' identifies him in the statement tests.
        const auto tour = scalar(QStringLiteral("SELECT Max(ID) FROM Kehrtour;"));
        // Customer 10 has a value in most of the columns that the filter test looks at, which is
        // why he is its most frequent hit.
        addCustomer(QStringLiteral("10"), QStringLiteral("Maier"),
                    {{QStringLiteral("STR"), QStringLiteral("Hauptstraße 1")},
                     {QStringLiteral("Barzahler"), true},
                     {QStringLiteral("NichtAbrechnen"), true},
                     {QStringLiteral("GewerbePrivat"), 2},
                     {QStringLiteral("FaktMonat"), 12},
                     {QStringLiteral("FaktJahr"), 2025},
                     {QStringLiteral("Rechnungsformular"), 2},
                     {QStringLiteral("BLZ"), 12000},
                     {QStringLiteral("TE"), 0.5},
                     {QStringLiteral("RechName1"), QStringLiteral("Maier GmbH")},
                     {QStringLiteral("Code2a"), QStringLiteral("A")},
                     {QStringLiteral("KehrtourID"), tour}});
        addCustomer(QStringLiteral("100"), QStringLiteral("O'Brien"),
                    {{QStringLiteral("GewerbePrivat"), 1},
                     {QStringLiteral("FaktMonat"), 3},
                     {QStringLiteral("FaktJahr"), 2026},
                     {QStringLiteral("Code2a"), QStringLiteral("B")}});
        addCustomer(
            QStringLiteral("101"), QStringLiteral("50%_[Sonder"),
            {{QStringLiteral("STR"), QStringLiteral("x")}, {QStringLiteral("Code2a"), QStringLiteral("A")}});
        // Shares name and cash flag with customer 10, so the order of these two shows whether the
        // number decides between equal values.
        addCustomer(QStringLiteral("2"), QStringLiteral("Maier"),
                    {{QStringLiteral("Barzahler"), true}, {QStringLiteral("Code2a"), QStringLiteral("B")}});
        addCustomer(QStringLiteral("20"), QStringLiteral("50 Jahre"), {{QStringLiteral("GewerbePrivat"), 3}});
    }

    // The customer numbers the list shows for a condition and a sort, in
    // order; "ERROR" when the statement fails.
    QString customers(const QString& condition, const QString& sort) {
        // A failing statement becomes part of the returned text. The comparison then fails with
        // the database's message, and the loop over the cases goes on to the next one.
        try {
            RecordsetPtr rs = db->GetConnection().OpenRecordset(Statement(condition, sort));
            QStringList numbers;
            for (; !rs->Eof(); rs->MoveNext())
                numbers.append(rs->Value(QStringLiteral("KNR")).toString());
            return numbers.join(u',');
        } catch (const AppError& error) {
            return QStringLiteral("ERROR ") + error.what();
        }
    }
    // Every customer, in the order of a sort.
    QString sorted(const QString& sort) { return customers(QString(), sort); }
};

TEST_F(CustomerQueriesTest, SelectionWhereSortsByListColumn) {
    // Rows without a value come first, and equal values fall back to the number. Column 25 sorts
    // by GewerbePrivat: 101 and 2 have none, then come 100 with 1, 10 with 2 and 20 with 3. In
    // column 22 customer 20 has no code, 10 and 101 have A, 100 and 2 have B.
    const struct {
        int column;
        const char* order; // nullptr: the column gives no sort
    } cases[] = {
        {1, nullptr},
        {2, "10,100,101,2,20"},
        {4, "20,101,10,2,100"},
        {13, "101,2,20,10,100"}, // "/" without a date, then "12/2025" before "3/2026": as text
        {17, nullptr},
        {19, nullptr},
        {22, "20,10,101,100,2"},
        {25, "101,2,100,10,20"},
    };
    for (const auto& c : cases) {
        const QString sort = SelectionWhereSort(c.column);
        if (!c.order)
            EXPECT_TRUE(sort.isEmpty()) << c.column;
        else
            EXPECT_EQ(sorted(sort), QString::fromUtf8(c.order)) << c.column;
    }
}

// HeaderSort returns an empty optional for a column that cannot be sorted, such as 17, so it is
// dereferenced here just for columns known to have a sort.
TEST_F(CustomerQueriesTest, HeaderSortKeepsCustomerNumberAsTieBreaker) {
    EXPECT_EQ(sorted(*HeaderSort(2, true)), QStringLiteral("20,2,101,100,10"));
    // The two customers named Maier stay in number order either way.
    EXPECT_EQ(sorted(*HeaderSort(4, false)), QStringLiteral("20,101,10,2,100"));
    // Descending turns the name alone: O'Brien comes first and '50 Jahre' last, while 10 still
    // stands before 2.
    EXPECT_EQ(sorted(*HeaderSort(4, true)), QStringLiteral("100,10,2,101,20"));
    // Descending puts the customers without the flag, 0, before those with -1, so 10 and 2 come
    // last.
    EXPECT_EQ(sorted(*HeaderSort(19, true)), QStringLiteral("100,101,20,10,2")); // True is -1
    EXPECT_EQ(sorted(*HeaderSort(22, false)), QStringLiteral("20,10,101,100,2"));
    EXPECT_FALSE(HeaderSort(17, false).has_value());
}

TEST_F(CustomerQueriesTest, ListSearchFindsByTheTypedStartInTheColumnsOrder) {
    // In the yes/no column 19 an empty text finds everybody, with the cash payers in front because
    // -1 sorts before 0. "ja" keeps just those two, and "x" is neither yes nor no, so there is no
    // search. Column 25 takes the word or its number: "Mieter" finds the customer with 2, and "3"
    // the one with 3. Names are found whatever the case, as "mai" shows.
    const struct {
        int column;
        const char* text;
        const char* found; // in the search's order; nullptr: the column cannot be searched with the text
    } cases[] = {
        {2, "10", "10,100,101"}, {4, "O'Brien", "100"},       {4, "50%_[", "101"}, // the wildcards are taken
                                                                                   // as typed: not "50 Jahre"
        {4, "mai", "10,2"},      {19, "", "10,2,100,101,20"}, {19, "ja", "10,2"},  {21, "N", "100,101,2,20"},
        {22, "B", "100,2"},      {25, "Mieter", "10"},        {25, "3", "20"},     {19, "x", nullptr},
        {1, "1", nullptr},       {17, "J", nullptr},
    };
    for (const auto& c : cases) {
        const auto search = ListSearch(c.column, QString::fromUtf8(c.text));
        if (!c.found) {
            EXPECT_FALSE(search.has_value()) << c.column << " " << c.text;
            continue;
        }
        // The optional is dereferenced below, so a missing search has to end the test here.
        ASSERT_TRUE(search.has_value()) << c.column << " " << c.text;
        EXPECT_EQ(customers(search->condition, search->sort), QString::fromUtf8(c.found))
            << c.column << " " << c.text;
    }
}

TEST_F(CustomerQueriesTest, FilterCellsFindWhatIsTypedAndNeverCarryUserTextIntoSql) {
    // An empty found and a nullptr mean different things: the first is a condition that matches
    // nobody, the second no condition at all. The street "x' OR 1=1 --" is searched for as typed
    // and finds no one, while "2 OR 1=1" in a number column is not a number and is dropped. "0,5"
    // is read with its decimal comma and finds the stored 0.5.
    const struct {
        int column;
        const char* text;
        const char* found;       // nullptr: the cell adds no condition
        const char* description; // the line of the filter text
    } cases[] = {
        {2, "10", "10,100,101", "'Kundennummer' wie '10%'\n"},
        {9, "x' OR 1=1 --", "", "'Straße' wie 'x' OR 1=1 --%'\n"},
        {9, "x", "101", "'Straße' wie 'x%'\n"},
        {13, "12/", "10", "'Fakturiert bis' wie '12/%'\n"},
        {16, "2", "10", "'Rechnungsformular' ist '2'\n"},
        {16, "2 OR 1=1", nullptr, ""},
        {17, "Ja", "10", ""},
        {17, "nein", "100,101,2,20", ""},
        {19, "-1", "10,2", ""},
        {20, "12000", "10", ""},
        {20, "Bank", nullptr, ""},
        {22, "A", nullptr, ""},
        {23, "0,5", "10", ""},
        {23, "1; DROP TABLE DS", nullptr, ""},
        {25, "Gewerbe", "100", ""},
        {25, "?", nullptr, ""},
    };
    for (const auto& c : cases) {
        const FilterPart part = FilterCell(c.column, QString::fromUtf8(c.text));
        if (!c.found)
            EXPECT_TRUE(part.condition.isEmpty()) << c.column << " " << c.text;
        else
            EXPECT_EQ(customers(part.condition, QStringLiteral("KNR")), QString::fromUtf8(c.found))
                << c.column << " " << c.text;
        // The text columns and the form number describe themselves in the filter text. From column
        // 17 on the description stays empty, even where the condition takes effect.
        EXPECT_EQ(part.description, QString::fromUtf8(c.description)) << c.column << " " << c.text;
    }
    // The customer table must still hold its five rows after the cell that contained DROP TABLE.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM DS;")).toInt(), 5);
}

TEST_F(CustomerQueriesTest, FilterRowJoinsItsCells) {
    // One cell for each list column, with indexes 0 to 25; cells left empty add nothing.
    QStringList cells(26);
    cells[4] = QStringLiteral("Mai");
    cells[20] = QStringLiteral("keine Zahl");
    cells[21] = QStringLiteral("N");
    const FilterPart row = FilterRow(cells);
    // Both customers named Maier match 'Mai', but 10 has NichtAbrechnen set and "N" asks for those
    // without it, so 2 remains. The text in column 20 is no number and must not spoil the rest of
    // the row.
    EXPECT_EQ(customers(row.condition, QStringLiteral("KNR")), QStringLiteral("2"));
    EXPECT_EQ(row.description, QStringLiteral("'Name' wie 'Mai%'\n"));
}

TEST_F(CustomerQueriesTest, StatementsReadEveryCustomerWithItsTourAndTakeANewSort) {
    RecordsetPtr all = db->GetConnection().OpenRecordset(Statement(QString(), QStringLiteral("KNR")));
    // Four of the five customers have no tour, so joining the tours must not lose rows that have
    // no match.
    EXPECT_EQ(all->RecordCount(), 5);
    EXPECT_EQ(all->Value(QStringLiteral("KurzBez")).toString(), QStringLiteral("T1"));
    EXPECT_EQ(customers(QStringLiteral("KNR = '2'"), QString()), QStringLiteral("2"));

    const QString byName = Statement(QString(), QStringLiteral("NAME1 DESC, KNR"));
    // Runs a finished statement as it is, whereas customers() builds its own from a condition and
    // a sort.
    const auto order = [this](const QString& sql) {
        RecordsetPtr rs = db->GetConnection().OpenRecordset(sql);
        QStringList numbers;
        for (; !rs->Eof(); rs->MoveNext())
            numbers.append(rs->Value(QStringLiteral("KNR")).toString());
        return numbers.join(u',');
    };
    EXPECT_EQ(order(byName), QStringLiteral("100,10,2,101,20"));
    // The new sort has to replace the one by name, not follow it. The next check starts from a
    // statement built with an empty sort.
    EXPECT_EQ(order(WithSort(byName, QStringLiteral("KNR DESC"))), QStringLiteral("20,2,101,100,10"));
    EXPECT_EQ(order(WithSort(Statement(QString(), QString()), QStringLiteral("KNR"))),
              QStringLiteral("10,100,101,2,20"));

    // The first customer meeting a condition, over the same rows.
    EXPECT_EQ(db->GetConnection()
                  .OpenRecordset(FirstMatchStatement(QStringLiteral("KurzBez = 'T1'")))
                  ->Value(0)
                  .toLongLong(),
              scalar(QStringLiteral("SELECT ID FROM DS WHERE KNR = '10';")).toLongLong());
}

} // namespace
