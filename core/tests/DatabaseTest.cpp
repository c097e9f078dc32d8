/*
 * Exercises the database layer on real SQLite files: how a company's file is found and opened, how
 * errors reach the caller and the user, who may write while a transaction is open, and how Jet DDL
 * and types are carried over to SQLite. Several clsDatabase objects on one file share its state
 * inside the process, which is why one object's open transaction shows in what the others may do.
 * Tests usually create a company file first, then open it through clsDatabase, and read results
 * back as text with DbTest::query, where '|' parts fields and ';' parts rows. Settings, scripted
 * messages and the ALTER TABLE handler are shared too, so tests reset what they replace or count.
 */
#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/db/BoundStatement.h"
#include "core/db/ColumnCatalogue.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/JetAlterTable.h"
#include "core/db/JetDdl.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "core/tests/DbTestSupport.h"
#include "core/util/AppError.h"
#include "core/util/InstanceList.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sqlite3.h>

namespace {

const QString kOptions = QStringLiteral("Options\\TextBox_Values");

class DatabaseTest : public RuvolTest {
protected:
    // The number is padded to two digits, so company 5 gives Rv710005.db. Setting names such as
    // DBDatenquelle05 carry the same two digits.
    QString companyFile(int number) {
        return Globales::AppFile(QStringLiteral("Rv7100%1.db").arg(number, 2, 10, QLatin1Char('0')));
    }
    // Leaves a file with one row, Rechnung with the value 100, which the later expectations count
    // from. The connection used for filling it closes at the end of the helper, so a test starts
    // with no instance open. A failed ASSERT here leaves only this helper; the calling test runs
    // on.
    void createCompany(int number) {
        ASSERT_TRUE(clsDatabase::CreateDatabaseFile(companyFile(number)));
        clsDatabase db(companyFile(number));
        DbTest::run(db.GetConnection(), {"CREATE TABLE Zaehler (ID AUTOINCREMENT CONSTRAINT PK PRIMARY KEY, "
                                         "Name TEXT(20), Wert LONG)",
                                         "INSERT INTO Zaehler (Name, Wert) VALUES ('Rechnung', 100)"});
    }
};

TEST_F(DatabaseTest, OpensTheFileOfTheCompanyNumberLastStoredAndStoresItsPath) {
    createCompany(5);
    Registry::setValue(kOptions, "Firmennummer", "5");
    // Set to a different company on purpose: the 5 expected below can then only come from the
    // stored setting, not from a value left in memory.
    Globales::AktuelleFirmennummer = 1;
    clsDatabase db;
    ASSERT_TRUE(db.IsOpen());
    EXPECT_EQ(Globales::AktuelleFirmennummer, 5);
    EXPECT_EQ(QFileInfo(db.FileName()).fileName(), "Rv710005.db");
    // The setting holds the path with the platform's own separators, so it is brought to forward
    // slashes before it is compared with Qt's canonical path.
    EXPECT_EQ(QDir::fromNativeSeparators(Registry::value(kOptions, "DBDatenquelle05")),
              QFileInfo(companyFile(5)).canonicalFilePath());
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
    EXPECT_TRUE(InstanceList::entries().contains("clsDatabase 1"));
}

TEST_F(DatabaseTest, DataSourceSettingNamesAnotherFile) {
    const QString elsewhere = env.file("daten/firma.db");
    QDir().mkpath(env.file("daten"));
    ASSERT_TRUE(clsDatabase::CreateDatabaseFile(elsewhere));
    Registry::setValue(kOptions, "DBDatenquelle01", elsewhere);
    // The lookup returns the setting as it was stored, while FileName() of the opened object
    // returns the canonical path. The two can differ as text when the folder is reached through a
    // link.
    EXPECT_EQ(clsDatabase::CompanyDatabasePath(1), elsewhere);
    clsDatabase db;
    ASSERT_TRUE(db.IsOpen());
    EXPECT_EQ(db.FileName(), QFileInfo(elsewhere).canonicalFilePath());
}

TEST_F(DatabaseTest, MissingOrEmptyPathIsReportedAndEveryLaterStatementFails) {
    // Two ways to have no usable file: a path where nothing exists, and an empty setting. In both
    // cases the constructor does not throw; it shows one message and leaves an object that is not
    // open. The messages are cleared on every pass and counted before the next statement runs, so
    // only the constructor's own message is counted.
    for (const QString& stored : {env.file("fehlt.db"), QString()}) {
        interaction().clear();
        Registry::setValue(kOptions, "DBDatenquelle01", stored);
        clsDatabase db;
        EXPECT_FALSE(db.IsOpen());
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        // Starts at 0 so that a non-zero value proves the call wrote an error number. ADORecordset
        // and BeginTrans report failure through their results, whereas Structure has no such
        // channel and throws.
        long error = 0;
        EXPECT_EQ(db.ADORecordset("SELECT 1", &error), nullptr);
        EXPECT_NE(error, 0);
        EXPECT_FALSE(db.BeginTrans());
        EXPECT_THROW(db.Structure(), AppError);
    }
}

TEST_F(DatabaseTest, InvalidStatementReturnsNothingAndAnErrorNumberAndIsShown) {
    createCompany(1);
    clsDatabase db;
    // The user reads what went wrong in German first, the engine's English after it.
    const struct {
        // An unknown verb, an unknown table, an unknown column, an unclosed string and two
        // statements in one call must all fail the same way: null result, error number, one
        // message.
        const char* sql;
        const char* explained; // empty: the message is the layer's own
    } cases[] = {
        {"SELEC * FROM Zaehler", ""},
        {"SELECT * FROM Unbekannt",
         "Die Tabelle 'Unbekannt' gibt es in der Datenbank nicht. (no such table: Unbekannt)"},
        {"SELECT Fehlt FROM Zaehler",
         "Das Feld 'Fehlt' gibt es in der Datenbank nicht. (no such column: Fehlt)"},
        {"SELECT 'offen FROM Zaehler", ""},
        {"SELECT 1; SELECT 2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        interaction().clear();
        // Declared anew for each case, so a number left by the previous statement cannot pass for
        // this one's.
        long error = 0;
        EXPECT_EQ(db.ADORecordset(QString::fromUtf8(c.sql), &error), nullptr);
        EXPECT_NE(error, 0);
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        // Tests the first character: an empty text means that the case checks only that a message
        // appeared, not its wording.
        if (*c.explained) {
            EXPECT_TRUE(interaction().messageTexts().first().contains(QString::fromUtf8(c.explained)))
                << interaction().messageTexts().first().toStdString();
        }
    }
    // A file that is no database says so and names the file, without the
    // engine's English words and without the statement.
    interaction().clear();
    QFile garbage(env.file("kaputt.db"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The file exists and is not empty, yet its first bytes are not the header SQLite looks for.
    // That makes it a different case from a missing file.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    clsDatabase broken(env.file("kaputt.db"));
    long brokenError = 0;
    broken.ADORecordset("SELECT * FROM Zaehler", &brokenError);
    // The texts are joined because the check does not depend on whether opening the file or
    // running the statement raised the message.
    const QString said = interaction().messageTexts().join(u'|');
    EXPECT_TRUE(said.contains(QStringLiteral("Die Datei ist keine Datenbank.\r\nDatenbank: ") +
                              QDir::toNativeSeparators(env.file("kaputt.db"))))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("file is not a database"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Zaehler"))) << said.toStdString();

    // Starts at -1 so that the 0 expected afterwards must have been written by the call. An action
    // statement that succeeds returns a non-null recordset too, so null stands for failure alone;
    // affected is 1 because the table holds one row.
    long error = -1, affected = 0;
    EXPECT_NE(db.ADORecordset("UPDATE Zaehler SET Wert = Wert + 1", &error, &affected), nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(affected, 1);
}

TEST_F(DatabaseTest, ATransactionBelongsToTheObjectThatBeganIt) {
    createCompany(1);
    // Both objects open the same company file in one process. They read the same data, but the
    // transaction is owned by the object that began it, and TransactionInProgress() answers for
    // that object only.
    clsDatabase billing;
    clsDatabase other;
    ASSERT_TRUE(billing.BeginTrans());
    EXPECT_TRUE(billing.TransactionInProgress());
    EXPECT_FALSE(other.TransactionInProgress());
    DbTest::run(billing.GetConnection(), {"UPDATE Zaehler SET Wert = 101 WHERE Name = 'Rechnung'"});
    // Others read what the run wrote and has not committed yet.
    EXPECT_EQ(DbTest::query(other.GetConnection(), "SELECT Wert FROM Zaehler"), "101");

    // Every way another object could write is refused at once, with a message.
    const QString refusal = QString::fromUtf8(
        "Die Datenbank wird gerade von einem anderen Vorgang dieses Arbeitsplatzes geändert. "
        "Bitte nach dessen Ende erneut versuchen.");
    // Seven routes to a write: direct execution, a statement made of several steps, a bound
    // statement, beginning a transaction, and the three recordset changes. A new way of writing
    // needs an entry here, since each route has to make the ownership check itself or pass through
    // one that does.
    const struct {
        const char* what;
        std::function<void(Connection&)> write;
    } writes[] = {
        {"statement",
         [](Connection& c) { c.Execute("INSERT INTO Zaehler (Name, Wert) VALUES ('fremd', 1)"); }},
        {"statement of several steps", [](Connection& c) { c.Execute("SELECT * INTO Kopie FROM Zaehler"); }},
        {"bound statement", [](Connection& c) { BoundStatement(c, "UPDATE Zaehler SET Wert = ?").execute(7); }},
        {"BeginTrans", [](Connection& c) { c.BeginTrans(); }},
        {"recordset Update",
         [](Connection& c) {
             // Opening the recordset is a read and goes through; the refusal is expected from the
             // change made through it.
             RecordsetPtr rs = c.OpenRecordset("SELECT * FROM Zaehler");
             rs->SetValue("Wert", 7);
             rs->Update();
         }},
        {"recordset AddNew",
         [](Connection& c) {
             RecordsetPtr rs = c.OpenRecordset("SELECT * FROM Zaehler");
             rs->AddNew();
             rs->SetValue("Name", "fremd");
             rs->Update();
         }},
        {"recordset Delete",
         [](Connection& c) {
             RecordsetPtr rs = c.OpenRecordset("SELECT * FROM Zaehler");
             rs->Delete();
         }},
    };
    // Each write has to end in the catch block with the same number and text. The check after it
    // makes sure that a refused attempt has not left the other object with a transaction of its
    // own.
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        try {
            w.write(other.GetConnection());
            ADD_FAILURE() << "not refused";
        } catch (const AppError& error) {
            EXPECT_EQ(error.err.Number, DbError::LockedByOtherOperation);
            EXPECT_EQ(error.err.Description, refusal);
        }
        EXPECT_FALSE(other.TransactionInProgress());
    }
    // At this level the refusal comes back as false plus a message instead of an exception. The
    // message count of 1 also shows that the seven exceptions above were not shown to the user
    // along the way.
    EXPECT_FALSE(other.BeginTrans());
    EXPECT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().value(0).contains(refusal));

    // The run's own nested level is a savepoint of its own.
    ASSERT_TRUE(billing.BeginTrans());
    DbTest::run(billing.GetConnection(), {"INSERT INTO Zaehler (Name, Wert) VALUES ('verworfen', 1)"});
    // Undoes only the inner level: the row 'verworfen' goes, while the outer level with Wert 101
    // stays open. The second rollback ends the outer one and brings the value back to 100.
    ASSERT_TRUE(billing.RollbackTrans());
    EXPECT_TRUE(billing.TransactionInProgress());
    ASSERT_TRUE(billing.RollbackTrans());
    EXPECT_EQ(DbTest::query(other.GetConnection(), "SELECT Name, Wert FROM Zaehler ORDER BY ID"),
              "Rechnung|100");

    // Once the run has ended, the other object writes as before, and a later
    // rollback of the first one cannot take that back.
    DbTest::run(other.GetConnection(), {"INSERT INTO Zaehler (Name, Wert) VALUES ('Journal', 7)"});
    ASSERT_TRUE(billing.BeginTrans());
    DbTest::run(billing.GetConnection(), {"DELETE FROM Zaehler"});
    ASSERT_TRUE(billing.RollbackTrans());
    EXPECT_EQ(DbTest::query(other.GetConnection(), "SELECT Name, Wert FROM Zaehler ORDER BY ID"),
              "Rechnung|100;Journal|7");
}

// A write outside every transaction costs what the engine's own autocommit
// costs: nothing is begun or committed around it, whichever way it is
// written; inside a transaction it joins that one.
TEST_F(DatabaseTest, ASingleWriteRunsAsTheEngineAutocommitsIt) {
    createCompany(1);
    clsDatabase db(companyFile(1));
    Connection& connection = db.GetConnection();
    // Three writers, each expected to send exactly one statement to the engine, both on its own
    // and inside a transaction.
    const struct {
        const char* writer;
        std::function<void()> write;
    } writers[] = {
        {"a bound statement",
         [&] {
             BoundStatement add(connection, QStringLiteral("UPDATE Zaehler SET Wert = Wert + ? WHERE Name = ?"));
             add.execute(1, QStringLiteral("Rechnung"));
         }},
        {"a statement run once",
         [&] { connection.Execute(QStringLiteral("UPDATE Zaehler SET Wert = Wert + 1 WHERE Name = 'Rechnung'")); }},
        {"a recordset's new row",
         [&] {
             RecordsetPtr rows = connection.OpenRecordset(QStringLiteral("SELECT * FROM Zaehler WHERE ID = 0"));
             rows->AddNew();
             rows->SetValue(QStringLiteral("Name"), QStringLiteral("Mahnung"));
             rows->Update();
         }},
    };
    QStringList written;
    // The trace sees the writes only if this is the handle that db works on, so it relies on
    // DatabaseFile::open returning the file already open for this path. db keeps that file open
    // for as long as the handle is used here.
    sqlite3* handle = DatabaseFile::open(companyFile(1))->handle();
    // Every statement but the reads (of rows, of the schema).
    const auto traced = [](unsigned, void* list, void*, void* text) {
        // The callback captures nothing, as a C function pointer requires, and gets the list
        // through the context argument. For this kind of trace the last argument is the
        // statement's text.
        const QString sql = QString::fromUtf8(static_cast<const char*>(text)).trimmed();
        const QString verb = sql.section(QLatin1Char(' '), 0, 0).toUpper();
        // SQLite reports a trigger's inner statements as text beginning with "--"; these are not
        // statements the layer sent. Of the others only the first two words are kept, for example
        // "UPDATE Zaehler", which is enough to recognise a BEGIN.
        if (verb != QLatin1String("SELECT") && verb != QLatin1String("PRAGMA") && verb != QLatin1String("--"))
            static_cast<QStringList*>(list)->append(sql.section(QLatin1Char(' '), 0, 1));
        return 0;
    };
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, traced, &written);
    for (const bool inTransaction : {false, true})
        for (const auto& w : writers) {
            SCOPED_TRACE(std::string(w.writer) + (inTransaction ? " in a transaction" : ""));
            if (inTransaction)
                ASSERT_TRUE(db.BeginTrans());
            // Cleared after BeginTrans, so the statement that opens the surrounding transaction is
            // not counted as part of the write.
            written.clear();
            w.write();
            EXPECT_EQ(written.size(), 1) << written.join(QStringLiteral(" | ")).toStdString();
            EXPECT_FALSE(written.join(QLatin1Char(' ')).contains(QLatin1String("BEGIN")));
            if (inTransaction)
                ASSERT_TRUE(db.CommitTrans());
        }
    // Ends the trace while the list it fills still exists, and before the queries below.
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    // Two passes with two updating writers each raise the value from 100 to 104, and the recordset
    // writer adds one row per pass, hence two.
    EXPECT_EQ(DbTest::query(connection, "SELECT Wert FROM Zaehler WHERE Name = 'Rechnung'"), "104");
    EXPECT_EQ(DbTest::query(connection, "SELECT Count(*) FROM Zaehler WHERE Name = 'Mahnung'"), "2");
}

TEST_F(DatabaseTest, DBVersionReadsTheTableDefault) {
    createCompany(1);
    clsDatabase db;
    // Three stages give 0, 0 and 712: without the table the answer is 0 and one message is shown,
    // a Null in the field also counts as 0, and a stored number comes back as it is. The table
    // name is bracketed because DEFAULT is a keyword.
    EXPECT_EQ(db.DBVersion(), 0);
    EXPECT_EQ(interaction().messageTexts().size(), 1) << "no table default yet";
    DbTest::run(db.GetConnection(),
                {"CREATE TABLE [default] (DBVersion LONG)", "INSERT INTO [default] VALUES (Null)"});
    EXPECT_EQ(db.DBVersion(), 0);
    DbTest::run(db.GetConnection(), {"UPDATE [default] SET DBVersion = 712"});
    EXPECT_EQ(db.DBVersion(), 712);
}

TEST_F(DatabaseTest, CommitOrRollbackWithoutTransactionIsReported) {
    createCompany(1);
    clsDatabase db;
    EXPECT_FALSE(db.CommitTrans());
    EXPECT_FALSE(db.RollbackTrans());
    EXPECT_FALSE(db.TransactionInProgress());
    EXPECT_EQ(interaction().messageTexts().size(), 2);
}

TEST_F(DatabaseTest, FailedCommitReachesTheCallerAndRollsBack) {
    createCompany(1);
    clsDatabase db;
    // These tables are made directly on the SQLite file, past the Jet translation, because the
    // deferred foreign key is written in SQLite's own syntax.
    auto& file = static_cast<SqliteConnection&>(db.GetConnection()).file();
    file.exec("CREATE TABLE Kopf (ID INTEGER PRIMARY KEY)");
    file.exec("CREATE TABLE Position (ID INTEGER PRIMARY KEY, KopfID INTEGER REFERENCES Kopf(ID) "
              "DEFERRABLE INITIALLY DEFERRED)");
    // A deferred key is checked at the commit, not at the insert. Position 1 can therefore point
    // to the non-existent Kopf 99 without an error until CommitTrans, which makes that call the
    // one that fails.
    ASSERT_TRUE(db.BeginTrans());
    DbTest::run(db.GetConnection(),
                {"INSERT INTO Position (ID, KopfID) VALUES (1, 99)", "UPDATE Zaehler SET Wert = 0"});
    EXPECT_FALSE(db.CommitTrans());
    // SQLite leaves the transaction open when a commit fails on a deferred key, so the layer has
    // to roll back itself. Otherwise the object would stay the owner and the file would remain
    // closed to other writers. Both the new Position row and the changed Wert must be gone.
    EXPECT_FALSE(db.TransactionInProgress());
    EXPECT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_EQ(DbTest::query(db.GetConnection(), "SELECT count(*) FROM Position"), "0");
    EXPECT_EQ(DbTest::query(db.GetConnection(), "SELECT Wert FROM Zaehler"), "100");
    // The connection works on afterwards.
    EXPECT_TRUE(db.BeginTrans());
    EXPECT_TRUE(db.CommitTrans());
}

TEST_F(DatabaseTest, EndingAnInstanceRollsBackItsOpenTransaction) {
    createCompany(1);
    clsDatabase reader;
    {
        // The block ends this object while its transaction is open. Its destructor has to undo the
        // DELETE and also give up the ownership, or the reader's BeginTrans below would be
        // refused.
        clsDatabase writer;
        ASSERT_TRUE(writer.BeginTrans());
        DbTest::run(writer.GetConnection(), {"DELETE FROM Zaehler"});
    }
    EXPECT_EQ(DbTest::query(reader.GetConnection(), "SELECT count(*) FROM Zaehler"), "1");
    EXPECT_TRUE(reader.BeginTrans());
    EXPECT_TRUE(reader.CommitTrans());
}

TEST_F(DatabaseTest, StructureListsTablesThenQueries) {
    createCompany(1);
    clsDatabase db;
    DbTest::run(db.GetConnection(), {"CREATE TABLE FS (ID LONG)", "CREATE TABLE DS (ID LONG)",
                                     "CREATE VIEW Offene AS SELECT * FROM DS WHERE ID > 0"});
    // FS is created before DS, yet DS is expected first: tables come in name order, not in order
    // of creation. Tables end in ";TABLE" and the view in ";2", and the view follows after the
    // tables.
    const QStringList structure = db.Structure();
    EXPECT_EQ(structure.filter(";TABLE"), (QStringList{"DS;TABLE", "FS;TABLE", "Zaehler;TABLE"}));
    EXPECT_EQ(structure.last(), "Offene;2");
    EXPECT_LT(structure.indexOf("Zaehler;TABLE"), structure.indexOf("Offene;2"));
}

TEST_F(DatabaseTest, UserRosterHasOneLinePerOpenInstance) {
    createCompany(1);
    auto first = std::make_unique<clsDatabase>();
    QString text;
    // Starts at an impossible count, so the 1 must come from the call. The text is replaced on
    // each call, not extended: after the second object has gone, one line is reported again.
    int count = -1;
    first->UserRoster(text, count);
    EXPECT_EQ(count, 1);
    {
        clsDatabase second;
        second.UserRoster(text, count);
        EXPECT_EQ(count, 2);
        const QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].endsWith("\t(Admin)"));
        EXPECT_FALSE(lines[0].contains(' '));
    }
    first->UserRoster(text, count);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(text.endsWith("\r\n"));
}

TEST_F(DatabaseTest, ReclaimableSpaceGrowsWhenRowsAreDeleted) {
    createCompany(1);
    clsDatabase db;
    DbTest::run(db.GetConnection(), {"CREATE TABLE Gross (Text MEMO)"});
    // One transaction around the 200 inserts spares 200 separate commits. It must be committed
    // before the first measurement, so that the pages belong to the table by then.
    ASSERT_TRUE(db.BeginTrans());
    for (int i = 0; i < 200; ++i)
        DbTest::run(db.GetConnection(),
                    {QStringLiteral("INSERT INTO Gross (Text) VALUES ('%1')").arg(QString(2000, 'x'))});
    ASSERT_TRUE(db.CommitTrans());
    const double before = db.KomprimierbareGroesse();
    DbTest::run(db.GetConnection(), {"DROP TABLE Gross"});
    // Dropping the table leaves its pages free inside the file until it is compacted. The rows
    // held 200 times 2000 characters, so at least 400000 more bytes must count as reclaimable.
    EXPECT_GT(db.KomprimierbareGroesse(), before + 200 * 2000);
}

// Every Jet type word gets a declaration with the right affinity, and fields
// report their ADO type and size from it.
TEST_F(DatabaseTest, JetTypesKeepTheirValuesAndReportAdoTypes) {
    createCompany(1);
    clsDatabase db;
    // The text '0815' goes into a TEXT, a MEMO and a LONG column to make the affinity visible: the
    // text columns keep the leading zero, the number column stores 815. The date literal is month
    // first, so #12/13/2026# is 13 December. Bin gets no value and stays Null.
    DbTest::run(
        db.GetConnection(),
        {"CREATE TABLE Typen (ID AUTOINCREMENT, T TEXT(10), M MEMO, L LONG, I INTEGER, S SHORT, B BYTE, "
         "E SINGLE, D DOUBLE, C CURRENCY, F LOGICAL, Y YESNO, Dt DATE, Bin LONGBINARY, "
         "CONSTRAINT PK PRIMARY KEY (ID))",
         "INSERT INTO Typen (T, M, L, I, S, B, E, D, C, F, Y, Dt) VALUES ('0815', '0815', '0815', 7, 1, 2, "
         "1.5, 2.25, 3.5, True, False, #12/13/2026#)"});
    // One row per column: the ADO type and size the field reports, the storage class SQLite really
    // used for the value, and the value as text.
    struct Expected {
        const char* field;
        AdoType type;
        int size;
        const char* storage;
        const char* value;
    };
    const Expected cases[] = {
        {"ID", AdoType::Integer, 4, "integer", "1"},
        {"T", AdoType::VarWChar, 10, "text", "0815"},
        {"M", AdoType::LongVarWChar, 1073741823, "text", "0815"},
        {"L", AdoType::Integer, 4, "integer", "815"},
        {"I", AdoType::Integer, 4, "integer", "7"},
        {"S", AdoType::SmallInt, 2, "integer", "1"},
        {"B", AdoType::UnsignedTinyInt, 1, "integer", "2"},
        {"E", AdoType::Single, 4, "real", "1.5"},
        {"D", AdoType::Double, 8, "real", "2.25"},
        {"C", AdoType::Currency, 8, "real", "3.5"},
        {"F", AdoType::Boolean, 2, "integer", "true"},
        {"Y", AdoType::Boolean, 2, "integer", "false"},
        {"Dt", AdoType::Date, 8, "text", "2026-12-13"},
        {"Bin", AdoType::LongVarBinary, 1073741823, "null", ""},
    };
    RecordsetPtr rs = db.GetConnection().Execute("SELECT * FROM Typen");
    for (const Expected& e : cases) {
        const Field field = rs->FieldAt(rs->FieldIndex(e.field));
        EXPECT_EQ(field.Type, e.type) << e.field;
        EXPECT_EQ(field.DefinedSize, e.size) << e.field;
        EXPECT_EQ(field.Value.toString(), e.value) << e.field;
        EXPECT_EQ(
            DbTest::query(db.GetConnection(), QStringLiteral("SELECT typeof(%1) FROM Typen").arg(e.field)),
            e.storage)
            << e.field;
    }
    // A Boolean field reads as true or false through the recordset, but is stored as -1 and 0, so
    // SQL that compares the raw column has to reckon with -1 for true.
    EXPECT_EQ(DbTest::query(db.GetConnection(), "SELECT F, Y FROM Typen"), "-1|0");

    ColumnCatalogue catalogue(static_cast<SqliteConnection&>(db.GetConnection()).file().handle());
    // Asked for in lower case although the table was declared as Typen and ID: catalogue lookups
    // ignore case.
    const ColumnInfo* id = catalogue.column("typen", "id");
    ASSERT_NE(id, nullptr);
    EXPECT_TRUE(id->autoIncrement);
    EXPECT_EQ(id->primaryKey, 1);
    EXPECT_EQ(catalogue.column("Typen", "T")->type.size, 10);
    EXPECT_EQ(catalogue.column("Typen", "M")->type.type, JetType::Memo);
}

TEST_F(DatabaseTest, SchemaStatementsOfTheJetDialect) {
    createCompany(1);
    clsDatabase db;
    Connection& c = db.GetConnection();
    // The index name BAText is used on both BA and Rel. In Jet an index name belongs to its table,
    // while in SQLite it is unique in the whole database, so the translation has to keep the two
    // apart.
    DbTest::run(c,
                {"CREATE TABLE BA (ID COUNTER, BANummer TEXT(10) NOT NULL, BAText TEXT(50) DEFAULT 'neu', "
                 "Aktiv LOGICAL DEFAULT True, CONSTRAINT PrimaryKey PRIMARY KEY (ID))",
                 "CREATE UNIQUE INDEX BANummer ON BA (BANummer)", "CREATE INDEX BAText ON BA (BAText DESC)",
                 "CREATE TABLE Rel (A LONG, B LONG, CONSTRAINT PK PRIMARY KEY (A, B))",
                 "CREATE INDEX BAText ON Rel (A) WITH PRIMARY", "ALTER TABLE BA ADD COLUMN Bemerkung MEMO",
                 "ALTER TABLE BA ADD Preis CURRENCY", "INSERT INTO BA (BANummer) VALUES ('K1')"});
    // The insert names only BANummer. The counter gives 1, the defaults give 'neu' and -1 for
    // True, and the two columns added later have no default and are Null.
    EXPECT_EQ(DbTest::query(c, "SELECT ID, BANummer, BAText, Aktiv, Bemerkung, Preis FROM BA"),
              "1|K1|neu|-1|<null>|<null>");
    long error = 0;
    interaction().clear();
    EXPECT_EQ(db.ADORecordset("INSERT INTO BA (BANummer) VALUES ('k1')", &error), nullptr);
    EXPECT_NE(error, 0) << "the unique index compares without regard to case";
    // Once the index on BANummer is dropped, the 'k1' refused above is accepted, which brings BA
    // to two rows. Dropping Rel must take its own BAText index along without touching the one on
    // BA.
    DbTest::run(c,
                {"DROP INDEX BANummer ON BA", "INSERT INTO BA (BANummer) VALUES ('k1')", "DROP TABLE Rel"});
    EXPECT_EQ(DbTest::query(c, "SELECT count(*) FROM BA"), "2");

    // The other ALTER TABLE forms go to the schema changes' handler.
    JetAlterTable::install();
    DbTest::run(c, {"ALTER TABLE BA ALTER COLUMN BAText TEXT(80)"});
    EXPECT_EQ(DbTest::query(c, "SELECT BAText FROM BA WHERE ID = 1"), "neu");
}

// The ALTER TABLE forms of the schema changes reach the installed handler
// with the table and the Jet text; the catalogue sees what it changed.
TEST_F(DatabaseTest, OtherAlterTableFormsGoToTheInstalledHandler) {
    createCompany(1);
    clsDatabase db;
    QStringList seen;
    // The handler is installed for the whole program and refers to the local list, so it must be
    // replaced before this test returns.
    JetDdl::setAlterTableHandler([&seen](DatabaseFile& file, const JetStatement& statement) {
        seen.append(statement.table + ": " + statement.original);
        file.exec("ALTER TABLE Zaehler ADD COLUMN Neu VARCHAR(5) COLLATE JETNOCASE");
    });
    long error = 0;
    // The first call adds the column Neu and ends with error 0. The next two reach the handler as
    // well, but its fixed ADD COLUMN then meets an existing column and fails; the number checked
    // below is the one left by the last call.
    db.ADORecordset("ALTER TABLE Zaehler ADD COLUMN A LONG, B TEXT(5)", &error);
    EXPECT_EQ(error, 0);
    db.ADORecordset("ALTER TABLE Zaehler ALTER COLUMN Name TEXT(80)", &error);
    db.ADORecordset("ALTER TABLE Zaehler ADD COLUMN Pflicht LONG NOT NULL", &error);
    // The tests after this one in the same program change tables through the
    // schema changes' own handler.
    JetAlterTable::install();
    EXPECT_EQ(seen, (QStringList{"Zaehler: ALTER TABLE Zaehler ADD COLUMN A LONG, B TEXT(5)",
                                 "Zaehler: ALTER TABLE Zaehler ALTER COLUMN Name TEXT(80)",
                                 "Zaehler: ALTER TABLE Zaehler ADD COLUMN Pflicht LONG NOT NULL"}));
    EXPECT_EQ(error, DbError::Command) << "the second run of the handler met the column it had added";
    // The column came into being behind the Jet translation, so its type and size of 5 can only be
    // right if the catalogue is read again after the handler has run.
    RecordsetPtr rs = db.GetConnection().Execute("SELECT Neu FROM Zaehler");
    EXPECT_EQ(rs->FieldAt(0).Type, AdoType::VarWChar);
    EXPECT_EQ(rs->FieldAt(0).DefinedSize, 5);
}

TEST_F(DatabaseTest, CounterKeysAndConstraintsOfCreateTable) {
    createCompany(1);
    clsDatabase db;
    Connection& c = db.GetConnection();
    // Kopf has a counter that is not its declared key. SQLite allows AUTOINCREMENT only on an
    // INTEGER PRIMARY KEY, so ID takes that place and the declared key Nr must be kept unique by
    // other means.
    DbTest::run(c, {"CREATE TABLE Kopf (ID AUTOINCREMENT, Nr LONG, CONSTRAINT PK PRIMARY KEY (Nr))",
                    "CREATE TABLE Pos (ID COUNTER PRIMARY KEY, KopfNr LONG NOT NULL, "
                    "CONSTRAINT FK FOREIGN KEY (KopfNr) REFERENCES Kopf (Nr) ON DELETE CASCADE)",
                    "INSERT INTO Kopf (Nr) VALUES (7)", "INSERT INTO Pos (KopfNr) VALUES (7)"});
    long error = 0;
    EXPECT_EQ(db.ADORecordset("INSERT INTO Kopf (Nr) VALUES (7)", &error), nullptr);
    EXPECT_NE(error, 0) << "the declared key stays unique";
    EXPECT_EQ(db.ADORecordset("INSERT INTO Pos (KopfNr) VALUES (8)", &error), nullptr);
    EXPECT_NE(error, 0) << "foreign keys are enforced";
    // The rejected insert left only the row with KopfNr 7 in Pos, and the cascade removes it
    // together with its head.
    DbTest::run(c, {"DELETE FROM Kopf WHERE Nr = 7"});
    EXPECT_EQ(DbTest::query(c, "SELECT count(*) FROM Pos"), "0");
    ColumnCatalogue catalogue(static_cast<SqliteConnection&>(c).file().handle());
    EXPECT_TRUE(catalogue.column("Kopf", "ID")->autoIncrement);
    EXPECT_EQ(ColumnCatalogue::columnDefinition(*catalogue.column("Kopf", "ID")),
              "\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT");
    EXPECT_EQ(ColumnCatalogue::columnDefinition(*catalogue.column("Pos", "KopfNr")),
              "\"KopfNr\" INTEGER NOT NULL CHECK (jet_field_rule(\"KopfNr\", 'L', 0))");
    // An unknown type, two counters in one table, an unknown index option and a DROP INDEX that
    // names no table are refused with the layer's command error, not passed on or ignored.
    for (const char* bad : {"CREATE TABLE X (A UNBEKANNT)", "CREATE TABLE Y (A COUNTER, B COUNTER)",
                            "CREATE INDEX I ON Kopf (Nr) WITH FOO", "DROP INDEX I"}) {
        EXPECT_EQ(db.ADORecordset(bad, &error), nullptr) << bad;
        EXPECT_EQ(error, DbError::Command) << bad;
    }
}

} // namespace
