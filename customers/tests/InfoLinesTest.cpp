/*
 * Exercises the info lines of customers in table DI, first through clsDI alone, then through the
 * editor frmDIDetail. The fixture tests start with two customers, let the object under test act
 * and mostly read the table back with scalar, so they check what was stored and not only what a
 * widget shows. In the editor tests clsDS supplies the customer, clsDI his lines and the editor
 * sits on top; Initialize and, where used, KundenObjekt come before BaseObject, which fills the
 * window. The expected reminder dates hold for a current date of 13 December 2026.
 */
#include "core/base/Clock.h"
#include "core/db/Recordset.h"
#include "core/ui/Interaction.h"
#include "customers/clsDI.h"
#include "customers/clsDS.h"
#include "customers/frmDIDetail.h"
#include "customers/tests/support/CustomerFixture.h"
#include "testsupport/EditorKeys.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace {

// GoogleTest builds a new fixture object for each test, so both customers are inserted again every
// time and no test sees another's fixture members.
class InfoLines : public CustomerFixture {
protected:
    InfoLines() {
        maier = addCustomer("100", "Maier", {{"Vorname", "Anna"}});
        huber = addCustomer("200", "Huber");
    }

    // Reads the date by row id, so the result does not depend on line number or customer. A line
    // without a date gives a null or invalid variant.
    QVariant date(qint64 rowId) {
        return scalar(QStringLiteral("SELECT DIDatum FROM DI WHERE rowid = %1").arg(rowId));
    }

    // These are the DS.ID values that addCustomer returns, not the customer numbers "100" and
    // "200". DI.KundenNr holds this ID, so the queries below must be given these and not the
    // numbers.
    long maier = 0, huber = 0;
};

// A day the target month lacks spills over into the following month instead of being cut to the
// month's end. 31 January 2025 plus one month would be 31 February; February has 28 days, so three
// are left over and the result is 3 March. In the leap year 2024 two are left over, giving 2
// March. 29 February 2024 plus one year becomes 1 March 2025 in the same way.
TEST(InfoLineDates, AdvanceRollsOverLikeACalendar) {
    using U = clsDI::Unit;
    const struct {
        QDate from;
        int count;
        U unit;
        QDate expected;
    } cases[] = {
        {QDate(2025, 1, 31), 1, U::Monat, QDate(2025, 3, 3)},
        {QDate(2024, 1, 31), 1, U::Monat, QDate(2024, 3, 2)},
        {QDate(2025, 3, 3), 1, U::Monat, QDate(2025, 4, 3)},
        {QDate(2025, 11, 15), 3, U::Monat, QDate(2026, 2, 15)},
        {QDate(2024, 2, 29), 1, U::Jahr, QDate(2025, 3, 1)},
        {QDate(2025, 12, 31), 1, U::Tag, QDate(2026, 1, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clsDI::Weitersetzen(c.from, c.count, c.unit), c.expected) << qPrintable(c.from.toString());
}

TEST_F(InfoLines, RemindsOfDueLinesAtTheFixedMoment) {
    // The dates lie on both sides of the limit: a line dated 13 December 2026 is due, one dated
    // the 14th is not. A line without a date counts as due at once, and a past date alone does
    // nothing while DIErinnern is off.
    addInfoLine(maier, 1, "Kamin prüfen", {{"DIErinnern", true}, {"DIDatum", QDate(2026, 12, 13)}});
    addInfoLine(maier, 2, "Später", {{"DIErinnern", true}, {"DIDatum", QDate(2026, 12, 14)}});
    addInfoLine(maier, 3, "Nicht erinnern", {{"DIErinnern", false}, {"DIDatum", QDate(2026, 1, 1)}});
    addInfoLine(huber, 1, "Ohne Datum", {{"DIErinnern", true}});
    clsDI lines;
    EXPECT_TRUE(lines.RemindMe());
    // Each reminder ends with a line break, so the split leaves an empty last part that must be
    // skipped. Sorting afterwards keeps the comparison independent of the order in which the lines
    // were read.
    QStringList reminders = lines.RemindString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    reminders.sort();
    // Number, first name and name are joined by single blanks. Huber has no first name, which is
    // why two blanks stand between 200 and Huber.
    EXPECT_EQ(reminders, (QStringList{"100 Anna Maier: \tKamin prüfen (13.12.2026)", "200  Huber: \tOhne Datum"}));
    // With a customer ID the search is limited to that customer, and RemindString then holds his
    // lines alone. The text follows the latest RemindMe call, so a search without a hit must also
    // empty it.
    EXPECT_TRUE(lines.RemindMe(huber));
    EXPECT_EQ(lines.RemindString(), QStringLiteral("200  Huber: \tOhne Datum\r\n"));
    exec("UPDATE DI SET DIErinnern = False;");
    EXPECT_FALSE(lines.RemindMe());
    EXPECT_EQ(lines.RemindString(), QString());
}

TEST_F(InfoLines, RepeatingRemindersMoveIntoTheFuture) {
    // The base case from which the other maps are derived: reminder on, repeating on, unit month,
    // count 1. Each variant changes just the unit, the count or the repeat flag, so a failing case
    // points to that one column.
    const QVariantMap monthly{{"DIErinnern", true}, {"DIIntervall", true}, {"DIIntMonat", true}, {"DIIntervallZahl", 1}};
    QVariantMap daily = monthly;
    daily.remove("DIIntMonat");
    daily.insert("DIIntTag", true);
    QVariantMap yearly = monthly;
    yearly.remove("DIIntMonat");
    yearly.insert("DIIntJahr", true);
    QVariantMap zero = monthly;
    zero.insert("DIIntervallZahl", 0);
    QVariantMap noUnit = monthly;
    noUnit.remove("DIIntMonat");
    QVariantMap once = monthly;
    once.insert("DIIntervall", false);

    // Takes the map by value, so adding the date leaves the shared base maps unchanged for the
    // next case.
    auto with = [](QVariantMap map, const QDate& day) {
        map.insert("DIDatum", day);
        return map;
    };
    // A repeating date advances until it lies after today; today itself is not enough, so a daily
    // line of 13 December moves to the 14th. From 31 January 2025 the first monthly step lands on
    // 3 March, later steps keep day 3, and 3 December 2026 is still past, so the result is 3
    // January 2027. With count 0 or no unit a step would not move the date, so such lines must
    // stay as they are instead of looping without end.
    const struct {
        const char* what;
        QVariantMap columns;
        QVariant expected;
    } cases[] = {
        {"monthly from 31 January", with(monthly, QDate(2025, 1, 31)), QDate(2027, 1, 3)},
        {"daily in the past", with(daily, QDate(2026, 11, 2)), QDate(2026, 12, 14)},
        {"daily dated today", with(daily, QDate(2026, 12, 13)), QDate(2026, 12, 14)},
        {"yearly", with(yearly, QDate(2020, 5, 1)), QDate(2027, 5, 1)},
        {"in the future", with(monthly, QDate(2027, 2, 1)), QDate(2027, 2, 1)},
        {"count 0", with(zero, QDate(2026, 1, 1)), QDate(2026, 1, 1)},
        {"no unit", with(noUnit, QDate(2026, 1, 1)), QDate(2026, 1, 1)},
        {"not repeating", with(once, QDate(2026, 1, 1)), QDate(2026, 1, 1)},
        {"undated", monthly, QVariant()},
    };
    // Holds the row ids in the order of the cases, so that index i below means the same entry in
    // both lists.
    QList<qint64> rows;
    int nr = 1;
    for (const auto& c : cases)
        rows << addInfoLine(maier, nr++, QString::fromUtf8(c.what), c.columns);
    clsDI lines;
    lines.IntervallWeitersetzen();
    for (int i = 0; i < rows.size(); ++i) {
        const QVariant stored = date(rows.at(i));
        // The undated case has no expected date. It must remain without one, and both a null and
        // an invalid variant count as that.
        if (!cases[i].expected.isValid())
            EXPECT_TRUE(stored.isNull() || !stored.isValid()) << cases[i].what;
        else
            EXPECT_EQ(stored.toDate(), cases[i].expected.toDate()) << cases[i].what;
    }
}

TEST_F(InfoLines, SwitchesRemindersOffForARangeOfCustomers) {
    const long third = addCustomer("300", "Dritter");
    const qint64 a = addInfoLine(maier, 1, "a", {{"DIErinnern", true}, {"DIDatum", QDate(2026, 1, 1)}});
    const qint64 b = addInfoLine(huber, 1, "b", {{"DIErinnern", true}});
    const qint64 c = addInfoLine(third, 1, "c", {{"DIErinnern", true}, {"DIDatum", QDate(2026, 6, 1)}});
    const qint64 later = addInfoLine(huber, 2, "später", {{"DIErinnern", true}, {"DIDatum", QDate(2027, 1, 1)}});
    auto reminding = [&](qint64 row) {
        return scalar(QStringLiteral("SELECT DIErinnern FROM DI WHERE rowid = %1").arg(row)).toInt() != 0;
    };
    clsDI lines;
    // The range covers 100 to 200 and the date limit is the end of 2026. Line a is switched off by
    // its date and b because it has none; c belongs to customer 300, outside the range, and the
    // line of 2027 lies beyond the limit.
    lines.ReminderLoeschen(QDate(2026, 12, 31), QStringLiteral("[erster]"), QStringLiteral("200"));
    EXPECT_FALSE(reminding(a));
    EXPECT_FALSE(reminding(b));
    EXPECT_TRUE(reminding(c));
    EXPECT_TRUE(reminding(later));
    // The lower bound contains quotes and must be compared as plain text. It sorts after "300", so
    // no customer is in range; if it became part of the SQL condition, the OR could let line c
    // match and lose its reminder.
    lines.ReminderLoeschen(QDate(2026, 12, 31), QStringLiteral("4' OR '1'='1"), QStringLiteral("[Letzter]"));
    EXPECT_TRUE(reminding(c));
    // The placeholders for the first and last customer are recognised in any mix of upper and
    // lower case. With both ends open, c is now reached, while the date limit still protects the
    // line of 2027.
    lines.ReminderLoeschen(QDate(2026, 12, 31), QStringLiteral("[Erster]"), QStringLiteral("[LETZTER]"));
    EXPECT_FALSE(reminding(c));
    EXPECT_TRUE(reminding(later));
}

TEST_F(InfoLines, TextBlockAndTemplate) {
    QFile file(env.file(QStringLiteral("InfoVorlage.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first two characters of a template line are its number and the rest is its text. The
    // blank line and the one starting with "xx" have no number and yield no info line. The byte fc
    // is the single-byte form of ü, so the file must not be read as UTF-8.
    file.write("05Hund im Garten\r\n\r\nxxKeine Nummer\r\n12Schl\xfc" "ssel\r\n");
    file.close();
    clsDI lines;
    long id = huber;
    lines.GeneriereAusVorlage(id);
    // Text and InfoVorhanden answer for the customer given to Initialize, so it is called again
    // below to switch to one without lines.
    lines.Initialize(huber);
    EXPECT_TRUE(lines.InfoVorhanden());
    EXPECT_EQ(lines.Text(), QStringLiteral("05: Hund im Garten\r\n12: Schlüssel\r\n"));
    QPlainTextEdit box;
    lines.FillText(&box);
    // QPlainTextEdit returns its text with plain line feeds, so the expected text is converted
    // before comparing.
    EXPECT_EQ(box.toPlainText(), QStringLiteral("05: Hund im Garten\r\n12: Schlüssel\r\n").replace("\r\n", "\n"));
    lines.Initialize(maier);
    EXPECT_FALSE(lines.InfoVorhanden());
    EXPECT_EQ(lines.Text(), QString());
}

TEST_F(InfoLines, EditorAddsSavesAndDeletesLinesByRowId) {
    addInfoLine(maier, 1, "erste");
    clsDS customers;
    customers.KundeID(maier);
    clsDI lines;
    lines.Initialize(maier);
    lines.KundenObjekt(&customers);
    frmDIDetail editor;
    editor.BaseObject(&lines);
    // The title ends with a comma and a blank because nothing follows the name for this customer.
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Infozeilen für 100: Maier Anna, "));
    ASSERT_EQ(editor.cgInfoZeilen->rowCount(), 1);
    EXPECT_EQ(editor.txtText->text(), QStringLiteral("erste"));

    editor.Neu();
    editor.txtNr->setText(QStringLiteral("7"));
    editor.txtText->setText(QStringLiteral("neue Zeile"));
    editor.Speichern();
    ASSERT_EQ(editor.cgInfoZeilen->rowCount(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Text FROM DI WHERE KundenNr = %1 AND NR = 7").arg(maier)).toString(),
              QStringLiteral("neue Zeile"));

    editor.SelectRow(0);
    editor.txtText->setText(QStringLiteral("geändert"));
    editor.Speichern();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Text FROM DI WHERE KundenNr = %1 AND NR = 1").arg(maier)).toString(),
              QStringLiteral("geändert"));

    editor.SelectRow(1);
    // The answer must be queued first, because Loeschen asks its question before it returns.
    interaction().answerMessage(MsgResult::Yes);
    editor.Loeschen();
    EXPECT_EQ(editor.cgInfoZeilen->rowCount(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM DI")).toInt(), 1);

    editor.Neu();
    editor.txtNr->setText(QStringLiteral("0"));
    editor.Speichern(); // refused: numbers run from 1 to 9999
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM DI")).toInt(), 1);
}

TEST_F(InfoLines, EditorWritesTypedValuesAndRefusesTextInANumberField) {
    clsDS customers;
    customers.KundeID(maier);
    clsDI lines;
    lines.Initialize(maier);
    lines.KundenObjekt(&customers);
    frmDIDetail editor;
    editor.BaseObject(&lines);

    // The apostrophe would end an SQL text literal and the percent sign could disturb a text built
    // with placeholders. The text must come back unchanged, and the count of 2 in DS shows that
    // the DELETE inside it was never run.
    const QString hostile = QStringLiteral("O'Brien: 100% sicher'); DELETE FROM DS; --");
    editor.Neu();
    editor.txtNr->setText(QStringLiteral("3"));
    editor.txtText->setText(hostile);
    editor.Text1->setText(QStringLiteral("2"));
    editor.Speichern();
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT Text FROM DI WHERE KundenNr = %1 AND NR = 3").arg(maier)).toString(),
        hostile);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DIIntervallZahl FROM DI WHERE NR = 3")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM DS")).toInt(), 2);

    editor.SelectRow(0);
    editor.txtText->setText(QStringLiteral("geändert"));
    editor.Text1->setText(QStringLiteral("zwei"));
    editor.Speichern();
    // Exactly one message also proves that the first Speichern raised none. The refusal covers the
    // whole line: the valid new text is not stored either, and the interval keeps its 2.
    EXPECT_EQ(interaction().messageTexts().size(), 1) << "text in a number field is named, not stored";
    EXPECT_EQ(scalar(QStringLiteral("SELECT Text FROM DI WHERE NR = 3")).toString(), hostile);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DIIntervallZahl FROM DI WHERE NR = 3")).toInt(), 2);
}

// Esc closes at once while nothing was typed (also a new line just begun);
// after typing it asks "Änderungen speichern?": Abbrechen keeps the window
// and the text, Nein throws the text away, Ja stores it.
TEST_F(InfoLines, EscAsksBeforeATypedLineIsLost) {
    addInfoLine(maier, 1, "erste");
    const struct {
        const char* name;
        bool newLine; // F3 first; what is typed then is line 2
        int answer;   // 0: nothing typed, nothing asked
        bool open;
        const char* stored; // the text of the line afterwards; null: not in the table
    } cases[] = {{"untouched", false, 0, false, "erste"},
                 {"new line begun", true, 0, false, nullptr},
                 {"stay", false, MsgResult::Cancel, true, "erste"},
                 {"discard", false, MsgResult::No, false, "erste"},
                 {"save", false, MsgResult::Yes, false, "zweite"},
                 {"discard a new line", true, MsgResult::No, false, nullptr},
                 {"save a new line", true, MsgResult::Yes, false, "zweite"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM DI WHERE NR = 2"));
        exec(QStringLiteral("UPDATE DI SET [Text] = 'erste'"));
        clsDS customers;
        customers.KundeID(maier);
        clsDI lines;
        lines.Initialize(maier);
        lines.KundenObjekt(&customers);
        frmDIDetail editor;
        editor.BaseObject(&lines);
        if (c.newLine) {
            editor.Neu();
            // Entering the number already counts as typing. It is left out where no question is
            // expected, since a new line just begun must close without one.
            if (c.answer != 0)
                editor.txtNr->setText(QStringLiteral("2"));
        }
        const EscOutcome esc =
            TypeAndPressEsc(interaction(), editor, *editor.txtText, QStringLiteral("zweite"), c.answer);
        EXPECT_EQ(esc.asked, c.answer != 0);
        EXPECT_EQ(esc.open, c.open);
        // Whether the typed text was kept matters only while the window is still open, so closed
        // cases pass here.
        EXPECT_TRUE(!c.open || esc.typedKept);
        const QVariant stored =
            scalar(QStringLiteral("SELECT [Text] FROM DI WHERE NR = %1").arg(c.newLine ? 2 : 1));
        // A null pointer means that no row may exist, which scalar reports as an invalid variant;
        // an empty text would be a different result.
        if (c.stored)
            EXPECT_EQ(stored.toString(), QString::fromUtf8(c.stored));
        else
            EXPECT_FALSE(stored.isValid()) << "no new line is stored";
    }
}

TEST_F(InfoLines, EditorPagesToACustomerWithoutLines) {
    addInfoLine(maier, 1, "erste");
    clsDS customers;
    customers.KundeID(maier);
    clsDI lines;
    lines.Initialize(maier);
    lines.KundenObjekt(&customers);
    // The signal passes the paging direction, 0 for the next customer, and the handler moves the
    // customer object. The lambda holds customers by reference; it is declared before lines and so
    // outlives the connection.
    QObject::connect(&lines, &clsDI::KundeChange, [&](int& direction) {
        if (direction == 0)
            customers.Naechster(false);
        else
            customers.Vorheriger(false);
    });
    frmDIDetail editor;
    editor.BaseObject(&lines);
    editor.Naechster();
    // The lines object must follow the customer object to Huber. He has no lines, so the table has
    // to be emptied rather than keep Maier's row.
    EXPECT_EQ(lines.KundenID(), huber);
    EXPECT_EQ(editor.cgInfoZeilen->rowCount(), 0);
    EXPECT_TRUE(editor.windowTitle().contains(QStringLiteral("200")));
}

TEST_F(InfoLines, EditorWithoutCustomerObjectDoesNotPage) {
    clsDI lines;
    // KundenObjekt is left out on purpose: without a customer object the title has no number or
    // name to show and falls back to a fixed text.
    lines.Initialize(maier);
    frmDIDetail editor;
    editor.BaseObject(&lines);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Infozeilen aktueller Kunde"));
}

} // namespace
