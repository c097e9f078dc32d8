/*
 * Tests the database tools from end to end: the clean-up of finished rows, the direct SQL window,
 * the year change, the deletion of reminders and the keys of the tool windows. They run on an
 * installed company database, queue the user's answers before pressing an action, and then compare
 * the messages and the remaining rows. A second concern is what happens while a question is open:
 * a second process or a second connection writes meanwhile, which must neither be blocked nor slip
 * into the change agreed to. For that, the program starts itself again with one particular test
 * and an environment variable that carries the arguments.
 */
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/tests/DbTestSupport.h"
#include "core/tools/DatabaseCleanup.h"
#include "core/tools/DirectSqlStatements.h"
#include "core/tools/YearChange.h"
#include "core/tools/frmDBBereinigen.h"
#include "core/tools/frmDBDirekt.h"
#include "core/tools/frmDBDirektErgebnis.h"
#include "core/tools/frmInfoLoeschen.h"
#include "core/tools/frmJahreswechsel.h"
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "core/util/AppError.h"
#include "testsupport/SecondProcess.h"
#include "testsupport/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QListWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace {

// Shared base of the tool tests: a fresh company file, one connection to fill and read it, and
// helpers to act on the same file from outside that connection.
class DatabaseTools : public RuvolTest {
protected:
    // The file must be installed before the connection is opened on it.
    void SetUp() override {
        env.installCompanyDatabase();
        db_ = std::make_unique<clsDatabase>();
    }
    void run(const QString& sql) {
        try {
            db_->GetConnection().Execute(sql);
        } catch (const AppError& error) {
            ADD_FAILURE() << qPrintable(sql) << ": " << error.what();
        }
    }
    // The first column of every row, joined by blanks.
    QString column(const QString& sql) {
        // Gives a whole column as one text, so a single comparison covers values, order and number
        // of rows. A query without rows gives an empty text.
        QStringList values;
        RecordsetPtr rows = db_->GetConnection().Execute(sql);
        for (; rows && !rows->Eof(); rows->MoveNext())
            values << rows->Value(0).toString();
        return values.join(QLatin1Char(' '));
    }
    // Runs SQL on the file through SQLite itself: what the program's own
    // dialect does not write (a trigger that refuses a delete).
    void runRaw(const char* sql) {
        // Uses a handle of its own, so the statement goes past the Jet translation. An error text
        // is allocated by SQLite and must be released with sqlite3_free, which accepts null; a
        // failed ASSERT on opening leaves only this helper.
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(clsDatabase::CurrentCompanyDatabasePath().toUtf8().constData(), &handle), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(handle);
    }

    // While a question is open: another workstation draws an invoice number
    // and saves a customer called `name`, each within a second.
    void anotherWorkstationSaves(const QString& name) {
        // A real second process is needed, because objects inside this one share the open file and
        // would not meet its locks as another workstation does. It runs the single test
        // WorkstationWhileAsked.SavesWithinASecond, whose checks decide the result here. Path and
        // name travel joined by '|', so neither may contain that character.
        QProcess second;
        SecondProcess::start(second, kWorkstationWhileAsked,
                             clsDatabase::CurrentCompanyDatabasePath() + QLatin1Char('|') + name,
                             "WorkstationWhileAsked.SavesWithinASecond");
        EXPECT_TRUE(SecondProcess::passed(second));
    }

    // The same name is written out again where the second process reads it; the two must stay
    // equal, or that test skips itself.
    static constexpr const char* kWorkstationWhileAsked = "RUVOL_WORKSTATION_WHILE_ASKED";

    std::unique_ptr<clsDatabase> db_;
};

class WorkstationWhileAsked : public RuvolTest {};

// Runs only as the second workstation started by the tests that hold a
// question open.
TEST_F(WorkstationWhileAsked, SavesWithinASecond) {
    // In an ordinary run the variable is not set. Splitting the empty text gives one part, not
    // two, and the test is skipped.
    const QStringList arguments =
        qEnvironmentVariable("RUVOL_WORKSTATION_WHILE_ASKED").split(QLatin1Char('|'));
    if (arguments.size() != 2)
        GTEST_SKIP() << "runs only as the second workstation of a test that holds a question open";
    // Points company 1 at the asking test's file. This must happen before the first object opens
    // the database, which is why it stands ahead of the clock and clsFS.
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"),
                       arguments[0]);
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(clsFS().IncrementRechnungNummer().has_value());
    clsDatabase db;
    long error = 0;
    // The process number serves as customer number, which keeps the rows of different helper runs
    // apart.
    db.ADORecordset(QStringLiteral("INSERT INTO DS (KNR, NAME1) VALUES ('%1', '%2')")
                        .arg(QCoreApplication::applicationPid())
                        .arg(arguments[1]),
                    &error);
    EXPECT_EQ(error, 0);
    // The time limit is the real check: if the asking process held a write lock during its
    // question, the two saves would wait for it or fail, and a waiting message would show up
    // below.
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(interaction().messageTexts().isEmpty())
        << qPrintable(interaction().messageTexts().join('\n'));
}

// ---------------------------------------------------------------- clean-up

class Cleanup : public DatabaseTools {
protected:
    // Builds, for every kind of clean-up, rows that are finished next to rows that miss one
    // condition, so that both deleting too little and deleting too much show up.
    void SetUp() override {
        DatabaseTools::SetUp();
        // Account lines: 1 balances in euros before the date (its later line
        // stays), 2 does not, 3 balances in schillings with lines older than
        // the euro only, 4 balances in schillings but not in euros.
        for (const char* line : {"(1, 1, #01/10/2020#, 10, 137.6)", "(2, 1, #06/01/2020#, -10, -137.6)",
                                 "(3, 1, #01/10/2022#, 5, 0)", "(4, 2, #01/10/2020#, 10, 137.6)",
                                 "(5, 3, #05/01/1999#, 7.27, 100)", "(6, 3, #06/01/1999#, -7.26, -100)",
                                 "(7, 4, #01/10/2020#, 5, 0)"})
            run(QStringLiteral("INSERT INTO KT (ID, KundenNr, BelegDatum, Betrag, BetragATS) VALUES ") +
                QLatin1String(line));
        // Open items: cleared, uncleared, cleared after the date; the
        // invoices' items of 11 (cleared) and 12 (open).
        for (const char* item : {"(1, 1, #01/10/2020#, True, 0, '')", "(2, 1, #01/10/2020#, False, 0, '')",
                                 "(3, 1, #01/10/2022#, True, 0, '')", "(4, 5, #01/10/2022#, True, 11, 'RR')",
                                 "(5, 5, #01/10/2022#, False, 12, 'RR')"})
            run(QStringLiteral("INSERT INTO OP (ID, KundenNr, BelegDatum, AusgleichsKZ, BelegNr, BelegArt) VALUES ") +
                QLatin1String(item));
        // Invoices: settled and issued, issued with an open item, not issued.
        for (const char* invoice : {"(1, 11, 5, #01/10/2020#, True)", "(2, 12, 5, #01/10/2020#, True)",
                                    "(3, 13, 5, #01/10/2020#, False)"})
            run(QStringLiteral("INSERT INTO RG (ID, RGRechNr, RGKundenNr, RGRechDatum, RGAusgegeben) VALUES ") +
                QLatin1String(invoice));
        for (const char* line : {"(1, 1)", "(2, 1)", "(3, 2)", "(4, 3)"})
            run(QStringLiteral("INSERT INTO RGDetail (ID_RGDetail, IDRG) VALUES ") + QLatin1String(line));
        // The two differ only in Bankbeleg: number 1 with it set is finished, number 2 is kept
        // although it is printed and just as old.
        run("INSERT INTO AR (ID, Datum, Gedruckt, Bankbeleg) VALUES (1, #01/10/2020#, True, True)");
        run("INSERT INTO AR (ID, Datum, Gedruckt, Bankbeleg) VALUES (2, #01/10/2020#, True, False)");
        run("INSERT INTO ARDetail (ID, ARID) VALUES (1, 1)");
        run("INSERT INTO ARDetail (ID, ARID) VALUES (2, 2)");
        run("INSERT INTO Journal (Journalzeile, Buchungsdatum, JournalGedruckt) VALUES (1, #01/10/2020#, True)");
        run("INSERT INTO Journal (Journalzeile, Buchungsdatum, JournalGedruckt) VALUES (2, #01/10/2020#, False)");
        // Performed services: billed in the month of the date and in an
        // earlier year go; the next month and unbilled ones stay.
        for (const char* service : {"(1, 2021, 3, True)", "(2, 2021, 4, True)", "(3, 2020, 5, False)",
                                    "(4, 2019, 1, True)"})
            run(QStringLiteral("INSERT INTO DLIstDetail (ID_DLDetail, Jahr, Monat, Fakturiert) VALUES ") +
                QLatin1String(service));
        run("INSERT INTO Mahnung (ID, ErstellungsDatum, Ausgegeben) VALUES (1, #01/10/2020#, True)");
        run("INSERT INTO Mahnung (ID, ErstellungsDatum, Ausgegeben) VALUES (2, #01/10/2020#, False)");
        // Dunning 2 has two lines, so its number appears twice below. The line for 999 has no head
        // at all; it stays through the whole clean-up, because lines are removed only for heads
        // that are deleted.
        for (const char* line : {"(1, 1)", "(2, 1)", "(2, 2)", "(999, 1)"})
            run(QStringLiteral("INSERT INTO MahnungDetail (MahnungID, Zeile) VALUES ") + QLatin1String(line));
    }

    // Runs one kind with a fixed answer to the question about the count. The result is the number
    // of rows deleted, 0 after a refusal and -1 when nothing could be carried out.
    long runKind(DatabaseCleanup::Kind kind, bool agree = true) {
        return DatabaseCleanup::RunKind(*db_, kind, kCutOff, [agree](DatabaseCleanup::Kind, long) { return agree; });
    }

    // What is left of every table the clean-up touches.
    QString remaining() {
        // The kinds stand in the order they are cleaned, parted by '|'; a '/' parts heads from
        // their lines. Reading every table each time also shows whether one kind has touched the
        // rows of another.
        return column("SELECT ID FROM KT ORDER BY ID") + QStringLiteral(" | ") +
               column("SELECT ID FROM OP ORDER BY ID") + QStringLiteral(" | ") +
               column("SELECT ID FROM RG ORDER BY ID") + QStringLiteral(" / ") +
               column("SELECT ID_RGDetail FROM RGDetail ORDER BY 1") + QStringLiteral(" | ") +
               column("SELECT ID FROM AR ORDER BY ID") + QStringLiteral(" / ") +
               column("SELECT ID FROM ARDetail ORDER BY ID") + QStringLiteral(" | ") +
               column("SELECT Journalzeile FROM Journal ORDER BY 1") + QStringLiteral(" | ") +
               column("SELECT ID_DLDetail FROM DLIstDetail ORDER BY 1") + QStringLiteral(" | ") +
               column("SELECT ID FROM Mahnung ORDER BY ID") + QStringLiteral(" / ") +
               column("SELECT MahnungID FROM MahnungDetail ORDER BY MahnungID, Zeile");
    }

    // Deliberately in the middle of a month: services are stored by year and month only, so March
    // 2021 counts as finished as a whole while April does not.
    static inline const QDate kCutOff{2021, 3, 15};
    static inline const QString kUntouched =
        QStringLiteral("1 2 3 4 5 6 7 | 1 2 3 4 5 | 1 2 3 / 1 2 3 4 | 1 2 / 1 2 | 1 2 | 1 2 3 4 | 1 2 / 1 2 2 999");
};

TEST_F(Cleanup, EachKindDeletesExactlyTheFinishedRows) {
    ASSERT_EQ(remaining(), kUntouched);
    // The cases run one after the other on the same database, so each expected text contains the
    // deletions of the cases before it and their order matters.
    struct Case {
        DatabaseCleanup::Kind kind;
        long count;
        QString left;
    };
    const Case cases[] = {
        {DatabaseCleanup::Konten, 4, "3 4 7 | 1 2 3 4 5 | 1 2 3 / 1 2 3 4 | 1 2 / 1 2 | 1 2 | 1 2 3 4 | 1 2 / 1 2 2 999"},
        {DatabaseCleanup::OffenePosten, 1, "3 4 7 | 2 3 4 5 | 1 2 3 / 1 2 3 4 | 1 2 / 1 2 | 1 2 | 1 2 3 4 | 1 2 / 1 2 2 999"},
        {DatabaseCleanup::Rechnungen, 1, "3 4 7 | 2 3 4 5 | 2 3 / 3 4 | 1 2 / 1 2 | 1 2 | 1 2 3 4 | 1 2 / 1 2 2 999"},
        {DatabaseCleanup::Sofortfakturen, 1, "3 4 7 | 2 3 4 5 | 2 3 / 3 4 | 2 / 2 | 1 2 | 1 2 3 4 | 1 2 / 1 2 2 999"},
        {DatabaseCleanup::Buchungsjournal, 1, "3 4 7 | 2 3 4 5 | 2 3 / 3 4 | 2 / 2 | 2 | 1 2 3 4 | 1 2 / 1 2 2 999"},
        {DatabaseCleanup::IstLeistungen, 2, "3 4 7 | 2 3 4 5 | 2 3 / 3 4 | 2 / 2 | 2 | 2 3 | 1 2 / 1 2 2 999"},
        {DatabaseCleanup::Mahnungen, 1, "3 4 7 | 2 3 4 5 | 2 3 / 3 4 | 2 / 2 | 2 | 2 3 | 2 / 2 2 999"},
    };
    // The counts are those of the heads alone: the invoice case returns 1 although two lines go
    // with the invoice, and the dunning case returns 1 although a line goes too.
    for (const Case& c : cases) {
        EXPECT_EQ(runKind(c.kind), c.count) << DatabaseCleanup::TextOf(c.kind).german;
        EXPECT_EQ(remaining(), c.left) << DatabaseCleanup::TextOf(c.kind).german;
    }
}

TEST_F(Cleanup, DeclinedCountOrFailureLeavesTheKindAsItWas) {
    // A refusal is an ordinary outcome with the count 0, distinct from the -1 of a failure below.
    EXPECT_EQ(runKind(DatabaseCleanup::Rechnungen, false), 0);
    EXPECT_EQ(remaining(), kUntouched);

    // The invoice lines go first; the heads then fail: the lines come back.
    runRaw("CREATE TRIGGER refuse_invoice_delete BEFORE DELETE ON RG BEGIN SELECT RAISE(ABORT, 'gesperrt'); END;");
    // The trigger makes the second step fail after the first has already deleted lines. Both steps
    // must therefore lie in one transaction that is rolled back and closed; otherwise invoice 1
    // would be left without its lines.
    EXPECT_EQ(runKind(DatabaseCleanup::Rechnungen), -1);
    EXPECT_EQ(remaining(), kUntouched);
    EXPECT_FALSE(db_->TransactionInProgress());
}

TEST_F(Cleanup, WindowAsksTwiceKeepsDeclinedKindsAndSums) {
    frmDBBereinigen window;
    EXPECT_EQ(window.DTPicker1()->date(), QDate(2023, 12, 31)); // the fixed clock stands in 2026
    ASSERT_EQ(window.lstElemente()->count(), 7);
    window.DTPicker1()->setDate(kCutOff);

    // Presses the action by its name, as the window's button would. With nothing ticked there is
    // no question, only the closing message.
    window.press(QStringLiteral("ENTER")); // nothing chosen
    EXPECT_EQ(interaction().messageTexts().last(), QStringLiteral("Es wurden keine Datensätze aus der Datenbank gelöscht!"));

    window.lstElemente()->item(DatabaseCleanup::OffenePosten)->setCheckState(Qt::Checked);
    window.lstElemente()->item(DatabaseCleanup::Buchungsjournal)->setCheckState(Qt::Checked);
    window.lstElemente()->item(DatabaseCleanup::IstLeistungen)->setCheckState(Qt::Checked);
    interaction().clear();
    // The answers are used up in order, 6 for yes and 7 for no. A ticked kind first asks whether
    // to delete at all and only after a yes asks again with the count, so open items and services
    // use two answers each and the journal one.
    interaction().answerMessage(6); // open items: yes …
    interaction().answerMessage(7); // … but not that many
    interaction().answerMessage(7); // journal: no
    interaction().answerMessage(6); // services: yes
    interaction().answerMessage(6); // and the count
    window.press(QStringLiteral("ENTER"));
    const QStringList texts = interaction().messageTexts();
    // Five questions and the closing list. Only services appear in that list, with 2 rows, since
    // the other two kinds deleted nothing.
    ASSERT_EQ(texts.size(), 6);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Wollen Sie wirklich die ausgebuchten Offenen Posten vor dem 15.03.2021")));
    EXPECT_EQ(texts[1], QStringLiteral("Es werden 1 Offene Posten gelöscht. Wollen Sie das wirklich?"));
    EXPECT_EQ(texts[4], QStringLiteral("Es werden 2 Ist-Leistungen gelöscht. Wollen Sie das wirklich?"));
    EXPECT_EQ(texts[5], QStringLiteral("Es wurden folgende Datensätze aus der Datenbank gelöscht: \r\n\r\nAnz.\t Bezeichnung\r\n") +
                            QString(49, QLatin1Char('-')) + QStringLiteral("\r\n2\t Ist-Leistungen\r\n"));
    // The tick goes once the first question is answered with yes, even if the count is then
    // refused. It stays only for the journal, which was declined at the first question, so the
    // user can take that kind up again.
    EXPECT_EQ(window.lstElemente()->item(DatabaseCleanup::OffenePosten)->checkState(), Qt::Unchecked);
    EXPECT_EQ(window.lstElemente()->item(DatabaseCleanup::Buchungsjournal)->checkState(), Qt::Checked);
    EXPECT_EQ(window.lstElemente()->item(DatabaseCleanup::IstLeistungen)->checkState(), Qt::Unchecked);
    EXPECT_EQ(column("SELECT ID FROM OP ORDER BY ID"), QStringLiteral("1 2 3 4 5"));
}

TEST_F(Cleanup, TheCountQuestionHoldsNoLockAndTheDeleteKeepsToTheCount) {
    long asked = -1;
    // The callback stands for the open question. The second process must be able to save during
    // it, so the rows are counted without a lock being held, and the deletion begins only after
    // the answer.
    EXPECT_EQ(DatabaseCleanup::RunKind(*db_, DatabaseCleanup::IstLeistungen, kCutOff,
                                       [&](DatabaseCleanup::Kind, long count) {
                                           asked = count;
                                           anotherWorkstationSaves(QStringLiteral("Neu"));
                                           return true;
                                       }),
              2);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(column("SELECT NAME1 FROM DS"), QStringLiteral("Neu"));

    // A billed line of the range comes in while the question is open: the
    // count agreed to no longer holds, and nothing is deleted.
    EXPECT_EQ(DatabaseCleanup::RunKind(
                  *db_, DatabaseCleanup::Buchungsjournal, kCutOff,
                  [](DatabaseCleanup::Kind, long) {
                      // The added line is printed and dated 11 January 2020, so it falls in the
                      // range: one row was agreed to, two now match. The insert itself would be
                      // refused if db_ had already begun a transaction at this point.
                      clsDatabase other; // another window of this workstation
                      other.ADORecordset("INSERT INTO Journal (Journalzeile, Buchungsdatum, JournalGedruckt) "
                                         "VALUES (3, #01/11/2020#, True)");
                      return true;
                  }),
              -1);
    // Not even the one row agreed to is deleted, because the difference in number cannot tell
    // which rows the user had in mind. The message names both numbers, and the transaction is
    // closed again.
    EXPECT_EQ(column("SELECT Journalzeile FROM Journal ORDER BY 1"), QStringLiteral("1 2 3"));
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains(QStringLiteral("jetzt 2 statt 1 Datensätze")))
        << qPrintable(interaction().messageTexts().first());
    EXPECT_FALSE(db_->TransactionInProgress());
}

TEST_F(Cleanup, ItalianListHasNoDunnings) {
    // The language is a global value that the window reads while it is being built. It is put back
    // right after construction, before an assertion can end the test and leave it changed for
    // later ones.
    Globales::AktuelleSprache = 1;
    frmDBBereinigen window;
    Globales::AktuelleSprache = 0;
    ASSERT_EQ(window.lstElemente()->count(), 6);
    EXPECT_EQ(window.lstElemente()->item(5)->text(), QStringLiteral("prestazione rese"));
}

// -------------------------------------------------------------- direct SQL

TEST(DirectSqlSplit, StatementsAndKinds) {
    using DirectSqlStatements::Kind;
    struct Case {
        const char* text;
        QStringList statements;
        QList<Kind> kinds;
    };
    // A semicolon ends a statement only outside quotes, double quotes and brackets, so 'a;b' and
    // [a;b] stay whole. Empty parts and the stray "x" are dropped, a line break becomes a blank,
    // and the verb is recognised in either case. DROP and ALTER form a class of their own, apart
    // from DELETE and UPDATE, while INSERT falls under neither.
    const Case cases[] = {
        {"SELECT * FROM DS;\r\nDELETE FROM X", {"SELECT * FROM DS", "DELETE FROM X"}, {Kind::Query, Kind::Change}},
        {"UPDATE DS SET Name1 = 'a;b' WHERE Ort = \"x;y\"", {"UPDATE DS SET Name1 = 'a;b' WHERE Ort = \"x;y\""},
         {Kind::Change}},
        {"SELECT [a;b] FROM T WHERE D = #01/01/2020#; ; x;", {"SELECT [a;b] FROM T WHERE D = #01/01/2020#"},
         {Kind::Query}},
        {"SELECT *\nFROM DS", {"SELECT * FROM DS"}, {Kind::Query}},
        {"  transform Sum(a) SELECT b FROM t GROUP BY b PIVOT c", {"transform Sum(a) SELECT b FROM t GROUP BY b PIVOT c"},
         {Kind::Query}},
        {"DROP TABLE T; alter table T drop column c; INSERT INTO T (a) VALUES (1)",
         {"DROP TABLE T", "alter table T drop column c", "INSERT INTO T (a) VALUES (1)"},
         {Kind::Destructive, Kind::Destructive, Kind::Other}},
    };
    for (const Case& c : cases) {
        const auto statements = DirectSqlStatements::Split(QString::fromUtf8(c.text));
        QStringList texts;
        QList<Kind> kinds;
        for (const auto& statement : statements) {
            texts << statement.text;
            kinds << statement.kind;
        }
        EXPECT_EQ(texts, c.statements) << c.text;
        EXPECT_EQ(kinds, c.kinds) << c.text;
    }
    // With an unclosed quote the rest of the text cannot be divided reliably. The whole input is
    // rejected, so that the DELETE behind it is not run by mistake.
    EXPECT_THROW(DirectSqlStatements::Split(QStringLiteral("SELECT 'open; DELETE FROM DS")), AppError);
}

TEST_F(DatabaseTools, DirectSqlShowsQueriesAndChangesOnlyAfterYes) {
    run("INSERT INTO DS (ID, KNR, NAME1) VALUES (1, '1', 'Huber')");
    run("INSERT INTO DS (ID, KNR, NAME1) VALUES (2, '2', 'Maier')");
    run("CREATE TABLE Notiz (ID LONG)");
    frmDBDirekt window;
    // One text with three statements that take three different paths: a result window, a question
    // with a row count, and a question that quotes the statement.
    window.txtAbfrage()->setPlainText(
        "SELECT KNR, NAME1 FROM DS ORDER BY KNR;\nDELETE FROM DS WHERE ID = 1;\nDROP TABLE Notiz");
    int shownRows = -1;
    QSize shownSize;
    // Called in place of the user when the result window opens. The values are copied out because
    // the dialog is gone by the time they are compared; -1 would mean that some other dialog
    // appeared.
    interaction().answerDialog([&shownRows, &shownSize](QDialog& dialog) {
        auto* result = dynamic_cast<frmDBDirektErgebnis*>(&dialog);
        shownRows = result ? result->grid()->model()->rowCount() : -1;
        shownSize = dialog.size();
        return int(QDialog::Accepted);
    });
    // The closing notice after a refused deletion also takes an answer, so an OK has to be queued
    // between the two refusals or the last answer would go to the wrong message.
    interaction().answerMessage(7); // not these rows
    interaction().answerMessage(1); // OK to "keine Datensätze gelöscht"
    interaction().answerMessage(7); // no drop
    window.press(QStringLiteral("ENTER"));
    EXPECT_EQ(shownRows, 2);
    EXPECT_GE(shownSize.width(), 640); // a result to read, not a stamp
    EXPECT_GE(shownSize.height(), 400);
    QStringList texts = interaction().messageTexts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("löscht 1 Datensätze"))) << qPrintable(texts[0]);
    EXPECT_EQ(texts[1], QStringLiteral("Es wurden keine Datensätze gelöscht!"));
    EXPECT_TRUE(texts[2].startsWith(QStringLiteral("Die Anweisung\r\n\r\nDROP TABLE Notiz")));
    EXPECT_EQ(column("SELECT ID FROM DS ORDER BY ID"), QStringLiteral("1 2"));
    // The count of 0 rows is itself the proof that the table still exists; after a DROP the query
    // would fail.
    EXPECT_EQ(column("SELECT Count(*) FROM Notiz"), QStringLiteral("0"));

    interaction().clear();
    window.txtAbfrage()->setPlainText("DELETE FROM DS WHERE ID = 1; UPDATE DS SET NAME1 = 'X' WHERE ID = 7");
    // One answer is enough for both statements: the DELETE asks, but the UPDATE matches no row and
    // goes straight to its notice. That gives a question and two notices.
    interaction().answerMessage(6);
    window.press(QStringLiteral("ENTER"));
    texts = interaction().messageTexts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[1], QStringLiteral("Es wurden 1 Datensätze gelöscht"));
    EXPECT_EQ(texts[2], QStringLiteral("Es wurden keine Datensätze geändert!"));
    EXPECT_EQ(column("SELECT ID FROM DS ORDER BY ID"), QStringLiteral("2"));
}

TEST_F(DatabaseTools, DirectSqlReportsAFailingChangeAndGoesOn) {
    run("INSERT INTO DS (ID, KNR, NAME1) VALUES (1, '1', 'Huber')");
    frmDBDirekt window;
    window.txtAbfrage()->setPlainText("DELETE FROM X;\nSELECT * FROM DS WHERE ID = 5");
    window.press(QStringLiteral("ENTER"));
    const QStringList texts = interaction().messageTexts();
    // The failing DELETE gives the database's error and then the usual notice of nothing deleted.
    // The third message belongs to the SELECT, which shows that a failure does not stop the
    // statements after it.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("X"))); // the database's own error
    EXPECT_EQ(texts[1], QStringLiteral("Es wurden keine Datensätze gelöscht!"));
    EXPECT_EQ(texts[2], QStringLiteral("Die Abfrage 'SELECT * FROM DS WHERE ID = 5' lieferte kein Ergebnis!"));
}

TEST_F(DatabaseTools, DirectSqlAsksWithoutALockAndChangesOnlyTheRowsAgreedTo) {
    run("INSERT INTO DS (ID, KNR, NAME1) VALUES (1, '1', 'Alt')");
    run("INSERT INTO DS (ID, KNR, NAME1) VALUES (2, '2', 'Alt')");
    frmDBDirekt window;
    window.txtAbfrage()->setPlainText("DELETE FROM DS WHERE NAME1 = 'Alt'");
    // Queues an answer that first lets the second workstation save a customer with the given name
    // and only then says yes. The save thus falls exactly between the counting of the rows and the
    // change.
    const auto whileAsked = [this](const QString& saved) {
        interaction().answerMessageWith([this, saved](const QString&) {
            anotherWorkstationSaves(saved);
            return int(MsgResult::Yes);
        });
    };
    // The row saved meanwhile is called 'Neu' and does not match the statement. The number agreed
    // to, 2, still holds, and both old rows are deleted.
    whileAsked(QStringLiteral("Neu"));
    window.press(QStringLiteral("ENTER"));
    QStringList texts = interaction().messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("löscht 2 Datensätze"))) << qPrintable(texts[0]);
    EXPECT_EQ(texts[1], QStringLiteral("Es wurden 2 Datensätze gelöscht"));
    EXPECT_EQ(column("SELECT NAME1 FROM DS"), QStringLiteral("Neu"));

    // The other workstation saves a row the statement also matches: the
    // user agreed to one row, so nothing is deleted.
    run("INSERT INTO DS (ID, KNR, NAME1) VALUES (10, '10', 'Alt')");
    interaction().clear();
    // This time the saved row matches as well: one was counted before the question, two are found
    // afterwards. The window's text is still the same DELETE, so pressing again runs it anew.
    whileAsked(QStringLiteral("Alt"));
    window.press(QStringLiteral("ENTER"));
    texts = interaction().messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("löscht 1 Datensätze"))) << qPrintable(texts[0]);
    EXPECT_TRUE(texts[1].contains(QStringLiteral("jetzt 2 statt 1 Datensätze"))) << qPrintable(texts[1]);
    // Both rows are still there, and the transaction used for the comparison has been closed.
    EXPECT_EQ(column("SELECT Count(*) FROM DS WHERE NAME1 = 'Alt'"), QStringLiteral("2"));
    EXPECT_FALSE(db_->TransactionInProgress());
}

// ------------------------------------------------- year change, reminders

TEST_F(DatabaseTools, YearChangeMovesWhatIsBehindAndMarksTheJournal) {
    // (ID, TarifberMonat, TarifberJahr, FaktMonat, FaktJahr)
    run("INSERT INTO DS (ID, KNR, TarifberMonat, TarifberJahr, FaktMonat, FaktJahr) VALUES (1, '1', 12, 2024, 12, 2024)");
    // The one customer who is behind: billed up to 11/2024, while the target for 2025 is 12/2024.
    // Customer 1 is already there and customer 3 is past it, and neither may be moved back.
    run("INSERT INTO DS (ID, KNR, TarifberMonat, TarifberJahr, FaktMonat, FaktJahr) VALUES (2, '2', 12, 2024, 11, 2024)");
    run("INSERT INTO DS (ID, KNR, TarifberMonat, TarifberJahr, FaktMonat, FaktJahr) VALUES (3, '3', 3, 2025, 3, 2025)");
    // Of the three services only this one is both carried out and from a year before 2025. The
    // second belongs to the new year and the third was not carried out, so both stay unbilled.
    run("INSERT INTO DLIstDetail (ID_DLDetail, Jahr, Durchgefuehrt, Tarifberechnet, Fakturiert) "
        "VALUES (1, 2024, True, False, False)");
    run("INSERT INTO DLIstDetail (ID_DLDetail, Jahr, Durchgefuehrt, Tarifberechnet, Fakturiert) "
        "VALUES (2, 2025, True, False, False)");
    run("INSERT INTO DLIstDetail (ID_DLDetail, Jahr, Durchgefuehrt, Tarifberechnet, Fakturiert) "
        "VALUES (3, 2023, False, False, False)");

    frmJahreswechsel window;
    // Only the year matters for the target: any day of 2025 leads to 12/2024.
    window.DTPicker1()->setDate(QDate(2025, 6, 1));
    interaction().answerMessage(6);
    window.press(QStringLiteral("ENTER"));
    QStringList texts = interaction().messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("Wollen Sie wirklich alle Kunden und deren Ist-Leistungen auf 12/2024 setzen?"));
    EXPECT_EQ(texts[1], QStringLiteral("Es wurden 1 Kunden umgesetzt und 1 IST-Leistungen aktualisiert"));
    EXPECT_EQ(column("SELECT FaktMonat & '/' & FaktJahr FROM DS ORDER BY ID"), QStringLiteral("12/2024 12/2024 3/2025"));
    EXPECT_EQ(column("SELECT Fakturiert FROM DLIstDetail ORDER BY ID_DLDetail"), QStringLiteral("true false false"));

    // A second run finds nobody behind and changes nothing, yet it still succeeds and writes its
    // own journal line. Sorted downwards by text, the line with K: 1 comes before the one with K:
    // 0.
    const auto again = YearChange::Run(*db_, 2025);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->customers, 0);
    EXPECT_EQ(again->services, 0);
    EXPECT_EQ(column("SELECT BuchungsText FROM Journal WHERE JournalHerkunft = 'JW' ORDER BY BuchungsText DESC"),
              QStringLiteral("Jahreswechsel! 2024 (K: 1, L: 1) Jahreswechsel! 2024 (K: 0, L: 0)"));
}

TEST_F(DatabaseTools, ReminderDeletionHandsTheRangeOnAfterYes) {
    QStringList calls;
    // The window does not delete anything itself but calls an installed function. The one used
    // here only notes its arguments, which shows both how often it was called and with which
    // range.
    frmInfoLoeschen::InstallReminderDeletion([&calls](const QDate& until, const QString& from, const QString& to) {
        calls << until.toString(Qt::ISODate) + QLatin1Char(' ') + from + QLatin1Char(' ') + to;
    });
    frmInfoLoeschen window;
    EXPECT_EQ(window.dtDatumVon()->date(), QDate(2026, 12, 6));
    // With no starting number the click enters the placeholder for the last customer; once a
    // starting number is given, the same click copies it, so the range becomes 0815 to 0815.
    window.clickBisLabel();
    EXPECT_EQ(window.txtKNRBis()->text(), QStringLiteral("[Letzter]"));
    window.txtKNRVon()->setText(QStringLiteral("0815"));
    window.clickBisLabel();
    interaction().answerMessage(7);
    window.press(QStringLiteral("F3"));
    interaction().answerMessage(6);
    window.press(QStringLiteral("F3"));
    // F3 was pressed twice, but the list has one entry: after a no the function is not called.
    EXPECT_EQ(calls, QStringList{QStringLiteral("2026-12-06 0815 0815")});
    // The function refers to the local list and outlives the test, so it is taken out before that
    // list goes.
    frmInfoLoeschen::InstallReminderDeletion(nullptr);
}

// The tool windows: Esc closes them from their field, and the button that
// runs their work names no key, since Enter only moves on (or types a line).
TEST_F(DatabaseTools, ToolWindowsCloseOnEscAndClaimNoEnterKey) {
    struct Case {
        const char* name;
        // Returns a bare pointer from new; the unique_ptr in the loop takes ownership and deletes
        // the window at the end of each pass.
        std::function<QWidget*()> open; // the window; its first field gets the focus
        const char* runCaption;
    };
    const Case cases[] = {
        {"frmDBDirekt", [] { return new frmDBDirekt; }, "SQL-Abfrage ausführen"},
        {"frmDBBereinigen", [] { return new frmDBBereinigen; }, "Bereinigung durchführen"},
        {"frmJahreswechsel", [] { return new frmJahreswechsel; }, "Jahreswechsel durchführen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> window(c.open());
        // The action is still looked up under the name ENTER, while its visible text must be the
        // plain caption without a key.
        const auto* run = window->findChild<QAction*>(QStringLiteral("ENTER"));
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->text(), QString::fromUtf8(c.runCaption));
        window->show();
        // Without an active window Qt gives no widget the keyboard focus, and the key press below
        // would not go where a user's would.
        QApplication::setActiveWindow(window.get());
        // The windows have different input fields, so the types are tried in turn: the text box
        // first, then a date field, then the program's own date input.
        QWidget* field = window->findChild<QPlainTextEdit*>();
        if (!field)
            field = window->findChild<QDateEdit*>();
        if (!field)
            field = window->findChild<DateInput*>();
        ASSERT_NE(field, nullptr);
        field->setFocus();
        // The key goes to the widget that really holds the focus, which may be a part inside the
        // field. The field itself is the fallback where the platform reports no focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : field, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
    }
}

} // namespace
