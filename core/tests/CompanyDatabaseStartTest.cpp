// The company database at start: creation by several workstations at once,
// files that are no company database, interrupted and failing upgrades,
// configured paths, read-only files and databases of a newer program.
#include "core/db/CompanyDatabaseCreation.h"
#include "core/db/DatabaseFile.h"
#include "core/db/GlobalesDatenbank.h"
#include "core/db/JetAlterTable.h"
#include "core/db/SchemaUpgrade.h"
#include "core/db/SchemaUpgradeList.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"
#include "core/base/Registry.h"
#include "core/tests/DbTestSupport.h"
#include "core/util/AppError.h"
#include "core/base/AppPath.h"
#include "testsupport/SecondProcess.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <utility>

namespace {

const char* const kStartFolder = "RUVOL_START_FOLDER";
const char* const kStopAfter = "RUVOL_STOP_AFTER_STATEMENT";
const char* const kTemplate = "RUVOL_START_TEMPLATE";
const QString kStartOptions = QStringLiteral("Options\\TextBox_Values");
constexpr int kKilled = 7;

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString queryFile(const QString& path, const QString& sql) {
    SqliteConnection connection(path);
    return DbTest::query(connection, sql);
}

// The version row as a new connection reads it, or why it cannot.
QString versionRowAsRead(const QString& path) {
    try {
        return queryFile(path, QStringLiteral("SELECT Major, Minor, Revision FROM DBVersion"));
    } catch (const AppError& error) {
        return QString::fromUtf8(error.what());
    }
}

// The layout of a database: every table, index and its SQL.
QString layoutOf(const QString& path) {
    return queryFile(path,
                     QStringLiteral("SELECT type || ' ' || name || ' ' || IFNULL(sql, '') FROM "
                                    "sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name"));
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Starts this executable again as another workstation running one test in
// the given program folder.
std::unique_ptr<QProcess> startWorkstation(const QString& folder, const char* test, int stopAfter = 0) {
    auto process = std::make_unique<QProcess>();
    qputenv(kStopAfter, QByteArray::number(stopAfter)); // handed on with the environment
    SecondProcess::start(*process, kStartFolder, folder, test);
    return process;
}

class CompanyDatabaseStartTest : public RuvolTest {
protected:
    QString path() const { return clsDatabase::CompanyDatabasePath(1); }
    // A database as an old program left it: the delivered layout only.
    void createOld() {
        ASSERT_EQ(CompanyDatabaseCreation::createDelivered(path(), 1),
                  CompanyDatabaseCreation::Outcome::Created);
    }
    // A database as the program creates it today: built once per test
    // process by the full creation and upgrade.
    static QString freshDatabase() {
        static QTemporaryDir folder;
        static const QString file = [] {
            const QString path = QDir(folder.path()).filePath(QStringLiteral("frisch.db"));
            EXPECT_EQ(CompanyDatabaseCreation::create(path, 1), CompanyDatabaseCreation::Outcome::Created);
            return path;
        }();
        return file;
    }
    // The layout of a database the program creates today.
    static QString freshLayout() {
        static const QString layout = layoutOf(freshDatabase());
        return layout;
    }
    // The child side: the program folder of the parent test.
    static bool asWorkstation() {
        const QString folder = qEnvironmentVariable(kStartFolder);
        if (folder.isEmpty())
            return false;
        Globales::SetAppPath(folder);
        return true;
    }
};

// ---------------------------------------------------------------- the child processes

TEST_F(CompanyDatabaseStartTest, WorkstationStarts) {
    if (!asWorkstation())
        GTEST_SKIP() << "runs only as a workstation started by the tests below";
    CompanyDatabaseCreation::SetTemplate(qEnvironmentVariable(kTemplate));
    ASSERT_TRUE(Globales::EnsureCompanyDatabase()) << interaction().messageTexts().join('\n').toStdString();
    EXPECT_EQ(CompanyDatabaseCreation::inspect(path()), CompanyDatabaseCreation::FileState::CompanyDatabase);
    EXPECT_TRUE(Globales::DBVersionAktuell()) << versionRowAsRead(path()).toStdString();
}

// Held the first time another workstation's lock refuses its switch to the
// log, until that one has written.
TEST_F(CompanyDatabaseStartTest, WorkstationChecksTheVersionWhileAnotherWrites) {
    if (!asWorkstation())
        GTEST_SKIP() << "runs only as a workstation started by the tests below";
    DatabaseFile::SetJournalRetryHook([] {
        static bool held = false;
        if (!std::exchange(held, true))
            SecondProcess::holdAt(Globales::AppPath());
    });
    auto noHook = qScopeGuard([] { DatabaseFile::SetJournalRetryHook(nullptr); });
    EXPECT_TRUE(Globales::DBVersionAktuell()) << versionRowAsRead(path()).toStdString();
}

TEST_F(CompanyDatabaseStartTest, WorkstationDiesDuringTheUpgrade) {
    if (!asWorkstation())
        GTEST_SKIP() << "runs only as a workstation started by the tests below";
    const int stopAfter = qEnvironmentVariableIntValue(kStopAfter);
    SchemaUpgrade::SetStatementHook([stopAfter](int number) {
        if (number == stopAfter)
            std::_Exit(kKilled); // as if the power went
    });
    Globales::DatenbankBeimStartAktualisieren();
    ADD_FAILURE() << "the upgrade ended without reaching statement " << stopAfter;
}

// ---------------------------------------------------------------- creation

TEST_F(CompanyDatabaseStartTest, ThreeWorkstationsStartingAtOnceLeaveOneCompleteDatabase) {
    const QString expected = freshLayout();
    // The workstations copy a finished database where they would build one:
    // what is tested is the race for the file, not the upgrade (tested above
    // and below) sixty times over.
    qputenv(kTemplate, freshDatabase().toUtf8());
    auto noTemplate = qScopeGuard([] { qunsetenv(kTemplate); });
    // 20 rounds of three workstations on an empty folder; ten rounds run side
    // by side (each in its own folder) to keep the test short.
    constexpr int kRounds = 20;
    constexpr int kSideBySide = 10;
    for (int first = 0; first < kRounds; first += kSideBySide) {
        std::vector<std::pair<QString, std::vector<std::unique_ptr<QProcess>>>> rounds;
        for (int round = first; round < first + kSideBySide; ++round) {
            const QString folder = env.file(QStringLiteral("runde%1").arg(round));
            EXPECT_TRUE(QDir().mkpath(folder));
            std::vector<std::unique_ptr<QProcess>> workstations;
            for (int i = 0; i < 3; ++i)
                workstations.push_back(
                    startWorkstation(folder, "CompanyDatabaseStartTest.WorkstationStarts"));
            rounds.emplace_back(folder, std::move(workstations));
        }
        for (auto& [folder, workstations] : rounds) {
            SCOPED_TRACE(folder.toStdString());
            for (auto& workstation : workstations)
                EXPECT_TRUE(SecondProcess::passed(*workstation));
            const QString file = QDir(folder).filePath(QStringLiteral("Rv710001.db"));
            EXPECT_EQ(layoutOf(file), expected);
            EXPECT_EQ(queryFile(file, "SELECT COUNT(*), MIN(Firmennummer) FROM FS"), "1|1");
            // One database, nothing of a creation (its temporary file and that
            // file's journal) left behind. The database's own WAL pair may
            // outlast the workstations: when the last two connections close at
            // the same moment each leaves the pair to the other (SQLite removes
            // it at the close that finds no other connection). The reads above
            // were such a close.
            EXPECT_EQ(filesIn(folder), QStringList{"Rv710001.db"});
        }
    }
}

// A new database is in the rollback journal until a workstation first opens
// it. One that opens it while another workstation holds the write lock (as
// one switching the file to the log does) waits for it instead of taking the
// database for locked or behind.
TEST_F(CompanyDatabaseStartTest, AWorkstationOpeningANewDatabaseWhileAnotherWritesWaitsForIt) {
    const QString folder = env.file(QStringLiteral("zweiter"));
    const QString file = QDir(folder).filePath(QStringLiteral("Rv710001.db"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(freshDatabase(), file));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
    auto closeOther = qScopeGuard([&other] { sqlite3_close(other); });
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    auto workstation =
        startWorkstation(folder, "CompanyDatabaseStartTest.WorkstationChecksTheVersionWhileAnotherWrites");
    // Held only where it met the write lock and is about to try again.
    const bool refusedWhileWriting = SecondProcess::waitUntilHeld(folder);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    SecondProcess::letGo(folder);
    EXPECT_TRUE(refusedWhileWriting) << "the workstation did not wait for the other's write";
    EXPECT_TRUE(SecondProcess::passed(*workstation));
}

TEST_F(CompanyDatabaseStartTest, ACreationThatLosesTheRaceKeepsTheOtherFile) {
    createOld();
    const QByteArray before = contentOf(path());
    QStringList failures;
    EXPECT_EQ(CompanyDatabaseCreation::create(path(), 1, &failures),
              CompanyDatabaseCreation::Outcome::AlreadyThere);
    EXPECT_EQ(contentOf(path()), before);
    EXPECT_EQ(filesIn(env.folder()).filter("ruvoltmp"), QStringList());
}

// ---------------------------------------------------------------- files that are no company database

TEST_F(CompanyDatabaseStartTest, AFileThatIsNoCompanyDatabaseIsLeftUntouched) {
    QByteArray randomBytes(20000, Qt::Uninitialized);
    for (char& c : randomBytes)
        c = char(QRandomGenerator::global()->bounded(256));
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"zero bytes", [](const QString& file) { write(file, {}); }, "leer"},
        {"random bytes", [&](const QString& file) { write(file, randomBytes); }, "keine Datenbank"},
        {"half created",
         [](const QString& file) {
             SqliteConnection connection(file, true);
             DbTest::run(connection, {"CREATE TABLE DS (ID AUTOINCREMENT, KNR TEXT(10))"});
         },
         "Tabelle FS fehlt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        c.make(path());
        const QByteArray before = contentOf(path());
        interaction().clear();

        interaction().answerMessage(MsgResult::No);
        EXPECT_FALSE(Globales::EnsureCompanyDatabase());
        EXPECT_FALSE(Globales::DatenbankBeimStartAktualisieren());
        EXPECT_FALSE(Globales::DBVersionAktuell());
        ASSERT_EQ(interaction().requests().size(), 1)
            << interaction().messageTexts().join('\n').toStdString();
        const QString message = interaction().requests()[0].text;
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path()))) << message.toStdString();
        EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
        EXPECT_TRUE(message.contains("Datensicherung")) << message.toStdString();
        // The menu's upgrade refuses it as well.
        EXPECT_TRUE(Globales::DatenbankAktualisieren().contains(c.reason));
        EXPECT_EQ(contentOf(path()), before);
    }
}

// The start asks about its database many times and is answered from what it
// found before; a file that changed since is looked at anew.
TEST_F(CompanyDatabaseStartTest, AKnownCompanyDatabaseThatChangedIsLookedAtAnew) {
    using State = CompanyDatabaseCreation::FileState;
    const QString copy = env.file(QStringLiteral("Kopie.db"));
    ASSERT_TRUE(QFile::copy(freshDatabase(), path()));
    ASSERT_TRUE(QFile::copy(freshDatabase(), copy));
    EXPECT_EQ(CompanyDatabaseCreation::inspect(path()), State::CompanyDatabase);
    EXPECT_EQ(CompanyDatabaseCreation::inspect(path()), State::CompanyDatabase);
    {
        SqliteConnection connection(path());
        DbTest::run(connection, {"DROP TABLE FS"});
    }
    EXPECT_EQ(CompanyDatabaseCreation::inspect(path()), State::Incomplete);

    EXPECT_EQ(CompanyDatabaseCreation::inspect(copy), State::CompanyDatabase);
    write(env.file(QStringLiteral("Fremd.db")), QByteArray(4096, 'x'));
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(QFile::rename(env.file(QStringLiteral("Fremd.db")), copy));
    EXPECT_EQ(CompanyDatabaseCreation::inspect(copy), State::NotADatabase);

    // Written over in place, the database header (and with it the schema's
    // counter) the same, everything after it lost: the same file, the same
    // size, but no database behind the header.
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(QFile::copy(freshDatabase(), copy));
    EXPECT_EQ(CompanyDatabaseCreation::inspect(copy), State::CompanyDatabase);
    const QByteArray whole = contentOf(copy);
    write(copy, whole.left(100) + QByteArray(whole.size() - 100, '\0'));
    EXPECT_EQ(CompanyDatabaseCreation::inspect(copy), State::NotADatabase);
}

TEST_F(CompanyDatabaseStartTest, AfterAnExplicitYesANewDatabaseReplacesTheBadFileWhichIsKept) {
    write(path(), "kein Datenbankinhalt");
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_TRUE(Globales::EnsureCompanyDatabase());
    EXPECT_EQ(CompanyDatabaseCreation::inspect(path()), CompanyDatabaseCreation::FileState::CompanyDatabase);
    EXPECT_TRUE(Globales::DBVersionAktuell());
    const QStringList kept = filesIn(env.folder()).filter("Rv710001.db.defekt-");
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(contentOf(env.file(kept[0])), "kein Datenbankinhalt");
    EXPECT_TRUE(interaction().requests()[0].text.contains(kept[0]));
}

TEST_F(CompanyDatabaseStartTest, AnOldDatabaseWithoutVersionTableIsStillUpgraded) {
    createOld();
    EXPECT_TRUE(Globales::EnsureCompanyDatabase());
    EXPECT_TRUE(interaction().requests().isEmpty());
    EXPECT_TRUE(Globales::DatenbankBeimStartAktualisieren());
    EXPECT_EQ(interaction().messageTexts(), QStringList{"Die Datenbank wurde aktualisiert!"});
    EXPECT_EQ(layoutOf(path()), freshLayout());
}

// ---------------------------------------------------------------- interrupted and failing upgrades

TEST_F(CompanyDatabaseStartTest, AnUpgradeKilledHalfWayIsCompletedAtTheNextStart) {
    createOld();
    const QString old = env.file("alt.db");
    ASSERT_TRUE(QFile::copy(path(), old));
    const QString oldLayout = layoutOf(path());
    // First statement, inside the TermineSoll changes, the catalogue point,
    // inside the merged drops of DS and the last statement: the workstations
    // die side by side, each on a copy of the old database in its own folder.
    std::vector<std::pair<int, std::unique_ptr<QProcess>>> dying;
    const auto fileOf = [this](int stopAfter) {
        return QDir(env.file(QStringLiteral("abbruch%1").arg(stopAfter))).filePath(QStringLiteral("Rv710001.db"));
    };
    for (int stopAfter : {1, 28, 138, 372, 429}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(fileOf(stopAfter)).absolutePath()));
        ASSERT_TRUE(QFile::copy(old, fileOf(stopAfter)));
        dying.emplace_back(stopAfter,
                           startWorkstation(QFileInfo(fileOf(stopAfter)).absolutePath(),
                                            "CompanyDatabaseStartTest.WorkstationDiesDuringTheUpgrade", stopAfter));
    }
    for (auto& [stopAfter, workstation] : dying) {
        SCOPED_TRACE(stopAfter);
        const QString file = fileOf(stopAfter);
        ASSERT_TRUE(workstation->state() == QProcess::NotRunning || workstation->waitForFinished(60000));
        ASSERT_EQ(workstation->exitCode(), kKilled) << workstation->readAll().toStdString();
        EXPECT_EQ(layoutOf(file), oldLayout); // nothing of the dead run is kept

        // The next start on that file completes the upgrade.
        Registry::setValue(kStartOptions, "DBDatenquelle01", QDir::toNativeSeparators(file));
        interaction().clear();
        EXPECT_FALSE(Globales::DBVersionAktuell());
        EXPECT_TRUE(Globales::DatenbankBeimStartAktualisieren());
        EXPECT_EQ(interaction().messageTexts(), QStringList{"Die Datenbank wurde aktualisiert!"});
        EXPECT_EQ(layoutOf(file), freshLayout());
        EXPECT_TRUE(Globales::DBVersionAktuell());
    }
}

TEST_F(CompanyDatabaseStartTest, AFailingDatabaseStopsTheUpgradeWithOneMessageAndChangesNothing) {
    createOld();
    const QString before = layoutOf(path());
    // The disk is full from statement 100 on.
    SchemaUpgrade::SetStatementHook([this](int number) {
        if (number != 100)
            return;
        SqliteConnection connection(path());
        connection.file().exec(QStringLiteral("PRAGMA max_page_count = 1"));
    });
    EXPECT_FALSE(Globales::DatenbankBeimStartAktualisieren());
    SchemaUpgrade::SetStatementHook(nullptr);
    {
        SqliteConnection connection(path());
        connection.file().exec(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    }
    ASSERT_EQ(interaction().requests().size(), 1) << interaction().messageTexts().join('\n').toStdString();
    EXPECT_EQ(interaction().requests()[0].style & MsgStyle::Critical, MsgStyle::Critical);
    EXPECT_TRUE(interaction().requests()[0].text.contains("nicht aktualisiert"));
    EXPECT_FALSE(interaction().requests()[0].text.contains("wurde aktualisiert!"));
    EXPECT_EQ(layoutOf(path()), before);
    EXPECT_FALSE(Globales::DBVersionAktuell());
}

TEST_F(CompanyDatabaseStartTest, ProgressCountsTheStatementsAndDropsOfOneTableRunAsOne) {
    struct Recorder final : SchemaUpgrade::Progress {
        QList<int>* steps;
        explicit Recorder(QList<int>* s) : steps(s) {}
        void start(int total) override { steps->append(-total); }
        void advance(int done) override { steps->append(done); }
    };
    QList<int> steps;
    createOld();
    SchemaUpgrade::SetProgressFactory([&steps] { return std::make_unique<Recorder>(&steps); });
    Globales::DatenbankBeimStartAktualisieren();
    SchemaUpgrade::SetProgressFactory(nullptr);
    ASSERT_GE(steps.size(), 3);
    const int statements = int(SchemaUpgradeList::statements().size());
    EXPECT_EQ(steps.first(), -statements);
    EXPECT_EQ(steps.last(), statements);
    EXPECT_TRUE(std::is_sorted(steps.begin() + 1, steps.end()));
    // #371 to #374 drop four columns of DS in one go.
    EXPECT_TRUE(steps.contains(370));
    EXPECT_TRUE(steps.contains(374));
    for (int inside : {371, 372, 373})
        EXPECT_FALSE(steps.contains(inside)) << inside;
    EXPECT_EQ(queryFile(path(),
                        "SELECT COUNT(*) FROM pragma_table_info('DS') WHERE name IN ('BehoerdeName1', "
                        "'BehoerdeStrasse', 'BehoerdePLZ', 'BehoerdeORT')"),
              "0");
    EXPECT_EQ(layoutOf(path()), freshLayout());
}

TEST_F(CompanyDatabaseStartTest, ColumnChangesOfOneTableRunInOneRebuild) {
    const QString file = env.file("umbau.db");
    SqliteConnection connection(file, true);
    DbTest::run(connection, {"CREATE TABLE T (ID AUTOINCREMENT, A LONG, B TEXT(10), C LONG, CONSTRAINT "
                             "PrimaryKey PRIMARY KEY (ID))",
                             "CREATE INDEX B ON T (B)", "INSERT INTO T (A, B, C) VALUES (1, 'x', 3)",
                             "INSERT INTO T (A, B, C) VALUES (2, 'y', 4)", "DELETE FROM T WHERE A = 2"});
    JetAlterTable alter(connection.file().handle());
    alter.alterInOneRebuild("T", {"ALTER TABLE T ADD COLUMN D TEXT(5), E LOGICAL",
                                  "ALTER TABLE T ALTER COLUMN C TEXT(20)", "ALTER TABLE [T] DROP COLUMN B",
                                  "ALTER TABLE T DROP A"});
    connection.file().schemaChanged();
    EXPECT_EQ(DbTest::query(connection, "SELECT ID, C, typeof(C), D, E FROM T"), "1|3|text|<null>|0");
    // B's index went with B; the counter goes on after the deleted row 2.
    EXPECT_EQ(DbTest::query(connection, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'"), "0");
    DbTest::run(connection, {"INSERT INTO T (C) VALUES ('z')"});
    EXPECT_EQ(DbTest::query(connection, "SELECT MAX(ID) FROM T"), "3");

    // One statement that cannot run fails the whole row; nothing changes.
    const QString layout = DbTest::query(connection, "SELECT sql FROM sqlite_master WHERE name = 'T'");
    for (const QStringList& row : {QStringList{"ALTER TABLE T ADD COLUMN F LONG", "ALTER TABLE T DROP COLUMN ID"},
                                   QStringList{"ALTER TABLE T ADD COLUMN F LONG", "ALTER TABLE T ADD COLUMN D LONG"},
                                   QStringList{"ALTER TABLE T ADD COLUMN F LONG", "ALTER TABLE U ADD COLUMN G LONG"},
                                   QStringList{"ALTER TABLE T ADD COLUMN F LONG",
                                               "ALTER TABLE T ADD CONSTRAINT K UNIQUE (C)"}}) {
        SCOPED_TRACE(row.join(" / ").toStdString());
        EXPECT_THROW(alter.alterInOneRebuild("T", row), AppError);
        connection.file().schemaChanged();
        EXPECT_EQ(DbTest::query(connection, "SELECT sql FROM sqlite_master WHERE name = 'T'"), layout);
        EXPECT_EQ(DbTest::query(connection, "SELECT COUNT(*) FROM T"), "2");
    }
}

// An emptied table keeps its counter through a rebuild.
TEST_F(CompanyDatabaseStartTest, ARebuiltEmptyTableKeepsItsCounter) {
    SqliteConnection connection(env.file("zaehler.db"), true);
    DbTest::run(connection, {"CREATE TABLE T (ID AUTOINCREMENT, A LONG, CONSTRAINT PrimaryKey PRIMARY KEY (ID))",
                             "INSERT INTO T (A) VALUES (1)", "INSERT INTO T (A) VALUES (2)", "DELETE FROM T"});
    JetAlterTable(connection.file().handle()).execute(QStringLiteral("ALTER TABLE T ALTER COLUMN A TEXT(5)"));
    connection.file().schemaChanged();
    DbTest::run(connection, {"INSERT INTO T (A) VALUES ('x')"});
    EXPECT_EQ(DbTest::query(connection, "SELECT ID FROM T"), "3");
}

// ---------------------------------------------------------------- paths, rights, versions

TEST_F(CompanyDatabaseStartTest, AConfiguredPathInAMissingFolderIsAnErrorNamingIt) {
    const QString configured = env.file("nicht-eingehaengt/Rv710001.db");
    Registry::setValue(kStartOptions, "DBDatenquelle01", QDir::toNativeSeparators(configured));
    EXPECT_FALSE(Globales::EnsureCompanyDatabase());
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_TRUE(interaction().requests()[0].text.contains(QDir::toNativeSeparators(configured)));
    EXPECT_FALSE(QDir(env.file("nicht-eingehaengt")).exists());
    EXPECT_FALSE(QFile::exists(Globales::AppFile("Rv710001.db")));
}

TEST_F(CompanyDatabaseStartTest, AMissingFileOnAConfiguredPathIsCreatedOnlyAfterAYes) {
    ASSERT_TRUE(QDir().mkpath(env.file("server")));
    const QString configured = env.file("server/Rv710001.db");
    Registry::setValue(kStartOptions, "DBDatenquelle01", QDir::toNativeSeparators(configured));
    interaction().answerMessage(MsgResult::No);
    EXPECT_FALSE(Globales::EnsureCompanyDatabase());
    EXPECT_FALSE(QFile::exists(configured));
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_TRUE(Globales::EnsureCompanyDatabase());
    EXPECT_EQ(CompanyDatabaseCreation::inspect(configured),
              CompanyDatabaseCreation::FileState::CompanyDatabase);
    EXPECT_EQ(interaction().requests().size(), 3); // two questions, the notice of the new database
}

TEST_F(CompanyDatabaseStartTest, AReadOnlyDatabaseIsAnnouncedOnceAtStart) {
    env.installCompanyDatabase();
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder" : "file");
        const QString target = folder ? env.folder() : path();
        const QFile::Permissions before = QFile::permissions(target);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther |
                                          QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        interaction().clear();
        EXPECT_TRUE(Globales::EnsureCompanyDatabase());
        EXPECT_FALSE(Globales::DatenbankBeimStartAktualisieren());
        QFile::setPermissions(target, before);
        ASSERT_EQ(interaction().requests().size(), 1);
        EXPECT_TRUE(interaction().requests()[0].text.contains("schreibgeschützt"));
    }
}

TEST_F(CompanyDatabaseStartTest, ANewerDatabaseIsNeverChangedAndNamedOncePerRun) {
    env.installCompanyDatabase();
    {
        SqliteConnection connection(path());
        DbTest::run(connection, {"UPDATE DBVersion SET Major = 10, Minor = 0, Revision = 0"});
    }
    const QString before = layoutOf(path());
    for (int start = 0; start < 2; ++start) {
        EXPECT_TRUE(Globales::EnsureCompanyDatabase());
        EXPECT_FALSE(Globales::DatenbankBeimStartAktualisieren());
    }
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_TRUE(interaction().requests()[0].text.startsWith("Die Datenbank ist auf einem aktuelleren Stand"));
    EXPECT_TRUE(interaction().requests()[0].text.contains("Datenbankversion: 10.00.0000"));
    EXPECT_EQ(queryFile(path(), "SELECT Major, Minor, Revision FROM DBVersion"), "10|0|0");
    EXPECT_EQ(layoutOf(path()), before);
}

} // namespace
