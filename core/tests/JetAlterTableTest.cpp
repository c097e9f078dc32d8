// The Jet DDL that SQLite cannot run as it stands: changes of existing
// tables, keys and per-table index names, through the table rebuild.
#include "core/db/JetAlterTable.h"

#include "core/db/JetFunctions.h"
#include "core/db/TableDefinition.h"
#include "core/util/AppError.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// SQLite hands over byte lengths and not terminated strings, so both lengths must be used. The
// sign of the result gives the order, and 0 makes "Anna" and "ANNA" equal.
int compareNoCase(void*, int n1, const void* s1, int n2, const void* s2) {
    const QString a = QString::fromUtf8(static_cast<const char*>(s1), n1);
    const QString b = QString::fromUtf8(static_cast<const char*>(s2), n2);
    return a.compare(b, Qt::CaseInsensitive);
}

// Each case gets its own empty database in memory. Tables are set up in plain SQLite through
// sql(), changed through jet(), and then read back from the schema or by query.
class JetAlterTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        // Collations belong to the connection, so this one must be registered before any statement
        // uses a column declared with it.
        sqlite3_create_collation(db, "JETNOCASE", SQLITE_UTF8, nullptr, compareNoCase);
        // The column rules of rebuilt tables call the Jet functions.
        JetFunctions::registerAll(db);
        // SQLite leaves foreign keys unchecked on a connection unless told otherwise; without this
        // the inserts that must be refused would go through.
        sql("PRAGMA foreign_keys = ON");
    }
    void TearDown() override { sqlite3_close(db); }

    // A failure ends only this helper and not the calling case, which goes on with its next
    // statement.
    void sql(const char* text) {
        char* message = nullptr;
        ASSERT_EQ(sqlite3_exec(db, text, nullptr, nullptr, &message), SQLITE_OK) << message << "\n" << text;
    }
    // A new object for each statement, so nothing but the database itself carries over from one to
    // the next.
    void jet(const QString& text) { JetAlterTable(db).execute(text); }
    // The error number of a Jet statement that must fail.
    qint32 failing(const QString& text) {
        // Returns 0 when the statement succeeds, which makes a comparison with an error constant
        // fail. Exceptions other than AppError pass through and fail the case.
        try {
            jet(text);
        } catch (const AppError& e) {
            return e.err.Number;
        }
        return 0;
    }
    // Gives the first column of the first row as text, so numbers are compared as strings such as
    // "4". No row and NULL both give an empty string.
    QString scalar(const char* query) {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, query, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        QString value;
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        // A statement left open would keep sqlite3_close from closing the database.
        sqlite3_finalize(stmt);
        return value;
    }
    // The column must be spelled as declared, since the comparison is case-sensitive; a column
    // that is not found gives an empty type.
    QString declaredType(const QString& table, const QString& column) {
        const QByteArray q = QStringLiteral("SELECT type FROM pragma_table_info('%1') WHERE name = '%2'")
                                 .arg(table, column)
                                 .toUtf8();
        return scalar(q.constData());
    }
    // The result is a snapshot: later statements do not change it, so it has to be read again
    // after each change.
    TableDefinition definition(const QString& table) {
        TableDefinition d;
        EXPECT_TRUE(TableDefinition::read(db, table, d));
        return d;
    }

    sqlite3* db = nullptr;
};

TEST_F(JetAlterTableTest, SeveralColumnsAreAddedAllOrNone) {
    sql("CREATE TABLE FS (\"ID\" INTEGER, \"Name\" VARCHAR(20) COLLATE JETNOCASE); INSERT INTO FS VALUES (1, "
        "'x')");
    jet("ALTER TABLE FS ADD COLUMN eMailAdresse TEXT(50), wwwAdresse TEXT(50), KennNummer TEXT(20);");
    EXPECT_EQ(definition("FS").columnNames(),
              (QStringList{"ID", "Name", "eMailAdresse", "wwwAdresse", "KennNummer"}));
    EXPECT_EQ(declaredType("FS", "KennNummer"), "VARCHAR(20)");

    // The clash is in the middle of the list, so Neu1 before it must not stay behind: the table
    // keeps its 2 + 3 = 5 columns.
    EXPECT_EQ(failing("ALTER TABLE FS ADD COLUMN Neu1 LOGICAL, wwwAdresse TEXT(50), Neu2 DOUBLE;"),
              JetAlterTable::ColumnExists);
    EXPECT_EQ(definition("FS").columnNames().size(), 5);
    // Here the name clashes within the statement itself and not with the table.
    EXPECT_EQ(failing("ALTER TABLE FS ADD COLUMN Neu1 LOGICAL, Neu1 DOUBLE;"), JetAlterTable::ColumnExists);
    EXPECT_EQ(failing("ALTER TABLE Fehlt ADD COLUMN Neu1 LOGICAL;"), JetAlterTable::TableMissing);
    EXPECT_EQ(scalar("SELECT Name FROM FS WHERE ID = 1"), "x");
}

TEST_F(JetAlterTableTest, CounterAddedToFilledTableNumbersRowsAndTakesOverTheKey) {
    sql("CREATE TABLE \"KehrtourDatum\" (\"ID_Kehrtour\" INTEGER, \"Monat\" SMALLINT, \"Datum\" DATETIME, "
        "CONSTRAINT \"PrimaryKey\" PRIMARY KEY (\"ID_Kehrtour\", \"Monat\", \"Datum\"));"
        "CREATE INDEX \"KehrtourDatum$KehrtourDatumMonat\" ON \"KehrtourDatum\" (\"Monat\");"
        "INSERT INTO KehrtourDatum VALUES (7, 3, '2026-03-02'), (7, 1, '2026-01-05'), (8, 1, '2026-01-06');");
    // SQLite allows AUTOINCREMENT only on an INTEGER PRIMARY KEY and cannot add such a column to
    // an existing table, so this needs a rebuild in which the counter takes the place of the
    // three-column key.
    jet("ALTER TABLE KehrtourDatum ADD COLUMN ID AUTOINCREMENT;");
    // Rows are numbered in the order they were inserted: (7, 3), (7, 1), (8, 1) become 1, 2, 3. In
    // key order month 1 would have come first.
    EXPECT_EQ(
        scalar("SELECT group_concat(ID || ':' || Monat, ' ') FROM (SELECT * FROM KehrtourDatum ORDER BY ID)"),
        "1:3 2:1 3:1");
    // The old key still guards its columns, under its name, until it is dropped.
    EXPECT_NE(
        sqlite3_exec(db, "INSERT INTO KehrtourDatum (ID_Kehrtour, Monat, Datum) VALUES (7, 3, '2026-03-02')",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);

    for (int run = 0; run < 2; ++run) { // the list drops and adds the key again at every run
        // The first round removes the old three-column key and the second removes the one just
        // added on ID; both must end in the same state. The table name is spelled differently from
        // its declaration, so case must not matter.
        jet("ALTER TABLE Kehrtourdatum DROP CONSTRAINT PrimaryKey;");
        jet("ALTER TABLE Kehrtourdatum ADD CONSTRAINT  PrimaryKey PRIMARY KEY (ID);");
    }
    EXPECT_EQ(definition("KehrtourDatum").primaryKeyColumns(), QStringList{"ID"});
    EXPECT_EQ(failing("ALTER TABLE KehrtourDatum ADD COLUMN ID AUTOINCREMENT;"), JetAlterTable::ColumnExists);
    // The same values were refused above; with the old key gone they are accepted and get the next
    // number, 4.
    sql("INSERT INTO KehrtourDatum (ID_Kehrtour, Monat, Datum) VALUES (7, 3, '2026-03-02')");
    EXPECT_EQ(scalar("SELECT MAX(ID) FROM KehrtourDatum"), "4");
    // The index is found by its per-table name, without the "KehrtourDatum$" prefix it has in
    // SQLite.
    EXPECT_GE(definition("KehrtourDatum").indexOf("KehrtourDatumMonat"), 0);
}

TEST_F(JetAlterTableTest, AlteredColumnKeepsDataIndexesAndReferences) {
    sql("CREATE TABLE DS (\"ID\" INTEGER CONSTRAINT \"PrimaryKey\" PRIMARY KEY AUTOINCREMENT, "
        "\"Vorname\" VARCHAR(30) COLLATE JETNOCASE, \"TE\" REAL);"
        "CREATE INDEX \"DS$Vorname\" ON \"DS\" (\"Vorname\" ASC);"
        "CREATE TABLE Befunde (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, "
        "\"IDDS\" INTEGER CONSTRAINT \"PK_Befunde_DS\" REFERENCES \"DS\" (\"ID\"));"
        "INSERT INTO DS (Vorname, TE) VALUES ('Anna', 1.5), ('Bert', 2);"
        "INSERT INTO Befunde (IDDS) VALUES (2);");
    jet("ALTER TABLE DS ALTER COLUMN Vorname TEXT(50);");
    jet("ALTER TABLE DS ALTER COLUMN TE DOUBLE;");
    EXPECT_EQ(declaredType("DS", "Vorname"), "VARCHAR(50)");
    EXPECT_EQ(declaredType("DS", "TE"), "DOUBLE");
    // The values must survive two rebuilds; the 2 inserted into a floating-point column comes back
    // as 2.0.
    EXPECT_EQ(scalar("SELECT group_concat(ID || Vorname || TE, ' ') FROM DS"), "1Anna1.5 2Bert2.0");
    EXPECT_GE(definition("DS").indexOf("Vorname"), 0);
    EXPECT_EQ(definition("DS").counterColumn()->constraintName, "PrimaryKey");
    // The reference in Befunde must still lead to the rebuilt DS, which has no row 99.
    EXPECT_NE(sqlite3_exec(db, "INSERT INTO Befunde (IDDS) VALUES (99)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The row that pointed to Bert is still there, so replacing its parent table did not delete
    // it, and the refused row was not stored.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Befunde"), "1");
    // Changing a column to the type it has is no change at all.
    const QString before = scalar("SELECT sql FROM sqlite_master WHERE name = 'DS'");
    // Compared by the stored CREATE statement, which has to stay the same to the letter.
    jet("ALTER TABLE DS ALTER COLUMN TE DOUBLE;");
    EXPECT_EQ(scalar("SELECT sql FROM sqlite_master WHERE name = 'DS'"), before);
    EXPECT_EQ(failing("ALTER TABLE DS ALTER COLUMN Fehlt DOUBLE;"), JetAlterTable::ColumnMissing);
}

TEST_F(JetAlterTableTest, DroppedColumnTakesItsIndexesAlong) {
    sql("CREATE TABLE TermineSoll (\"DLSollID\" INTEGER, \"KundenID\" INTEGER, \"Monat\" SMALLINT, "
        "CONSTRAINT \"PrimaryKey\" PRIMARY KEY (\"KundenID\", \"DLSollID\", \"Monat\"));"
        "CREATE INDEX \"TermineSoll$KundenID\" ON \"TermineSoll\" (\"KundenID\");"
        "CREATE INDEX \"TermineSoll$Paar\" ON \"TermineSoll\" (\"DLSollID\", \"KundenID\");"
        "CREATE INDEX \"TermineSoll$Monat\" ON \"TermineSoll\" (\"Monat\");"
        "INSERT INTO TermineSoll VALUES (1, 5, 3), (2, 5, 4);");
    // A column of the primary key cannot be dropped, while plain indexes on it do not stand in the
    // way, as the drop below shows.
    EXPECT_EQ(failing("ALTER TABLE TermineSoll DROP Column KundenID;"), JetAlterTable::ColumnInUse);
    jet("ALTER TABLE TermineSoll DROP CONSTRAINT PrimaryKey;");
    // Takes along the index on KundenID and also "Paar", which uses the column only as its second
    // part. Of three indexes only "Monat" is left.
    jet("ALTER TABLE TermineSoll DROP Column KundenID;");
    const TableDefinition d = definition("TermineSoll");
    EXPECT_EQ(d.columnNames(), (QStringList{"DLSollID", "Monat"}));
    EXPECT_EQ(d.indexes.size(), 1);
    EXPECT_EQ(d.indexes[0].jetName, "Monat");
    EXPECT_EQ(scalar("SELECT group_concat(DLSollID || '/' || Monat, ' ') FROM TermineSoll"), "1/3 2/4");
    EXPECT_EQ(failing("ALTER TABLE TermineSoll DROP Column KundenID;"), JetAlterTable::ColumnMissing);
    jet("ALTER TABLE TermineSoll ADD CONSTRAINT PrimaryKey PRIMARY KEY (DLSollID, Monat);");
    // d was read before the key was added and so still shows none; only the fresh read below sees
    // it.
    EXPECT_EQ(d.primaryKeyColumns(), QStringList());
    EXPECT_EQ(definition("TermineSoll").primaryKeyColumns(), (QStringList{"DLSollID", "Monat"}));
}

TEST_F(JetAlterTableTest, KeysAreAddedByNameOnce) {
    sql("CREATE TABLE EKK_KUNDEN (\"ID\" INTEGER, \"Name\" VARCHAR(30) COLLATE JETNOCASE);"
        "CREATE INDEX \"EKK_KUNDEN$Name\" ON \"EKK_KUNDEN\" (\"Name\");"
        "INSERT INTO EKK_KUNDEN VALUES (4, 'a'), (9, 'b');"
        "CREATE TABLE BarzahlerStapel (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, \"KundenID\" INTEGER);"
        "INSERT INTO BarzahlerStapel (KundenID) VALUES (1), (2);");
    jet("ALTER TABLE EKK_KUNDEN ADD CONSTRAINT PrimaryKey PRIMARY KEY (ID);");
    EXPECT_EQ(definition("EKK_KUNDEN").primaryKeyColumns(), QStringList{"ID"});
    EXPECT_EQ(scalar("SELECT group_concat(ID || Name) FROM (SELECT * FROM EKK_KUNDEN ORDER BY ID)"), "4a,9b");
    // The table has both this name and a primary key already; the name clash is the one reported.
    EXPECT_EQ(failing("ALTER TABLE EKK_KUNDEN ADD CONSTRAINT PrimaryKey PRIMARY KEY (ID);"),
              JetAlterTable::IndexExists);
    // Constraints and indexes share their names within a table, so "Name" clashes with the index
    // EKK_KUNDEN$Name.
    EXPECT_EQ(failing("ALTER TABLE EKK_KUNDEN ADD CONSTRAINT Name UNIQUE (Name);"),
              JetAlterTable::IndexExists);
    // The name is free this time, so the second primary key is what gets refused.
    EXPECT_EQ(failing("ALTER TABLE EKK_KUNDEN ADD CONSTRAINT Zweiter PRIMARY KEY (Name);"),
              JetAlterTable::PrimaryKeyExists);
    jet("ALTER TABLE EKK_KUNDEN DROP CONSTRAINT Name;"); // an index goes by its per-table name
    EXPECT_EQ(definition("EKK_KUNDEN").indexes.size(), 0);
    EXPECT_EQ(failing("ALTER TABLE EKK_KUNDEN DROP CONSTRAINT Name;"), JetAlterTable::ConstraintMissing);

    // On a counter the statement names the key the counter is already.
    sql("DELETE FROM BarzahlerStapel WHERE ID = 2");
    jet("ALTER TABLE BarzahlerStapel ADD CONSTRAINT PrimaryKey PRIMARY KEY (ID);");
    EXPECT_EQ(definition("BarzahlerStapel").counterColumn()->constraintName, "PrimaryKey");
    sql("INSERT INTO BarzahlerStapel (KundenID) VALUES (3)");
    // Row 2 was deleted and the highest ID left is 1. A counter started anew from the rows would
    // give 2; keeping the highest value ever used gives 3.
    EXPECT_EQ(scalar("SELECT MAX(ID) FROM BarzahlerStapel"), "3"); // the counter keeps its highest value
}

TEST_F(JetAlterTableTest, ReferencesAreKeptThroughRebuildsAndCanBeDropped) {
    sql("CREATE TABLE Behoerde (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Name\" VARCHAR(40) COLLATE "
        "JETNOCASE);"
        "INSERT INTO Behoerde (Name) VALUES ('[Keine]');"
        "CREATE TABLE DS (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Alt\" VARCHAR(10) COLLATE JETNOCASE);"
        "INSERT INTO DS (Alt) VALUES ('a'), ('b');");
    // The two existing rows get NULL in the new column, which satisfies the reference until a
    // value is set.
    jet("ALTER TABLE DS ADD COLUMN BehoerdeID LONG CONSTRAINT PK_Behoerde_DS REFERENCES Behoerde(ID);");
    sql("UPDATE DS SET BehoerdeID = 1");
    jet("ALTER TABLE DS DROP COLUMN Alt;");
    // Dropping Alt must not lose the reference: Behoerde has only row 1, so 5 is still refused.
    EXPECT_NE(sqlite3_exec(db, "UPDATE DS SET BehoerdeID = 5", nullptr, nullptr, nullptr), SQLITE_OK);
    // A column that holds a reference cannot be dropped; the constraint has to go first, as it
    // does further down.
    EXPECT_EQ(failing("ALTER TABLE DS DROP COLUMN BehoerdeID;"), JetAlterTable::ColumnInUse);

    // A rebuild that would leave rows without their parent changes nothing.
    sql("PRAGMA foreign_keys = OFF; UPDATE DS SET BehoerdeID = 5 WHERE ID = 2; PRAGMA foreign_keys = ON;");
    // Row 2 now points to a parent that does not exist, which was possible only with the checks
    // switched off. Any error number will do; the column list below shows that Nr was not added.
    EXPECT_NE(failing("ALTER TABLE DS ADD COLUMN Nr AUTOINCREMENT;"), 0);
    EXPECT_EQ(definition("DS").columnNames(), (QStringList{"ID", "BehoerdeID"}));

    jet("ALTER TABLE DS DROP CONSTRAINT PK_Behoerde_DS;");
    // No parent has the ID 6, so this succeeds only because the constraint is gone.
    sql("UPDATE DS SET BehoerdeID = 6");
    EXPECT_EQ(failing("ALTER TABLE DS DROP CONSTRAINT PK_Behoerde_DS;"), JetAlterTable::ConstraintMissing);
}

TEST_F(JetAlterTableTest, NoRebuildInsideATransaction) {
    // The table is created before BEGIN, so the ROLLBACK below does not remove it.
    sql("CREATE TABLE T (\"A\" INTEGER, \"B\" REAL); BEGIN;");
    EXPECT_NE(failing("ALTER TABLE T ALTER COLUMN B DOUBLE;"), 0);
    // ROLLBACK fails when no transaction is open, so this also shows that the refused statement
    // left the caller's transaction alone.
    sql("ROLLBACK");
    EXPECT_EQ(declaredType("T", "B"), "REAL");
}

} // namespace
