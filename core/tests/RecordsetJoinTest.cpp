// Recordsets over joins, groupings and unions read their rows when visited
// (by the rowids of the joined tables, or from a copy in the scratch
// database) and answer as the rows the query gives.
#include "core/db/DbErrors.h"
#include "core/db/JoinKeyset.h"
#include "core/db/SqliteConnection.h"
#include "core/tests/DbTestSupport.h"
#include "testsupport/TestEnvironment.h"

namespace {

class RecordsetJoinTest : public RuvolTest {
protected:
    void SetUp() override {
        connection = std::make_unique<SqliteConnection>(env.file("join.db"), true);
        DbTest::run(
            *connection,
            {"CREATE TABLE DS (ID AUTOINCREMENT PRIMARY KEY, KNR TEXT(10), Name1 TEXT(50), Ort TEXT(30))",
             "CREATE TABLE KD (ID AUTOINCREMENT PRIMARY KEY, KundenID LONG, KeNr LONG, Fabrikat TEXT(30))",
             "CREATE TABLE Tour (ID AUTOINCREMENT PRIMARY KEY, Kurz TEXT(10))",
             "ALTER TABLE DS ADD COLUMN TourID LONG"});
        // Customers 1 to 40, three installations each except every fifth
        // customer (none); tours for the even customers only.
        const QStringList names = {"Müller", "Zach", "maier", "Abel", "Öhler", "Berger"};
        const QStringList towns = {"Graz", "Wien", "Linz"};
        connection->BeginTrans();
        for (int t = 1; t <= 3; ++t)
            connection->Execute(QStringLiteral("INSERT INTO Tour (Kurz) VALUES ('T%1')").arg(t));
        for (int i = 1; i <= 40; ++i) {
            connection->Execute(QStringLiteral("INSERT INTO DS (KNR, Name1, Ort, TourID) VALUES ('%1', '%2', "
                                               "'%3', %4)")
                                    .arg(1000 + i)
                                    .arg(names[i % names.size()], towns[i % towns.size()])
                                    .arg(i % 2 ? QStringLiteral("Null") : QString::number(1 + i % 3)));
            for (int k = 1; k <= 3 && i % 5 != 0; ++k)
                connection->Execute(
                    QStringLiteral("INSERT INTO KD (KundenID, KeNr, Fabrikat) VALUES (%1, %2, "
                                   "'F%3')")
                        .arg(i)
                        .arg(k)
                        .arg((i * k) % 7));
        }
        connection->CommitTrans();
    }

    // Every row and column of a recordset walked from the first row on, and
    // walked back from the last.
    static QString forward(Recordset& rs) {
        rs.MoveFirst();
        return DbTest::rows(rs);
    }
    static QString backward(Recordset& rs) {
        QStringList rows;
        for (rs.MoveLast(); !rs.Bof(); rs.MovePrevious()) {
            QStringList values;
            for (int c = 0; c < rs.FieldCount(); ++c) {
                const QVariant v = rs.Value(c);
                values << (v.isValid() ? v.toString() : QStringLiteral("<null>"));
            }
            rows.prepend(values.join('|'));
        }
        return rows.join(';');
    }
    // What the query gives, walked once by a forward-only cursor.
    QString rowsOf(const QString& sql) {
        RecordsetPtr rs = connection->OpenForwardOnly(sql);
        return DbTest::rows(*rs);
    }

    std::unique_ptr<SqliteConnection> connection;
};

// Forward and back, under a filter, sorted, found and by bookmark: each kind
// of recordset gives the rows of the query.
TEST_F(RecordsetJoinTest, JoinsGroupingsAndUnionsGiveTheRowsOfTheQuery) {
    struct Case {
        const char* sql;
        int count;
        const char* filtered; // KNR under the filter "Ort = 'graz' AND KNR < '1010'"
    };
    const Case cases[] = {
        // inner join, its columns partly aliased
        {"SELECT DS.KNR, DS.Name1, DS.Ort, KD.KeNr, KD.Fabrikat AS Marke FROM DS INNER JOIN KD ON "
         "KD.KundenID = "
         "DS.ID ORDER BY DS.Name1, DS.KNR, KD.KeNr",
         96, "1003,1003,1003,1009,1009,1009,1006,1006,1006"},
        // outer joins in parentheses: customers without installations or tour
        {"SELECT DS.KNR, DS.Name1, DS.Ort, Tour.Kurz, K.KeNr FROM (DS LEFT JOIN Tour ON DS.TourID = Tour.ID) "
         "LEFT JOIN KD AS K ON K.KundenID = DS.ID ORDER BY DS.KNR, K.KeNr",
         104, "1003,1003,1003,1006,1006,1006,1009,1009,1009"},
        // (read as DS LEFT JOIN Tour: the customers in their table's order)
        {"SELECT Tour.Kurz, DS.KNR, DS.Ort FROM Tour RIGHT JOIN DS ON DS.TourID = Tour.ID", 40,
         "1003,1006,1009"},
        // not rows of tables: a grouping and a union
        {"SELECT DS.KNR, DS.Ort, Count(KD.ID) AS Kessel FROM DS LEFT JOIN KD ON KD.KundenID = DS.ID GROUP BY "
         "DS.KNR, DS.Ort",
         40, "1003,1006,1009"},
        {"SELECT KNR, Ort FROM DS WHERE ID < 4 UNION SELECT KNR, Ort FROM DS WHERE ID > 37", 6, "1003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString expected = rowsOf(c.sql);
        RecordsetPtr rs = connection->OpenRecordset(c.sql);
        ASSERT_EQ(rs->RecordCount(), c.count);
        EXPECT_EQ(forward(*rs), expected);
        EXPECT_EQ(backward(*rs), expected);

        rs->SetAbsolutePosition(c.count / 2);
        const QVariant mark = rs->Bookmark();
        const QString knr = rs->Value("KNR").toString();
        rs->MoveFirst();
        rs->SetBookmark(mark);
        EXPECT_EQ(rs->Value("KNR").toString(), knr);
        EXPECT_EQ(rs->AbsolutePosition(), c.count / 2);

        rs->SetFilter("Ort = 'graz' AND KNR < '1010'");
        QStringList filtered;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            filtered << rs->Value("KNR").toString();
        EXPECT_EQ(filtered.join(','), c.filtered);
        rs->SetFilter(QString());

        rs->SetSort("Ort DESC, KNR");
        rs->MoveFirst();
        EXPECT_EQ(rs->Value("Ort").toString(), "Wien");
        EXPECT_EQ(rs->Value("KNR").toString(), "1001");
        rs->MoveLast();
        EXPECT_EQ(rs->Value("Ort").toString(), "Graz");
        rs->SetSort(QString());
        EXPECT_EQ(forward(*rs), expected);

        rs->MoveFirst();
        ASSERT_TRUE(rs->Find("KNR = '1038'"));
        EXPECT_EQ(rs->Value("Ort").toString(), "Linz");
    }
}

// Values are read when a row is visited: a change made after the join was
// opened is seen, rows the join named stay (the columns of a deleted table
// row read Null), and the join itself is never written.
TEST_F(RecordsetJoinTest, AJoinReadsItsRowsWhenVisitedAndIsNotWritten) {
    RecordsetPtr rs = connection->OpenRecordset(
        "SELECT DS.KNR, DS.Name1, KD.KeNr, KD.Fabrikat FROM DS INNER JOIN KD ON KD.KundenID = DS.ID ORDER BY "
        "DS.KNR, KD.KeNr");
    ASSERT_EQ(rs->RecordCount(), 96);
    rs->MoveFirst();
    EXPECT_EQ(rs->Value("Name1").toString(), "Zach");
    connection->Execute("UPDATE DS SET Name1 = 'Neu' WHERE KNR = '1001'");
    connection->Execute("DELETE FROM KD WHERE KundenID = 1 AND KeNr = 2");
    EXPECT_EQ(DbTest::rows(*rs).section(';', 0, 2), "1001|Neu|1|F1;1001|Neu|<null>|<null>;1001|Neu|3|F3");
    EXPECT_EQ(rs->RecordCount(), 96);
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), 95);

    rs->MoveFirst();
    try {
        rs->SetValue("Name1", "X");
        ADD_FAILURE() << "a join was written";
    } catch (const AppError& error) {
        EXPECT_EQ(error.err.Number, DbError::NotUpdatable);
    }
    // The tables stay writable by their own recordsets; the join sees it.
    RecordsetPtr customer = connection->OpenRecordset("SELECT * FROM DS WHERE KNR = '1002'");
    customer->SetValue("Name1", "Geändert");
    customer->Update();
    ASSERT_TRUE(rs->Find("KNR = '1002'"));
    EXPECT_EQ(rs->Value("Name1").toString(), "Geändert");
}

// A result too large to hold in memory is copied into the scratch
// database: it answers as the query, and outlives a rollback of the
// transaction in which it was opened.
TEST_F(RecordsetJoinTest, ALargeResultWithoutKeysIsKeptOutsideTheTransaction) {
    // 96 installations, then 40 copies of each, then 3 copies of all.
    connection->Execute("INSERT INTO KD (KundenID, KeNr, Fabrikat) SELECT a.KundenID, a.KeNr + 10 * b.ID, "
                        "a.Fabrikat FROM KD AS a, DS AS b");
    connection->Execute("INSERT INTO KD (KundenID, KeNr, Fabrikat) SELECT a.KundenID, a.KeNr + 1000 * t.ID, "
                        "a.Fabrikat FROM KD AS a, Tour AS t");
    const QString sql = "SELECT KundenID, KeNr, Fabrikat, KundenID * 2 AS Doppelt FROM KD WHERE KeNr > 100 "
                        "UNION ALL SELECT KundenID, KeNr, Fabrikat, 0 FROM KD WHERE KeNr <= 100";
    const QString expected = rowsOf(sql);
    const int count = int(expected.count(';')) + 1;
    ASSERT_EQ(count, 15744); // more cells than a result keeps in memory
    connection->BeginTrans();
    RecordsetPtr rs = connection->OpenRecordset(sql);
    connection->RollbackTrans();
    EXPECT_EQ(rs->RecordCount(), count);
    EXPECT_EQ(forward(*rs), expected);
    EXPECT_EQ(backward(*rs), expected);

    rs->SetFilter("KeNr = 2402 AND KundenID < 4");
    EXPECT_EQ(forward(*rs), "1|2402|F2|2;2|2402|F4|4;3|2402|F6|6");
    rs->SetFilter(QString());
    rs->SetSort("Doppelt DESC, KeNr DESC");
    rs->MoveFirst();
    EXPECT_EQ(DbTest::rows(*rs).section(';', 0, 1), "39|3403|F5|78;39|3402|F1|78");
    rs->MoveFirst();
    ASSERT_TRUE(rs->Find("KundenID = 17 AND KeNr = 1012"));
    EXPECT_EQ(rs->Value("Fabrikat").toString(), "F6");
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), count);
}

// Which statements (as SQLite text) a join keyset reads again by rowids:
// plain joins in any nesting; not groupings, aggregates, distinct rows,
// compounds, window functions or sub-queries in FROM.
TEST(JoinKeysetTest, TellsWhichJoinsAreTuplesOfTableRows) {
    struct Case {
        const char* sql;
        const char* references; // empty: no join keyset
    };
    const Case cases[] = {
        {"SELECT DS.KNR, KD.KeNr FROM DS INNER JOIN KD ON KD.KundenID = DS.ID WHERE DS.Ort = 'Graz' ORDER BY "
         "1",
         "DS,KD"},
        {"SELECT * FROM \"Kehrtour\" RIGHT JOIN (((\"DS\" LEFT JOIN \"GS\" ON \"DS\".\"Stammgeselle\" = "
         "\"GS\".\"ID\") LEFT JOIN \"ZB\" ON \"DS\".\"ZahlBedRFK\" = \"ZB\".\"ID\") LEFT JOIN \"ZB\" AS "
         "\"ZB_1\" ON \"DS\".\"ZahlBedArtikel\" = \"ZB_1\".\"ID\") ON \"Kehrtour\".\"ID\" = "
         "\"DS\".\"KehrtourID\"",
         "\"Kehrtour\",\"DS\",\"GS\",\"ZB\",\"ZB_1\""},
        {"SELECT a.x, (SELECT Count(*) FROM C WHERE C.a = a.id) AS n FROM A a, B WHERE a.id = B.a LIMIT 10",
         "a,B"},
        {"SELECT A.x FROM A JOIN B USING (id) NATURAL JOIN C", "A,B,C"},
        {"SELECT A.x FROM A", ""},
        {"SELECT DISTINCT A.x FROM A JOIN B ON A.id = B.a", ""},
        {"SELECT A.x, Count(*) FROM A JOIN B ON A.id = B.a GROUP BY A.x", ""},
        {"SELECT Count(*) FROM A JOIN B ON A.id = B.a", ""},
        {"SELECT A.x FROM A JOIN B ON A.id = B.a ORDER BY Max(B.y)", ""},
        {"SELECT A.x FROM A JOIN B ON A.id = B.a UNION SELECT x FROM C", ""},
        {"SELECT A.x, row_number() OVER (ORDER BY A.x) FROM A JOIN B ON A.id = B.a", ""},
        {"SELECT A.x FROM A JOIN (SELECT a FROM B) AS S ON A.id = S.a", ""},
        {"SELECT A.x FROM A JOIN A ON A.id = A.x", ""},
        {"WITH w AS (SELECT 1) SELECT A.x FROM A, w", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const JoinKeyset keyset = JoinKeyset::of(QString::fromUtf8(c.sql));
        EXPECT_EQ(keyset.references().join(','), QString::fromUtf8(c.references));
    }
    const JoinKeyset join = JoinKeyset::of("SELECT * FROM A AS x JOIN B ON x.id = B.a ORDER BY 2;");
    EXPECT_EQ(join.keysetSql(), "SELECT *, x.rowid, B.rowid FROM A AS x JOIN B ON x.id = B.a ORDER BY 2");
    EXPECT_EQ(
        join.rowsSql(2, 11, 10),
        "WITH ruvol_keys(ruvol_slot, ruvol_key0, ruvol_key1) AS (VALUES (0, ?11, ?12), (1, ?13, ?14)) "
        "SELECT ruvol_keys.ruvol_slot, x.*, B.* FROM ruvol_keys LEFT JOIN A AS x ON x.rowid = "
        "ruvol_keys.ruvol_key0 LEFT JOIN B ON B.rowid = ruvol_keys.ruvol_key1 WHERE ruvol_keys.ruvol_slot "
        "< ?10");
}

// A large join's sort carries only the rowids where neither its conditions
// nor its order can name a select item of its own.
TEST(JoinKeysetTest, ReadsTheRowidsAloneWhereNoItemCanOrderOrSelect) {
    struct Case {
        const char* sql;
        const char* keysOnly; // empty: the keys come with the columns
    };
    const Case cases[] = {
        {"SELECT DS.KNR, KD.* FROM DS JOIN KD ON KD.KundenID = DS.ID WHERE DS.Ort = 'Graz' ORDER BY DS.Name1 "
         "DESC, KD.KeNr;",
         "SELECT DS.rowid, KD.rowid FROM DS JOIN KD ON KD.KundenID = DS.ID WHERE DS.Ort = 'Graz' ORDER BY "
         "DS.Name1 DESC, KD.KeNr"},
        {"SELECT * FROM A AS x LEFT JOIN \"B\" ON x.id = \"B\".a ORDER BY \"B\".\"y\" ASC",
         "SELECT x.rowid, \"B\".rowid FROM A AS x LEFT JOIN \"B\" ON x.id = \"B\".a ORDER BY \"B\".\"y\" ASC"},
        {"SELECT x.a FROM A AS x JOIN B ON x.id = B.a", "SELECT x.rowid, B.rowid FROM A AS x JOIN B ON x.id = B.a"},
        {"SELECT DS.KNR AS Nr, KD.KeNr FROM DS JOIN KD ON KD.KundenID = DS.ID WHERE Nr > '1'", ""},
        {"SELECT DS.KNR, KD.KeNr + 1 FROM DS JOIN KD ON KD.KundenID = DS.ID", ""},
        {"SELECT DS.KNR, KD.KeNr FROM DS JOIN KD ON KD.KundenID = DS.ID ORDER BY 2", ""},
        {"SELECT DS.KNR, KD.KeNr FROM DS JOIN KD ON KD.KundenID = DS.ID ORDER BY KNR", ""},
        {"SELECT DS.KNR, KD.KeNr FROM DS JOIN KD ON KD.KundenID = DS.ID ORDER BY Upper(DS.KNR)", ""},
        {"SELECT DS.KNR, KD.KeNr FROM DS JOIN KD ON KD.KundenID = DS.ID ORDER BY Z.KNR", ""},
        {"SELECT DS.KNR, KD.KeNr FROM DS JOIN KD ON KD.KundenID = DS.ID ORDER BY DS.KNR LIMIT 5", ""},
        {"SELECT DS.KNR, KD.KeNr FROM DS JOIN KD ON KD.KundenID = DS.ID ORDER BY DS.KNR COLLATE JETNOCASE DESC",
         "SELECT DS.rowid, KD.rowid FROM DS JOIN KD ON KD.KundenID = DS.ID ORDER BY DS.KNR COLLATE JETNOCASE "
         "DESC"},
        {"SELECT DS.KNR, KD.KeNr FROM DS JOIN KD ON KD.KundenID = DS.ID ORDER BY DS.KNR || KD.KeNr", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(JoinKeyset::of(QString::fromUtf8(c.sql)).keysOnlySql(), QString::fromUtf8(c.keysOnly));
    }
}

} // namespace
