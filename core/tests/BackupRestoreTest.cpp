/*
 * Tests the backup and restore tools against a real SQLite company database: the quick backup into
 * a dated folder, zip archives on a removable drive or in a chosen folder, the advice at exit and
 * the clearing of temporary files. The table Probe marks the state of a file: a backup is taken
 * while it holds 1, then 2 is added, and the values read later tell which state is in place.
 * Answers to questions are queued through interaction() before the step that asks them, and the
 * recorded requests and messages are checked afterwards.
 */
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "core/tools/DatabaseSnapshot.h"
#include "core/tools/RemovableDrives.h"
#include "core/tools/Schnellsicherung.h"
#include "core/tools/StaleTemporaryFiles.h"
#include "core/tools/ZipArchive.h"
#include "core/tools/frmLWRueckSicherung.h"
#include "core/tools/frmLWSicherung.h"
#include "core/tools/frmSchnellRuecksichern.h"
#include "core/util/DateHelpers.h"
#include "core/util/FileNames.h"
#include "core/util/LocalProcess.h"
#include "core/util/OwnTemporaryFiles.h"
#include "testsupport/SecondProcess.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/ZipFixtures.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <zip.h>

namespace {

// A raw SQLite connection of the test's own: a second connection beside the
// program's, as another workstation would hold one.
class RawConnection {
public:
    explicit RawConnection(const QString& path) { sqlite3_open(QFile::encodeName(path).constData(), &db_); }
    ~RawConnection() { sqlite3_close(db_); }
    // ASSERT_EQ needs a function returning void. A failure is recorded and leaves this function,
    // but the calling test runs on.
    void exec(const char* sql) {
        ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    // The values of the first column, joined with ",".
    QString column(const char* sql) {
        // Stays null when the statement cannot be prepared. sqlite3_finalize() accepts null, and
        // the result is then an empty text.
        sqlite3_stmt* statement = nullptr;
        QStringList values;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK)
            while (sqlite3_step(statement) == SQLITE_ROW)
                values.append(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
        sqlite3_finalize(statement);
        return values.join(',');
    }

private:
    sqlite3* db_ = nullptr;
};

// Sorted, so the comparison does not depend on the order of the rows. A file without the table
// Probe gives an empty text, which differs from every state the tests expect.
QString probeValues(const QString& path) {
    return RawConnection(path).column("SELECT x FROM Probe ORDER BY x");
}

// Creates the missing folders of the path as well. The file is flushed and closed when the
// function returns, so the next step reads the complete content.
void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

class BackupRestoreTest : public RuvolTest {
protected:
    void SetUp() override {
        env.installCompanyDatabase();
        database = clsDatabase::CompanyDatabasePath(1);
        { clsDatabase program; } // the program's first opening switches the file to its journal mode
        // The temporary connection closes at the end of the statement. One that stayed open would
        // still hold the file when a test comes to replace it.
        RawConnection(database).exec("CREATE TABLE Probe(x INTEGER); INSERT INTO Probe VALUES (1);");
    }
    // The name of a quick backup carries hour and minute, so "1000" is the copy made at 10:00. The
    // date is the day on which the tests' clock stands.
    QString quickBackupFile(const char* time) const {
        return Globales::QuickBackupFolder(QDate(2026, 12, 13), 1) + QStringLiteral("/Sicherung_") +
               QLatin1String(time) + QStringLiteral(".db");
    }
    QString database;
};

TEST_F(BackupRestoreTest, QuickBackupTakesTheCommittedStateWhileAnotherConnectionWrites) {
    RawConnection other(database);
    // BEGIN IMMEDIATE takes the write lock at once. The backup has to succeed beside this writer,
    // and the 2 that is not yet committed must be missing from the copy.
    other.exec("BEGIN IMMEDIATE; INSERT INTO Probe VALUES (2);");

    ASSERT_TRUE(Globales::Schnellsicherung()) << interaction().messageTexts().join('|').toStdString();
    other.exec("COMMIT");

    const QString copy = quickBackupFile("1000");
    EXPECT_EQ(probeValues(copy), "1");
    QString error;
    EXPECT_TRUE(DatabaseSnapshot::integrityOk(copy, &error)) << error.toStdString();
    EXPECT_TRUE(interaction().messageTexts().last().contains(QDir::toNativeSeparators(copy)));
    // A successful backup also records its day, from which the advice at exit counts, and writes
    // the export of the settings.
    EXPECT_EQ(Registry::value("Optionen", "Letzte Sicherung"), QString::number(Globales::TodayAsLong()));
    EXPECT_TRUE(QFile::exists(Globales::SettingsExportPath()));

    // The same minute replaces the copy, the next minute adds one.
    ASSERT_TRUE(Globales::Schnellsicherung());
    EXPECT_EQ(probeValues(copy), "1,2");
    Clock::fix(Clock::wallClock(QDate(2026, 12, 13), QTime(10, 1)));
    ASSERT_TRUE(Globales::Schnellsicherung());
    EXPECT_EQ(QDir(Globales::QuickBackupFolder(QDate(2026, 12, 13), 1)).entryList(QDir::Files),
              QStringList({"Sicherung_1000.db", "Sicherung_1001.db"}));
}

TEST_F(BackupRestoreTest, SettingsExportLeavesPasswordsOut) {
    // Both values lie in the same section, so the password has to be left out on its own and not
    // together with its neighbours.
    Registry::setValue("Options\\TextBox_Values", "SMTPPasswort", "geheim");
    Registry::setValue("Options\\TextBox_Values", "SMTPServer", "mail.example");
    ASSERT_TRUE(Globales::ExportSettings());
    QFile exported(Globales::SettingsExportPath());
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray text = exported.readAll();
    EXPECT_TRUE(text.contains("mail.example"));
    EXPECT_FALSE(text.contains("geheim"));
}

TEST_F(BackupRestoreTest, QuickRestoreBringsTheBackupBackAndKeepsTheReplacedFile) {
    ASSERT_TRUE(Globales::Schnellsicherung());
    // From here on the two states differ: the backup holds 1, the database 1 and 2.
    RawConnection(database).exec("INSERT INTO Probe VALUES (2);");
    interaction().clear();

    frmSchnellRuecksichern window;
    ASSERT_EQ(window.List1()->count(), 1);
    window.List1()->item(0)->setCheckState(Qt::Checked);
    // The folder of the day holds a single backup, so the first OK restores it. With several files
    // in a folder the first OK lists them instead.
    window.clickOK();

    EXPECT_EQ(interaction().messageTexts(), QStringList{"Das Rücklesen war erfolgreich."});
    EXPECT_EQ(probeValues(database), "1");
    QString error;
    EXPECT_TRUE(DatabaseSnapshot::integrityOk(database, &error)) << error.toStdString();
    // The replaced database stays in its folder under its old name with an addition, so a restore
    // chosen by mistake can be taken back. It has to hold the 2 that came after the backup.
    const QStringList kept = QDir(env.folder()).entryList({"Rv710001.db.vor Ruecksicherung *"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(probeValues(env.file(kept.first())), "1,2");
}

TEST_F(BackupRestoreTest, QuickRestoreRefusesWhileThisProgramHoldsTheDatabaseOpen) {
    ASSERT_TRUE(Globales::Schnellsicherung());
    RawConnection(database).exec("INSERT INTO Probe VALUES (2);");
    interaction().clear();
    // Stays open until the end of the test, past the click on OK. The file must not be exchanged
    // under a connection of this program, so the window refuses and the values remain.
    clsDatabase open;
    ASSERT_TRUE(open.IsOpen());

    frmSchnellRuecksichern window;
    window.List1()->item(0)->setCheckState(Qt::Checked);
    window.clickOK();

    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains("noch geöffnet"));
    EXPECT_EQ(probeValues(database), "1,2");
}

TEST_F(BackupRestoreTest, QuickRestoreListsOnlyTheExactCompanyAndThenTheFilesOfAFolder) {
    // "Firma 10" and "Firma 12" begin like "Firma 1"; a comparison of the beginning alone would
    // offer the backups of other companies for this one.
    for (const char* folder : {"Sicherung 20261201 (Firma 1)", "Sicherung 20261202 (Firma 10)",
                               "Sicherung 20261203 (Firma 12)", "Sicherung 20261204 (Firma 1)"})
        QDir().mkpath(env.file(folder));
    for (const char* file : {"Sicherung_0905.mdb", "Sicherung_1410.mdb"})
        writeFile(env.file(QStringLiteral("Sicherung 20261204 (Firma 1)/") + file), "x");

    frmSchnellRuecksichern window;
    QStringList listed;
    for (int row = 0; row < window.List1()->count(); ++row)
        listed.append(window.List1()->item(row)->text());
    EXPECT_EQ(listed, QStringList({"Sicherung 20261201 (Firma 1)", "Sicherung 20261204 (Firma 1)"}));

    // Checking one entry unchecks the other.
    window.List1()->item(0)->setCheckState(Qt::Checked);
    window.List1()->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(window.List1()->item(0)->checkState(), Qt::Unchecked);

    // The chosen folder holds two files, so OK restores nothing yet and puts the files in place of
    // the folders in the same list.
    window.clickOK();
    listed.clear();
    for (int row = 0; row < window.List1()->count(); ++row)
        listed.append(window.List1()->item(row)->text());
    EXPECT_EQ(listed, QStringList({"Sicherung 20261204 (Firma 1)/Sicherung_0905.mdb",
                                   "Sicherung 20261204 (Firma 1)/Sicherung_1410.mdb"}));
}

TEST_F(BackupRestoreTest, QuickRestoreOfABadOrEmptyFolderLeavesTheDatabaseAsItWas) {
    writeFile(env.file("Sicherung 20261201 (Firma 1)/Sicherung_0900.mdb"), "kein SQLite");
    QDir().mkpath(env.file("Sicherung 20261202 (Firma 1)"));
    // Row 0 is the folder of 1 December, whose file is plain text, row 1 the empty one of 2
    // December. The two end in different messages, and the database keeps its 1 both times.
    const struct {
        int row;
        const char* message;
    } cases[] = {{0, "keine lesbare Datenbank"}, {1, "KEINE Sicherung zurückgelesen"}};
    for (const auto& c : cases) {
        interaction().clear();
        frmSchnellRuecksichern window;
        window.List1()->item(c.row)->setCheckState(Qt::Checked);
        window.clickOK();
        ASSERT_FALSE(interaction().messageTexts().isEmpty());
        EXPECT_TRUE(interaction().messageTexts().first().contains(QString::fromUtf8(c.message)))
            << interaction().messageTexts().first().toStdString();
        EXPECT_EQ(probeValues(database), "1");
    }
}

// A workstation that crashed leaves its entry; it holds the database no
// more and stops no tool (the restore asks before it clears the entry).
TEST_F(BackupRestoreTest, TheEntryOfAWorkstationThatNoLongerHoldsTheDatabaseStopsNoTool) {
    // Written by hand: an entry naming a workstation and a user, with no connection behind it.
    writeFile(database + ".users/kanzlei-pc_4711_1.presence", "kanzlei-pc\nAdmin\n");
    {
        clsDatabase mine; // connections of this program do not count either
        EXPECT_TRUE(Globales::Schnellsicherung());
    }
    EXPECT_EQ(interaction().messageTexts().size(), 1); // the success
    const QString root = env.file("stick");
    QDir().mkpath(root);
    // A plain folder is passed off as a removable drive, so the two windows find one without a
    // real stick.
    RemovableDrives::setSource([root] { return QList<RemovableDrive>{{root, QString(), false}}; });
    frmLWRueckSicherung restore;
    frmLWSicherung backup;
    RemovableDrives::setSource({});
    EXPECT_TRUE(restore.usable());
    EXPECT_TRUE(backup.usable());
    // Still the one message of the quick backup: neither window asked or complained when it was
    // built.
    EXPECT_EQ(interaction().messageTexts().size(), 1);
}

TEST_F(BackupRestoreTest, ExitAdviceDependsOnTheAgeOfTheLastBackup) {
    // The advice begins at three days: counted back from 13 December, 2 days bring no question and
    // 3 days bring the one that names 10 December. A missing value counts as no backup at all.
    const struct {
        int daysAgo; // -1: never
        const char* question;
    } cases[] = {
        {0, nullptr},
        {2, nullptr},
        {3, "Die letzte Sicherung wurde am 10.12.2026 durchgeführt."},
        {-1, "Sie haben noch keine Sicherung durchgeführt."},
    };
    for (const auto& c : cases) {
        interaction().clear();
        if (c.daysAgo < 0)
            Registry::remove("Optionen", "Letzte Sicherung");
        else
            Registry::setValue("Optionen", "Letzte Sicherung",
                               QString::number(Globales::TodayAsLong() - c.daysAgo));
        // An answer is queued just for the cases that ask; for the others the list of requests has
        // to stay empty.
        if (c.question)
            interaction().answerMessage(MsgResult::No);
        Globales::BackupAdviceAtExit(nullptr);
        if (!c.question) {
            EXPECT_TRUE(interaction().requests().isEmpty()) << c.daysAgo;
        } else {
            ASSERT_EQ(interaction().requests().size(), 1);
            EXPECT_TRUE(interaction().requests().first().text.startsWith(QString::fromUtf8(c.question)));
            EXPECT_EQ(interaction().requests().first().style, 36);
        }
    }
}

TEST(ZipArchiveNames, EntriesThatLeaveTheTargetFolderAreUnsafe) {
    // What counts is the path a name leads to, not the dots in it: "a/..b/c" stays inside because
    // "..b" is an ordinary name, while "a/../../x" climbs one level above the target. Backslashes
    // separate folders like slashes, and a leading separator, a drive letter or an empty name is
    // refused.
    const struct {
        const char* name;
        bool safe;
    } cases[] = {{"a/b.txt", true},    {"a/..b/c", true},       {"../x", false},
                 {"a/../../x", false}, {"/etc/x", false},       {"C:/x", false},
                 {"\\x", false},       {"a\\..\\..\\x", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(ZipArchive::isSafeEntryName(QString::fromUtf8(c.name)), c.safe) << c.name;
}

TEST_F(BackupRestoreTest, ArchiveWithEntriesOutsideTheTargetIsRefusedWhole) {
    const QString zipPath = env.file("boese.zip");
    int error = 0;
    // Built with libzip directly, so the entry names go into the archive exactly as written here.
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const char* name : {"gut.txt", "../x", "/etc/x"}) {
        // The 0 at the end keeps libzip from freeing the buffer, which is a string literal. After
        // a successful zip_file_add() the source belongs to the archive.
        zip_source_t* data = zip_source_buffer(archive, "inhalt", 6, 0);
        ASSERT_GE(zip_file_add(archive, name, data, 0), 0) << name;
    }
    ASSERT_EQ(zip_close(archive), 0);
    // One level deeper than needed: "../x" would land in "ziel/x", still inside the test's folder,
    // where the check below can find it.
    const QString target = env.file("ziel/innen");

    const ZipArchive::Result result = ZipArchive::extract(zipPath, target);

    EXPECT_EQ(result.code, ZipArchive::Damaged);
    EXPECT_TRUE(result.message.contains("../x"));
    EXPECT_TRUE(result.message.contains("/etc/x"));
    EXPECT_FALSE(QFile::exists(env.file("ziel/x")));
    // The harmless entry comes first in the archive and is missing too, so the names are checked
    // before the first file is written.
    EXPECT_FALSE(QFile::exists(target + "/gut.txt"));
}

TEST_F(BackupRestoreTest, TruncatedArchiveIsReportedAsUnreadable) {
    writeFile(env.file("quelle/a.txt"), QByteArray(5000, 'a'));
    const QString zipPath = env.file("ganz.zip");
    ASSERT_EQ(ZipArchive::create(zipPath, {{env.file("quelle/a.txt"), "a.txt"}}).code, ZipArchive::Done);
    QFile whole(zipPath);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // A zip archive keeps its directory at the end of the file, so the first half has lost the
    // list of its entries.
    writeFile(env.file("halb.zip"), whole.readAll().left(int(whole.size() / 2)));

    const ZipArchive::Result result = ZipArchive::extract(env.file("halb.zip"), env.file("ziel"));
    EXPECT_EQ(result.code, ZipArchive::Damaged);
    EXPECT_TRUE(result.message.contains("kein lesbares Zip-Archiv"));
    EXPECT_FALSE(QFile::exists(env.file("ziel/a.txt")));
}

// A backup that does not complete (cancelled here; a medium that fills up
// alike) leaves the archive of the last backup on the medium as it was: it
// may be the only one the firm has.
TEST_F(BackupRestoreTest, ABackupThatDoesNotCompleteLeavesTheLastArchive) {
    writeFile(env.file("quelle/a.txt"), QByteArray(200 * 1024, 'a'));
    const QString zipPath = env.file("stick/ruvolmdb.zip");
    QDir().mkpath(env.file("stick"));
    ASSERT_EQ(ZipArchive::create(zipPath, {{env.file("quelle/a.txt"), "a.txt"}}).code, ZipArchive::Done);
    writeFile(env.file("quelle/b.txt"), QByteArray(200 * 1024, 'b'));
    ZipArchive::Callbacks cancelling;
    // Says yes from the first time it is asked, so the second archive cannot be completed.
    cancelling.cancelled = [] { return true; };

    const ZipArchive::Result result = ZipArchive::create(
        zipPath, {{env.file("quelle/a.txt"), "a.txt"}, {env.file("quelle/b.txt"), "b.txt"}}, cancelling);

    EXPECT_EQ(result.code, ZipArchive::Aborted);
    ASSERT_EQ(ZipArchive::list(zipPath).size(), 1);
    EXPECT_EQ(ZipArchive::list(zipPath).first().name, "a.txt");
    // Hidden files are listed too, so a half-written temporary archive left on the medium would be
    // noticed.
    EXPECT_EQ(QDir(env.file("stick")).entryList(QDir::Files | QDir::Hidden), QStringList{"ruvolmdb.zip"});
}

// Adds a removable drive to the company database of the base fixture: a temporary folder that the
// drive source reports under the name STICK. The tests write their archives there and look into it
// directly.
class DriveBackupTest : public BackupRestoreTest {
protected:
    void SetUp() override {
        // The base class goes first, since the windows of these tests need the company database in
        // place.
        BackupRestoreTest::SetUp();
        const QString root = medium.path();
        RemovableDrives::setSource([root] {
            return QList<RemovableDrive>{{root, QStringLiteral("STICK"), false}};
        });
    }
    // The source outlives the test object, so it is reset before the folder it names is deleted.
    void TearDown() override { RemovableDrives::setSource({}); }
    QTemporaryDir medium;
};

TEST_F(DriveBackupTest, DatabasesOnlyBackupAndRestoreRoundTrip) {
    // Something for the clearing of the medium to remove; afterwards the archive has to be the one
    // entry left.
    writeFile(medium.path() + "/alt/vorher.txt", "alt");
    {
        frmLWSicherung backup;
        ASSERT_TRUE(backup.usable());
        backup.chkDaten()->setChecked(true);
        // With the databases alone chosen, this option has to be off and locked.
        EXPECT_FALSE(backup.chkRecurse()->isChecked());
        EXPECT_FALSE(backup.chkRecurse()->isEnabled());
        backup.chkFormat()->setChecked(true);
        // Queued before OK, because the question whether the medium may be cleared comes while the
        // backup runs.
        interaction().answerMessage(MsgResult::Yes); // clear the medium
        backup.clickOK();
        EXPECT_TRUE(backup.cmdFertig()->isVisibleTo(&backup));
        backup.cmdFertig()->click();
    }
    EXPECT_EQ(QDir(medium.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"ruvolmdb.zip"});
    // The options are kept for the next backup.
    EXPECT_EQ(Registry::value("Controls\\Sicherung", "NurDB"), "1");
    EXPECT_TRUE(interaction().messageTexts().last().contains("Rv710001.db  ("));
    EXPECT_EQ(Registry::value("Optionen", "Letzte Sicherung"), QString::number(Globales::TodayAsLong()));
    // Sets the database apart from the archive, so the 1 read at the end can only come from the
    // restore.
    RawConnection(database).exec("INSERT INTO Probe VALUES (2);");
    interaction().clear();

    frmLWRueckSicherung restore;
    ASSERT_TRUE(restore.usable());
    restore.clickOK();

    EXPECT_TRUE(interaction().messageTexts().isEmpty())
        << interaction().messageTexts().join('|').toStdString();
    EXPECT_EQ(probeValues(database), "1");
    EXPECT_TRUE(restore.cmdFertig()->isVisibleTo(&restore));
    // As with the quick restore, the replaced database is kept beside the new one.
    EXPECT_EQ(QDir(env.folder()).entryList({"Rv710001.db.vor Ruecksicherung *"}, QDir::Files).size(), 1);
}

TEST_F(DriveBackupTest, ProgramFolderRestoreReportsTheFilesTheUserKept) {
    writeFile(env.file("forms/Rechnung.lst"), "alt");
    {
        frmLWSicherung backup;
        // Without the restriction to databases the program folder is packed, and the archive has
        // another name, ruvolall.zip.
        backup.chkDaten()->setChecked(false);
        backup.clickOK();
    }
    ASSERT_TRUE(QFile::exists(medium.path() + "/ruvolall.zip"));
    writeFile(env.file("forms/Rechnung.lst"), "neu");
    // A file that is gone has nothing to overwrite: it comes back without a question and gets no
    // answer queued below.
    QFile::remove(env.file("Logfile.log"));
    interaction().clear();

    frmLWRueckSicherung restore;
    restore.chkOverwrite()->setChecked(true);
    // Keep every file except the form layout.
    for (const ZipArchive::ListedEntry& entry : ZipArchive::list(medium.path() + "/ruvolall.zip")) {
        // Entry names are stored relative to the root of the volume, so the root is put in front
        // to find the file on the disk.
        const bool exists = QFile::exists(QStorageInfo(env.folder()).rootPath() + '/' + entry.name);
        if (exists)
            interaction().answerMessage(entry.name.endsWith("Rechnung.lst") ? MsgResult::Yes : MsgResult::No);
    }
    restore.clickOK();

    QFile form(env.file("forms/Rechnung.lst"));
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    EXPECT_EQ(form.readAll(), "alt");
    // The files answered with No are reported together in the last message, each kept as it was.
    const QString report = interaction().messageTexts().last();
    EXPECT_TRUE(report.startsWith("Folgende Dateien wurden nicht rückgesichert:\r\n"))
        << report.toStdString();
    EXPECT_TRUE(report.contains("'Nicht Überschreiben' ausgewählt"));
    EXPECT_TRUE(QFile::exists(env.file("Logfile.log")));
    EXPECT_EQ(probeValues(database), "1");
}

// Adds entries to an archive: name and content.
void addToArchive(const QString& zipPath, const QList<std::pair<QString, QByteArray>>& entries) {
    int error = 0;
    // Without ZIP_TRUNCATE an existing archive keeps its entries and the new ones are added; a
    // missing archive is created.
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE, &error);
    ASSERT_NE(archive, nullptr);
    std::vector<QByteArray> contents; // kept until the archive is written
    for (const auto& [name, content] : entries) {
        // libzip reads the bytes no earlier than zip_close(). A growing vector moves the
        // QByteArray objects but not the bytes they point to, so the pointers handed over before
        // stay valid.
        contents.push_back(content);
        zip_source_t* data =
            zip_source_buffer(archive, contents.back().constData(), zip_uint64_t(content.size()), 0);
        ASSERT_GE(zip_file_add(archive, name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8), 0)
            << name.toStdString();
    }
    ASSERT_EQ(zip_close(archive), 0);
}

TEST_F(DriveBackupTest, DriveRestoreWritesOnlyWhereABackupTakesFilesFrom) {
    {
        frmLWSicherung backup;
        backup.chkDaten()->setChecked(true);
        backup.clickOK();
    }
    const QString zipPath = medium.path() + "/ruvolmdb.zip";
    ASSERT_TRUE(QFile::exists(zipPath));
    // What a stick could carry besides: a file for a place outside the
    // program's, the log of some other database, and a file in the place of
    // company 2's database that is no company database.
    QTemporaryDir elsewhere;
    const QString planted = elsewhere.path() + "/autostart/programm.desktop";
    const QString otherCompany = clsDatabase::CompanyDatabasePath(2);
    const QString notACompany = env.file("nur-eine-tabelle.db");
    // A readable SQLite file, so it passes a check of the format and has to be refused for lacking
    // the tables of a company.
    RawConnection(notACompany).exec("CREATE TABLE Fremd(x INTEGER);");
    QFile notACompanyFile(notACompany);
    ASSERT_TRUE(notACompanyFile.open(QIODevice::ReadOnly));
    // One entry for each reason the report has to give. The second would be a write-ahead log
    // beside the restored database, and SQLite may apply such a log when it opens the file.
    addToArchive(zipPath, {{DriveArchiveWindow::entryNameOf(planted), "[Desktop Entry]"},
                           {DriveArchiveWindow::entryNameOf(database) + "-wal", "alter Protokollinhalt"},
                           {DriveArchiveWindow::entryNameOf(otherCompany), notACompanyFile.readAll()}});
    RawConnection(database).exec("INSERT INTO Probe VALUES (2);");
    interaction().clear();

    frmLWRueckSicherung restore;
    restore.clickOK();

    // The refused entries do not stop the restore of the company's own database from the same
    // archive.
    EXPECT_EQ(probeValues(database), "1") << interaction().messageTexts().join("|").toStdString();
    EXPECT_FALSE(QFile::exists(planted));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    EXPECT_FALSE(QFile::exists(otherCompany));
    // SQLite may keep a log of its own under this name, so the test looks for the planted content
    // and not for the file.
    QFile log(database + "-wal");
    EXPECT_FALSE(log.open(QIODevice::ReadOnly) && log.readAll().contains("alter Protokollinhalt"));
    // The entries that were refused after unpacking must not leave their temporary files behind,
    // hidden ones included.
    EXPECT_EQ(QDir(env.folder()).entryList({"*ruvoltmp*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    const QString report = interaction().messageTexts().first();
    EXPECT_TRUE(report.startsWith("Folgende Dateien wurden nicht rückgesichert:\r\n"))
        << report.toStdString();
    for (const char* reason : {"gehört an keinen Ort, an den zurückgesichert wird",
                               "Protokolldatei einer Datenbank, wird nicht zurückgeschrieben",
                               "ist keine vollständige Firmendatenbank"})
        EXPECT_TRUE(report.contains(QString::fromUtf8(reason))) << reason;
    EXPECT_TRUE(restore.cmdFertig()->isVisibleTo(&restore));
}

// A backup on the stick whose database entry states four tebibytes for a
// few bytes: said, and nothing restored or left behind. The archive is
// refused as a whole by the rule on how far an entry may unpack beyond its
// packed size, before any entry is read; the bounded reading of each entry
// below it changes nothing a restore shows, since libzip already refuses an
// entry that holds less than it states and the copy stops at the stated
// size.
TEST_F(DriveBackupTest, AnArchiveStatingTerabytesIsRefusedWithAMessage) {
    ASSERT_TRUE(ZipFixtures::write(medium.path() + "/ruvolmdb.zip",
                                   {{DriveArchiveWindow::entryNameOf(database).toUtf8(), "SQLite format 3",
                                     ZipFixtures::kFourTebibytes}}));
    RawConnection(database).exec("INSERT INTO Probe VALUES (2);");
    interaction().clear();

    frmLWRueckSicherung restore;
    // A buffer reserved by the stated size would throw std::bad_alloc; the click has to end in a
    // message instead.
    EXPECT_NO_THROW(restore.clickOK());

    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains("ruvolmdb.zip"))
        << interaction().messageTexts().first().toStdString();
    EXPECT_EQ(probeValues(database), "1,2");
    // Neither a temporary file nor a set-aside database may appear, so the refusal comes before
    // the existing file is touched.
    EXPECT_EQ(QDir(env.folder())
                  .entryList({"*ruvoltmp*", "*.vor Ruecksicherung *"}, QDir::AllEntries | QDir::Hidden),
              QStringList());
}

TEST_F(BackupRestoreTest, AnArchiveThatUnpacksToFarMoreThanItHoldsIsRefused) {
    const QString zipPath = env.file("aufgeblasen.zip");
    // Deflate packs zeros at roughly a thousand to one, so 70 MiB shrink to some 70 KB, far beyond
    // the factor of 200 that the message names.
    addToArchive(zipPath, {{"klein.txt", "klein"}, {"riesig.bin", QByteArray(70 * 1024 * 1024, '\0')}});

    const ZipArchive::Result result = ZipArchive::extract(zipPath, env.file("ziel"));

    EXPECT_EQ(result.code, ZipArchive::Damaged);
    EXPECT_TRUE(result.message.contains("200-fache")) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains("riesig.bin"));
    // The small entry stands first and is harmless, yet it is not unpacked either: the archive is
    // judged as a whole.
    EXPECT_TRUE(QDir(env.file("ziel")).isEmpty());
}

TEST_F(BackupRestoreTest, EntriesOfWorkstationsThatNoLongerHoldTheDatabaseAreClearedAfterAQuestion) {
    ASSERT_TRUE(Globales::Schnellsicherung());
    RawConnection(database).exec("INSERT INTO Probe VALUES (2);");
    const QString entry = database + ".users/kanzlei-pc_4711_1.presence";
    writeFile(entry, "kanzlei-pc\nAdmin\n");
    // The order matters, as both rounds share one entry and one backup. No changes nothing, so the
    // second round starts from the same state; Yes clears the entry and brings back the 1.
    const struct {
        int answer;
        const char* values;
        bool entryLeft;
    } cases[] = {{MsgResult::No, "1,2", true}, {MsgResult::Yes, "1", false}};
    for (const auto& c : cases) {
        interaction().clear();
        interaction().answerMessage(c.answer);
        frmSchnellRuecksichern window;
        window.List1()->item(0)->setCheckState(Qt::Checked);
        window.clickOK();
        ASSERT_FALSE(interaction().requests().isEmpty());
        // The question is the first request of the click, so the user decides before the database
        // is replaced. It names the workstation and the user from the two lines of the entry.
        const QString question = interaction().requests().first().text;
        EXPECT_TRUE(question.contains("haben die Datenbank aber nicht mehr geöffnet"))
            << question.toStdString();
        EXPECT_TRUE(question.contains("kanzlei-pc\t(Admin)  seit ")) << question.toStdString();
        EXPECT_EQ(probeValues(database), c.values);
        EXPECT_EQ(QFile::exists(entry), c.entryLeft);
    }
    EXPECT_EQ(interaction().messageTexts().last(), "Das Rücklesen war erfolgreich.");
}

TEST_F(BackupRestoreTest, TheStartClearsOnlyTemporaryFilesOfRunsThatEnded) {
    // The id of a process that has really ended, so a file carrying it and this computer's name
    // belongs to a finished run.
    const qint64 endedProcess = SecondProcess::idOfAnEndedProcess();
    ASSERT_NE(endedProcess, 0);
    const QString host = LocalProcess::hostName();
    const QString backupFolder = Globales::QuickBackupFolder(QDate(2026, 12, 13), 1);
    // Builds a temporary name from host, process id and serial number. The parameter host hides
    // the variable outside, so a case can name another workstation.
    const auto ours = [&](const QString& folder, const QString& host, qint64 process, int serial) -> QString {
        return folder +
               QStringLiteral("/Rv710001.db.kopie.ruvoltmp-%1-%2-%3").arg(host).arg(process).arg(serial);
    };
    // On this computer the process id decides: files of an ended run go at once, with their
    // "-journal", and those of the running one stay. Whether a process on another workstation
    // still runs cannot be seen from here, so there the age decides: 0 days stay, 3 days go. A
    // name without the marker stays at 3 days too.
    const struct {
        QString path;
        int daysOld;
        bool cleared;
    } cases[] = {
        {OwnTemporaryFiles::beside(database, "kopie"), 0, false}, // this run's own
        {ours(env.folder(), host, endedProcess, 1), 0, true},
        {ours(env.folder(), host, endedProcess, 2) + "-journal", 0, true},
        {ours(backupFolder, host, endedProcess, 3), 0, true},
        {ours(env.folder(), "kanzlei-pc", 4711, 4), 0, false}, // another workstation may be at it
        {ours(env.folder(), "kanzlei-pc", 4711, 5), 3, true},
        {env.file("Rv710001.db.kopie-tmp"), 3, false}, // not one of ours
    };
    for (const auto& c : cases) {
        writeFile(c.path, "halb");
        if (c.daysOld > 0) {
            QFile file(c.path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // The age is set back from the system's real time, not from the tests' clock.
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-c.daysOld),
                                         QFileDevice::FileModificationTime));
        }
    }
    // An unpacking that was broken off leaves a folder, not a file; it has to go together with its
    // content.
    const QString folder =
        env.folder() + QStringLiteral("/.entpacken.ruvoltmp-%1-%2-6").arg(host).arg(endedProcess);
    writeFile(folder + "/0", "halb");

    // Four of the cases above are cleared and the folder counts as one more, which makes five.
    EXPECT_EQ(Globales::ClearStaleTemporaryFiles(), 5);
    for (const auto& c : cases)
        EXPECT_EQ(QFile::exists(c.path), !c.cleared) << c.path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// Without a removable drive the backup and its restore offer a folder
// instead: declined, the windows close; chosen, the databases go there and
// come back from there, and the backup never clears the folder.
TEST_F(BackupRestoreTest, DriveWindowsOfferAFolderWithoutARemovableDrive) {
    RemovableDrives::setSource([] { return QList<RemovableDrive>{}; });
    // Resets the source even when a failed ASSERT leaves the test early; otherwise the tests after
    // it would find no drive.
    const auto drivesBack = qScopeGuard([] { RemovableDrives::setSource({}); });
    // Two answers, because the backup window and the restore window each ask once.
    interaction().answerMessage(MsgResult::No);
    interaction().answerMessage(MsgResult::No);
    {
        frmLWSicherung backup;
        frmLWRueckSicherung restore;
        EXPECT_FALSE(backup.usable());
        EXPECT_FALSE(restore.usable());
    }
    ASSERT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_TRUE(interaction().messageTexts()[0].startsWith(
        "Sie haben keine Laufwerke mit entfernbaren Datenträgern."));
    EXPECT_TRUE(interaction().messageTexts()[0].endsWith("Möchten Sie stattdessen in einen Ordner sichern?"));

    QTemporaryDir folder;
    writeFile(folder.path() + "/behalten.txt", "bleibt");
    Registry::setValue("Controls\\Sicherung", "DTFormatieren", "1"); // as a medium was cleared last time
    interaction().clear();
    // The Yes accepts the offer of a folder and the queued path answers the folder dialog that
    // follows. Both are used up while the window is being built.
    interaction().answerMessage(MsgResult::Yes);
    interaction().answerFile(folder.path());
    {
        frmLWSicherung backup;
        ASSERT_TRUE(backup.usable());
        EXPECT_EQ(backup.chosenDrive(), folder.path());
        // The saved setting says that a medium is cleared, but a chosen folder may hold the user's
        // other files, so the option is off and locked here.
        EXPECT_FALSE(backup.chkFormat()->isChecked());
        EXPECT_FALSE(backup.chkFormat()->isEnabled());
        backup.chkDaten()->setChecked(true);
        backup.clickOK();
        backup.cmdFertig()->click();
    }
    EXPECT_TRUE(QFile::exists(folder.path() + "/ruvolmdb.zip"));
    EXPECT_TRUE(QFile::exists(folder.path() + "/behalten.txt"));
    // The forced choice is not saved: the setting for real media is still there for the next
    // backup to a drive.
    EXPECT_EQ(Registry::value("Controls\\Sicherung", "DTFormatieren"), "1");

    RawConnection(database).exec("INSERT INTO Probe VALUES (2);");
    interaction().clear();
    // The restore window does not take over the folder of the backup, so the question and the path
    // are answered again.
    interaction().answerMessage(MsgResult::Yes);
    interaction().answerFile(folder.path());
    frmLWRueckSicherung restore;
    ASSERT_TRUE(restore.usable());
    restore.clickOK();
    EXPECT_EQ(probeValues(database), "1");
}

} // namespace
