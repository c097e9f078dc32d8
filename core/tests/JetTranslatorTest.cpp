/*
 * Runs Jet SQL through the database layer and compares what comes back with fixed text: rows,
 * column names, counts of changed rows and errors. The fixture builds a small customer and service
 * database in SQLite before a test, and tables of cases then send their statements through
 * SqliteConnection, while DbTest turns the results into one string. A second group of tests calls
 * JetTranslator without a database and compares the SQLite text it produces. The expected rows
 * rest on the fixture's insert order, since the counters number the rows from 1, and on the
 * program's clock standing at 2026-12-13 10:00:00.
 */
#include "core/db/JetTranslator.h"

#include "core/db/ColumnCatalogue.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/SqliteConnection.h"
#include "core/tests/DbTestSupport.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <ctime>
#include <sqlite3.h>

namespace {

// Customers and their services: umlauts and case in names and places, a flag
// stored as 1 (not -1), a Null amount, dates with and without a time.
class JetDialectTest : public RuvolTest {
protected:
    // The cases name rows by counter value, so the order of the INSERTs is part of the test data:
    // DS.ID 1 to 5 are KNR 100 to 104, and DL.ID 1 to 5 follow the same way. A new row belongs at
    // the end, and it changes the expected counts and sums. Date literals put the month first, so
    // #05/01/1960# is the first of May.
    void SetUp() override {
        connection = std::make_unique<SqliteConnection>(env.file("dialekt.db"), true);
        // DLKopie holds the columns of DL in another order, with a counter of its own (Nr) and one
        // extra column. An INSERT ... SELECT * that went by position would therefore put values
        // into the wrong columns, which the write cases would show.
        DbTest::run(
            *connection,
            {"CREATE TABLE DS (ID COUNTER, KNR TEXT(10), Name1 TEXT(50), Ort TEXT(30), Aktiv LOGICAL, "
             "Geburt DATE, Saldo CURRENCY, CONSTRAINT PK PRIMARY KEY (ID))",
             "CREATE TABLE DL (ID AUTOINCREMENT PRIMARY KEY, KundenNr LONG, Datum DATETIME, Betrag DOUBLE, "
             "Art TEXT(5))",
             "CREATE TABLE DLKopie (Nr COUNTER PRIMARY KEY, Art TEXT(5), ID LONG, Betrag DOUBLE, KundenNr "
             "LONG, "
             "Datum DATETIME, Gebucht LOGICAL)",
             "INSERT INTO DS (KNR, Name1, Ort, Aktiv, Geburt, Saldo) VALUES "
             "('100', 'Müller', 'Graz', True, #05/01/1960#, 10.5)",
             "INSERT INTO DS (KNR, Name1, Ort, Aktiv, Geburt, Saldo) VALUES "
             "('101', 'Zach', 'Wien', 1, #01/15/1970#, Null)",
             "INSERT INTO DS (KNR, Name1, Ort, Aktiv, Geburt, Saldo) VALUES "
             "('102', 'ärger', 'graz', False, #12/31/1980#, 5)",
             "INSERT INTO DS (KNR, Name1, Ort, Aktiv, Geburt, Saldo) VALUES ('103', 'Abel', 'Linz', 0, Null, "
             "2.25)",
             "INSERT INTO DS (KNR, Name1, Ort, Aktiv, Geburt, Saldo) VALUES "
             "('104', 'Muller', 'Wien', -1, #12/01/2026#, 0)",
             "INSERT INTO DL (KundenNr, Datum, Betrag, Art) VALUES (1, #11/02/2026#, 100.5, 'A')",
             "INSERT INTO DL (KundenNr, Datum, Betrag, Art) VALUES (1, #12/01/2026#, 50, 'B')",
             "INSERT INTO DL (KundenNr, Datum, Betrag, Art) VALUES (2, #12/05/2026#, 20.25, 'A')",
             "INSERT INTO DL (KundenNr, Datum, Betrag, Art) VALUES (3, #06/30/2025#, 10, 'A')",
             "INSERT INTO DL (KundenNr, Datum, Betrag, Art) VALUES (1, #14:30 12/10/2026#, 5, 'a')"});
    }
    // Held by pointer so that the write test can close the database, delete its file and open a
    // new one within a single test.
    std::unique_ptr<SqliteConnection> connection;
};

// One statement with its expected result; the first member is the text printed when the comparison
// fails.
struct QueryCase {
    const char* what;
    const char* sql;
    // Fields are joined by '|' and rows by ';', so "101|Zach;100|Müller" is two rows of two
    // columns. Row order counts, hence the ORDER BY in cases that give several rows.
    const char* rows;
};

// The date cases follow from the clock: Now() - 30 is 13 November 2026, 10:00, which leaves out DL
// rows 1 (2 November) and 4 (2025) and keeps 2, 3 and 5. Date() minus the first of December gives
// 12 as a plain number, while a date plus a number stays a date. Numbers turned into text take the
// decimal comma, numbers returned as values the point.
TEST_F(JetDialectTest, QueriesGiveTheRowsJetGives) {
    const QueryCase cases[] = {
        {"True holds for any non-zero flag", "SELECT KNR FROM DS WHERE Aktiv = True ORDER BY KNR",
         "100;101;104"},
        {"False", "SELECT KNR FROM DS WHERE Aktiv = False ORDER BY KNR", "102;103"},
        {"not True", "SELECT KNR FROM DS WHERE True <> DS.Aktiv ORDER BY KNR", "102;103"},
        {"True as a value", "SELECT True, False, Aktiv FROM DS WHERE ID = 1", "-1|0|-1"},
        {"German order with umlauts", "SELECT Name1 FROM DS ORDER BY Name1", "Abel;ärger;Muller;Müller;Zach"},
        {"German order of expressions", "SELECT Name1 & '' AS N FROM DS ORDER BY Name1 & '' DESC, 1",
         "Zach;Müller;Muller;ärger;Abel"},
        {"case-insensitive comparison", "SELECT KNR FROM DS WHERE Ort = 'GRAZ' ORDER BY KNR", "100;102"},
        {"umlaut differs from its base letter", "SELECT KNR FROM DS WHERE Name1 = 'MULLER'", "104"},
        {"LIKE with umlauts", "SELECT KNR FROM DS WHERE Name1 LIKE 'MÜ%'", "100"},
        {"LIKE with _ and lists", "SELECT KNR FROM DS WHERE Name1 LIKE 'm_ller' AND Ort LIKE '[v-z]%'",
         "104"},
        {"& with Null and numbers",
         "SELECT KNR & '/' & Saldo & '/' & Null FROM DS WHERE ID IN (1, 2) ORDER BY ID", "100/10,5/;101//"},
        {"& binds looser than +", "SELECT 'Summe: ' & Saldo + 1 AS X FROM DS WHERE ID = 4", "Summe: 3,25"},
        {"a date as text", "SELECT Datum & '', Left(Datum, 2) FROM DL WHERE ID IN (2, 5) ORDER BY ID",
         "01.12.2026|01;10.12.2026 14:30:00|10"},
        {"text in double quotes", "SELECT KNR FROM DS WHERE Name1 = \"Zach\"", "101"},
        {"a qualified name in one pair of brackets",
         "SELECT [DS.KNR] FROM DS INNER JOIN DL ON DS.ID = DL.KundenNr "
         "WHERE [DL.ID] = 3",
         "101"},
        {"names in brackets", "SELECT [KNR] AS [Kunden Nr] FROM [DS] WHERE [DS].[ID] = 4", "103"},
        {"Format inside Sum", "SELECT Sum(Format(Betrag,'0.00')) AS S FROM DL WHERE KundenNr = 1", "155.5"},
        {"CDbl of Format", "SELECT Sum(CDbl(Format([Betrag],'0.00'))) AS S FROM DL", "185.75"},
        {"ORDER BY a column number", "SELECT KNR, Name1 FROM DS ORDER BY 2 DESC, 1",
         "101|Zach;100|Müller;104|Muller;102|ärger;103|Abel"},
        {"TOP with ORDER BY", "SELECT TOP 2 KNR FROM DS ORDER BY Name1 DESC", "101;100"},
        {"TOP in a sub-query",
         "SELECT KNR FROM DS WHERE ID IN (SELECT TOP 1 KundenNr FROM DL ORDER BY Betrag)", "100"},
        {"date literals",
         "SELECT ID FROM DL WHERE Datum >= #12/01/2026# AND Datum < #12/10/2026# ORDER BY ID", "2;3"},
        {"date literal equal", "SELECT ID FROM DL WHERE Datum = #12/1/2026#", "2"},
        {"time-first literal", "SELECT ID FROM DL WHERE Datum > #14:00 12/10/2026#", "5"},
        {"Now() - 30", "SELECT ID FROM DL WHERE Datum > Now() - 30 ORDER BY ID", "2;3;5"},
        {"date plus days", "SELECT Datum + 1, 1 + Datum FROM DL WHERE ID = 2", "2026-12-02|2026-12-02"},
        {"date minus date", "SELECT Date() - Datum FROM DL WHERE ID = 2", "12"},
        {"BETWEEN dates",
         "SELECT KNR FROM DS WHERE Geburt BETWEEN #01/01/1965# AND #12/31/1980# ORDER BY KNR", "101;102"},
        {"Mod, \\ and ^", "SELECT 17 Mod 5, 17 \\ 5, 2 ^ 3, -7 \\ 2", "2|3|8|-3"},
        {"Mod of a call or a bracket",
         "SELECT 7 Mod IIf(0 = 0, 2, 0), (2026 - 2001) Mod IIf(2 = 0, 1, 2) + 1, 10 Mod (IIf(1 = 1, 4, 3)), "
         "-7 Mod (2), 2026 - 2001 Mod (2)",
         "1|2|2|-1|2025"},
        {"IIf, IsNull, Nz", "SELECT IIf(IsNull(Saldo), 'leer', 'voll'), Nz(Saldo, 0) FROM DS WHERE ID = 2",
         "leer|0"},
        {"text functions",
         "SELECT Left(Name1, 2), Right(KNR, 1), Mid(Name1, 2, 3), Len(Name1), InStr(Name1, 'L'), UCase(Ort), "
         "LCase('AB'), Trim('  x '), Asc('A'), Chr(66), Space(2) & '|' FROM DS WHERE ID = 1",
         "Mü|0|üll|6|3|GRAZ|ab|x|65|B|  |"},
        {"date functions",
         "SELECT Year(Datum), Month(Datum), Day(Datum), Hour(Datum), DateSerial(2026, 13, 1), "
         "Weekday(Datum), "
         "DateAdd('m', 1, Datum), DateDiff('d', #12/01/2026#, Datum) FROM DL WHERE ID = 5",
         "2026|12|10|14|2027-01-01|5|2027-01-10 14:30:00|9"},
        {"DateSerial carries a day over and writes the year in four digits",
         "SELECT DateSerial(2024, 2, 30), DateSerial(5, 1, 1), DateSerial(999, 12, 31), DateSerial(2024, 1, 0)",
         "2024-03-01|2005-01-01|0999-12-31|2023-12-31"},
        {"Date() and Now() from the program's clock", "SELECT Date(), Now()",
         "2026-12-13|2026-12-13 10:00:00"},
        {"conversions",
         "SELECT CLng('12'), CDbl('1,5'), Val('12.5 kg'), CStr(1.5), Int(-1.5), Fix(-1.5), Round(2.5), "
         "Round(1.25, 1), Abs(-2), CDate('13.12.2026')",
         "12|1.5|12.5|1,5|-2|-1|2|1.2|2|2026-12-13"},
        {"Format", "SELECT Format(Betrag, '0.00'), Format(Datum, 'dd.mm.yyyy') FROM DL WHERE ID = 1",
         "100,50|02.11.2026"},
        {"First and Last",
         "SELECT KundenNr, First(Betrag), Last(Betrag) FROM DL GROUP BY KundenNr ORDER BY KundenNr",
         "1|100.5|5;2|20.25|20.25;3|10|10"},
        {"grouping without regard to case", "SELECT Art, Count(*) FROM DL GROUP BY Art ORDER BY Art",
         "A|4;B|1"},
        {"DISTINCTROW over one table keeps every row", "SELECT DISTINCTROW Ort FROM DS",
         "Graz;Wien;graz;Linz;Wien"},
        {"DISTINCTROW over a join",
         "SELECT DISTINCTROW DS.KNR FROM DS INNER JOIN DL ON DS.ID = DL.KundenNr ORDER BY DS.KNR",
         "100;101;102"},
        {"nested parenthesised joins",
         "SELECT DS.KNR, DL.Betrag, X.Name1 FROM (DS INNER JOIN DL ON DS.ID = DL.KundenNr) INNER JOIN DS AS "
         "X ON "
         "X.ID = DL.KundenNr WHERE DL.ID = 3",
         "101|20.25|Zach"},
        {"a sub-query that aliases a table names the outer one by the table's name, also in GROUP BY",
         "SELECT KNR, (SELECT Max(X.Betrag) FROM DL X INNER JOIN DS AS Y ON X.KundenNr = Y.ID "
         "WHERE Y.ID = DS.ID GROUP BY DS.ID) AS M FROM DS WHERE ID <= 3 ORDER BY KNR",
         "100|100.5;101|20.25;102|10"},
        {"sub-query ended by a semicolon",
         "SELECT KNR FROM DS WHERE ID IN (SELECT KundenNr FROM DL WHERE Art = 'B';);", "100"},
        {"table named like a keyword of SQLite", "SELECT count(*) FROM DS AS [default]", "5"},
        {"alias named like a keyword of Jet, unbracketed where it qualifies",
         "SELECT AS.KNR, [AS].Ort FROM DS AS [AS] WHERE AS.ID = 2 ORDER BY AS.KNR", "101|Wien"},
    };
    // The cases just read, so one database serves them all and their order is free.
    for (const QueryCase& c : cases)
        EXPECT_EQ(DbTest::query(*connection, c.sql), c.rows) << c.what << ": " << c.sql;
}

// The day functions give calendar days whatever zone the machine's clock is
// set to: where the clocks jump at midnight (São Paulo, 4 November 2018)
// that day has no local midnight.
TEST_F(JetDialectTest, DayFunctionsDoNotDependOnTheMachinesTimeZone) {
    const QByteArray zone = qgetenv("TZ");
    // An empty TZ and an unset one both read as an empty array through qgetenv, so whether it was
    // set is kept apart, and it has to be asked before the variable is overwritten.
    const bool zoneSet = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    // The C library takes over a changed TZ reliably when tzset is called; without it the query
    // might still run in the old zone and prove nothing.
    tzset();
    const QString rows = DbTest::query(
        *connection, "SELECT DateSerial(2018, 10, 35), DateValue('04.11.2018 10:15'), TimeSerial(0, 30, 0)");
    // The zone is put back before the comparison, because it belongs to the whole process and
    // later tests would otherwise run in São Paulo's time.
    zoneSet ? qputenv("TZ", zone) : qunsetenv("TZ");
    tzset();
    // October has 31 days, so day 35 of October is 4 November, the day without a local midnight. A
    // time without a date is shown on 30 December 1899, the day on which Jet's dates count zero.
    EXPECT_EQ(rows, "2018-11-04|2018-11-04|1899-12-30 00:30:00");
}

// A crosstab's columns depend on the data or on the IN list, so its column names are expected
// beside its rows.
struct CrosstabCase {
    const char* sql;
    // The field names joined by '|', in the order the recordset has them.
    const char* columns;
    const char* rows;
};

// Without an IN list the columns are the values found in the rows that pass WHERE, in order; with
// one they are the listed values as listed, even where no row has them ('C'). A cell without rows
// is Null, also for Count. Art groups without regard to case: customer 1 has 'A', 'B' and 'a',
// hence 2 under A and 1 under B.
TEST_F(JetDialectTest, CrosstabsHaveJetsColumnsInJetsOrder) {
    // In the case with Betrag > 6 customer 1 loses the amount 5, so the total is 100.5 + 50 =
    // 150.5. In the month cases customer 3 keeps a row of Nulls, since the June service passes
    // WHERE but belongs to no listed month. In the chain of three crosstabs the last UNION removes
    // doubles from everything before it, so customers 1 and 3 appear once although two parts
    // deliver them.
    const CrosstabCase cases[] = {
        {"TRANSFORM Count(DL.ID) AS AnzahlvonID SELECT DS.KNR FROM DS INNER JOIN DL ON DS.ID = DL.KundenNr "
         "GROUP BY DS.KNR PIVOT DL.Art",
         "KNR|A|B", "100|2|1;101|1|<null>;102|1|<null>"},
        {"TRANSFORM Count(*) SELECT DS.KNR FROM DS INNER JOIN DL ON DS.ID = DL.KundenNr "
         "GROUP BY DS.KNR PIVOT DL.Art IN ('B', 'A', 'C');",
         "KNR|B|A|C", "100|1|2|<null>;101|<null>|1|<null>;102|<null>|1|<null>"},
        {"TRANSFORM Sum(Format(DL.Betrag, '0.00')) SELECT DL.KundenNr, Sum(DL.Betrag) AS Gesamt FROM DL "
         "WHERE DL.Betrag > 6 GROUP BY DL.KundenNr ORDER BY DL.KundenNr DESC PIVOT Year(DL.Datum)",
         "KundenNr|Gesamt|2025|2026", "3|10|10|<null>;2|20.25|<null>|20.25;1|150.5|<null>|150.5"},
        {"TRANSFORM First(IIF([DL.Betrag]>10,[DL.Betrag] & ' ','')  & [Art]) AS Wert SELECT DS.KNR "
         "FROM DL inner join DS on ds.ID = DL.KundenNr WHERE (((2026 - Year(DL.Datum)) MOD 1) = 0) "
         "GROUP BY DS.KNR ORDER BY DS.KNR PIVOT Month(DL.Datum) In (11,12);",
         "KNR|11|12", "100|100,5 A|50 B;101|<null>|20,25 A;102|<null>|<null>"},
        {"(TRANSFORM Sum(DL.Betrag) AS S SELECT 'A' AS Teil, DL.KundenNr FROM DL WHERE Art = 'A' "
         "GROUP BY DL.KundenNr PIVOT Month(DL.Datum) IN (11,12)) Union "
         "(TRANSFORM Count(DL.ID) AS S SELECT 'B', DL.KundenNr FROM DL WHERE Art = 'B' "
         "GROUP BY DL.KundenNr PIVOT Month(DL.Datum) IN (11,12)) ORDER BY 2, 1 desc;",
         "Teil|KundenNr|11|12", "B|1|<null>|1;A|1|100.5|5;A|2|<null>|20.25;A|3|<null>|<null>"},
        {"((TRANSFORM Count(*) SELECT DL.KundenNr FROM DL GROUP BY DL.KundenNr PIVOT DL.Art IN ('A', 'B'))) "
         "UNION ALL (TRANSFORM Count(*) SELECT KundenNr FROM DL WHERE KundenNr = 1 GROUP BY KundenNr "
         "PIVOT Art) UNION (TRANSFORM Count(*) SELECT KundenNr FROM DL WHERE KundenNr = 3 GROUP BY "
         "KundenNr PIVOT Art IN ('A', 'B'))",
         "KundenNr|A|B", "1|2|1;2|1|<null>;3|1|<null>"},
        // One crosstab per customer: the customer's value is bound, the
        // columns still come from that customer's rows alone.
        {"TRANSFORM Count(*) SELECT KundenNr FROM DL WHERE KundenNr = 1 GROUP BY KundenNr PIVOT Art",
         "KundenNr|A|B", "1|2|1"},
        {"TRANSFORM Count(*) SELECT KundenNr FROM DL WHERE KundenNr = 3 GROUP BY KundenNr PIVOT Art",
         "KundenNr|A", "3|1"},
        {"TRANSFORM Sum(DL.Betrag) SELECT DL.KundenNr FROM DL WHERE DL.KundenNr = 2 GROUP BY DL.KundenNr "
         "PIVOT Month(DL.Datum) IN (11,12)",
         "KundenNr|11|12", "2|<null>|20.25"},
    };
    for (const CrosstabCase& c : cases) {
        RecordsetPtr rs;
        try {
            // An error is caught for the single case and reported with its statement, so that the
            // remaining crosstabs still run.
            rs = connection->Execute(c.sql);
        } catch (const AppError& error) {
            ADD_FAILURE() << c.sql << ": " << error.what();
            continue;
        }
        EXPECT_EQ(rs->FieldNames().join('|'), c.columns) << c.sql;
        EXPECT_EQ(DbTest::rows(*rs), c.rows) << c.sql;
    }
}

// The names a recordset gives its columns, expected together with the rows so that a right name
// over the wrong column is noticed as well.
struct NamingCase {
    const char* what;
    const char* sql;
    const char* columns;
    const char* rows;
};

// Invoices of customer 1, one of them for its member customer 2 (as a
// collective invoice has them).
TEST_F(JetDialectTest, JoinedColumnsAreNamedAsJetNamesThem) {
    // The first invoice has 0 as its member customer, which matches no row of DS. An outer join
    // therefore gives Null for the DSUnter columns there, while the second invoice finds customer
    // 2.
    DbTest::run(*connection,
                {"CREATE TABLE RG (ID COUNTER PRIMARY KEY, RGKundenNr LONG, RGUnterKundenNr LONG, "
                 "RGBruttoEUR DOUBLE)",
                 "INSERT INTO RG (RGKundenNr, RGUnterKundenNr, RGBruttoEUR) VALUES (1, 0, 100), (1, 2, 40)"});
    // A name is qualified when two result columns would otherwise share it, whatever the tables
    // hold beyond the selected columns. In SELECT A.*, B.KNR just KNR occurs twice, so it becomes
    // A.KNR and B.KNR while ID stays bare. The qualifier is the alias where there is one, and the
    // column is spelled as in its table: DS.NAME1 comes back as DS.Name1. A column renamed with AS
    // no longer counts, so U.Name1 stays Name1 beside DS.Name1 AS Kunde.
    const NamingCase cases[] = {
        {"an alias's columns under the alias; a name two columns share qualified",
         "SELECT RG.*, DS.ID, DS.NAME1, DSUnter.ID, DSUnter.Name1 FROM DS AS DSUnter RIGHT JOIN "
         "(DS INNER JOIN RG ON DS.ID = RG.RGKundenNr) ON DSUnter.ID = RG.RGUnterKundenNr ORDER BY RG.ID",
         "RG.ID|RGKundenNr|RGUnterKundenNr|RGBruttoEUR|DS.ID|DS.Name1|DSUnter.ID|DSUnter.Name1",
         "1|1|0|100|1|Müller|<null>|<null>;2|1|2|40|1|Müller|2|Zach"},
        {"a joined * qualifies the names both tables have",
         "SELECT * FROM DS INNER JOIN DL ON DS.ID = DL.KundenNr WHERE DL.ID = 3",
         "DS.ID|KNR|Name1|Ort|Aktiv|Geburt|Saldo|DL.ID|KundenNr|Datum|Betrag|Art",
         "2|101|Zach|Wien|-1|1970-01-15|<null>|3|2|2026-12-05|20.25|A"},
        {"a table joined with itself, both under their aliases",
         "SELECT A.*, B.KNR FROM DS AS A INNER JOIN DS AS B ON B.ID = A.ID + 1 WHERE A.ID = 1",
         "ID|A.KNR|Name1|Ort|Aktiv|Geburt|Saldo|B.KNR", "1|100|Müller|Graz|-1|1960-05-01|10.5|101"},
        {"names that do not repeat stay bare",
         "SELECT RG.ID, DSUnter.Name1, RGBruttoEUR, KNR FROM DS AS DSUnter INNER JOIN RG "
         "ON DSUnter.ID = RG.RGUnterKundenNr",
         "ID|Name1|RGBruttoEUR|KNR", "2|Zach|40|101"},
        {"AS names stand as given and take no qualifier",
         "SELECT DS.Name1 AS Kunde, U.Name1, U.ID AS ID, DS.ID AS Nr FROM DS INNER JOIN DS AS U "
         "ON U.ID = DS.ID + 1 WHERE DS.ID = 1",
         "Kunde|Name1|ID|Nr", "Müller|Zach|2|1"},
        {"a qualified name in brackets, a bare name of one table beside a shared one",
         "SELECT [DL.ID], DS.ID, Betrag FROM DS INNER JOIN DL ON DS.ID = DL.KundenNr WHERE DL.ID = 2",
         "DL.ID|DS.ID|Betrag", "2|1|50"},
    };
    for (const NamingCase& c : cases) {
        RecordsetPtr rs;
        try {
            // The names are first compared on a recordset from OpenRecordset, whose rows are read
            // too; the forward-only way runs the statement again.
            rs = connection->OpenRecordset(c.sql);
        } catch (const AppError& error) {
            ADD_FAILURE() << c.what << ": " << error.what();
            continue;
        }
        EXPECT_EQ(rs->FieldNames().join('|'), c.columns) << c.what;
        EXPECT_EQ(DbTest::rows(*rs), c.rows) << c.what;
        // A forward-only loop sees the same names.
        EXPECT_EQ(connection->OpenForwardOnly(c.sql)->FieldNames().join('|'), c.columns) << c.what;
    }
}

// A statement that changes data, the number of rows it reports and a query that reads the outcome
// back.
struct WriteCase {
    const char* what;
    const char* sql;
    // For an update over a join this counts joined rows, not changed tables: the first case
    // changes one row of DS and one of DL and still reports 1.
    long affected;
    const char* check;
    const char* rows;
};

// All right-hand sides are taken from the rows as they were: in the first case DS.Saldo receives
// 20.25 although the same statement sets DL.Betrag to 0. Setting Aktiv to True stores -1, which
// its check asks for by number. In the copy into DLKopie by name the old ID 3 lands in the column
// ID, and the counter Nr starts at 1 by itself.
TEST_F(JetDialectTest, WritesChangeWhatJetChanges) {
    const WriteCase cases[] = {
        {"UPDATE over a join touching two tables, all values from the rows as they were",
         "UPDATE DS INNER JOIN DL ON DS.ID = DL.KundenNr SET DS.Saldo = DL.Betrag, DL.Betrag = 0, "
         "DS.Ort = DS.Ort & '*' WHERE DL.ID = 3",
         1, "SELECT DS.Saldo, DS.Ort, DL.Betrag FROM DS, DL WHERE DS.ID = 2 AND DL.ID = 3", "20.25|Wien*|0"},
        {"flags set to True and False", "UPDATE DS SET Aktiv = True, Saldo = 0 WHERE Aktiv = False", 2,
         "SELECT KNR FROM DS WHERE Saldo = 0 AND Aktiv = -1 ORDER BY KNR", "102;103;104"},
        {"UPDATE with a qualified column", "UPDATE DS SET DS.Saldo = Saldo + 1 WHERE KNR = '103'", 1,
         "SELECT Saldo FROM DS WHERE ID = 4", "3.25"},
        {"UPDATE of a date by arithmetic", "UPDATE DL SET Datum = Datum + 7 WHERE ID = 1", 1,
         "SELECT Datum FROM DL WHERE ID = 1", "2026-11-09"},
        {"DELETE over a join",
         "DELETE DL.* FROM DL INNER JOIN DS ON DS.ID = DL.KundenNr WHERE DS.Ort = 'wien'", 1,
         "SELECT ID FROM DL ORDER BY ID", "1;2;4;5"},
        {"UPDATE of a table inside a bracketed join",
         "UPDATE DS AS X RIGHT JOIN (DS INNER JOIN DL ON DS.ID = DL.KundenNr) ON X.ID = DL.KundenNr "
         "SET DL.Art = 'C' WHERE DS.KNR = '100'",
         3, "SELECT ID FROM DL WHERE Art = 'C' ORDER BY ID", "1;2;5"},
        {"DELETE of a table inside a bracketed join",
         "DELETE DL.* FROM DS AS X INNER JOIN (DS INNER JOIN DL ON DS.ID = DL.KundenNr) ON X.ID = DS.ID "
         "WHERE X.Ort = 'wien'",
         1, "SELECT ID FROM DL ORDER BY ID", "1;2;4;5"},
        {"DELETE * FROM", "DELETE * FROM DL WHERE Art = 'A'", 4, "SELECT ID FROM DL", "2"},
        {"DELETE DISTINCTROW with an alias",
         "DELETE DISTINCTROW x.* FROM DL AS x INNER JOIN DS ON DS.ID = x.KundenNr WHERE DS.KNR = '100'", 3,
         "SELECT count(*) FROM DL", "2"},
        {"SELECT INTO", "SELECT KNR, Name1 INTO Kopie FROM DS WHERE Aktiv = True", 3,
         "SELECT Name1 FROM Kopie WHERE KNR = '101' OR Name1 = 'MÜLLER' ORDER BY Name1", "Müller;Zach"},
        {"INSERT ... SELECT t.* fills the columns by name",
         "INSERT INTO DLKopie SELECT DL.* FROM DL WHERE ID = 3", 1,
         "SELECT Nr, ID, Art, Betrag, KundenNr, Datum FROM DLKopie", "1|3|A|20.25|2|2026-12-05"},
        {"INSERT ... SELECT * fills the columns by name",
         "INSERT INTO DLKopie SELECT DISTINCT * FROM DL WHERE Art = 'B'", 1, "SELECT ID, Art FROM DLKopie",
         "2|B"},
        {"INSERT ... SELECT",
         "INSERT INTO DL (KundenNr, Datum, Betrag, Art) SELECT ID, #01/02/2027#, 1, 'N' "
         "FROM DS WHERE ID = 4",
         1, "SELECT KundenNr, Datum FROM DL WHERE Art = 'n'", "4|2027-01-02"},
    };
    for (const WriteCase& c : cases) {
        // The statements change or delete the rows that later cases count on, so the fixture is
        // taken down and built anew for each one. The connection is closed before its file is
        // removed, and the file has to go because SetUp creates the tables again under the same
        // names.
        TearDown();
        connection.reset();
        QFile::remove(env.file("dialekt.db"));
        SetUp();
        // No case expects -1, so a call that leaves the count untouched fails the comparison.
        long affected = -1;
        try {
            connection->Execute(c.sql, &affected);
        } catch (const AppError& error) {
            ADD_FAILURE() << c.what << ": " << error.what();
            continue;
        }
        EXPECT_EQ(affected, c.affected) << c.what;
        EXPECT_EQ(DbTest::query(*connection, c.check), c.rows) << c.what;
    }
    // The last case's database is still open here. Kopie is free again as a name, because the
    // database in which the SELECT INTO case made it has been removed.
    DbTest::run(*connection, {"SELECT KNR, Name1 INTO Kopie FROM DS"});
    ColumnCatalogue catalogue(connection->file().handle());
    const ColumnInfo* knr = catalogue.column("Kopie", "KNR");
    // Fatal on a null pointer, since the next lines read through it.
    ASSERT_NE(knr, nullptr) << "SELECT INTO made the table";
    EXPECT_EQ(knr->type.type, JetType::Text);
    // The size comes from DS.KNR, a TEXT(10), so the new table keeps the declared type and not
    // just the values.
    EXPECT_EQ(knr->type.size, 10);
}

// A table's number column orders without the text collation, so that its
// index gives the rows in order; text columns and unqualified names (which
// may be aliases of text) keep it.
TEST_F(JetDialectTest, NumberColumnsOrderThroughTheirIndex) {
    DbTest::run(*connection, {"CREATE INDEX DLBetrag ON DL (Betrag)"});
    ColumnCatalogue catalogue(connection->file().handle());
    // The catalogue tells the translator that DL.Betrag is a number. The translators of the later
    // tests are made without one.
    JetTranslator translator(&catalogue);
    // DL.Betrag goes without a collation, DL.Art keeps it as text, and the bare Betrag keeps it
    // although it is the same number column, since a name without its table could be an alias.
    EXPECT_TRUE(
        translator
            .translateUncached("SELECT DL.Betrag, DL.Art FROM DL ORDER BY DL.Betrag DESC, DL.Art, Betrag")
            .sql.endsWith("ORDER BY DL.Betrag DESC, DL.Art COLLATE JETNOCASE, Betrag COLLATE JETNOCASE"));
    const QString sql = translator.translateUncached("SELECT DL.Betrag FROM DL ORDER BY DL.Betrag").sql;
    sqlite3_stmt* plan = nullptr;
    // The plan is asked for on the bare handle with SQL that is already translated, so that it is
    // not translated a second time.
    ASSERT_EQ(sqlite3_prepare_v2(connection->file().handle(),
                                 ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &plan, nullptr),
              SQLITE_OK);
    QString steps;
    // Column 3 of EXPLAIN QUERY PLAN holds the readable description of a step.
    while (sqlite3_step(plan) == SQLITE_ROW)
        steps += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3))) + "; ";
    sqlite3_finalize(plan);
    // SQLite names a temporary B-tree in the plan when it has to sort by itself. It can take the
    // order from an index when the collations agree, so a COLLATE JETNOCASE on this number column
    // would bring the sort back.
    EXPECT_FALSE(steps.contains("TEMP B-TREE")) << qPrintable(steps);
    RecordsetPtr rows = connection->Execute("SELECT DL.Betrag FROM DL ORDER BY DL.Betrag");
    QStringList amounts;
    for (; !rows->Eof(); rows->MoveNext())
        amounts << rows->Value(0).toString();
    // Ordered as numbers; as text, 5 would stand last.
    EXPECT_EQ(amounts.join(' '), "5 10 20.25 50 100.5");
}

// Refusals have to come as the layer's own error with the number for a faulty command and some
// description. The list mixes forms the translator does not take over, such as PARAMETERS, TOP
// with PERCENT or a target in another database, with plain mistakes such as a date with month 31.
TEST_F(JetDialectTest, WhatCannotBeTranslatedFailsClearly) {
    for (const char* sql : {"SELECT * FROM DS WHERE Forms!Kunde = 1", "PARAMETERS x LONG; SELECT * FROM DS",
                            "SELECT TOP 10 PERCENT * FROM DS", "SELECT * FROM DS WHERE Geburt = #31/31/2026#",
                            "SELECT KNR & FROM DS", "SELECT * INTO Neu IN 'c:\\andere.mdb' FROM DS",
                            "(TRANSFORM Count(*) SELECT Art FROM DL GROUP BY Art PIVOT KundenNr) UNION "
                            "(SELECT Art, 1 FROM DL)",
                            "DISTINCTROW DISTINCTROW", "DISTINCTROW;"}) {
        try {
            connection->Execute(sql);
            // Reached when Execute returned normally; it records the failure and lets the
            // remaining statements run.
            ADD_FAILURE() << "no error for " << sql;
        } catch (const AppError& error) {
            EXPECT_EQ(error.err.Number, DbError::Command) << sql;
            EXPECT_FALSE(error.err.Description.isEmpty());
        }
    }
}

// The texts of fuzz/statements.txt, escapes undone.
QList<QByteArray> fuzzedTexts() {
    // The path starts from this source file's own place as the compiler saw it, so the source tree
    // must still be there when the tests run. An unreadable file gives an empty list, which the
    // caller reports.
    QFile file(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("fuzz/statements.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> texts;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Tested on the raw line, before escapes are undone: a text that itself begins with # can
        // be written with a backslash in front.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        QByteArray text;
        for (int i = 0; i < line.size(); ++i) {
            // A backslash at the very end of a line has nothing to escape and stands for itself.
            if (line[i] != '\\' || i + 1 >= line.size()) {
                text += line[i];
                continue;
            }
            const char next = line[++i];
            if (next == 'n')
                text += '\n';
            else if (next == 'r')
                text += '\r';
            else if (next == 't')
                text += '\t';
            else if (next == 'x' && i + 2 < line.size()) {
                // Two characters after \x give one byte: \x41 becomes 'A'. Characters that are no
                // hex digits read as 0, and an \x with fewer than two characters behind it falls
                // through to the last branch and leaves a plain x.
                text += char(line.mid(i + 1, 2).toInt(nullptr, 16));
                i += 2;
            } else
                text += next;
        }
        texts.append(text);
    }
    return texts;
}

// Whatever the text, the layer answers with rows or its own error: never a
// crash (the suite also runs under AddressSanitizer), never another kind of
// failure. As statements (translated and run, then rolled back) and as the
// criteria of Find and Filter.
TEST_F(JetDialectTest, FuzzedTextsGiveRowsOrAClearError) {
    const QList<QByteArray> texts = fuzzedTexts();
    // An empty list would let the loop below pass without having tried anything.
    ASSERT_FALSE(texts.isEmpty()) << "fuzz/statements.txt not read";
    // One recordset is kept open across all texts, so a criterion that left it in a bad state
    // would also show in the texts that follow.
    RecordsetPtr customers = connection->OpenRecordset(QStringLiteral("SELECT * FROM DS"));
    // Success and an AppError with a description both pass; any other exception is recorded with
    // the text that caused it.
    const auto expectClearFailure = [](const std::function<void()>& action, const QByteArray& text) {
        try {
            action();
        } catch (const AppError& error) {
            EXPECT_FALSE(error.err.Description.isEmpty()) << text.toStdString();
        } catch (...) {
            ADD_FAILURE() << "not the layer's error for " << text.toStdString();
        }
    };
    for (const QByteArray& bytes : texts) {
        const QString text = QString::fromUtf8(bytes);
        // A text may happen to be a valid DELETE or DROP, so each runs in a transaction of its own
        // and is undone before the next.
        connection->BeginTrans();
        expectClearFailure([&] { connection->Execute(text); }, bytes);
        connection->RollbackTrans();
        expectClearFailure([&] { customers->SetFilter(text); }, bytes);
        expectClearFailure([&] { customers->Find(text); }, bytes);
    }
    // An empty filter lifts the one the last accepted text may have left, so that the count covers
    // the five customers again.
    customers->SetFilter(QString());
    EXPECT_EQ(customers->RecordCount(), 5) << "the rows are as they were";
}

TEST(JetTranslatorTest, ManyRewrittenTermsTranslateInProportionToTheirNumber) {
    JetTranslator translator;
    // Each of the 2000 terms needs several rewrites: the comparison with True, the minus before a
    // text function, the addition and the conversion to numbers around the comparison. Work that
    // rescans the whole statement for each of them would grow with the square of the length. The
    // text is translated but not run.
    const QString terms =
        QStringList(2000, QStringLiteral("(Aktiv = True OR -Format(ID) < ID + 1)")).join(" AND ");
    QElapsedTimer timer;
    timer.start();
    const QString sql = translator.translateUncached("SELECT ID FROM DS WHERE (" + terms + ")").sql;
    // The limit is far above the usual time so that a slow or instrumented build passes, while
    // quadratic growth would still go beyond it.
    EXPECT_LT(timer.elapsed(), 10000) << "two thousand terms take well under a second";
    // Counting the finished form shows that no term was skipped or rewritten twice.
    EXPECT_EQ(
        sql.count(QStringLiteral("((Aktiv) <> 0 OR - jet_num(jet_format(ID)) < jet_num(jet_plus(ID, 1)))")),
        2000);
}

// SQLite keeps a right join's left side in the outer loop; turned into a
// left join its planner may start from the large side.
TEST(JetTranslatorTest, RightJoinsBecomeLeftJoinsWhereTheRowsStayTheSame) {
    struct Case {
        const char* what;
        const char* jet;
        const char* from; // the FROM clause as SQLite gets it
    };
    // The two sides change places and the ON condition stays as written. That is done where the
    // right join's left operand is the entire left side, be it a table or a bracketed group. A
    // chain such as A INNER JOIN B ... RIGHT JOIN C stays, and so does a bare SELECT *, whose
    // columns would come out in another order.
    const Case cases[] = {
        {"two tables", "SELECT A.x FROM A RIGHT JOIN B ON A.id = B.a", "FROM B LEFT JOIN A ON A.id = B.a"},
        {"aliases and OUTER", "SELECT U.n FROM DS AS U RIGHT OUTER JOIN RG R ON U.ID = R.K WHERE R.K > 1",
         "FROM RG R LEFT JOIN DS AS U ON U.ID = R.K WHERE"},
        {"nested in groups",
         "SELECT D.x FROM PL RIGHT JOIN (K INNER JOIN (BA RIGHT JOIN D ON BA.ID = D.B) ON K.ID = D.K) "
         "ON PL.ID = D.P ORDER BY D.x",
         "FROM (K INNER JOIN (D LEFT JOIN BA ON BA.ID = D.B) ON K.ID = D.K) LEFT JOIN PL ON PL.ID = D.P ORDER"},
        {"a group on the left", "SELECT B.y FROM (A INNER JOIN C ON A.id = C.a) RIGHT JOIN B ON A.id = B.a",
         "FROM B LEFT JOIN (A INNER JOIN C ON A.id = C.a) ON A.id = B.a"},
        {"a count of all rows is no bare star", "SELECT Count(*) FROM A RIGHT JOIN B ON A.id = B.a",
         "FROM B LEFT JOIN A ON A.id = B.a"},
        {"the left source is not the whole left side",
         "SELECT A.x FROM A INNER JOIN B ON A.id = B.a RIGHT JOIN C ON C.b = B.id",
         "FROM A INNER JOIN B ON A.id = B.a RIGHT JOIN C ON C.b = B.id"},
        {"a bare star keeps its column order", "SELECT * FROM A RIGHT JOIN B ON A.id = B.a",
         "FROM A RIGHT JOIN B ON A.id = B.a"},
    };
    JetTranslator translator;
    for (const Case& c : cases) {
        const QString sql = translator.translateUncached(c.jet).sql;
        // Part of the statement is compared, as the rewriting of the select list and the
        // conditions is not at issue here.
        EXPECT_TRUE(sql.contains(QLatin1String(c.from))) << c.what << ": " << sql.toStdString();
    }
    // An update over the joins finds its rows through the same turn.
    const QString update = translator
                               .translateUncached("UPDATE PL RIGHT JOIN (K INNER JOIN D ON K.ID = D.K) ON PL.ID = "
                                                  "D.P SET D.x = 1 WHERE K.y = 2")
                               .steps.join(';');
    // An update over joins becomes several statements in steps, so they are joined into one text
    // and the turned FROM clause is looked for in it.
    EXPECT_TRUE(update.contains("FROM (K INNER JOIN D ON K.ID = D.K) LEFT JOIN PL ON PL.ID = D.P WHERE"))
        << update.toStdString();
}

TEST(JetTranslatorTest, TranslationsAreCachedByText) {
    JetTranslator translator;
    const auto first = translator.translate("SELECT Name1 & Ort FROM DS WHERE Aktiv = True");
    // Equal addresses show that the second call returned the stored translation; equal text alone
    // would not.
    EXPECT_EQ(first.get(), translator.translate("SELECT Name1 & Ort FROM DS WHERE Aktiv = True").get());
    EXPECT_EQ(first->sql.toStdString(), "SELECT jet_cat(Name1, Ort) FROM DS WHERE (Aktiv) <> 0");
    // A column number keeps its meaning with a collation behind it, and DESC has to follow the
    // collation.
    EXPECT_EQ(translator.translate("SELECT * FROM DS ORDER BY 2 DESC, Name1").get()->sql.toStdString(),
              "SELECT * FROM DS ORDER BY 2 COLLATE JETNOCASE DESC, Name1 COLLATE JETNOCASE");
    translator.clearCache();
    // The first translation is still held here, so a new one cannot have been placed at its
    // address.
    EXPECT_NE(first.get(), translator.translate("SELECT Name1 & Ort FROM DS WHERE Aktiv = True").get());
}

} // namespace
