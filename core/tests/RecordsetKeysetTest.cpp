#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/LiteralNormaliser.h"
#include "core/db/LruCache.h"
#include "core/db/SqliteConnection.h"
#include "core/tests/DbTestSupport.h"
#include "testsupport/TestEnvironment.h"

#include <QDate>

namespace {

class RecordsetKeysetTest : public RuvolTest {
protected:
    void SetUp() override {
        connection = std::make_unique<SqliteConnection>(env.file("keyset.db"), true);
        DbTest::run(*connection,
                    {"CREATE TABLE DS (ID AUTOINCREMENT PRIMARY KEY, KNR TEXT(10), Name1 TEXT(50), "
                     "Ort TEXT(30), Aktiv LOGICAL, Geburt DATE, Saldo DOUBLE)",
                     "CREATE INDEX KNR ON DS (KNR)",
                     "CREATE TABLE DL (ID AUTOINCREMENT PRIMARY KEY, KundenNr LONG, Betrag DOUBLE)"});
        // Enough rows that Filter, Sort and Find read columns together.
        const QStringList names = {"Müller", "Zach", "Maier", "Abel", "Öhler", "berger"};
        const QStringList towns = {"Graz", "Wien", "graz", "Linz"};
        connection->BeginTrans();
        for (int i = 1; i <= 60; ++i)
            connection->Execute(
                QStringLiteral("INSERT INTO DS (KNR, Name1, Ort, Aktiv, Geburt, Saldo) VALUES "
                               "('%1', '%2', '%3', %4, #01/%5/2020#, %6)")
                    .arg(1000 + i)
                    .arg(names[i % names.size()], towns[i % towns.size()])
                    .arg(i % 3 ? "True" : "False")
                    .arg(1 + i % 28)
                    .arg(i * 1.5));
        for (int i = 1; i <= 6; ++i)
            connection->Execute(
                QStringLiteral("INSERT INTO DL (KundenNr, Betrag) VALUES (%1, %2)").arg(i % 3 + 1).arg(i));
        connection->CommitTrans();
    }

    // The values of a field over the rows from the first on.
    static QString column(Recordset& rs, const QString& field) {
        QStringList values;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            values.append(rs.Value(field).toString());
        return values.join(',');
    }
    static void expectError(qint32 number, const std::function<void()>& action) {
        try {
            action();
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            EXPECT_EQ(error.err.Number, number) << error.what();
        }
    }
    std::unique_ptr<SqliteConnection> connection;
};

// The same questions to recordsets read by rowid (with and without an order
// of their own, with a computed column) and to those read into memory
// (join, GROUP BY, UNION): both must answer alike.
TEST_F(RecordsetKeysetTest, KeysetAndMaterialisedRecordsetsAnswerAlike) {
    struct Case {
        const char* sql;
        int count;
        const char* sorted;   // KNR after Sort "Name1 DESC, KNR" (first three)
        const char* filtered; // KNR under Filter "Ort = 'GRAZ' AND Saldo > 60"
        const char* found;    // KNR found by "Name1 = 'abel'" from the second row on
    };
    const Case cases[] = {
        {"SELECT * FROM DS", 60, "1001,1007,1013", "1042,1044,1046,1048,1050,1052,1054,1056,1058,1060",
         "1003"},
        {"SELECT * FROM DS ORDER BY Ort, KNR DESC", 60, "1001,1007,1013",
         "1060,1058,1056,1054,1052,1050,1048,1046,1044,1042", "1051"},
        {"SELECT ID, KNR, Name1, Ort, Saldo, Name1 & '/' & Ort AS Anzeige FROM DS WHERE ID <= 30", 30,
         "1001,1007,1013", "", "1003"},
        {"SELECT DS.KNR, DS.Name1, DS.Ort, DS.Saldo, DL.Betrag FROM DS INNER JOIN DL ON DL.KundenNr = DS.ID "
         "ORDER BY DL.ID",
         6, "1001,1001,1002", "", "1003"},
        {"SELECT KNR, Name1, Ort, Sum(Saldo) AS Saldo FROM DS GROUP BY KNR, Name1, Ort", 60, "1001,1007,1013",
         "1042,1044,1046,1048,1050,1052,1054,1056,1058,1060", "1003"},
        {"SELECT KNR, Name1, Ort, Saldo FROM DS WHERE ID < 4 UNION SELECT KNR, Name1, Ort, Saldo FROM DS "
         "WHERE ID > 57",
         6, "1001,1058,1060", "1058,1060", "1003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        RecordsetPtr rs = connection->OpenRecordset(c.sql);
        EXPECT_EQ(rs->RecordCount(), c.count);
        rs->MoveLast();
        EXPECT_EQ(rs->AbsolutePosition(), c.count);
        const QVariant last = rs->Bookmark();
        const QString lastKnr = rs->Value("KNR").toString();
        rs->MoveFirst();
        rs->SetBookmark(last);
        EXPECT_EQ(rs->Value("KNR").toString(), lastKnr);
        rs->SetAbsolutePosition(2);
        EXPECT_EQ(rs->AbsolutePosition(), 2);

        rs->SetSort("Name1 DESC, KNR");
        EXPECT_EQ(column(*rs, "KNR").section(',', 0, 2), c.sorted);
        rs->SetSort(QString());

        rs->SetFilter("Ort = 'GRAZ' AND Saldo > 60");
        EXPECT_EQ(column(*rs, "KNR"), c.filtered);
        rs->SetFilter(QString());
        EXPECT_EQ(rs->RecordCount(), c.count);

        rs->MoveFirst();
        if (rs->Find("Name1 = 'abel'", 1))
            EXPECT_EQ(rs->Value("KNR").toString(), c.found);
        else
            EXPECT_STREQ(c.found, "");
    }
}

// A column that a sub-query takes from another table is read with each row
// and never written, while the table's own columns stay writable; a result
// column that hides a column of the table under its name still orders the
// rows as the query says.
TEST_F(RecordsetKeysetTest, SubQueryColumnOfAnotherTableIsReadOnly) {
    RecordsetPtr rs = connection->OpenRecordset(
        "SELECT DS.*, (SELECT DL.Betrag FROM DL WHERE DL.ID = DS.ID) AS Betrag FROM DS ORDER BY DS.KNR DESC");
    ASSERT_EQ(rs->RecordCount(), 60);
    rs->SetAbsolutePosition(55); // KNR 1006
    EXPECT_EQ(rs->Value("KNR").toString(), "1006");
    EXPECT_DOUBLE_EQ(rs->Value("Betrag").toDouble(), 6.0);
    expectError(DbError::NotUpdatable, [&] { rs->SetValue("Betrag", 1.0); });
    rs->SetValue("Name1", "Neu");
    rs->Update();
    EXPECT_EQ(rs->Value("Name1").toString(), "Neu");
    EXPECT_DOUBLE_EQ(rs->Value("Betrag").toDouble(), 6.0);
    EXPECT_EQ(connection->Execute("SELECT Name1 FROM DS WHERE KNR = '1006'")->Value(0).toString(), "Neu");
    rs->SetFilter("Betrag > 4");
    EXPECT_EQ(column(*rs, "KNR"), "1006,1005");

    RecordsetPtr hiding = connection->OpenRecordset("SELECT ID, KNR, (SELECT DL.Betrag FROM DL WHERE DL.ID = "
                                                    "DS.ID) AS Name1 FROM DS ORDER BY Name1 DESC, KNR");
    EXPECT_EQ(column(*hiding, "KNR").section(',', 0, 2), "1006,1005,1004");
}

// Find through the index of the column gives what the row-by-row search
// gives: from the current row, skipping rows, backwards, nothing found.
TEST_F(RecordsetKeysetTest, FindOnAnIndexedColumnMatchesTheSearchOfEveryRow) {
    struct Step {
        const char* criteria; // indexed: KNR, ID; not indexed: Ort
        int from;             // absolute position before the search
        int skip;
        bool forward;
        int position; // after it; -1 when not found
    };
    const Step steps[] = {
        {"KNR = '1010'", 1, 0, true, 10},  {"KNR = '1010'", 10, 0, true, 10},
        {"KNR = '1010'", 10, 1, true, -1}, {"KNR = '1010'", 20, 0, false, 10},
        {"KNR = '1010'", 5, 0, false, -1}, {"ID = 42", 1, 0, true, 42},
        {"ID = 42.0", 1, 0, true, 42},     {"ID = 4711", 1, 0, true, -1},
        {"Ort = 'wien'", 2, 0, true, 5},   {"KNR = '1010' OR KNR = '1003'", 1, 0, true, 3},
    };
    RecordsetPtr rs = connection->OpenRecordset("SELECT * FROM DS ORDER BY ID");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.criteria);
        rs->SetAbsolutePosition(s.from);
        const bool found = rs->Find(s.criteria, s.skip, s.forward);
        EXPECT_EQ(found, s.position > 0);
        if (found)
            EXPECT_EQ(rs->AbsolutePosition(), s.position);
        else
            EXPECT_TRUE(s.forward ? rs->Eof() : rs->Bof());
    }
    // Under a sort the index gives the first match in the recordset's order.
    rs->SetSort("Name1, KNR DESC");
    rs->MoveFirst();
    ASSERT_TRUE(rs->Find("KNR = '1003'"));
    EXPECT_EQ(rs->Value("Name1").toString(), "Abel");
    // Rows deleted meanwhile are not found.
    rs->Delete();
    rs->MoveFirst();
    EXPECT_FALSE(rs->Find("KNR = '1003'"));
}

TEST_F(RecordsetKeysetTest, RowsEditedWhileWalkingReadTheirNewValues) {
    RecordsetPtr rs = connection->OpenRecordset("SELECT * FROM DS WHERE Aktiv = True ORDER BY ID");
    ASSERT_EQ(rs->RecordCount(), 40);
    int walked = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        // the row no longer meets the WHERE, but stays in the keyset
        rs->SetValue("Aktiv", false);
        rs->SetValue("Saldo", rs->Value("Saldo").toDouble() + 1);
        rs->Update();
        EXPECT_FALSE(rs->Value("Aktiv").toBool());
        ++walked;
    }
    EXPECT_EQ(walked, 40);
    EXPECT_EQ(DbTest::query(*connection, "SELECT Count(*) FROM DS WHERE Aktiv = True"), "0");
    rs->MoveFirst();
    EXPECT_DOUBLE_EQ(rs->Value("Saldo").toDouble(), 2.5);

    // A change through the connection is seen when the row is next read;
    // a row deleted by someone else reads as Null.
    connection->Execute("UPDATE DS SET Name1 = 'Neu' WHERE ID = 2");
    connection->Execute("DELETE FROM DS WHERE ID = 4");
    rs->MoveNext(); // ID 2
    EXPECT_EQ(rs->Value("Name1").toString(), "Neu");
    rs->MoveNext(); // ID 4
    EXPECT_FALSE(rs->Value("Name1").isValid());

    // AddNew joins the keyset; its defaults and key are read back.
    rs->AddNew();
    rs->SetValue("KNR", "9999");
    rs->SetValue("Geburt", QDate(2001, 2, 3));
    rs->Update();
    EXPECT_EQ(rs->RecordCount(), 41);
    EXPECT_EQ(rs->AbsolutePosition(), 41);
    EXPECT_EQ(rs->Value("ID").toInt(), 61);
    EXPECT_EQ(rs->Value("Geburt").toDate(), QDate(2001, 2, 3));
    rs->MoveFirst();
    ASSERT_TRUE(rs->Find("KNR = '9999'"));
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), 0);
}

// A row written through one recordset reads its new values in every other
// recordset on the file that had read it before: keyset, ordered, held in
// memory by a requery, walked forward only, and through a second connection.
TEST_F(RecordsetKeysetTest, RowsWrittenThroughOneRecordsetAreSeenByTheOthers) {
    RecordsetPtr writer = connection->OpenRecordset("SELECT * FROM DS ORDER BY ID");
    RecordsetPtr sameTable = connection->OpenRecordset("SELECT ID, Name1 FROM DS WHERE ID <= 3");
    RecordsetPtr sorted = connection->OpenRecordset("SELECT * FROM DS ORDER BY Name1, ID");
    SqliteConnection second(env.file("keyset.db"));
    RecordsetPtr other = second.OpenRecordset("SELECT * FROM DS WHERE ID <= 3 ORDER BY ID");
    EXPECT_EQ(column(*sameTable, "Name1"), "Zach,Maier,Abel");
    EXPECT_EQ(column(*other, "Name1"), "Zach,Maier,Abel");
    column(*sorted, "Name1");

    writer->MoveFirst();
    writer->MoveNext(); // ID 2
    writer->SetValue("Name1", "Gasfeuerung");
    writer->Update();
    EXPECT_EQ(column(*sameTable, "Name1"), "Zach,Gasfeuerung,Abel");
    EXPECT_EQ(column(*other, "Name1"), "Zach,Gasfeuerung,Abel");
    sorted->MoveFirst();
    ASSERT_TRUE(sorted->Find("ID = 2"));
    EXPECT_EQ(sorted->Value("Name1").toString(), "Gasfeuerung");
    RecordsetPtr walk = connection->OpenForwardOnly("SELECT Name1 FROM DS WHERE ID <= 3 ORDER BY ID");
    EXPECT_EQ(DbTest::rows(*walk), "Zach;Gasfeuerung;Abel");

    // and the same for a change written by SQL on the other connection
    second.Execute("UPDATE DS SET Name1 = 'Gas' WHERE ID = 3");
    EXPECT_EQ(column(*writer, "Name1").section(',', 0, 2), "Zach,Gasfeuerung,Gas");
    EXPECT_EQ(column(*sameTable, "Name1"), "Zach,Gasfeuerung,Gas");
}

// Rows read together while walking forward and back give each row its own
// values: in the table's order with rows the WHERE leaves out between them,
// sorted (rowids out of order), and with a select item holding a literal.
TEST_F(RecordsetKeysetTest, WalkingReadsEachRowsOwnValues) {
    connection->Execute("DELETE FROM DS WHERE ID IN (5, 6, 7, 20)");
    const QString columns = "SELECT ID, KNR, IIf(Ort = 'Wien', 'W', '-') AS W FROM DS WHERE ID Mod 3 <> 0";
    const QString ordered = columns + " ORDER BY IIf(Ort = 'Wien', 'W', '-') DESC, KNR";
    const auto backwards = [](Recordset& rs) {
        QStringList rows;
        for (rs.MoveLast(); !rs.Bof(); rs.MovePrevious())
            rows.prepend(
                QStringList{rs.Value(0).toString(), rs.Value(1).toString(), rs.Value(2).toString()}.join(
                    '|'));
        return rows.join(';');
    };
    RecordsetPtr reference = connection->OpenForwardOnly(columns);
    const QString inTableOrder = DbTest::rows(*reference);
    reference = connection->OpenForwardOnly(ordered);
    const QString inSortOrder = DbTest::rows(*reference);
    ASSERT_TRUE(inTableOrder.startsWith("1|1001|W;2|1002|-;4|1004|-;8|1008|-;10|1010|-;11|1011|-;13|1013|W"))
        << inTableOrder.toStdString();
    ASSERT_TRUE(inSortOrder.startsWith("1|1001|W;13|1013|W;17|1017|W;25|1025|W"))
        << inSortOrder.toStdString();

    for (const QString& sql : {columns, ordered}) {
        SCOPED_TRACE(sql.toStdString());
        const QString expected = sql == columns ? inTableOrder : inSortOrder;
        RecordsetPtr rs = connection->OpenRecordset(sql);
        ASSERT_EQ(rs->RecordCount(), 37);
        EXPECT_EQ(DbTest::rows(*rs), expected);
        EXPECT_EQ(backwards(*rs), expected);
        rs->SetSort(QString());
        rs->SetSort("W DESC, KNR");
        rs->MoveFirst();
        EXPECT_EQ(DbTest::rows(*rs), inSortOrder);
        EXPECT_EQ(backwards(*rs), inSortOrder);
    }
}

TEST_F(RecordsetKeysetTest, ForwardOnlyLoopReadsEachRowOnce) {
    RecordsetPtr rs = connection->OpenForwardOnly(
        "SELECT KNR, Geburt, Saldo * 2 AS Doppelt, Aktiv FROM DS WHERE ID <= 3 ORDER BY ID");
    EXPECT_EQ(rs->RecordCount(), -1);
    EXPECT_EQ(rs->FieldNames(), QStringList({"KNR", "Geburt", "Doppelt", "Aktiv"}));
    EXPECT_EQ(DbTest::rows(*rs), "1001|2020-01-02|3|-1;1002|2020-01-03|6|-1;1003|2020-01-04|9|0");
    EXPECT_TRUE(rs->Eof());
    expectError(DbError::NoCurrentRecord, [&] { rs->Value(0); });
    rs->MoveFirst(); // runs the query again
    EXPECT_EQ(rs->Value("knr").toString(), "1001");
    expectError(DbError::NotUpdatable, [&] { rs->MovePrevious(); });
    expectError(DbError::NotUpdatable, [&] { rs->SetValue("KNR", "1"); });
    expectError(DbError::NotUpdatable, [&] { rs->SetSort("KNR"); });
    EXPECT_TRUE(rs->Find("KNR = '1003'"));
    EXPECT_EQ(rs->Value("Doppelt").toDouble(), 9);
    EXPECT_FALSE(rs->Find("KNR = '1001'"));
    // Computed columns tell their types as the keyset recordset of the same
    // query does (a print defines its fields by them), over more rows than
    // are read ahead.
    const QString computed = "SELECT DS.ID, DL.ID AS Nr, Saldo * 2 AS Doppelt, Name1 & '/' & Ort AS Anzeige, "
                             "Sum(Betrag) AS Summe, "
                             "Max(Geburt) AS Zuletzt FROM DS, DL GROUP BY DS.ID, DL.ID, Saldo, Name1, Ort";
    RecordsetPtr forward = connection->OpenForwardOnly(computed);
    RecordsetPtr keyset = connection->OpenRecordset(computed);
    for (int c = 0; c < keyset->FieldCount(); ++c) {
        SCOPED_TRACE(keyset->FieldAt(c).Name.toStdString());
        EXPECT_NE(forward->FieldAt(c).Type, AdoType::Empty);
        EXPECT_EQ(forward->FieldAt(c).Type, keyset->FieldAt(c).Type);
        EXPECT_EQ(forward->FieldAt(c).DefinedSize, keyset->FieldAt(c).DefinedSize);
    }
    EXPECT_EQ(DbTest::rows(*forward), DbTest::rows(*keyset));
    // Writes inside the loop go on beside it.
    RecordsetPtr loop = connection->OpenForwardOnly("SELECT ID FROM DS WHERE ID <= 5 ORDER BY ID");
    int rows = 0;
    for (; !loop->Eof(); loop->MoveNext(), ++rows)
        connection->Execute(
            QStringLiteral("UPDATE DS SET Ort = 'Bruck' WHERE ID = %1").arg(loop->Value(0).toInt()));
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(DbTest::query(*connection, "SELECT Count(*) FROM DS WHERE Ort = 'Bruck'"), "5");
}

// Statements that differ only in their literal values share one
// translation and statement, and each still gives its own result.
TEST_F(RecordsetKeysetTest, LiteralsOfEachKindBecomeParameters) {
    struct Case {
        const char* sql;
        const char* rows;
    };
    const Case cases[] = {
        {"SELECT KNR FROM DS WHERE ID = 5", "1005"},
        {"SELECT KNR FROM DS WHERE ID = 7", "1007"},
        {"SELECT KNR FROM DS WHERE ID = 7.0", "1007"},
        {"SELECT KNR FROM DS WHERE KNR = '1009'", "1009"},
        {"SELECT KNR FROM DS WHERE KNR = \"1011\"", "1011"},
        {"SELECT KNR FROM DS WHERE Name1 = 'abel'", "1003;1009;1015;1021;1027;1033;1039;1045;1051;1057"},
        {"SELECT KNR FROM DS WHERE Name1 = 'ZACH' AND ID < 10", "1001;1007"},
        {"SELECT KNR FROM DS WHERE Geburt = #01/03/2020# AND ID IN (2, 30, 31)", "1002;1030"},
        {"SELECT KNR FROM DS WHERE Geburt = #01/04/2020# AND ID IN (2, 30, 31)", "1031"},
        {"SELECT KNR FROM DS WHERE Aktiv = True AND ID IN (1, 3)", "1001"},
        {"SELECT KNR FROM DS WHERE Aktiv = False AND ID IN (1, 3)", "1003"},
        {"SELECT KNR FROM DS WHERE Saldo > 88.5", "1060"},
        {"SELECT TOP 2 KNR FROM DS WHERE ID > 40 ORDER BY 1", "1041;1042"},
        {"SELECT TOP 1 KNR FROM DS WHERE ID > 40 ORDER BY 1", "1041"},
        {"SELECT KNR FROM DS WHERE Format(Saldo, '0.00') = '3,00'", "1002"},
        {"SELECT KNR FROM DS WHERE Name1 LIKE 'Ab%' AND ID < 4", "1003"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DbTest::query(*connection, c.sql), c.rows) << c.sql;

    // Writes take parameters too.
    long affected = 0;
    connection->Execute("UPDATE DS SET Ort = 'Bruck', Saldo = 1.25 WHERE ID = 3", &affected);
    EXPECT_EQ(affected, 1);
    connection->Execute("INSERT INTO DS (KNR, Geburt, Aktiv) VALUES ('X1', #10:30 12/31/2026#, True)");
    EXPECT_EQ(DbTest::query(*connection, "SELECT Ort, Saldo FROM DS WHERE ID = 3"), "Bruck|1.25");
    EXPECT_EQ(DbTest::query(*connection, "SELECT Geburt, Aktiv FROM DS WHERE KNR = 'X1'"),
              "2026-12-31 10:30:00|-1");
}

TEST_F(RecordsetKeysetTest, NormalisedKeyKeepsTheKindOfEachLiteral) {
    auto key = [](const char* sql) { return LiteralNormaliser::normalise(sql).key; };
    EXPECT_EQ(key("SELECT * FROM DS WHERE ID=1"), key("SELECT * FROM DS WHERE ID=2"));
    EXPECT_EQ(key("SELECT * FROM DS WHERE KNR='a' OR KNR IN ('b', 'c')"),
              key("SELECT * FROM DS WHERE KNR='x' OR KNR IN ('y', 'z')"));
    EXPECT_EQ(key("SELECT * FROM DS WHERE (KNR BETWEEN 'a' AND 'b') AND ID NOT BETWEEN 1 AND 2"),
              key("SELECT * FROM DS WHERE (KNR BETWEEN 'x' AND 'y') AND ID NOT BETWEEN 3 AND 4"));
    const char* const distinct[] = {
        "SELECT * FROM DS WHERE ID=1",          "SELECT * FROM DS WHERE ID=1.5",
        "SELECT * FROM DS WHERE ID='1'",        "SELECT * FROM DS WHERE ID='a'",
        "SELECT * FROM DS WHERE ID=#1/2/2020#", "SELECT * FROM DS WHERE ID=#10:00 1/2/2020#",
        "SELECT * FROM DS WHERE ID=True",       "SELECT * FROM DS WHERE ID=False",
        "SELECT * FROM DS WHERE ID=''",
    };
    QSet<QString> keys;
    for (const char* sql : distinct)
        keys.insert(key(sql));
    EXPECT_EQ(keys.size(), std::size(distinct));
    // Literals that shape the statement stay in the text.
    const char* const kept[] = {
        "SELECT TOP 5 * FROM DS",
        "SELECT * FROM DS ORDER BY 2",
        "SELECT Format(Saldo, '0.00') FROM DS",
        "SELECT * FROM DS WHERE Name1 LIKE 'M*'",
        "SELECT * FROM DS WHERE ID = 1 + 2",
        "CREATE TABLE T (A TEXT(10) DEFAULT 'x')",
        "TRANSFORM Sum(Betrag) SELECT KundenNr FROM DL GROUP BY KundenNr PIVOT ID IN (1, 2)",
    };
    for (const char* sql : kept)
        EXPECT_TRUE(LiteralNormaliser::normalise(sql).values.isEmpty()) << sql;
    // A crosstab takes the literals of its WHERE, not those of its value or its columns.
    const char* crosstab =
        "TRANSFORM Sum(IIf(Art = 'A', Betrag, 0)) SELECT KundenNr FROM DL WHERE KundenNr = "
        "%1 GROUP BY KundenNr PIVOT Art IN ('A', 'B')";
    EXPECT_EQ(key(QString::fromLatin1(crosstab).arg(4).toLatin1()),
              key(QString::fromLatin1(crosstab).arg(5).toLatin1()));
    EXPECT_EQ(LiteralNormaliser::normalise(QString::fromLatin1(crosstab).arg(4)).values,
              QVector<QVariant>({qlonglong(4)}));
    const auto values = LiteralNormaliser::normalise("UPDATE DS SET Saldo = 2.5, Geburt = #12/31/2026# WHERE "
                                                     "KNR = '0815' AND ID = 7");
    EXPECT_EQ(values.values, QVector<QVariant>({2.5, "2026-12-31", "0815", qlonglong(7)}));
}

// Ranges that differ in their bounds alone share one translation; each
// still selects its own rows.
TEST_F(RecordsetKeysetTest, BetweenBoundsAreBoundValues) {
    const struct {
        const char* from;
        const char* to;
        const char* expected;
    } ranges[] = {{"1005", "1007", "1005 1006 1007"}, {"1059", "1070", "1059 1060"}, {"1007", "1005", ""}};
    for (const auto& range : ranges) {
        RecordsetPtr rows = connection->Execute(
            QStringLiteral("SELECT KNR FROM DS WHERE (KNR BETWEEN '%1' AND '%2') ORDER BY KNR")
                .arg(range.from, range.to));
        QStringList numbers;
        for (; !rows->Eof(); rows->MoveNext())
            numbers << rows->Value(0).toString();
        EXPECT_EQ(numbers.join(' '), range.expected) << range.from;
    }
}

TEST(LruCacheTest, DropsTheLeastRecentlyUsedEntryThatMayGo) {
    LruCache<int> cache(2);
    cache.insert("a", 1);
    cache.insert("b", 2);
    ASSERT_NE(cache.find("a"), nullptr); // a is now the most recent
    auto dropped = cache.insert("c", 3);
    EXPECT_EQ(dropped, std::vector<int>({2}));
    EXPECT_EQ(cache.find("b"), nullptr);
    // an entry that may not go stays, the next one goes
    dropped = cache.insert("d", 4, [](int value) { return value != 1; });
    EXPECT_EQ(dropped, std::vector<int>({3}));
    EXPECT_NE(cache.find("a"), nullptr);
    EXPECT_EQ(cache.size(), 2);
}

} // namespace
