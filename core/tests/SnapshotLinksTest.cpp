// A database file never writes through a link: links planted under every
// name a backup, a restore or a new company database may use, pointing at
// another firm's database in the company folder, leave that database as it
// was, and the copy, the restored and the new database end as files of
// their own. The folder of the lock files beside a database is used only
// as a folder of its own.
#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "core/db/CompanyDatabaseCreation.h"
#include "core/db/DatabaseAccessLock.h"
#include "core/db/UserPresence.h"
#include "core/db/clsDatabase.h"
#include "core/tools/DatabaseSnapshot.h"
#include "core/util/FilePlacement.h"
#include "core/util/LocalProcess.h"
#include "testsupport/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

namespace snapshot_links_test {

QString firstValue(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    QString value;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

void run(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

QByteArray fingerprint(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

bool hardLink(const QString& file, const QString& name) {
    return ::link(QFile::encodeName(file).constData(), QFile::encodeName(name).constData()) == 0;
}

bool plainFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

class SnapshotLinksTest : public RuvolTest {
protected:
    void SetUp() override {
        env.installCompanyDatabase();
        database = clsDatabase::CompanyDatabasePath(1);
        { clsDatabase program; } // the program's first opening switches the file to its journal mode
        run(database, "CREATE TABLE Probe(x TEXT); INSERT INTO Probe VALUES ('eigene Firma');");
        other = QFileInfo(database).absolutePath() + QStringLiteral("/Rv710002.db");
        run(other, "CREATE TABLE Probe(x TEXT); INSERT INTO Probe VALUES ('andere Firma');");
        otherBefore = fingerprint(other);
    }

    // Links to the other firm's database under `name`, and under the names
    // a copy beside `name` took so far (its host, its process and a
    // counter), with their journals.
    void plantAt(const QString& name, int firstSerial = 1, int lastSerial = 400) {
        ASSERT_TRUE(QFile::link(other, name));
        for (int serial = firstSerial; serial <= lastSerial; ++serial) {
            const QString beside = ourName(name, "kopie", serial);
            ASSERT_TRUE(QFile::link(other, beside));
            ASSERT_TRUE(QFile::link(other, beside + QStringLiteral("-journal")));
        }
    }
    static QString ourName(const QString& name, const char* purpose, int serial) {
        return name + QStringLiteral(".%1.ruvoltmp-%2-%3-%4")
                          .arg(QLatin1String(purpose), LocalProcess::hostName())
                          .arg(LocalProcess::id())
                          .arg(serial);
    }

    void expectOtherFirmUntouched() {
        EXPECT_EQ(fingerprint(other), otherBefore);
        EXPECT_EQ(firstValue(other, "SELECT x FROM Probe"), QStringLiteral("andere Firma"));
        for (const char* journal : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(other + QLatin1String(journal))) << journal;
    }

    QString database;
    QString other;
    QByteArray otherBefore;
};

TEST_F(SnapshotLinksTest, ABackupAndARestoreNeverWriteThroughALink) {
    const QString folder = QFileInfo(database).absolutePath();
    const QString backup = env.file(QStringLiteral("Sicherung/Sicherung_1000.db"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(backup).absolutePath()));
    plantAt(backup);
    for (const char* journal : {"-journal", "-wal", "-shm"})
        ASSERT_TRUE(QFile::link(other, backup + QLatin1String(journal)));
    QString error;
    ASSERT_TRUE(DatabaseSnapshot::copy(database, backup, &error)) << error.toStdString();
    EXPECT_TRUE(plainFile(backup));
    EXPECT_EQ(firstValue(backup, "SELECT x FROM Probe"), QStringLiteral("eigene Firma"));
    expectOtherFirmUntouched();

    // The restore's own copy beside the database, the copies made beside
    // that, and the copy it keeps of the replaced file.
    run(database, "UPDATE Probe SET x = 'nach der Sicherung'");
    const QString kept = database + QStringLiteral(".vor Ruecksicherung 20261213-100000");
    plantAt(kept);
    for (int serial = 1; serial <= 400; ++serial)
        plantAt(ourName(database, "ruecksicherung", serial), serial + 1, serial + 1);
    QString keptAs;
    ASSERT_TRUE(DatabaseSnapshot::restore(backup, database, &keptAs, &error)) << error.toStdString();
    EXPECT_TRUE(plainFile(database));
    EXPECT_EQ(firstValue(database, "SELECT x FROM Probe"), QStringLiteral("eigene Firma"));
    EXPECT_EQ(keptAs, kept);
    EXPECT_TRUE(plainFile(kept));
    EXPECT_EQ(firstValue(kept, "SELECT x FROM Probe"), QStringLiteral("nach der Sicherung"));
    expectOtherFirmUntouched();
    EXPECT_TRUE(
        QDir(folder)
            .entryList({QStringLiteral("*ruvoltmp*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
            .isEmpty())
        << "the copies' own folders are gone";
}

// The entry telling who has the database open is written beside the
// database too, under a name anyone could tell from host and process.
TEST_F(SnapshotLinksTest, TheEntryOfWhoHasTheDatabaseOpenNeverWritesThroughALink) {
    const QString users = UserPresence::folderOf(database);
    ASSERT_TRUE(QDir().mkpath(users));
    for (int serial = 1; serial <= 400; ++serial)
        ASSERT_TRUE(QFile::link(other, users + QStringLiteral("/%1_%2_%3.presence.neu")
                                                   .arg(LocalProcess::hostName())
                                                   .arg(LocalProcess::id())
                                                   .arg(serial)));
    const UserPresence presence(database);
    expectOtherFirmUntouched();
    bool listed = false;
    for (const UserPresence::Entry& entry : UserPresence::entries(database))
        if (entry.thisProcess()) {
            listed = true;
            EXPECT_TRUE(plainFile(entry.file)) << entry.file.toStdString();
        }
    EXPECT_TRUE(listed) << "this process is listed as having the database open";
}

// A new company database is made and opened by this process under a name
// of its own; whatever stands at that name when it is to be published must
// be the very file made. Another process that swaps it for a link to
// another firm's database (or for another file) at any step gets nothing
// published: the creation is refused and names what happened.
TEST_F(SnapshotLinksTest, ANewCompanyDatabaseIsNeverPublishedAsALinkOrAnotherFile) {
    struct Case {
        int step;  // 1 made, 2 tables written, 3 upgraded, 4 closed and on the disk
        bool link; // else a copy of the other firm's database
        const char* named;
    };
    const Case cases[] = {
        {1, true, "Verknüpfung"}, {2, true, "Verknüpfung"},   {3, true, "Verknüpfung"},
        {4, true, "Verknüpfung"}, {4, false, "andere Datei"},
    };
    const QString folder = QFileInfo(database).absolutePath();
    const QString made = folder + QStringLiteral("/Rv710003.db");
    auto noHook = qScopeGuard([] { CompanyDatabaseCreation::SetStepHook(nullptr); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        int step = 0;
        CompanyDatabaseCreation::SetStepHook([&](const QString& file) {
            if (++step != c.step)
                return;
            QFile::remove(file);
            ASSERT_TRUE(c.link ? QFile::link(other, file) : QFile::copy(other, file));
        });
        interaction().clear();
        EXPECT_EQ(CompanyDatabaseCreation::create(made, 3), CompanyDatabaseCreation::Outcome::Failed);
        EXPECT_GE(step, c.step);
        EXPECT_FALSE(QFileInfo::exists(made) || QFileInfo(made).isSymLink()) << "nothing was published";
        const QString said = interaction().messageTexts().join('\n');
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(made)) &&
                    said.contains(QString::fromUtf8(c.named)))
            << said.toStdString();
        expectOtherFirmUntouched();
        EXPECT_TRUE(
            QDir(folder)
                .entryList({QStringLiteral("*ruvoltmp*")}, QDir::AllEntries | QDir::Hidden | QDir::System)
                .isEmpty())
            << "the creation's own folder is gone";
    }
    CompanyDatabaseCreation::SetStepHook(nullptr);
    interaction().clear();
    ASSERT_EQ(CompanyDatabaseCreation::create(made, 3), CompanyDatabaseCreation::Outcome::Created)
        << interaction().messageTexts().join('\n').toStdString();
    EXPECT_TRUE(plainFile(made));
    EXPECT_EQ(firstValue(made, "SELECT Firmennummer FROM FS"), QStringLiteral("3"));
}

// A link standing at the new database's name, before the creation begins
// or planted while it builds, is taken for what it is: no database another
// workstation made, so it is neither opened nor published over. The folder
// the database is built in, swapped for a link before the engine opens the
// new file by its path, leads nothing elsewhere. Each refusal names the link.
TEST_F(SnapshotLinksTest, ANewCompanyDatabaseIsRefusedAtALinkAndNeverBuiltThroughOne) {
    const QString folder = QFileInfo(database).absolutePath();
    const QString made = folder + QStringLiteral("/Rv710003.db");
    const QString elsewhere = folder + QStringLiteral("/anderswo");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    auto noHook = qScopeGuard([] { CompanyDatabaseCreation::SetStepHook(nullptr); });
    QString buildingFolder;
    struct Case {
        const char* name;
        int step; // 0 before the creation, 1 made, 4 closed and on the disk
        std::function<void(const QString& file)> plant;
        std::function<QString()> named; // the link the refusal names
    };
    const Case cases[] = {
        {"a link at the name before", 0, [&](const QString&) { ASSERT_TRUE(QFile::link(other, made)); },
         [&] { return made; }},
        {"a link planted at the name", 4, [&](const QString&) { ASSERT_TRUE(QFile::link(other, made)); },
         [&] { return made; }},
        // A second name of the other firm's file is that file, not a new one.
        {"a hard link at the name before", 0, [&](const QString&) { ASSERT_TRUE(hardLink(other, made)); },
         [&] { return made; }},
        {"a hard link planted at the name", 4, [&](const QString&) { ASSERT_TRUE(hardLink(other, made)); },
         [&] { return made; }},
        {"the building folder swapped for a link", 1,
         [&](const QString& file) {
             buildingFolder = QFileInfo(file).absolutePath();
             ASSERT_TRUE(QDir().rename(buildingFolder, buildingFolder + QStringLiteral(".weg")));
             ASSERT_TRUE(QFile::link(elsewhere, buildingFolder));
         },
         [&] { return buildingFolder; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.step == 0)
            c.plant(made);
        int step = 0;
        CompanyDatabaseCreation::SetStepHook([&](const QString& file) {
            if (++step == c.step)
                c.plant(file);
        });
        interaction().clear();
        EXPECT_EQ(CompanyDatabaseCreation::create(made, 3), CompanyDatabaseCreation::Outcome::Failed);
        const QStringList said = interaction().messageTexts();
        ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
        EXPECT_TRUE(said[0].contains(QDir::toNativeSeparators(c.named())) &&
                    said[0].contains(QStringLiteral("Verknüpfung")))
            << said[0].toStdString();
        expectOtherFirmUntouched();
        EXPECT_TRUE(QDir(elsewhere).isEmpty()) << "nothing built in the folder the link names";
        EXPECT_FALSE(QFileInfo(made).exists() && !QFileInfo(made).isSymLink() &&
                     !FilePlacement::HasOtherNames(made))
            << "nothing published";
        QFile::remove(made);
        if (!buildingFolder.isEmpty()) {
            QFile::remove(buildingFolder);
            QDir(buildingFolder + QStringLiteral(".weg")).removeRecursively();
        }
    }
}

// The engine follows no link at a journal file of the database: a database
// that cannot be opened for that reason is said to be so, naming the link,
// without the engine's English.
TEST_F(SnapshotLinksTest, ALinkAtAJournalFileIsNamedWhenTheDatabaseIsLookedAt) {
    for (const char* journal : {"-wal", "-shm"}) {
        SCOPED_TRACE(journal);
        const QString link = database + QLatin1String(journal);
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(other, link));
        QString detail;
        EXPECT_EQ(CompanyDatabaseCreation::inspect(database, &detail),
                  CompanyDatabaseCreation::FileState::Unreadable);
        EXPECT_TRUE(detail.contains(QDir::toNativeSeparators(link)) &&
                    detail.contains(QStringLiteral("Verknüpfung")) &&
                    !detail.contains(QLatin1String("unable")))
            << detail.toStdString();
        ASSERT_TRUE(QFile::remove(link));
        expectOtherFirmUntouched();
    }
}

// A new database file is made by its own name only: a link standing there
// for a file not made yet is refused, the refusal names the link, and
// nothing is made where it points.
TEST_F(SnapshotLinksTest, ANewDatabaseFileAtALinkNamesTheLink) {
    const QString folder = QFileInfo(database).absolutePath();
    const QString pointedAt = folder + QStringLiteral("/Rv710004.db");
    const QString link = folder + QStringLiteral("/Neu.db");
    ASSERT_TRUE(QFile::link(pointedAt, link));
    interaction().clear();
    EXPECT_FALSE(clsDatabase::CreateDatabaseFile(link));
    const QString said = interaction().messageTexts().join('\n');
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(link)) && said.contains(QStringLiteral("Verknüpfung")))
        << said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pointedAt));
    expectOtherFirmUntouched();
}

// Where a link or a file stands for the folder of the lock files beside a
// database, or for a lock file in it, no lock is taken there and nothing is
// made where it points; the refusal names it, opening the database too,
// and no entry of who has it open lands in another firm's folder.
TEST_F(SnapshotLinksTest, TheLockFolderAndItsLockFilesAreNeverFollowed) {
    const QString otherFolder = other + QStringLiteral(".users");
    ASSERT_TRUE(QDir().mkpath(otherFolder));
    const auto lockFileIn = [](const QString& users) -> QString {
        EXPECT_TRUE(QDir().mkpath(users));
        return users + QStringLiteral("/zugriff.lock");
    };
    struct Case {
        const char* planted;
        std::function<bool(const QString& users)> plant; // beside the firm's database
        bool atFolder;
        const char* named; // in the refusal, with its cause
        const char* cause;
        const char* italianCause;
    };
    const Case cases[] = {
        {"a link to another firm's folder",
         [&](const QString& users) { return QFile::link(otherFolder, users); }, true, ".users",
         "eine Verknüpfung", "un collegamento"},
        {"a file", [](const QString& users) { return QFile(users).open(QIODevice::WriteOnly); }, true,
         ".users", "steht eine Datei", "si trova un file"},
        {"a link at the lock file, pointing where nothing is yet",
         [&](const QString& users) {
             return QFile::link(otherFolder + QStringLiteral("/neu.lock"), lockFileIn(users));
         },
         false, "zugriff.lock", "eine Verknüpfung", "un collegamento"},
        {"a link at the lock file, pointing at the other firm's database",
         [&](const QString& users) { return QFile::link(other, lockFileIn(users)); }, false, "zugriff.lock",
         "eine Verknüpfung", "un collegamento"},
        {"a folder at the lock file", [&](const QString& users) { return QDir().mkpath(lockFileIn(users)); },
         false, "zugriff.lock", "steht keine Datei", "non si trova un file"},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planted);
        const QString firm = env.file(QStringLiteral("firma%1/Rv710007.db").arg(++row));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(firm).absolutePath()));
        ASSERT_TRUE(QFile::copy(database, firm));
        ASSERT_TRUE(c.plant(UserPresence::folderOf(firm)));
        for (const int language : {0, 1}) {
            Globales::AktuelleSprache = language;
            for (const DatabaseAccessLock::Kind kind :
                 {DatabaseAccessLock::Kind::Use, DatabaseAccessLock::Kind::Restore}) {
                const DatabaseAccessLock lock(firm, kind);
                EXPECT_EQ(lock.state(), DatabaseAccessLock::State::Unsafe);
                EXPECT_TRUE(lock.refused());
                const QString why = lock.refusalText(QString());
                EXPECT_TRUE(why.contains(QLatin1String(c.named)) &&
                            why.contains(QString::fromUtf8(language == 0 ? c.cause : c.italianCause)))
                    << why.toStdString();
            }
        }
        Globales::AktuelleSprache = 0;
        interaction().clear();
        {
            clsDatabase opened(firm);
            EXPECT_FALSE(opened.IsOpen());
            const UserPresence presence(firm);
            if (c.atFolder) {
                EXPECT_TRUE(UserPresence::entries(firm).isEmpty())
                    << "nothing is read through the folder's place";
            }
            EXPECT_TRUE(QDir(otherFolder)
                            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                            .isEmpty())
                << "nothing was made in the other firm's folder";
        }
        const QString said = interaction().messageTexts().join('\n');
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(firm)) && said.contains(QLatin1String(c.named)))
            << said.toStdString();
        expectOtherFirmUntouched();
    }
}

// A lock refused for a link at its place, still alive when the link is gone
// and the lock is taken after all, leaves that lock held when it ends.
TEST_F(SnapshotLinksTest, ALockRefusedForALinkLeavesTheOneTakenSinceHeld) {
    const QString users = UserPresence::folderOf(database);
    const QString otherFolder = other + QStringLiteral(".users");
    ASSERT_TRUE(QDir().mkpath(otherFolder));
    ASSERT_TRUE(QDir().mkpath(users));
    const QString lockFile = users + QStringLiteral("/bankeinzug.lock");
    ASSERT_TRUE(QFile::link(otherFolder + QStringLiteral("/bankeinzug.lock"), lockFile));
    auto refused = std::make_unique<DatabaseAccessLock>(database, QStringLiteral("bankeinzug"));
    ASSERT_EQ(refused->state(), DatabaseAccessLock::State::Unsafe);
    ASSERT_TRUE(QFile::remove(lockFile));
    const DatabaseAccessLock taken(database, QStringLiteral("bankeinzug"));
    ASSERT_EQ(taken.state(), DatabaseAccessLock::State::Held);
    refused.reset();
    EXPECT_EQ(DatabaseAccessLock(database, QStringLiteral("bankeinzug")).state(),
              DatabaseAccessLock::State::Refused);
}

} // namespace snapshot_links_test
