// Jet's value semantics through clsDatabase::ADORecordset and through the
// recordset: text numbers in the regional format, floating-point division,
// Yes/No columns that are never Null, the sizes and ranges of the column
// types, TOP with ties, Mod, DISTINCTROW, long & chains and deep nesting.
#include "core/base/AppPath.h"
#include "core/db/ColumnRulesUpgrade.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/JetFunctions.h"
#include "core/db/SqliteConnection.h"
#include "core/db/TableRebuild.h"
#include "core/db/clsDatabase.h"
#include "core/tests/DbTestSupport.h"
#include "core/util/AppError.h"
#include "testsupport/TestEnvironment.h"

#include <QElapsedTimer>
#include <bit>
#include <cmath>
#include <iomanip>
#include <random>
#include <sqlite3.h>

namespace {

// Gives a test a fresh database file made by clsDatabase with one table, Preise, and two rows: A
// (87.12, 3 pieces) and B (12.5, 7 pieces). Statements go in through result, which reports errors
// as the messages shown, or through addThroughRecordset, which catches the recordset's exceptions.
class JetValueSemanticsTest : public RuvolTest {
protected:
    void SetUp() override {
        RuvolTest::SetUp();
        const QString file = Globales::AppFile(QStringLiteral("Rv710001.db"));
        // Without the file nothing below can work, so a failure here ends the test at once.
        ASSERT_TRUE(clsDatabase::CreateDatabaseFile(file));
        db = std::make_unique<clsDatabase>(file);
        // Klein, Aktiv and Datum are left out of the INSERTs on purpose of the data: the tests
        // expect 0 for the Yes/No column nobody filled and Null for the date.
        DbTest::run(db->GetConnection(),
                    {"CREATE TABLE Preise (ID COUNTER PRIMARY KEY, Name TEXT(10), Preis DOUBLE, Menge LONG, "
                     "Stufe BYTE, Klein SHORT, Aktiv LOGICAL, Datum DATE)",
                     "INSERT INTO Preise (Name, Preis, Menge, Stufe) VALUES ('A', 87.12, 3, 1)",
                     "INSERT INTO Preise (Name, Preis, Menge, Stufe) VALUES ('B', 12.5, 7, 2)"});
    }

    // The rows a statement gives through ADORecordset, or "ERROR: " and the
    // message the layer showed.
    QString result(const QString& sql) {
        // Earlier messages are dropped first, so that the last one read below belongs to this
        // statement.
        interaction().clear();
        long error = 0;
        RecordsetPtr rs = db->ADORecordset(sql, &error);
        // Either sign counts as failure, a missing recordset or an error number. The text may then
        // be just "ERROR: " when no message was shown.
        if (!rs || error != 0) {
            const QStringList shown = interaction().messageTexts();
            return QStringLiteral("ERROR: ") + (shown.isEmpty() ? QString() : shown.last());
        }
        // A statement that returns no rows gives an empty string, which is why the write cases
        // expect "".
        return DbTest::rows(*rs);
    }

    // Sets one field of a new row of Preise through the recordset; "" when
    // Update succeeded, else the error.
    QString addThroughRecordset(const QString& field, const QVariant& value) {
        RecordsetPtr rs = db->GetConnection().OpenRecordset(QStringLiteral("SELECT * FROM Preise"));
        try {
            rs->AddNew();
            // The new row gets the name R so that a test can find it again; when the field under
            // test is Name itself, the next line replaces it.
            rs->SetValue(QStringLiteral("Name"), QStringLiteral("R"));
            rs->SetValue(field, value);
            // The refusal may come from SetValue or from here; both are inside the same try, so a
            // caller need not know which one checks the value.
            rs->Update();
        } catch (const AppError& error) {
            return error.err.Description;
        }
        return QString();
    }

    std::unique_ptr<clsDatabase> db;
};

// A statement and its outcome; lists of these run from top to bottom, and many entries read back
// what an earlier one wrote.
struct Case {
    const char* sql;
    const char* expected; // rows as DbTest::rows gives them, or the start of "ERROR: message"
};

// The way a statement is run is passed in, so that one list can be tried through ADORecordset and
// again through a recordset opened directly.
void expectCases(JetValueSemanticsTest& test, std::initializer_list<Case> cases,
                 const std::function<QString(const QString&)>& run) {
    (void)test;
    for (const Case& c : cases) {
        const QString got = run(QString::fromUtf8(c.sql));
        const QString expected = QString::fromUtf8(c.expected);
        // For errors the message just has to contain the expected words, because the layer may put
        // more text around them. The prefix has seven characters, which mid(7) takes off. Results
        // without an error must match exactly.
        if (expected.startsWith(QLatin1String("ERROR: ")))
            EXPECT_TRUE(got.startsWith(QLatin1String("ERROR: ")) && got.contains(expected.mid(7)))
                << c.sql << "\n  got: " << got.toStdString();
        else
            EXPECT_EQ(got.toStdString(), expected.toStdString()) << c.sql;
    }
}

// Carries the prefix that result puts before a message. Tests that look at an exception's bare
// description skip it with kMismatch + 7.
const char* const kMismatch = "ERROR: Datentypen in Kriterienausdruck unverträglich";

// Format gives text with a decimal comma, here "87,12", and arithmetic or a comparison with a
// number has to read it back as 87.12. Two texts joined with + stay text: '1' + '2' is "12", while
// '87,12' + 1 is 88.12.
TEST_F(JetValueSemanticsTest, RegionalNumberTextIsANumberInArithmeticAndComparisons) {
    const auto run = [this](const QString& sql) { return result(sql); };
    // The point separates thousands where three digits follow, so CDbl('1.030') is 1030 while
    // CDbl('12.5') is 12.5; Val knows the point as decimal sign alone and gives 1.03. The order
    // matters for the dates: Max(Datum) is Null until the UPDATE sets 13 December, after which
    // minus 1 gives a date and minus another date gives the 3 days between.
    expectCases(
        *this,
        {
            {"SELECT Format(87.12, 'Fixed') * 2", "174.24"},
            {"SELECT Format(87.12, 'Fixed') - 0", "87.12"},
            {"SELECT -Format(87.12, 'Fixed')", "-87.12"},
            {"SELECT Format(1.5, '0.00') * Format(2, '0.00')", "3"},
            {"SELECT Format(Preis, 'Fixed') * 2 FROM Preise WHERE Name = 'A'", "174.24"},
            {"SELECT Format(Preis, 'Fixed') / 2 FROM Preise WHERE Name = 'A'", "43.56"},
            {"SELECT Name FROM Preise WHERE Format(Preis, 'Fixed') > 20", "A"},
            {"SELECT Name FROM Preise WHERE Format(Preis, 'Fixed') = 12.5", "B"},
            {"SELECT Name FROM Preise WHERE 87.12 = Format(Preis, 'Fixed')", "A"},
            {"SELECT Name FROM Preise WHERE Format(0, 'Fixed') = 0 AND Name = 'B'", "B"},
            {"SELECT '87,12' + 1", "88.12"},
            {"SELECT '1' + '2'", "12"},
            {"SELECT CDbl('1.030'), CDbl('12.5'), CDbl('1.030,5'), Val('1.030')", "1030|12.5|1030.5|1.03"},
            {"SELECT Preis + '0,5' FROM Preise WHERE Name = 'B'", "13"},
            {"SELECT Max(Datum) - 1, Format(3, '0.00') - 1 FROM Preise", "<null>|2"},
            {"UPDATE Preise SET Datum = #12/13/2026#", ""},
            {"SELECT Max(Datum) - 1, Max(Datum) - #12/10/2026# FROM Preise", "2026-12-12|3"},
            {"SELECT 'abc' * 2", kMismatch},
            {"SELECT Name FROM Preise WHERE Format(Name) = 3", kMismatch},
        },
        run);
}

// Text on its way into a number column is read with the regional settings, and a LONG rounds half
// to even: '2,5' is stored as 2 and 3.5 as 4. Text that is no number refuses the statement, and
// the last two queries show that the old value and the row count are untouched.
TEST_F(JetValueSemanticsTest, ValuesAssignedToNumericColumnsAreConvertedOrRefused) {
    const auto run = [this](const QString& sql) { return result(sql); };
    expectCases(*this,
                {
                    {"UPDATE Preise SET Preis = Format(87.12, 'Fixed') WHERE Name = 'B'", ""},
                    {"SELECT Preis * 2, typeof(Preis) FROM Preise WHERE Name = 'B'", "174.24|real"},
                    {"INSERT INTO Preise (Name, Preis, Menge) VALUES ('C', '1,5', '1.030')", ""},
                    {"SELECT Preis, Menge FROM Preise WHERE Name = 'C'", "1.5|1030"},
                    {"INSERT INTO Preise (Name, Preis, Menge) SELECT 'D', Format(2.25, 'Fixed'), '2,5'", ""},
                    {"SELECT Preis, Menge FROM Preise WHERE Name = 'D'", "2.25|2"},
                    {"INSERT INTO Preise (Name, Menge) VALUES ('E', 3.5)", ""},
                    {"SELECT Menge FROM Preise WHERE Name = 'E'", "4"},
                    {"UPDATE Preise SET Preis = 'abc' WHERE Name = 'A'", kMismatch},
                    {"INSERT INTO Preise (Name, Menge) VALUES ('F', 'zwölf')", kMismatch},
                    {"SELECT Preis FROM Preise WHERE Name = 'A'", "87.12"},
                    {"SELECT count(*) FROM Preise WHERE Name = 'F'", "0"},
                },
                run);
    // The recordset writes numbers read with the regional settings and
    // refuses text that is none.
    EXPECT_EQ(addThroughRecordset("Preis", "3,75"), "");
    EXPECT_EQ(result("SELECT Preis FROM Preise WHERE Name = 'R'"), "3.75");
    // A refused row must not be stored either; the count after it still finds the one R from the
    // call before.
    EXPECT_TRUE(addThroughRecordset("Preis", "drei").contains(QString::fromUtf8(kMismatch + 7)));
    EXPECT_EQ(result("SELECT count(*) FROM Preise WHERE Name = 'R'"), "1");
}

TEST_F(JetValueSemanticsTest, SlashDividesAsFloatingPointAndBackslashAsWholeNumbers) {
    const auto run = [this](const QString& sql) { return result(sql); };
    // Menge is a whole number, 3 for row A, and so are 10 and 100. Divided as whole numbers 10 /
    // 100 would be 0 and the result "3,00" instead of 3 * 1.1 = "3,30". Mod rounds its operands
    // first, half to even: 7.6 Mod 3 is 8 Mod 3 = 2, and 2.5 Mod 2 is 2 Mod 2 = 0. The sign
    // follows the left operand, so -7 Mod 3 is -1.
    expectCases(*this,
                {
                    {"SELECT 7 / 2, 7 \\ 2, 8 / 2 / 2, 2 * 7 / 4", "3.5|3|2|3.5"},
                    // a division inside the right operand of a rewritten product
                    {"SELECT Format(iif(isnull(Menge),0,Menge) * (1 + (10 / 100)), '0.00') FROM Preise "
                     "WHERE Name = 'A'",
                     "3,30"},
                    {"SELECT Format(Menge * (1 - (5 / 100)), '0.00') FROM Preise WHERE Name = 'A'", "2,85"},
                    {"SELECT Int(123.4 + 0.5) / 100", "1.23"},
                    {"SELECT Menge / 2 FROM Preise WHERE Name = 'A'", "1.5"},
                    {"SELECT 7.6 Mod 3, 7 Mod 3, -7 Mod 3, 2.5 Mod 2", "2|1|-1|0"},
                },
                run);
}

TEST_F(JetValueSemanticsTest, YesNoColumnsAreNeverNull) {
    const auto run = [this](const QString& sql) { return result(sql); };
    // Null is turned into 0 on each of the ways it could get in: a column left out of the INSERT,
    // an explicit Null in INSERT or UPDATE, and a Yes/No column added to a table that already has
    // rows.
    expectCases(*this,
                {
                    {"SELECT Aktiv FROM Preise ORDER BY ID", "0;0"},
                    {"INSERT INTO Preise (Name, Aktiv) VALUES ('N', Null)", ""},
                    {"UPDATE Preise SET Aktiv = Null WHERE Name = 'A'", ""},
                    {"SELECT Aktiv FROM Preise WHERE Name IN ('A', 'N')", "0;0"},
                    {"ALTER TABLE Preise ADD COLUMN Gesperrt LOGICAL", ""},
                    {"SELECT Gesperrt FROM Preise WHERE Name = 'A'", "0"},
                    {"ALTER TABLE Preise ADD COLUMN X LONG, Y LOGICAL", ""},
                    {"SELECT Y FROM Preise WHERE Name = 'B'", "0"},
                },
                run);
    // An empty QVariant stands for Null, so the recordset's own way of writing is covered too.
    EXPECT_EQ(addThroughRecordset("Aktiv", QVariant()), "");
    EXPECT_EQ(result("SELECT Aktiv FROM Preise WHERE Name = 'R'"), "0");
}

TEST_F(JetValueSemanticsTest, OlderTablesGetTheColumnRulesOnceAndLoseTheirNullFlags) {
    // The bare handle goes past the layer, which would give new tables their rules at once; the
    // upgrade needs tables without them.
    sqlite3* handle = static_cast<SqliteConnection&>(db->GetConnection()).file().handle();
    // Tables as an earlier program made them: no rules, Null in a Yes/No column.
    for (const char* sql :
         {"CREATE TABLE Alt (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(5) COLLATE JETNOCASE, "
          "Aktiv BOOLEAN, Menge INTEGER)",
          "INSERT INTO Alt (Name, Aktiv, Menge) VALUES ('a', NULL, 1), ('b', -1, 2)",
          "CREATE TABLE Kaputt (Name VARCHAR(2) COLLATE JETNOCASE)", "INSERT INTO Kaputt VALUES ('zu lang')"})
        TableRebuild::exec(handle, QString::fromUtf8(sql));
    db->GetConnection().Execute(QStringLiteral("SELECT 1")); // the layer sees the new tables

    // Returns a line for a table it could not change. Kaputt is such a table, because its text of
    // seven characters does not fit the two its column declares.
    const QStringList refused = ColumnRulesUpgrade::run(handle);
    // Fatal, since the next line reads the first entry.
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].startsWith("Kaputt: ")) << refused[0].toStdString();
    // The upgrade changed the Null flag to 0 and left the -1 and the other columns as they were.
    EXPECT_EQ(result("SELECT Name, Aktiv, Menge FROM Alt ORDER BY ID"), "a|0|1;b|-1|2");
    // A refused table keeps its rows, even the one that breaks the rule.
    EXPECT_EQ(result("SELECT Name FROM Kaputt"), "zu lang");
    // The rules now hold for new rows: six characters do not fit a VARCHAR(5), and a row inserted
    // without a flag gets 0.
    EXPECT_TRUE(result("INSERT INTO Alt (Name) VALUES ('123456')").contains("Feld zu klein"));
    EXPECT_EQ(result("INSERT INTO Alt (Name) VALUES ('c')"), "");
    EXPECT_EQ(result("SELECT Aktiv FROM Alt WHERE Name = 'c'"), "0");
    // Once: the second run finds every rule in place.
    EXPECT_EQ(ColumnRulesUpgrade::run(handle), QStringList{refused});
}

TEST_F(JetValueSemanticsTest, SizesAndRangesOfTheColumnTypesAreKept) {
    const auto run = [this](const QString& sql) { return result(sql); };
    // Part of the message is enough, as expectCases looks for these words within the text shown.
    const char* const tooSmall = "ERROR: Feld zu klein";
    const char* const overflow = "ERROR: Numerischer Feldüberlauf";
    // Values on the edge and one step beyond: BYTE takes 0 to 255, SHORT starts at -32768, LONG
    // ends at 2147483647. The count of 6 is the two rows of the fixture plus the four accepted
    // INSERTs, so the refused ones left nothing behind. The change of Kurz to LONG fails while
    // 'abc' is stored, succeeds once the table is empty, and from then on the column refuses text.
    expectCases(*this,
                {
                    {"INSERT INTO Preise (Name) VALUES ('1234567890')", ""},
                    {"INSERT INTO Preise (Name) VALUES ('12345678901')", tooSmall},
                    {"UPDATE Preise SET Name = Name & 'xxxxxxxxxx'", tooSmall},
                    {"INSERT INTO Preise (Stufe) VALUES (255)", ""},
                    {"INSERT INTO Preise (Stufe) VALUES (256)", overflow},
                    {"INSERT INTO Preise (Stufe) VALUES (-1)", overflow},
                    {"INSERT INTO Preise (Klein) VALUES (-32768)", ""},
                    {"INSERT INTO Preise (Klein) VALUES (32768)", overflow},
                    {"INSERT INTO Preise (Menge) VALUES (2147483647)", ""},
                    {"INSERT INTO Preise (Menge) VALUES (2147483648)", overflow},
                    {"UPDATE Preise SET Menge = Menge * 1000000000", overflow},
                    {"SELECT count(*) FROM Preise", "6"},
                    // a table made by the schema statements later keeps the rules too
                    {"CREATE TABLE Neu (Kurz TEXT(2), B BYTE)", ""},
                    {"INSERT INTO Neu VALUES ('abc', 1)", tooSmall},
                    {"ALTER TABLE Neu ALTER COLUMN Kurz TEXT(5)", ""},
                    {"INSERT INTO Neu VALUES ('abc', 1)", ""},
                    {"ALTER TABLE Neu ALTER COLUMN Kurz LONG", kMismatch}, // 'abc' is no number
                    {"DELETE FROM Neu", ""},
                    {"ALTER TABLE Neu ALTER COLUMN Kurz LONG", ""},
                    {"INSERT INTO Neu (Kurz) VALUES ('x')", kMismatch},
                },
                run);
    // The recordset must keep the same limits as the statements: 19 characters for a TEXT(10), 300
    // for a BYTE and a word for a LONG.
    EXPECT_TRUE(addThroughRecordset("Name", "viel zu langer Name").contains("Feld zu klein"));
    EXPECT_TRUE(addThroughRecordset("Stufe", 300).contains(QString::fromUtf8("Numerischer Feldüberlauf")));
    EXPECT_TRUE(addThroughRecordset("Menge", "viele").contains(QString::fromUtf8(kMismatch + 7)));
    // Text typed into a whole-number field reads as a number of the region
    // ("1.030" is 1030, never 1.03) and is rounded half to even.
    EXPECT_EQ(addThroughRecordset("Menge", "1.030"), "");
    EXPECT_EQ(result("SELECT Menge FROM Preise WHERE Name = 'R'"), "1030");
    for (const auto& [typed, stored] :
         {std::pair{"2,5", "2"}, std::pair{"3,5", "4"}, std::pair{"-2,5", "-2"}}) {
        // The R of the round before has to go, or the query below would return several rows.
        result(QStringLiteral("DELETE FROM Preise WHERE Name = 'R'"));
        EXPECT_EQ(addThroughRecordset("Menge", QString::fromUtf8(typed)), "");
        EXPECT_EQ(result("SELECT Menge FROM Preise WHERE Name = 'R'"), stored) << typed;
    }
}

TEST_F(JetValueSemanticsTest, TopKeepsTiesAndDistinctrowKeepsTheUnderlyingRows) {
    // Two customers share the name Huber, and the first of them has two services. That separates
    // DISTINCT, which looks at the values, from DISTINCTROW, which looks at the customers behind
    // them.
    DbTest::run(
        db->GetConnection(),
        {"CREATE TABLE Kunde (ID COUNTER PRIMARY KEY, Name TEXT(20), Ort TEXT(20))",
         "CREATE TABLE Leistung (ID COUNTER PRIMARY KEY, KundeID LONG, Betrag DOUBLE)",
         "INSERT INTO Kunde (Name, Ort) VALUES ('Huber', 'Graz'), ('Huber', 'Wien'), ('Maier', 'Linz')",
         "INSERT INTO Leistung (KundeID, Betrag) VALUES (1, 10), (1, 20), (2, 20), (3, 5)"});
    const auto run = [this](const QString& sql) { return result(sql); };
    // The amounts in falling order are 20, 20, 10, 5. TOP 1 returns both twenties because they tie
    // for the last place, and TOP 3 ends at 10 without a tie. With KundeID as second key no two
    // rows are equal, so TOP 2 gives exactly two. DISTINCTROW lists Huber twice, once per
    // customer, although the join delivers three Huber rows.
    const std::initializer_list<Case> cases = {
        {"SELECT TOP 1 Betrag FROM Leistung ORDER BY Betrag DESC", "20;20"},
        {"SELECT TOP 3 Betrag FROM Leistung ORDER BY Betrag DESC", "20;20;10"},
        {"SELECT TOP 2 KundeID, Betrag FROM Leistung ORDER BY Betrag DESC, KundeID", "1|20;2|20"},
        {"SELECT TOP 1 Max(Betrag) AS M FROM Leistung GROUP BY KundeID ORDER BY M DESC", "20;20"},
        {"SELECT TOP 1 KundeID, Sum(Betrag) AS S FROM Leistung GROUP BY KundeID ORDER BY S DESC", "1|30"},
        {"SELECT count(*) FROM (SELECT TOP 2 Betrag FROM Leistung)", "2"},
        {"SELECT DISTINCTROW Kunde.Name FROM Kunde INNER JOIN Leistung ON Kunde.ID = Leistung.KundeID "
         "ORDER BY Kunde.Name",
         "Huber;Huber;Maier"},
        {"SELECT DISTINCT Kunde.Name FROM Kunde INNER JOIN Leistung ON Kunde.ID = Leistung.KundeID "
         "ORDER BY Kunde.Name",
         "Huber;Maier"},
    };
    expectCases(*this, cases, run);
    // The same list again through OpenRecordset, as ties and DISTINCTROW must not depend on the
    // way a statement is run. Errors would arrive here as exceptions, but no case in this list
    // expects one.
    expectCases(*this, cases, [this](const QString& sql) {
        RecordsetPtr rs = db->GetConnection().OpenRecordset(sql);
        return DbTest::rows(*rs);
    });
}

TEST_F(JetValueSemanticsTest, DialectFormsSQLiteRefusesAreRewritten) {
    // Kopf has a key of two columns, Art a text key and Pos no key. The values are chosen so that
    // a match on Nr alone goes wrong: number 1 exists for 2026 and for 2027.
    DbTest::run(
        db->GetConnection(),
        {"CREATE TABLE Kopf (Nr LONG, Jahr LONG, Text TEXT(10), CONSTRAINT PK PRIMARY KEY (Nr, Jahr))",
         "CREATE TABLE Art (Kurz TEXT(5) CONSTRAINT PK PRIMARY KEY, Text TEXT(10))",
         "CREATE TABLE Pos (KopfNr LONG, Jahr LONG, Art TEXT(5), Menge LONG)",
         "INSERT INTO Kopf VALUES (1, 2026, 'a'), (1, 2027, 'b'), (2, 2026, 'c')",
         "INSERT INTO Art VALUES ('K', 'Kehrung'), ('M', 'Messung')",
         "INSERT INTO Pos VALUES (1, 2026, 'K', 2), (1, 2027, 'M', 1), (2, 2026, 'K', 5)"});
    const auto run = [this](const QString& sql) { return result(sql); };
    // Menge > 1 holds for the Pos rows 1/2026 and 2/2026, so these two heads become 'neu' while
    // 1/2027 keeps 'b'; the DELETE by 'M' then removes just 1/2027. The later cases read what is
    // left. Kehrung adds up to 2 + 5 = 7 and Messung to 1, and M is the one without an amount
    // above 1, hence the answer of NOT EXISTS.
    expectCases(
        *this,
        {
            // tables without a counter inside a bracketed join: addressed by their primary key
            {"UPDATE Kopf AS X INNER JOIN (Kopf INNER JOIN Pos ON Kopf.Nr = Pos.KopfNr AND Kopf.Jahr = "
             "Pos.Jahr) ON X.Nr = Kopf.Nr AND X.Jahr = Kopf.Jahr SET Kopf.Text = 'neu' WHERE Pos.Menge > 1",
             ""},
            {"SELECT Nr, Jahr, Text FROM Kopf ORDER BY Nr, Jahr", "1|2026|neu;1|2027|b;2|2026|neu"},
            {"UPDATE Pos AS P INNER JOIN (Art INNER JOIN Pos AS Q ON Art.Kurz = Q.Art) ON P.KopfNr = "
             "Q.KopfNr "
             "SET Art.Text = 'x' WHERE Q.Menge = 1",
             ""},
            {"SELECT Kurz, Text FROM Art ORDER BY Kurz", "K|Kehrung;M|x"},
            {"DELETE Kopf.* FROM Art INNER JOIN (Kopf INNER JOIN Pos ON Kopf.Nr = Pos.KopfNr AND "
             "Kopf.Jahr = Pos.Jahr) ON Art.Kurz = Pos.Art WHERE Art.Kurz = 'M'",
             ""},
            {"SELECT Nr, Jahr FROM Kopf ORDER BY Nr, Jahr", "1|2026;2|2026"},
            // ORDER BY Table.Column after a UNION whose last SELECT is grouped
            {"SELECT Art.Kurz, Art.Text FROM Art UNION SELECT Pos.Art, 'Summe' FROM Pos GROUP BY Pos.Art "
             "ORDER BY Art.Kurz, Art.Text DESC",
             "K|Summe;K|Kehrung;M|x;M|Summe"},
            {"SELECT Kurz AS K FROM Art UNION SELECT Art FROM Pos GROUP BY Art ORDER BY K DESC", "M;K"},
            // a correlated sub-query grouped by a column of the outer query
            {"SELECT Kurz, (SELECT Sum(Menge) FROM Pos WHERE Pos.Art = Art.Kurz GROUP BY Art.Kurz) FROM Art "
             "ORDER BY Kurz",
             "K|7;M|1"},
            {"SELECT Kurz FROM Art WHERE NOT EXISTS (SELECT Sum(Menge) FROM Pos WHERE Pos.Art = Art.Kurz "
             "AND Pos.Menge > 1 GROUP BY [Art.Kurz], Pos.Art)",
             "M"},
        },
        run);
}

TEST_F(JetValueSemanticsTest, ConcatenationChainsOfAnyLengthAndNestingLimits) {
    // Forty different digits in a row show a lost or swapped part at once, which equal parts would
    // not.
    QStringList parts;
    for (int i = 0; i < 40; ++i)
        parts.append(QStringLiteral("'%1'").arg(i % 10));
    EXPECT_EQ(result("SELECT " + parts.join(" & ")), "0123456789012345678901234567890123456789");
    // A chain is Null when each part is Null; beside any text a Null counts as empty. A number
    // joined with an empty text becomes its regional text.
    EXPECT_EQ(result("SELECT Null & Null, Null & 'a' & Null, 1.5 & ''"), "<null>|a|1,5");

    QStringList terms;
    // Ten thousand parts exceed what SQLite accepts by default, both as arguments of one function
    // call and as depth of calls nested once per part, so the chain has to be split up some other
    // way.
    for (int i = 0; i < 10000; ++i)
        terms.append(QStringLiteral("'x'"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(result("SELECT Len(" + terms.join(" & ") + ")"), "10000");
    EXPECT_LT(timer.elapsed(), 5000) << "a 10,000-term chain must translate and run in well under a second";

    // Five thousand brackets must end in the layer's own message about nesting.
    const QString deep = QString(5000, '(') + '1' + QString(5000, ')');
    EXPECT_TRUE(result("SELECT " + deep).contains("Der Ausdruck ist zu tief verschachtelt"))
        << result("SELECT " + deep).left(300).toStdString();
    // Two billion characters are asked for, more than SQLite allows a string by default. The
    // request has to fail with a message, and left(300) keeps the output short if a long text does
    // come back.
    const QString huge = result("SELECT String(2000000000, 'x')");
    EXPECT_TRUE(huge.contains(QString::fromUtf8("Ungültiger Prozeduraufruf")))
        << huge.left(300).toStdString();
    // String repeats the first character of its text, so 'ab' three times gives "aaa".
    EXPECT_EQ(result("SELECT String(3, 'ab'), Space(2) & '|'"), "aaa|  |");
}

// The Jet functions on a bare SQLite handle, one value at a time.
class JetFunctionValuesTest : public RuvolTest {
protected:
    // The functions are registered before the statement is prepared, because SQLite looks up
    // jet_round while preparing. The statement is kept for the life of the fixture, as the
    // rounding test runs it several hundred thousand times.
    JetFunctionValuesTest() {
        sqlite3_open(":memory:", &db);
        JetFunctions::registerAll(db);
        sqlite3_prepare_v2(db, "SELECT jet_round(?1, ?2)", -1, &round, nullptr);
    }
    ~JetFunctionValuesTest() override {
        // An unfinished statement would keep sqlite3_close from closing the handle, so it is
        // finalized first.
        sqlite3_finalize(round);
        sqlite3_close(db);
    }

    double rounded(double value, int decimals) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        sqlite3_reset(round);
        sqlite3_bind_double(round, 1, value);
        sqlite3_bind_int(round, 2, decimals);
        EXPECT_EQ(sqlite3_step(round), SQLITE_ROW);
        // Read as a double even where the function returned an integer; SQLite converts it.
        return sqlite3_column_double(round, 0);
    }

    // "year|month|day|hour|minute|second" of a text, "<null>" for each part
    // that is Null.
    QString dateParts(const QString& text) {
        sqlite3_stmt* stmt = nullptr;
        // The text is bound once, and the six calls share it as ?1.
        sqlite3_prepare_v2(db,
                           "SELECT jet_year(?1), jet_month(?1), jet_day(?1), jet_hour(?1), jet_minute(?1), "
                           "jet_second(?1)",
                           -1, &stmt, nullptr);
        const QByteArray bytes = text.toUtf8();
        sqlite3_bind_text(stmt, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        QStringList parts;
        // The type is asked before the number is read, since sqlite3_column_int gives 0 for Null
        // and an hour of 0 would look the same.
        for (int c = 0; c < 6; ++c)
            parts.append(sqlite3_column_type(stmt, c) == SQLITE_NULL
                             ? QStringLiteral("<null>")
                             : QString::number(sqlite3_column_int(stmt, c)));
        sqlite3_finalize(stmt);
        return parts.join(QLatin1Char('|'));
    }

    // The text of one expression, "<null>" for Null.
    QString value(const char* expression) {
        sqlite3_stmt* stmt = nullptr;
        // The expression becomes part of the SQL text, so a case can nest functions and write its
        // literals as SQL.
        const QByteArray sql = QByteArray("SELECT ") + expression;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr), SQLITE_OK) << expression;
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW) << expression;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied
        // into a QString before that. A null pointer means the value was Null, unlike an empty
        // text.
        const QString result = text ? QString::fromUtf8(text) : QStringLiteral("<null>");
        sqlite3_finalize(stmt);
        return result;
    }

    sqlite3* db = nullptr;
    // Prepared on db, so it must be finalized before that handle is closed.
    sqlite3_stmt* round = nullptr;
};

// The collation on the handle orders every pair of texts as compareText
// does, also texts that share their first characters or bytes (ä and ö
// share a first byte; an umlaut beside its base letter; ß beside ss).
TEST_F(JetFunctionValuesTest, TheCollationOrdersEveryPairAsCompareTextDoes) {
    // The list is made of near neighbours: equal but for case, equal up to a last digit or letter,
    // and a short text that begins a longer one. The empty text is in it as well.
    const QStringList texts = {
        "",          "a",           "A",           "ab",          "Ab",           "Hauptstraße 12",
        "Hauptstraße 13",           "HAUPTSTRASSE 12",            "Hauptstrasse 12", "Hauptstraße 1",
        "Hauptstraße",              "Hauptstraßen", "ä",         "ö",            "Ä",           "äa",
        "Müller",    "MÜLLER",      "Muller",      "Mueller",     "Mülle",        "Müllerin",    "é",
        "e",         "Straße",      "Strasse",     "Straßé",      "Zach",         "10",          "9"};
    sqlite3_stmt* stmt = nullptr;
    // A comparison gives 1 or 0, so the difference is 1, 0 or -1 for greater, equal or less, all
    // from the collation.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT (?1 > ?2 COLLATE JETNOCASE) - (?1 < ?2 COLLATE JETNOCASE)", -1,
                                 &stmt, nullptr),
              SQLITE_OK);
    // Just the sign of compareText is compared, as the size of its result carries no meaning here.
    const auto sign = [](int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; };
    // Pairs are tried in both directions and each text also against itself, so an order that
    // contradicts itself would be found.
    for (const QString& a : texts)
        for (const QString& b : texts) {
            const QByteArray x = a.toUtf8(), y = b.toUtf8();
            sqlite3_reset(stmt);
            sqlite3_bind_text(stmt, 1, x.constData(), int(x.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, y.constData(), int(y.size()), SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
            EXPECT_EQ(sqlite3_column_int(stmt, 0), sign(JetFunctions::compareText(a, b)))
                << a.toStdString() << " | " << b.toStdString();
        }
    sqlite3_finalize(stmt);
}

// VBA's Round written out as the rule reads: the scaled value taken to 15
// significant digits through its text, then half to even.
double roundThroughDecimalText(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Fifteen digits remove the error of binary multiplication: 2.675 * 100 is 267.49999999999997
    // and becomes 267.5, a tie again.
    const double decimal = QString::number(value * scale, 'g', 15).toDouble();
    const double floor = std::floor(decimal);
    const double diff = decimal - floor;
    // At a tie the even neighbour wins. For -2.5 the floor is -3, which is odd, so the result is
    // -3 + 1 = -2; for 2.5 the floor 2 is even and stays.
    const double whole = diff > 0.5   ? floor + 1
                         : diff < 0.5 ? floor
                                      : (std::fmod(floor, 2.0) == 0 ? floor : floor + 1);
    return whole / scale;
}

// Fixed examples come first and state the rule; after them a large number of generated amounts
// compares jet_round with the slower roundThroughDecimalText.
TEST_F(JetFunctionValuesTest, RoundTakesTheDecimalValueAndRoundsHalfToEven) {
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    const Case cases[] = {
        {2.5, 0, 2},
        {3.5, 0, 4},
        {-2.5, 0, -2},
        {-3.5, 0, -4},
        {2.675, 2, 2.68}, // 267.49999999999997 is 267.5 in 15 digits
        {1.005, 2, 1.0},  // 100.49999999999999 likewise: a tie, to the even 100
        {0.125, 2, 0.12},
        {0.135, 2, 0.14},
        {-0.125, 2, -0.12},
        {1234.5678, 2, 1234.57},
        {double(12.345f), 2, 12.35}, // a SINGLE column's value lies above the tie
        {-0.004, 2, 0},
        {99999999999.995, 2, 100000000000.0},
        {12.5, 4, 12.5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rounded(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;

    // Amounts of every kind: exact cents and half cents, a SINGLE column's
    // values, their neighbours, noise below the 15th digit, large and tiny
    // values of both signs.
    std::mt19937_64 random(7100);
    // Divided by 1000 below, these are amounts between -100,000 and 100,000 in steps of a tenth of
    // a cent, so ties at two decimals come up often. The generator's seed is fixed, and a failing
    // value turns up again on the next run.
    std::uniform_int_distribution<qint64> halfCents(-100'000'000, 100'000'000);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 20000; ++i) {
        const double tie = double(halfCents(random)) / 1000;
        // The neighbours on both sides of the amount differ from it in the last bit, and the noise
        // of up to 1e-12 lies near the limit of 15 digits. The last entry spreads over magnitudes
        // from tiny fractions up to about 2 to the power of 49.
        const double values[] = {tie,
                                 std::nextafter(tie, 1e300),
                                 std::nextafter(tie, -1e300),
                                 double(float(tie)),
                                 tie + unit(random) * 1e-12,
                                 std::ldexp(unit(random), int(random() % 60) - 10)};
        for (const double value : values)
            for (const int decimals : {0, 2, 4}) {
                // The comparison is bit for bit where decimals are kept, so jet_round must also
                // agree on the sign of a zero and on the final division.
                const double expected = roundThroughDecimalText(value, decimals);
                const double actual = rounded(value, decimals);
                // A whole number comes back as an integer, which has no -0.
                if (decimals == 0)
                    ASSERT_EQ(actual, expected) << std::setprecision(17) << value;
                else
                    ASSERT_EQ(std::bit_cast<quint64>(actual), std::bit_cast<quint64>(expected))
                        << std::setprecision(17) << value << " to " << decimals << ": " << actual
                        << " instead of " << expected;
            }
    }
}

TEST_F(JetFunctionValuesTest, LeftAndConcatenationTakeEachValueAsItsText) {
    struct Case {
        const char* expression;
        const char* text;
    };
    // '0815' keeps its leading zero, as a text of digits is not read as a number. A count of 0 or
    // below gives an empty text, one beyond the end the whole text. '2026-12-1x' looks like a date
    // but is none, so its characters are taken as they stand. The number -9007199254740993 has
    // more digits than a double can hold exactly; a detour through one would change its last
    // digit.
    const Case cases[] = {
        {"jet_left('0815', 1)", "0"},
        {"jet_left('0815', 0) || '|' || jet_left('0815', -1) || '|' || jet_left('0815', 9)", "||0815"},
        {"jet_left('Müller', 2)", "Mü"},
        {"jet_left(12345, 2)", "12"},
        {"jet_left(1.5, 2)", "1,"},             // the regional decimal sign
        {"jet_left('2026-12-13', 5)", "13.12"}, // a stored date as its regional text
        {"jet_left('2026-12-1x', 5)", "2026-"},
        {"jet_left(NULL, 2)", "<null>"},
        {"jet_cat(jet_left('0815', 2), 'xx')", "08xx"},
        {"jet_cat(NULL, NULL)", "<null>"},
        {"jet_cat(NULL, 'a', NULL)", "a"},
        {"jet_cat('', '')", ""},
        {"jet_cat(12, '/', 1.5)", "12/1,5"},
        {"jet_cat(-9007199254740993, 'Ä')", "-9007199254740993Ä"},
        {"jet_cat('am ', '2026-12-13 10:20:30')", "am 13.12.2026 10:20:30"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(c.expression), QString::fromUtf8(c.text)) << c.expression;
}

TEST_F(JetFunctionValuesTest, DatePartsReadStoredDatesAndAnyOtherDateText) {
    struct Case {
        const char* text;
        const char* parts;
    };
    // A date without a time has 0 for the time parts, and a missing second is 0 too. When any part
    // is impossible, such as 29 February 2026 or the hour 24, the whole text is no date and all
    // six parts are Null, not just the wrong one.
    const Case cases[] = {
        {"2026-12-13", "2026|12|13|0|0|0"},
        {"2026-12-13 10:20:30", "2026|12|13|10|20|30"},
        {"2024-02-29", "2024|2|29|0|0|0"},
        {"0099-01-02", "99|1|2|0|0|0"},
        {"2026-02-29", "<null>|<null>|<null>|<null>|<null>|<null>"},
        {"2026-12-13 24:00:00", "<null>|<null>|<null>|<null>|<null>|<null>"},
        {"2026-12-13T10:20:30", "2026|12|13|10|20|30"},
        {" 2026-12-13", "2026|12|13|0|0|0"},
        {"2026-1-13", "2026|1|13|0|0|0"},
        {"2026-12-13 10:20", "2026|12|13|10|20|0"},
        {"13.12.2026", "2026|12|13|0|0|0"},
        {"2026x12-13", "<null>|<null>|<null>|<null>|<null>|<null>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dateParts(QString::fromLatin1(c.text)), c.parts) << c.text;

    // Every day of a leap year and the year after, at a time and with a
    // character changed, reads as it does with a leading blank (the general
    // reading of date text).
    std::mt19937 random(13);
    // Digits, the separators of dates and times and a few characters that are near them, so that
    // many changed texts stay almost valid.
    const char changes[] = "0123456789-: T/.";
    for (QDate day(2024, 1, 1); day < QDate(2026, 1, 1); day = day.addDays(1)) {
        QByteArray text = day.toString(Qt::ISODate).toLatin1() + " 23:59:59";
        // One character out of 19 is replaced, possibly by itself. The sizeof counts the closing
        // zero byte of the array, hence the minus 1.
        text[int(random() % text.size())] = changes[random() % (sizeof changes - 1)];
        // The first ten characters are tried alone as well, which gives a date without a time; it
        // is unchanged when the replaced character was in the time.
        for (const QByteArray& form : {text, text.left(10)}) {
            const QString typed = QString::fromLatin1(form);
            // The expected value is not written down but read from the same text behind a blank,
            // so both ways of reading must agree on valid dates and on broken ones.
            ASSERT_EQ(dateParts(typed), dateParts(QLatin1Char(' ') + typed)) << form.constData();
        }
    }
}

} // namespace
