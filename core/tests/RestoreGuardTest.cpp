// Restores and backups beside other workstations: a restore never pulls the
// file from under a connection, a connection never writes into a replaced
// file, a backup finishes while others commit, and a second "Ja" to a new
// company database never puts a good one aside.
#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "core/db/CompanyDatabaseCreation.h"
#include "core/db/GlobalesDatenbank.h"
#include "core/db/JetFunctions.h"
#include "core/db/clsDatabase.h"
#include "core/tests/DbTestSupport.h"
#include "core/tools/DatabaseSnapshot.h"
#include "core/tools/RemovableDrives.h"
#include "core/tools/Schnellsicherung.h"
#include "core/tools/frmLWRueckSicherung.h"
#include "core/tools/frmSchnellRuecksichern.h"
#include "core/util/ProtectedFiles.h"
#include "testsupport/SecondProcess.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <filesystem>
#include <sqlite3.h>

namespace {

const char* const kFolderVariable = "RUVOL_RESTORE_TEST_FOLDER";

// The values of the first column of a query on a file, read with a plain
// SQLite connection of the test's own (our collation registered).
QStringList valuesIn(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    QStringList values;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        JetFunctions::registerAll(db);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW)
                values.append(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return values;
}

void waitForFile(const QString& path, int milliseconds = 30000) {
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(path) && waited.elapsed() < milliseconds)
        QThread::msleep(20);
}

// Waits until the file holds something (the other workstation creates it
// before its first row is saved).
void waitForContent(const QString& path, int milliseconds = 30000) {
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo(path).size() == 0 && waited.elapsed() < milliseconds)
        QThread::msleep(20);
}

void touch(const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

class RestoreGuardTest : public RuvolTest {
protected:
    // The child side: the program folder of the parent test.
    static bool asWorkstation() {
        const QString folder = qEnvironmentVariable(kFolderVariable);
        if (folder.isEmpty())
            return false;
        Globales::SetAppPath(folder);
        return true;
    }
    static QString database() { return clsDatabase::CompanyDatabasePath(1); }
    void createProbe() {
        clsDatabase db;
        DbTest::run(db.GetConnection(), {"CREATE TABLE Probe (x LONG)", "INSERT INTO Probe VALUES (1)"});
    }
    std::unique_ptr<QProcess> startWorkstation(const char* test) {
        auto process = std::make_unique<QProcess>();
        SecondProcess::start(*process, kFolderVariable, env.folder(), test);
        return process;
    }
};

// ---------------------------------------------------------------- a connection on a replaced file

TEST_F(RestoreGuardTest, AConnectionNeverWritesIntoAFileReplacedUnderIt) {
    env.installCompanyDatabase();
    createProbe();
    auto working = std::make_unique<clsDatabase>();
    ASSERT_EQ(DbTest::query(working->GetConnection(), "SELECT x FROM Probe"), "1");
    // Another file takes the database's name while the connection is open,
    // as where the file system keeps no locks.
    const QString other = env.file("andere.db");
    QString error;
    ASSERT_TRUE(DatabaseSnapshot::copy(database(), other, &error)) << error.toStdString();
    {
        clsDatabase edit(other);
        DbTest::run(edit.GetConnection(), {"UPDATE Probe SET x = 9"});
    }
    std::filesystem::rename(QFile::encodeName(other).toStdString(),
                            QFile::encodeName(database()).toStdString());

    interaction().clear();
    EXPECT_FALSE(working->BeginTrans());
    long number = 0;
    EXPECT_EQ(working->ADORecordset("INSERT INTO Probe VALUES (2)", &number), nullptr);
    EXPECT_NE(number, 0);
    ASSERT_EQ(interaction().messageTexts().size(), 2);
    for (const QString& text : interaction().messageTexts())
        EXPECT_TRUE(text.contains("durch eine andere Datei ersetzt")) << text.toStdString();

    // A new connection works in the file that is there now; the old one,
    // closed later, leaves that file's journal alone.
    {
        clsDatabase fresh;
        DbTest::run(fresh.GetConnection(), {"INSERT INTO Probe VALUES (10)"});
        working.reset();
        EXPECT_EQ(DbTest::query(fresh.GetConnection(), "SELECT x FROM Probe ORDER BY x"), "9;10");
    }
    EXPECT_EQ(valuesIn(database(), "SELECT x FROM Probe ORDER BY x"), QStringList({"9", "10"}));
}

TEST_F(RestoreGuardTest, OnlySQLiteMayOpenTheFilesOfAnOpenDatabase) {
    env.installCompanyDatabase();
    const QString db = database();
    const struct {
        QString path;
        bool protectedWhileOpen;
    } cases[] = {
        {db, true},
        {db + "-wal", true},
        {db + "-shm", true},
        {db + "-journal", true},
        {db + ".users/zugriff.lock", true},
        {env.folder() + "/./Rv710001.db", true}, // another spelling of the same file
        {db + ".users/kanzlei-pc_4711_1.presence", false},
        {env.file("Export.txt"), false},
    };
    EXPECT_FALSE(ProtectedFiles::contains(db));
    {
        clsDatabase open;
        for (const auto& c : cases)
            EXPECT_EQ(ProtectedFiles::contains(c.path), c.protectedWhileOpen) << c.path.toStdString();
    }
    EXPECT_FALSE(ProtectedFiles::contains(db));
}

TEST_F(RestoreGuardTest, AWriteProtectedDatabaseIsReadButNeitherWrittenNorGivenAnotherJournal) {
    env.installCompanyDatabase();
    createProbe();
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(database()).constData(), &raw), SQLITE_OK);
        sqlite3_exec(raw, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    const QFile::Permissions before = QFile::permissions(database());
    ASSERT_TRUE(QFile::setPermissions(database(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    interaction().clear();
    {
        clsDatabase db;
        EXPECT_EQ(DbTest::query(db.GetConnection(), "SELECT x FROM Probe"), "1");
        long error = 0;
        db.ADORecordset("INSERT INTO Probe VALUES (2)", &error);
        EXPECT_NE(error, 0);
        EXPECT_EQ(interaction().messageTexts().size(), 1);
    }
    QFile::setPermissions(database(), before);
    QFile file(database());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(int(file.read(20).at(18)), 1); // the rollback journal, as before
    EXPECT_EQ(valuesIn(database(), "SELECT x FROM Probe"), QStringList{"1"});
}

// ---------------------------------------------------------------- a restore while another workstation works

// Runs only as the second workstation of the test below. Phase one holds the
// database open until the parent says so; phase two opens, writes and
// closes it again and again until told to stop, and notes every number it
// was told is saved.
TEST_F(RestoreGuardTest, WorkstationWritingWhileRestored) {
    if (!asWorkstation())
        GTEST_SKIP() << "runs only as a workstation started by the test below";
    {
        clsDatabase holding;
        ASSERT_TRUE(holding.IsOpen());
        touch(Globales::AppFile("offen"));
        waitForFile(Globales::AppFile("loslassen"));
    }
    QFile saved(Globales::AppFile("gespeichert.txt"));
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly | QIODevice::Append));
    for (int number = 1000; !QFile::exists(Globales::AppFile("halt")) && number < 100000; ++number) {
        clsDatabase db;
        if (db.IsOpen() && db.BeginTrans()) {
            long error = 0;
            db.ADORecordset(QStringLiteral("INSERT INTO Probe VALUES (%1)").arg(number), &error);
            if (error == 0 && db.CommitTrans()) {
                saved.write(QByteArray::number(number) + '\n');
                saved.flush();
            } else if (db.TransactionInProgress()) {
                db.RollbackTrans();
            }
        }
        QThread::msleep(5);
    }
}

TEST_F(RestoreGuardTest, ARestoreWaitsForOtherWorkstationsAndLosesNothingTheyWereToldIsSaved) {
    env.installCompanyDatabase();
    createProbe();
    ASSERT_TRUE(Globales::Schnellsicherung());
    auto other = startWorkstation("RestoreGuardTest.WorkstationWritingWhileRestored");
    waitForFile(Globales::AppFile("offen"));
    ASSERT_TRUE(QFile::exists(Globales::AppFile("offen")));

    // While the other workstation has the database open, nothing is
    // restored, the drive restore does not open and the quick backup asks.
    interaction().clear();
    {
        frmSchnellRuecksichern window;
        window.List1()->item(0)->setCheckState(Qt::Checked);
        window.clickOK();
    }
    const QString stick = env.file("stick");
    QDir().mkpath(stick);
    RemovableDrives::setSource([stick] { return QList<RemovableDrive>{{stick, QString(), false}}; });
    {
        frmLWRueckSicherung driveRestore;
        EXPECT_FALSE(driveRestore.usable());
    }
    RemovableDrives::setSource({});
    interaction().answerMessage(MsgResult::No);
    EXPECT_FALSE(Globales::Schnellsicherung());
    ASSERT_EQ(interaction().messageTexts().size(), 3);
    for (const QString& text : interaction().messageTexts()) {
        EXPECT_TRUE(text.startsWith("Es sind noch Datenbankverbindungen aktiv.")) << text.toStdString();
        EXPECT_TRUE(text.contains("\t(Admin)  seit ")) << text.toStdString();
    }
    EXPECT_TRUE(interaction().messageTexts()[0].endsWith("Achtung! Es wurde KEINE Sicherung zurückgelesen!"));
    EXPECT_TRUE(interaction().messageTexts()[2].endsWith("Wollen Sie die Datenbank trotzdem jetzt sichern?"));

    // Then it opens, writes and closes over and over; the restore finds a
    // moment between two of its connections, and they wait for it.
    touch(Globales::AppFile("loslassen"));
    waitForContent(Globales::AppFile("gespeichert.txt"));
    bool restored = false;
    QElapsedTimer trying;
    trying.start();
    while (!restored && trying.elapsed() < 30000) {
        interaction().clear();
        frmSchnellRuecksichern window;
        window.List1()->item(0)->setCheckState(Qt::Checked);
        window.clickOK();
        restored = interaction().messageTexts().contains("Das Rücklesen war erfolgreich.");
    }
    ASSERT_TRUE(restored);
    QThread::msleep(500); // the other workstation goes on writing in the restored file
    touch(Globales::AppFile("halt"));
    ASSERT_TRUE(SecondProcess::passed(*other));

    const QStringList keptFiles =
        QDir(env.folder()).entryList({"Rv710001.db.vor Ruecksicherung *"}, QDir::Files);
    ASSERT_EQ(keptFiles.size(), 1);
    QSet<int> before;
    for (const QString& value : valuesIn(env.file(keptFiles.first()), "SELECT x FROM Probe WHERE x >= 1000"))
        before.insert(value.toInt());
    QSet<int> after;
    for (const QString& value : valuesIn(database(), "SELECT x FROM Probe WHERE x >= 1000"))
        after.insert(value.toInt());
    EXPECT_EQ(valuesIn(database(), "SELECT x FROM Probe WHERE x < 1000"), QStringList{"1"});

    QFile savedFile(Globales::AppFile("gespeichert.txt"));
    ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
    int saved = 0;
    for (const QByteArray& line : savedFile.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        ++saved;
        const int number = line.toInt();
        // Written before the restore, the row is in the kept file; after it,
        // in the restored one.
        EXPECT_TRUE(before.contains(number) != after.contains(number)) << number;
    }
    EXPECT_EQ(saved, before.size() + after.size());
    ASSERT_FALSE(before.isEmpty());
    ASSERT_FALSE(after.isEmpty());
    EXPECT_LT(*std::max_element(before.cbegin(), before.cend()),
              *std::min_element(after.cbegin(), after.cend()));
}

// ---------------------------------------------------------------- a backup while another workstation commits

// Runs only as the second workstation of the test below: commits a row
// again and again until told to stop.
TEST_F(RestoreGuardTest, WorkstationCommittingAllTheTime) {
    if (!asWorkstation())
        GTEST_SKIP() << "runs only as a workstation started by the test below";
    clsDatabase db;
    ASSERT_TRUE(db.IsOpen());
    for (int number = 1; !QFile::exists(Globales::AppFile("halt")); ++number) {
        long error = 0;
        db.ADORecordset(QStringLiteral("INSERT INTO Laufend VALUES (%1)").arg(number), &error);
        ASSERT_EQ(error, 0);
        if (number == 1)
            touch(Globales::AppFile("schreibt"));
        QThread::msleep(20); // far more often than the 250 ms an office sees
    }
}

TEST_F(RestoreGuardTest, ABackupFinishesWhileAnotherWorkstationCommitsAndCanBeCancelled) {
    env.installCompanyDatabase();
    {
        clsDatabase db;
        // Some megabytes, so the copy takes many steps.
        DbTest::run(db.GetConnection(), {"CREATE TABLE Laufend (x LONG)", "CREATE TABLE Ballast (t MEMO)"});
        ASSERT_TRUE(db.BeginTrans());
        const QString filler = QString(2000, QLatin1Char('x'));
        for (int i = 0; i < 8000; ++i)
            db.ADORecordset(QStringLiteral("INSERT INTO Ballast VALUES ('%1%2')").arg(i).arg(filler));
        ASSERT_TRUE(db.CommitTrans());
    }
    auto other = startWorkstation("RestoreGuardTest.WorkstationCommittingAllTheTime");
    waitForFile(Globales::AppFile("schreibt"));
    ASSERT_TRUE(QFile::exists(Globales::AppFile("schreibt")));

    const QString copy = env.file("kopie.db");
    QElapsedTimer timer;
    timer.start();
    QString error;
    int reports = 0;
    const bool copied = DatabaseSnapshot::copy(database(), copy, &error,
                                               {[&reports](int) {
                                                    ++reports;
                                                    QThread::msleep(30); // a slow disk: commits come between
                                                },
                                                // a copy that starts again and again gives up
                                                [&reports] { return reports > 500; }});
    const qint64 took = timer.elapsed();

    // Cancelled after its first step, a copy leaves nothing behind.
    const QString cancelled = env.file("abgebrochen.db");
    QString why;
    int steps = 0;
    EXPECT_FALSE(DatabaseSnapshot::copy(database(), cancelled, &why,
                                        {[&steps](int) { ++steps; }, [&steps] { return steps > 0; }}));
    touch(Globales::AppFile("halt"));
    ASSERT_TRUE(SecondProcess::passed(*other));

    ASSERT_TRUE(copied) << error.toStdString();
    EXPECT_LT(took, 30000);
    EXPECT_GT(reports, 3);
    EXPECT_EQ(valuesIn(copy, "SELECT count(*) FROM Ballast"), QStringList{"8000"});
    EXPECT_TRUE(DatabaseSnapshot::integrityOk(copy, &error)) << error.toStdString();
    EXPECT_EQ(why, "Der Vorgang wurde abgebrochen.");
    EXPECT_FALSE(QFile::exists(cancelled));
    EXPECT_EQ(QDir(env.folder()).entryList({"*ruvoltmp*"}, QDir::Files | QDir::Hidden), QStringList());
}

// ---------------------------------------------------------------- two workstations answer "Ja"

// Answers the question for a new company database with Yes, leaving a
// marker when asked and waiting for another one before it answers: the
// first workstation answers once the second has asked too, the second once
// the first has created the database and works in it.
class AnsweringInteraction final : public Interaction {
public:
    AnsweringInteraction(QString markWhenAsked, QString waitFor)
        : markWhenAsked_(std::move(markWhenAsked)), waitFor_(std::move(waitFor)) {}
    int message(const QString& text, int style, const QString&) override {
        if ((style & 0x0F) != MsgStyle::YesNo)
            return MsgResult::OK;
        questions.append(text);
        touch(markWhenAsked_);
        waitForFile(waitFor_);
        return MsgResult::Yes;
    }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
    bool printDialog(QPrinter&, const QString&) override { return false; }
    int runModal(QDialog&) override { return 0; }
    bool startProgram(const QString&, const QStringList&, bool, int*) override { return false; }
    bool openDocument(const QString&) override { return false; }

    QStringList questions;

private:
    QString markWhenAsked_;
    QString waitFor_;
};

// One workstation's draws: the next number of the document table, written
// in one transaction each.
bool drawDocumentNumbers(const QString& who, int count) {
    clsDatabase db;
    for (int i = 0; i < count; ++i) {
        if (!db.BeginTrans())
            return false;
        long error = 0;
        RecordsetPtr rs = db.ADORecordset("SELECT Nz(Max(Nr), 0) + 1 AS Neu FROM Beleg", &error);
        if (error == 0)
            db.ADORecordset(QStringLiteral("INSERT INTO Beleg (Nr, Von) VALUES (%1, '%2')")
                                .arg(rs->Value("Neu").toInt())
                                .arg(who),
                            &error);
        if (error != 0 || !db.CommitTrans())
            return false;
    }
    return true;
}

// Runs only as one of the two workstations of the test below.
TEST_F(RestoreGuardTest, WorkstationAnsweringYes) {
    if (!asWorkstation())
        GTEST_SKIP() << "runs only as a workstation started by the test below";
    const bool second = qEnvironmentVariable("RUVOL_RESTORE_TEST_ROLE") == QLatin1String("zweite");
    auto answering = second ? std::make_unique<AnsweringInteraction>(Globales::AppFile("zweite-fragt"),
                                                                     Globales::AppFile("erste-arbeitet"))
                            : std::make_unique<AnsweringInteraction>(Globales::AppFile("erste-fragt"),
                                                                     Globales::AppFile("zweite-fragt"));
    AnsweringInteraction& answers = *answering;
    auto scripted = Interaction::install(std::move(answering));
    const bool usable = Globales::EnsureCompanyDatabase();
    const QStringList questions = answers.questions;
    Interaction::install(std::move(scripted));
    ASSERT_TRUE(usable);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().contains("keine vollständige Firmendatenbank"));
    if (!second) {
        clsDatabase db;
        DbTest::run(db.GetConnection(),
                    {"CREATE TABLE Beleg (Nr LONG, Von TEXT(10))", "CREATE UNIQUE INDEX Nr ON Beleg (Nr)"});
        ASSERT_TRUE(drawDocumentNumbers("erste", 14));
        touch(Globales::AppFile("erste-arbeitet"));
    }
    EXPECT_TRUE(drawDocumentNumbers(second ? "zweite" : "erste", 20));
}

TEST_F(RestoreGuardTest, TwoWorkstationsAnsweringYesWorkInOneNewDatabase) {
    {
        QFile bad(database());
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("Dies ist keine Datenbank.");
    }
    QProcess first;
    QProcess second;
    for (auto [process, role] : {std::pair{&first, "erste"}, std::pair{&second, "zweite"}}) {
        qputenv("RUVOL_RESTORE_TEST_ROLE", role); // handed on with the environment
        SecondProcess::start(*process, kFolderVariable, env.folder(),
                                   "RestoreGuardTest.WorkstationAnsweringYes");
        ASSERT_TRUE(process->waitForStarted());
    }
    qunsetenv("RUVOL_RESTORE_TEST_ROLE");
    EXPECT_TRUE(SecondProcess::passed(first));
    EXPECT_TRUE(SecondProcess::passed(second));

    // One database holds every number once; only the bad file was put aside.
    EXPECT_EQ(
        valuesIn(database(), "SELECT count(*) || '|' || count(DISTINCT Nr) || '|' || max(Nr) FROM Beleg"),
        QStringList{"54|54|54"});
    EXPECT_EQ(valuesIn(database(), "SELECT Von FROM Beleg GROUP BY Von ORDER BY Von"),
              QStringList({"erste", "zweite"}));
    const QStringList aside = QDir(env.folder()).entryList({"Rv710001.db.defekt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(env.file(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "Dies ist keine Datenbank.");
}

} // namespace
