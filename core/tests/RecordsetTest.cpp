/*
 * Checks how recordsets read, move, search, filter and write back rows, using small SQLite tables
 * created through Jet-style SQL. The first fixture builds two customer-style tables and a keyless
 * one in a fresh file for each test, and the tests compare the recordset's view with a direct
 * query on the same connection. The expected numbers depend on the insert order, because the
 * automatic keys count up from 1. A second fixture runs two long joined statements on an installed
 * company database. A separate test without a fixture compares sort keys with the values they
 * stand for.
 */
#include "core/db/DbErrors.h"
#include "core/db/RecordCriteria.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "core/tests/DbTestSupport.h"
#include "testsupport/TestEnvironment.h"

#include <QDate>
#include <QDateTime>

namespace {

// Gives each test its own filled database, so a test may change or delete rows without affecting
// the next one. The helpers open recordsets on that one connection, and expected failures are
// checked by error number.
class RecordsetTest : public RuvolTest {
protected:
    void SetUp() override {
        connection = std::make_unique<SqliteConnection>(env.file("rs.db"), true);
        // The DS rows get the IDs 1 to 4 in this order, while sorting by Name1 gives Abel, Maier,
        // Müller, Zach, so key order and name order can't be confused. 'graz' in lower case and
        // Aktiv written as 1 are deliberate variants that later comparisons must treat like 'Graz'
        // and True. Geburt and Saldo stay Null in all four rows.
        DbTest::run(
            *connection,
            {"CREATE TABLE DS (ID AUTOINCREMENT CONSTRAINT PK PRIMARY KEY, KNR TEXT(10), Name1 TEXT(50), "
             "Ort TEXT(30) DEFAULT 'Graz', Aktiv LOGICAL DEFAULT False, Geburt DATE, Saldo CURRENCY)",
             "CREATE TABLE DL (ID AUTOINCREMENT PRIMARY KEY, KundenNr LONG, Datum DATE, Betrag DOUBLE)",
             "CREATE TABLE Notiz (Text MEMO, Nr LONG)",
             "INSERT INTO DS (KNR, Name1, Ort, Aktiv) VALUES ('100', 'Müller', 'Graz', True)",
             "INSERT INTO DS (KNR, Name1, Ort, Aktiv) VALUES ('101', 'Zach', 'Wien', False)",
             "INSERT INTO DS (KNR, Name1, Ort, Aktiv) VALUES ('102', 'Maier', 'graz', 1)",
             "INSERT INTO DS (KNR, Name1, Ort, Aktiv) VALUES ('103', 'Abel', 'Wien', True)",
             "INSERT INTO DL (KundenNr, Datum, Betrag) VALUES (1, #12/01/2026#, 10)",
             "INSERT INTO DL (KundenNr, Datum, Betrag) VALUES (1, #12/05/2026#, 2.5)",
             "INSERT INTO DL (KundenNr, Datum, Betrag) VALUES (2, #11/30/2026#, 7)"});
    }
    RecordsetPtr open(const QString& sql) { return connection->OpenRecordset(sql); }
    // Joins one field over all rows in their current order, filter and sort included. It leaves
    // the recordset at EOF, so a caller has to position it again before reading a value.
    QString column(Recordset& rs, const QString& field) {
        QStringList values;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            values.append(rs.Value(field).toString());
        return values.join(',');
    }
    // Passes only if the action throws an AppError with this number. Finishing without an error is
    // recorded as a failure but doesn't stop the test, and an exception of another type isn't
    // caught here.
    static void expectError(qint32 number, const std::function<void()>& action) {
        try {
            action();
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            EXPECT_EQ(error.err.Number, number) << error.what();
        }
    }
    // Recordsets opened by a test are locals of its body, so they are gone before the fixture
    // releases this connection.
    std::unique_ptr<SqliteConnection> connection;
};

// Positions count from 1 and EOF reports -1. Stepping onto EOF is allowed; reading there or moving
// further forward is an error.
TEST_F(RecordsetTest, WalksForwardAndBackWithBofAndEof) {
    RecordsetPtr rs = open("SELECT KNR FROM DS ORDER BY KNR");
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_FALSE(rs->Bof());
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    rs->MoveLast();
    // The field is selected as KNR and read as "knr": field names are found regardless of case.
    EXPECT_EQ(rs->Value("knr").toString(), "103");
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    expectError(DbError::NoCurrentRecord, [&] { rs->Value(0); });
    expectError(DbError::NoCurrentRecord, [&] { rs->MoveNext(); });
    // From EOF one step back lands on the last row, 103, and two more on 101.
    rs->MovePrevious();
    rs->Move(-2);
    EXPECT_EQ(rs->Value(0).toString(), "101");
    // Only one row lies before 101, so going back five overshoots. The recordset stops at BOF and
    // raises no error.
    rs->Move(-5);
    EXPECT_TRUE(rs->Bof());
    rs->SetAbsolutePosition(3);
    EXPECT_EQ((*rs)["KNR"].toString(), "102");
    expectError(DbError::ItemNotFound, [&] { rs->Value("Unbekannt"); });

    // An empty result is at BOF and EOF at once, yet it still knows the seven columns of DS.
    RecordsetPtr none = open("SELECT * FROM DS WHERE ID = 0");
    EXPECT_TRUE(none->Bof());
    EXPECT_TRUE(none->Eof());
    EXPECT_EQ(none->RecordCount(), 0);
    EXPECT_EQ(none->FieldCount(), 7);
}

// Starts from a query that finds nothing, so whatever the recordset shows afterwards comes from
// the added row itself.
TEST_F(RecordsetTest, AddNewWritesThroughAndShowsTheNewKeyAndDefaults) {
    RecordsetPtr rs = open("SELECT * FROM DS WHERE ID = 0");
    rs->AddNew();
    EXPECT_TRUE(rs->EditMode());
    rs->SetValue("KNR", "0815");
    rs->SetValue("Name1", "Öztürk");
    rs->SetValue("Geburt", QDate(1975, 3, 4));
    // Text with a decimal comma is accepted for the currency column and reads back as the number
    // 12.5.
    rs->SetValue("Saldo", "12,50");
    rs->Update();
    EXPECT_FALSE(rs->EditMode());
    // Four rows exist already, so the new key is 5. It can be read right after Update without a
    // Requery.
    EXPECT_EQ(rs->Value("ID").toInt(), 5);
    // Ort was never set; the table's default has been read back into the current row.
    EXPECT_EQ(rs->Value("Ort").toString(), "Graz");
    EXPECT_EQ(rs->Value("Aktiv").typeId(), QMetaType::Bool);
    EXPECT_FALSE(rs->Value("Aktiv").toBool());
    EXPECT_EQ(rs->Value("Geburt").toDate(), QDate(1975, 3, 4));
    EXPECT_DOUBLE_EQ(rs->Value("Saldo").toDouble(), 12.5);
    // The new row stays in the recordset although it doesn't meet the query's own condition, ID =
    // 0.
    EXPECT_EQ(rs->RecordCount(), 1);
    // The direct query shows the stored form: the date as ISO text and False as 0.
    EXPECT_EQ(DbTest::query(*connection, "SELECT KNR, Geburt, Aktiv, Saldo FROM DS WHERE ID = 5"),
              "0815|1975-03-04|0|12.5");

    rs->AddNew();
    rs->SetValue("Name1", "Neu");
    rs->SetValue("Aktiv", true);
    rs->MoveFirst(); // moving saves the pending row, as ADO does
    // True is stored as -1, and 'neu' finds 'Neu' because text comparison ignores case. The ID 6
    // shows that the pending row was really inserted.
    EXPECT_EQ(DbTest::query(*connection, "SELECT ID, Aktiv FROM DS WHERE Name1 = 'neu'"), "6|-1");
}

TEST_F(RecordsetTest, ChangesAndDeletionsWriteThroughByKeyOrRowid) {
    RecordsetPtr rs = open("SELECT ID, Name1, Ort FROM DS ORDER BY Name1");
    // Setting a value starts the edit without a separate call. CancelUpdate drops it, so Abel must
    // still have Wien in the final query.
    rs->SetValue("Ort", "Linz"); // Abel
    rs->CancelUpdate();
    rs->MoveNext(); // Maier
    rs->SetValue("Ort", "Linz");
    rs->Update();
    rs->MoveNext(); // Müller
    // Delete takes effect at once and the count falls to 3, but the position stays on the gap.
    // Reading there fails until MoveNext steps on to Zach.
    rs->Delete();
    EXPECT_EQ(rs->RecordCount(), 3);
    expectError(DbError::NoCurrentRecord, [&] { rs->Value("Name1"); });
    rs->MoveNext();
    EXPECT_EQ(rs->Value("Name1").toString(), "Zach");
    EXPECT_EQ(DbTest::query(*connection, "SELECT Name1, Ort FROM DS ORDER BY ID"),
              "Zach|Wien;Maier|Linz;Abel|Wien");

    // The first row of a TOP query is written back as well.
    RecordsetPtr top = open("SELECT TOP 1 * FROM DS ORDER BY Name1 DESC");
    // Descending by name, the single row is Zach. The change has to reach that row in the table,
    // not just the recordset's copy.
    top->SetValue("Ort", "Bozen");
    top->Update();
    EXPECT_EQ(DbTest::query(*connection, "SELECT Ort FROM DS WHERE Name1 = 'Zach'"), "Bozen");

    // A table without a key is written by rowid.
    RecordsetPtr notes = open("SELECT * FROM Notiz");
    // The three rows share the same Text, so a write that went by that content would hit more than
    // one of them.
    for (int i = 1; i <= 3; ++i) {
        notes->AddNew();
        notes->SetValue("Text", "0815");
        notes->SetValue("Nr", i);
        notes->Update();
    }
    notes->MoveFirst();
    notes->MoveNext();
    // Removes the second row, the one with Nr 2. The edit that follows must change only the first,
    // which leaves 10 and 3.
    notes->Delete();
    notes->MoveFirst();
    notes->SetValue("Nr", 10);
    notes->Update();
    EXPECT_EQ(DbTest::query(*connection, "SELECT Text, Nr FROM Notiz"), "0815|10;0815|3");
}

// A search starts at the current row, which counts as a candidate when skip is 0. Without a match
// it ends at EOF going forward or at BOF going backward.
TEST_F(RecordsetTest, FindMovesToTheNextRowMeetingTheCriteria) {
    struct Case {
        const char* criteria;
        // Rows to pass over, in the direction of the search, before the first one is tested.
        int skip;
        bool forward;
        const char* found; // KNR, or "" for EOF/BOF
    };
    // The search begins at 103, so skip 1 starts testing at 102 and skip 2 at 101. With Ort =
    // 'GRAZ' AND Aktiv = True these find 102 and 100. Both * and % work as wildcards. "Geburt =
    // Null" matches an empty date, whereas "Saldo > 5" doesn't match an empty amount.
    const Case cases[] = {
        {"ID = 3", 0, true, "102"},
        {"Name1 LIKE 'M*'", 0, true, "102"},
        {"Name1 LIKE 'mü%'", 0, true, "100"},
        {"Ort = 'GRAZ' AND Aktiv = True", 1, true, "102"},
        {"Ort = 'GRAZ' AND Aktiv = True", 2, true, "100"},
        {"(KNR = '101' OR KNR = '103') AND NOT Ort = 'Wien'", 0, true, ""},
        {"(KNR = '101' OR Aktiv = False) AND NOT Ort = 'Graz'", 0, true, "101"},
        {"Geburt = Null", 1, true, "102"},
        {"Saldo > 5", 0, true, ""},
        {"KNR < '102'", 0, false, ""},
        {"KNR >= '102'", 0, false, "103"},
    };
    RecordsetPtr rs = open("SELECT * FROM DS ORDER BY KNR DESC");
    for (const Case& c : cases) {
        // Needed in every round, since a search without a match leaves the recordset at EOF or
        // BOF.
        rs->MoveFirst(); // 103, 102, 101, 100
        const bool found = rs->Find(c.criteria, c.skip, c.forward);
        EXPECT_EQ(found, *c.found != 0) << c.criteria;
        if (found)
            EXPECT_EQ(rs->Value("KNR").toString(), c.found) << c.criteria;
        else
            EXPECT_TRUE(c.forward ? rs->Eof() : rs->Bof()) << c.criteria;
    }
    // An unknown field inside criteria is a Command error, unlike the ItemNotFound that reading
    // such a field by name gives.
    expectError(DbError::Command, [&] { rs->Find("Unbekannt = 1"); });
    expectError(DbError::Command, [&] { rs->Find("KNR = "); });
}

// Parentheses and NOT both use up nesting levels, and 1000 levels are the most accepted. Anything
// deeper must end in a regular error, even at 20000 levels.
TEST_F(RecordsetTest, CriteriaNestToALimitAndChainToAnyLength) {
    RecordsetPtr rs = open("SELECT * FROM DS ORDER BY KNR");
    const auto nested = [](int depth) -> QString {
        return QString(depth, '(') + "KNR = '102'" + QString(depth, ')');
    };
    const auto negated = [](int count) -> QString {
        return QStringLiteral("NOT ").repeated(count) + "KNR = '102'";
    };
    // Each pair adds one NOT and one parenthesis, hence two levels: 500 pairs reach exactly 1000,
    // and 501 make 1002.
    const auto both = [](int pairs, const char* comparison) -> QString {
        return QStringLiteral("NOT (").repeated(pairs) + comparison + QString(pairs, ')');
    };
    // The counts of NOT are even, so the negations cancel out and each criterion still finds 102.
    for (const QString& criteria : QStringList{nested(1000), negated(1000), both(500, "KNR = '102'")}) {
        rs->MoveFirst();
        EXPECT_TRUE(rs->Find(criteria)) << criteria.left(20).toStdString();
        EXPECT_EQ(rs->Value("KNR").toString(), "102");
    }
    for (const QString& criteria :
         QStringList{nested(1001), nested(20000), negated(1001), negated(20000), both(501, "KNR = '102'")}) {
        try {
            rs->SetFilter(criteria);
            ADD_FAILURE() << "no error for " << criteria.left(20).toStdString();
        } catch (const AppError& error) {
            EXPECT_EQ(error.err.Number, DbError::Command);
            EXPECT_TRUE(error.err.Description.contains("zu tief verschachtelt")) << error.what();
        }
    }
    // A chain of AND or OR is one level, however long.
    rs->SetFilter(QStringList(100000, QStringLiteral("KNR <> '101'")).join(" AND "));
    EXPECT_EQ(rs->RecordCount(), 3);
    // Only the last of the alternatives matches a row, so the result depends on the chain being
    // read to its very end.
    rs->SetFilter(QStringList(100000, QStringLiteral("KNR = '999'")).join(" OR ") + " OR (KNR = '101')");
    EXPECT_EQ(column(*rs, "KNR"), "101");
}

// The filter keeps Müller, Maier and Zach, and the sort then orders just these three. A bookmark
// has to lead to the same row after the order changes.
TEST_F(RecordsetTest, FilterSortAndBookmarks) {
    RecordsetPtr rs = open("SELECT * FROM DS");
    rs->SetFilter("Ort = 'graz' OR Name1 = 'Zach'");
    EXPECT_EQ(rs->RecordCount(), 3);
    rs->SetSort("Name1 DESC");
    EXPECT_EQ(column(*rs, "Name1"), "Zach,Müller,Maier");
    // The column helper has left the recordset at EOF. From the first row, one step leads to
    // Müller.
    rs->MoveFirst();
    rs->MoveNext();
    const QVariant mueller = rs->Bookmark();
    rs->SetSort("[KNR]");
    EXPECT_EQ(column(*rs, "KNR"), "100,101,102");
    // In the new order Müller comes first instead of second, so a bookmark that merely remembered
    // the position would land on Zach.
    rs->SetBookmark(mueller);
    EXPECT_EQ(rs->Value("Name1").toString(), "Müller");
    // A sort by an unknown field is refused and the previous sort remains in force.
    expectError(DbError::ItemNotFound, [&] { rs->SetSort("Fehlt"); });
    EXPECT_EQ(rs->Sort(), "[KNR]");
    rs->SetFilter(QString());
    EXPECT_EQ(rs->RecordCount(), 4);
    // The faulty filter is rejected as a whole, and the rows shown before it stay available.
    expectError(DbError::Command, [&] { rs->SetFilter("Ort ="); });
    EXPECT_EQ(rs->RecordCount(), 4);
}

// Sorting and Find order by keys made once per value; a key orders as the
// values themselves compare, for every pair of a mixed column.
TEST(RecordSortKeys, KeysOrderEveryPairAsTheirValuesCompare) {
    // The list mixes Null, empty text, case, accents, ß, digits as text, numbers, a Boolean and
    // dates. Its 31 values give 961 pairs, including each pair in both orders and each value with
    // itself.
    const QVariantList values = {
        QVariant(), QString(), QString(""), QString("a"), QString("A"), QString("ab"), QString("Ab"),
        QString("Müller"), QString("Muller"), QString("Mueller"), QString("MÜLLER"), QString("Mülle"),
        QString("Straße"), QString("Strasse"), QString("Strassen"), QString("Åsa"), QString("Zach"),
        QString("é"), QString("e"), QString("f"), QString("10"), QString("9"), QString(" x"),
        QVariant(9), QVariant(10), QVariant(-1.5), QVariant(qlonglong(1) << 40), QVariant(true),
        QVariant(QDate(2024, 2, 29)), QVariant(QDateTime(QDate(2024, 2, 29), QTime(8, 0))),
        QVariant(QDate(1999, 12, 31))};
    // Two comparisons may return different magnitudes for the same order, so only the sign is
    // compared.
    const auto sign = [](int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; };
    for (const QVariant& a : values)
        for (const QVariant& b : values) {
            SCOPED_TRACE(a.toString().toStdString() + " | " + b.toString().toStdString());
            EXPECT_EQ(sign(RecordCriteria::compareKeys(RecordCriteria::sortKey(a), RecordCriteria::sortKey(b))),
                      sign(RecordCriteria::compareValues(a, b)));
        }
}

// A recordset keeps the rows it was opened with. A row added through another connection to the
// same file shows up only after Requery.
TEST_F(RecordsetTest, RequerySeesWhatOthersWrote) {
    RecordsetPtr rs = open("SELECT * FROM DL WHERE KundenNr = 1");
    EXPECT_EQ(rs->RecordCount(), 2);
    SqliteConnection other(env.file("rs.db"));
    other.Execute("INSERT INTO DL (KundenNr, Betrag) VALUES (1, 3)");
    EXPECT_EQ(rs->RecordCount(), 2);
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), 3);
}

TEST_F(RecordsetTest, JoinedAndComputedFieldsHaveNamesTypesAndSizes) {
    RecordsetPtr rs = open("SELECT * FROM DS INNER JOIN DL ON DS.ID = DL.KundenNr ORDER BY DL.ID");
    // Both tables have an ID, so the two columns carry their table's name and plain "ID" finds
    // neither. KundenNr occurs once and needs no prefix.
    EXPECT_GE(rs->FieldIndex("DS.ID"), 0);
    EXPECT_GE(rs->FieldIndex("DL.ID"), 0);
    EXPECT_EQ(rs->FieldIndex("ID"), -1);
    EXPECT_EQ(rs->Value("KundenNr").toInt(), 1);
    // A joined result can't be written, not even in a column such as Betrag that belongs to only
    // one of the tables.
    expectError(DbError::NotUpdatable, [&] { rs->SetValue("Betrag", 1); });
    expectError(DbError::NotUpdatable, [&] { rs->AddNew(); });

    struct Expected {
        const char* name;
        AdoType type;
        int size;
        const char* value;
    };
    // The values follow from the three DL rows: 10 + 2.5 + 7 = 19.5, the latest date is 5
    // December, and the lowest KundenNr is 1. Text put together in the query gets size 255, while
    // KNR keeps the 10 of its table column even through the sub-query.
    const Expected cases[] = {
        {"Anzahl", AdoType::Integer, 4, "3"},        {"Summe", AdoType::Double, 8, "19.5"},
        {"Letztes", AdoType::Date, 8, "2026-12-05"}, {"Text", AdoType::VarWChar, 255, "Kunde 1"},
        {"KNR", AdoType::VarWChar, 10, "100"},
    };
    RecordsetPtr totals =
        open("SELECT Count(*) AS Anzahl, Sum(Betrag) AS Summe, Max(Datum) AS Letztes, "
             "'Kunde ' & Min(KundenNr) AS Text, (SELECT KNR FROM DS WHERE ID = 1) AS KNR FROM DL");
    for (const Expected& e : cases) {
        const Field field = totals->FieldAt(totals->FieldIndex(e.name));
        EXPECT_EQ(field.Type, e.type) << e.name;
        EXPECT_EQ(field.DefinedSize, e.size) << e.name;
        EXPECT_EQ(field.Value.typeId() == QMetaType::QDate ? field.Value.toDate().toString(Qt::ISODate)
                                                           : field.Value.toString(),
                  e.value)
            << e.name;
    }
}

TEST_F(RecordsetTest, StatementsWithoutRowsGiveAnEmptyRecordsetAndTheCount) {
    long affected = 0;
    // Two rows are changed because 'Graz' also matches the row stored as 'graz'.
    RecordsetPtr rs = connection->Execute("UPDATE DS SET Saldo = 1 WHERE Ort = 'Graz'", &affected);
    // A statement without rows still returns a recordset, one with no fields. The check is fatal
    // because the next lines dereference it.
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(affected, 2);
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(rs->FieldCount(), 0);
    rs->Close();
    EXPECT_FALSE(rs->IsOpen());
    expectError(DbError::Closed, [&] { rs->MoveFirst(); });
}

// The count of a statement's rows is what walking it gives, whether it is
// counted in a form without the columns or in its own.
TEST_F(RecordsetTest, RowCountsMatchTheRowsOfTheStatement) {
    // A statement may lose its columns only if they have no influence on the number of rows.
    // DISTINCT, TOP, GROUP BY, UNION, window functions and an aggregate of the outer query rule
    // that out: Count(*) over DS gives one row, but "SELECT 1" over the same table would give
    // four. An aggregate inside a sub-query doesn't matter, nor do the words 'order by' within a
    // text literal.
    const struct {
        const char* sql;
        bool withoutColumns; // counted as "SELECT 1" over its FROM and WHERE
    } cases[] = {
        {"SELECT DS.*, DL.Betrag FROM DS LEFT JOIN DL ON DS.ID = DL.KundenNr ORDER BY DS.KNR", true},
        {"SELECT * FROM DS WHERE Ort = 'Graz' AND ID IN (SELECT KundenNr FROM DL) ORDER BY Name1;", true},
        {"SELECT Name1 FROM DS WHERE Name1 = 'order by'", true},
        {"SELECT DISTINCT Ort FROM DS", false},
        {"SELECT TOP 2 * FROM DS ORDER BY KNR", false},
        {"SELECT Count(*) FROM DS", false},
        {"SELECT Sum(Betrag) AS S FROM DL", false},
        {"SELECT KundenNr FROM DL GROUP BY KundenNr", false},
        {"SELECT KNR FROM DS UNION SELECT KNR FROM DS", false},
        {"SELECT Ort FROM DS WHERE Ort IS NULL", true},
        {"SELECT IIf(Saldo IS NULL, 0, DateSerial(2026, 1, Saldo)) AS Faellig, DS.* FROM DS ORDER BY KNR", true},
        {"SELECT Nz(Max(Saldo), 0) FROM DS", false},
        {"SELECT KNR, (SELECT Count(*) FROM DL) AS N FROM DS", true},
        {"SELECT (SELECT Count(*) FROM DL) AS N, Max(Saldo) AS M FROM DS", false},
        {"SELECT KNR, (SELECT Sum(DL.Betrag) FROM DL WHERE DL.KundenNr = DS.ID) AS S FROM DS WHERE KNR > '1'",
         true},
        {"SELECT KNR, Count(*) OVER () AS N FROM DS", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // An empty form means that the statement has to be counted as it stands.
        EXPECT_EQ(!SqliteConnection::rowsOnlyForm(c.sql).isEmpty(), c.withoutColumns);
        RecordsetPtr rs = connection->OpenForwardOnly(c.sql);
        long walked = 0;
        // The recordset opens on its first row, so the walk needs no MoveFirst. The LEFT JOIN
        // case, for example, gives 5 rows: two for customer 1 and one for each of the others.
        for (; !rs->Eof(); rs->MoveNext())
            ++walked;
        EXPECT_EQ(connection->CountRows(c.sql), walked);
    }
}

// Statements of the program on the company database, over a few rows.
class CompanyStatementsTest : public RuvolTest {
protected:
    // The database file has to be installed before clsDatabase opens it. Huber becomes customer 1
    // and Gruber customer 2, the numbers the tests use as foreign keys.
    void SetUp() override {
        env.installCompanyDatabase();
        db = std::make_unique<clsDatabase>();
        DbTest::run(db->GetConnection(),
                    {"INSERT INTO DS (KNR, Name1) VALUES ('812', 'Huber'), ('813', 'Gruber')"});
    }
    Connection& connection() { return db->GetConnection(); }
    std::unique_ptr<clsDatabase> db;
};

// The print of a collective invoice: its header row with the main customer
// (DS), and the row of its member customer (DSUnter) beside it.
TEST_F(CompanyStatementsTest, InvoicePrintReadsBothCustomersUnderTheirOwnNames) {
    // The two RG rows get the IDs 1 and 2. The first is the header with member customer 0, which
    // matches no customer; the second names Gruber as member of Huber's invoice.
    DbTest::run(connection(),
                {"INSERT INTO Banken (BankText, BankBLZ) VALUES ('Sparkasse', 20111)",
                 "INSERT INTO RG (RGRechNr, RGRechDatum, RGKundenNr, RGUnterKundenNr, RGReihenfolge, "
                 "RGBruttoEUR, RGBank) VALUES (7, #12/01/2026#, 1, 0, 1, 100, 1), "
                 "(7, #12/01/2026#, 1, 2, 2, 40, 1)"});
    // DS is joined twice, the second time under the alias DSUnter. The condition picks the header
    // by its ID and the member rows by date, number and main customer. The RIGHT JOIN keeps the
    // header although it has no member customer.
    RecordsetPtr rs = connection().OpenRecordset(
        "SELECT RG.*, DS.ID, DS.KNR, DS.Name1, DS.GewerbePrivat, DS.Rechname1, DS.RechTitel, "
        "DS.AbrechArt, DS.IstDatumErforderlich, DS.Grossrechnung, DS.Rechnungsformular, "
        "DSUnter.AbrechArt, DSUnter.IstDatumErforderlich, DSUnter.Grossrechnung, DSUnter.Rechnungsformular, "
        "DS.Rechvorname, DS.Rechname2, DS.Rechname3, DS.RPLZ, DS.RechStr, DS.Vorname, DS.Titel, "
        "DS.Name2, DS.Name3, DS.PLZ, DS.Str, DS.Ort, DS.Rechort, DSUnter.ID, DSUnter.KNR, DSUnter.Name1, "
        "DSUnter.GewerbePrivat, DSUnter.Rechname1, DSUnter.RechTitel, DSUnter.Rechvorname, "
        "DS.UIDNummerKunde, "
        "DSUnter.Rechname2, DSUnter.Rechname3, DSUnter.RPLZ, DSUnter.RechStr, "
        "DSUnter.Vorname, DSUnter.Titel, DSUnter.Name2, DSUnter.Name3, DSUnter.PLZ, "
        "DSUnter.Str, DSUnter.Ort, DSUnter.Rechort, Banken.* "
        "FROM (DS AS DSUnter RIGHT JOIN (DS INNER JOIN RG ON DS.ID = RG.RGKundenNr) ON DSUnter.ID = "
        "RG.RGUnterKundenNr) LEFT JOIN Banken ON RG.RGBank = Banken.BankID Where (((RG.ID) = 1) OR "
        "((RG.RGUnterKundenNr <>0) AND (RG.RGRechDatum = #12/01/2026#) AND (RG.RGRechNr = 7) AND "
        "(RG.RGKundenNr = 1))) ORDER BY RG.RGReihenfolge;");
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->FieldIndex("ID"), -1) << "three columns are named ID";
    EXPECT_EQ(rs->FieldIndex("Name1"), -1);
    // Names that occur more than once are asked for with their table or alias, the others plainly.
    // A mix-up of the two customers would show as Huber and Gruber in the wrong places.
    const char* const columns[] = {"RG.ID",         "DS.ID",       "DSUnter.ID", "DS.Name1",
                                   "DSUnter.Name1", "RGBruttoEUR", "BankBLZ",    "UIDNummerKunde"};
    QStringList values;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        QStringList row;
        // The marker keeps a Null distinct from an empty text in the joined result.
        for (const char* column : columns)
            row.append(rs->Value(column).isNull() ? QStringLiteral("<null>") : rs->Value(column).toString());
        values.append(row.join('|'));
    }
    EXPECT_EQ(values.join(';'),
              "1|1|<null>|Huber|<null>|100|20111|<null>;2|1|2|Huber|Gruber|40|20111|<null>");
}

// The latest measurements of each installation, through the nested RIGHT
// JOINs of the measurement list and a sub-query that names the outer
// installation by its table while its own is aliased.
TEST_F(CompanyStatementsTest, LatestMeasurementOfEachInstallationThroughNestedRightJoins) {
    // The installations get the IDs 1 to 3, the second of which has no measurement. Installation 1
    // has two measurements on its latest day, 2 November, and an older one that must not appear.
    // Occasion 0 and device 0 have no partner row.
    DbTest::run(
        connection(),
        {"INSERT INTO KDKesseldaten (KundenID, KeNr) VALUES (1, 1), (1, 2), (2, 1)",
         "DELETE FROM KDAnlass", // the occasions a new database carries
         "INSERT INTO KDAnlass (AnlassNummer, AnlassText) VALUES (1, 'Überprüfung')",
         "INSERT INTO KDMessgeraete (Messgerätenummer, Messgerätebezeichnung) VALUES (7, 'Sonde')",
         "INSERT INTO KDMessdaten (KDID, MDDat, Mes, Gerät, MAT) VALUES (1, #01/10/2026#, 1, 0, 150), "
         "(1, #11/02/2026#, 1, 0, 160), (1, #11/02/2026#, 0, 7, 161), (3, #06/30/2025#, 0, 7, 170)"});
    // KDKesseldaten.ID inside the sub-query has to mean the installation of the outer row. If it
    // were bound to the inner table, the maximum would be taken over all installations and 813,
    // last measured in 2025, would disappear.
    RecordsetPtr rs = connection().OpenRecordset(
        "SELECT DS.KNR, DS.MATCHCODE, DS.Titel, DS.Vorname, DS.NAME1, DS.NAME2, "
        "DS.NAME3, DS.STR, DS.PLZ, DS.ORT, DS.TEL, KDKesseldaten.*, KDMessdaten.* "
        ", KDAnlass.*, KDMessgeraete.* "
        "FROM KDAnlass RIGHT JOIN (KDMessgeraete RIGHT JOIN "
        "(KDMessdaten INNER JOIN (KDKesseldaten INNER JOIN DS ON "
        "KDKesseldaten.KundenID = DS.ID) ON KDMessdaten.KDID = KDKesseldaten.ID) "
        "ON KDMessgeraete.Messgerätenummer = KDMessdaten.Gerät) ON "
        "KDAnlass.AnlassNummer = KDMessdaten.Mes "
        " WHERE KDMessdaten.MDDat = (SELECT Max(KDMessdaten.MDDat) AS MaxvonMDDat "
        "FROM KDKesseldaten KDKess INNER JOIN KDMessdaten ON KDKess.ID = KDMessdaten.KDID "
        "Where KDKess.ID = KDKesseldaten.ID "
        "GROUP BY KDKesseldaten.ID) ORDER BY KNR, KENR, MAT;");
    QStringList rows;
    for (; !rs->Eof(); rs->MoveNext())
        rows.append(QStringList{rs->Value("KNR").toString(), rs->Value("KeNr").toString(),
                                rs->Value("MDDat").toDate().toString(Qt::ISODate),
                                rs->Value("MAT").toString(), rs->Value("AnlassText").toString(),
                                rs->Value("Messgerätebezeichnung").toString(),
                                rs->Value("KDMessdaten.ID").toString()}
                        .join('|'));
    // Both measurements of the shared latest day are listed, ordered by MAT. A missing occasion or
    // device leaves its text empty but keeps the row, and the installation without measurements is
    // absent.
    EXPECT_EQ(rows.join(';'),
              QStringLiteral("812|1|2026-11-02|160|Überprüfung||2;812|1|2026-11-02|161||Sonde|3;"
                             "813|1|2025-06-30|170||Sonde|4"));
}

} // namespace
