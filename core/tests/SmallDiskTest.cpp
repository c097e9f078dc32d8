// Writers on a real full and a real read-only file system: the test runs
// itself once more in a user and mount namespace of its own, where it
// mounts small file systems (tmpfs) and nothing outside sees them.
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/db/CompanyDatabaseCreation.h"
#include "core/db/DatabaseFile.h"
#include "core/db/RowsetXml.h"
#include "core/db/clsDatabase.h"
#include "core/tools/DatabaseSnapshot.h"
#include "core/tools/Schnellsicherung.h"
#include "core/util/AppError.h"
#include "core/util/FilePlacement.h"
#include "testsupport/MemoryRecordset.h"
#include "testsupport/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QScopeGuard>
#include <functional>
#include <sys/mount.h>

namespace small_disk_test {

// Set only for the second process. Both tests look at it, so that in each process one of them does
// the work and the other skips.
const char* const kOwnMounts = "RUVOL_OWN_MOUNTS";

// Starts `arguments` in a user and mount namespace of its own.
void startWithOwnMounts(QProcess& process, const QStringList& arguments) {
    // Starts from the inherited environment, so the child still has the PATH and library settings
    // it needs, and adds the marker and a Qt platform that works without a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kOwnMounts, QStringLiteral("1"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    // Puts error output into the same stream, so a single readAll() gives the callers whatever
    // unshare or the test had to say.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Mapping the user to root inside the new namespace is what permits mount() there. The "--"
    // ends unshare's own options, so --gtest_filter reaches the test program. start() returns at
    // once, and the caller has to wait.
    process.start(QStringLiteral("unshare"),
                  QStringList{"--user", "--map-root-user", "--mount", "--"} + arguments);
}

// A tmpfs of `kilobytes` over `folder`, inside this process's own mount
// namespace; unmounted by the guard.
bool mountSmall(const QString& folder, int kilobytes, bool readOnly) {
    // 256 becomes "size=256k", the upper limit of the tmpfs.
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    // False when either the folder or the mount fails; without the folder no mount is tried.
    return QDir().mkpath(folder) && ::mount("ruvol", QFile::encodeName(folder).constData(), "tmpfs",
                                            readOnly ? MS_RDONLY : 0, options.constData()) == 0;
}

// Hidden and system entries are included, so a temporary file left behind by a failed write shows
// up as well.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A rowset of some 700 KB.
MemoryRecordset largeRowset() {
    // 5000 rows of 120 characters make 600,000 characters of text alone, well above the 256 KB of
    // the full disk.
    QList<QVariantList> rows;
    for (int i = 0; i < 5000; ++i)
        rows.append({i, QString(120, QLatin1Char('x'))});
    return MemoryRecordset({{"ID", AdoType::Integer}, {"Text", AdoType::VarWChar}}, rows);
}

class SmallDiskTest : public RuvolTest {
protected:
    // The language is global and the loops leave it at 1, so it is set back for the tests that
    // follow, even when an assertion ended the test early.
    void TearDown() override { Globales::AktuelleSprache = 0; }
};

// The first process: starts the second and takes its outcome. A machine
// that lets no process have a namespace of its own cannot run it; the
// injected faults of FilePlacementTest then stand alone.
TEST_F(SmallDiskTest, WritersOnAFullOrReadOnlyDiskNameTheTargetAndTheCause) {
    // Keeps the second process from starting a third, should this test be selected there.
    if (qEnvironmentVariableIsSet(kOwnMounts))
        GTEST_SKIP() << "this is the second process";
    // Runs the command "true" in the same way first. If that fails, the machine lacks the means
    // and the test skips; after that, a failure of the real run is a genuine one.
    QProcess probe;
    startWithOwnMounts(probe, {QStringLiteral("true")});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "this machine gives a process no mount namespace of its own: "
                     << probe.readAll().toStdString();
    QProcess inner;
    startWithOwnMounts(inner, {QCoreApplication::applicationFilePath(),
                               QStringLiteral("--gtest_filter=SmallDiskTest.OnSmallFileSystems")});
    ASSERT_TRUE(inner.waitForFinished(300000));
    const QString output = QString::fromUtf8(inner.readAll());
    EXPECT_EQ(inner.exitCode(), 0) << output.toStdString();
    // The exit code alone is not enough: a skipped test, or a filter that matches nothing, also
    // ends with 0. Only a test that really ran is counted in this line.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

// The second process, inside its namespace.
TEST_F(SmallDiskTest, OnSmallFileSystems) {
    if (!qEnvironmentVariableIsSet(kOwnMounts))
        GTEST_SKIP() << "runs only in the process the test above starts";
    env.installCompanyDatabase();
    const QString database = clsDatabase::CompanyDatabasePath(1);
    { clsDatabase program; }
    const QString full = env.file(QStringLiteral("voll"));
    const QString readOnly = env.file(QStringLiteral("nurlesen"));
    // Schnellsicherung() takes no target, so the small disk has to be mounted over the folder the
    // program works out for today and company 1.
    const QString quickBackups = Globales::QuickBackupFolder(Clock::now().date(), 1);
    ASSERT_TRUE(mountSmall(full, 256, false));
    ASSERT_TRUE(mountSmall(readOnly, 64, true));
    ASSERT_TRUE(mountSmall(quickBackups, 256, false));
    // Runs before the fixture cleans up its folder. MNT_DETACH takes the mount out of the tree
    // even if a file on it is still open. Mounts left by an assertion further up vanish with the
    // process's namespace.
    const auto unmount = qScopeGuard([&] {
        for (const QString& folder : {full, readOnly, quickBackups})
            ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
    });
    // 256 * 1024 is 262,144 bytes, the size of the full disks. With a smaller database the copies
    // could succeed and the cases would prove nothing.
    ASSERT_GT(QFileInfo(database).size(), 256 * 1024) << "the database must not fit";

    struct Case {
        const char* name;
        QString target;
        // Runs one writer, checks that it failed and returns its text, whichever way that writer
        // reports: an output parameter, a message or an exception.
        std::function<QString()> fail; // the failure's text
        const char* says[2];           // German, Italian
    };
    const char* const fullSays[2] = {"Der Datenträger ist voll", "Il disco è pieno"};
    const Case cases[] = {
        {"a database copy onto a full disk",
         full + QStringLiteral("/Sicherung_1000.db"),
         [&] {
             QString error;
             EXPECT_FALSE(
                 DatabaseSnapshot::copy(database, full + QStringLiteral("/Sicherung_1000.db"), &error));
             return error;
         },
         {fullSays[0], fullSays[1]}},
        {"the quick backup onto a full disk",
         quickBackups + QStringLiteral("/Sicherung_1000.db"),
         [&] {
             EXPECT_FALSE(Globales::Schnellsicherung());
             // The quick backup tells its failure to the user, so the text is taken from the
             // recorded messages. This is why the loop clears them before each case.
             return interaction().messageTexts().join(QLatin1Char('|'));
         },
         {fullSays[0], fullSays[1]}},
        {"a large rowset placed through a new file",
         full + QStringLiteral("/Rechnungen.xml"),
         [&] {
             QString why;
             EXPECT_EQ(FilePlacement::WriteInto(
                           full + QStringLiteral("/Rechnungen.xml"),
                           [](QIODevice& out) {
                               MemoryRecordset rows = largeRowset();
                               RowsetXml::Write(rows, QString(), out);
                           },
                           &why),
                       FilePlacement::Outcome::DiskFull);
             return why;
         },
         {fullSays[0], fullSays[1]}},
        {"a large rowset saved as a whole",
         full + QStringLiteral("/Preisliste.xml"),
         [&] {
             // QSaveFile writes to a temporary file and replaces the target only on commit(). None
             // is called here, so its destructor throws away what was written.
             QSaveFile out(full + QStringLiteral("/Preisliste.xml"));
             EXPECT_TRUE(out.open(QIODevice::WriteOnly));
             MemoryRecordset rows = largeRowset();
             try {
                 RowsetXml::Write(rows, QStringLiteral("PL"), out);
             } catch (const AppError& error) {
                 return error.err.Description;
             }
             // Reached only when Write() did not throw. ADD_FAILURE marks the test as failed but
             // lets the remaining cases run.
             ADD_FAILURE() << "the write did not fail";
             return QString();
         },
         {fullSays[0], fullSays[1]}},
        {"a database copy into a read-only folder",
         readOnly + QStringLiteral("/Sicherung_1000.db"),
         [&] {
             QString error;
             EXPECT_FALSE(
                 DatabaseSnapshot::copy(database, readOnly + QStringLiteral("/Sicherung_1000.db"), &error));
             return error;
         },
         {"Der Datenträger ist schreibgeschützt", "Il disco è protetto da scrittura"}},
    };
    for (const Case& c : cases)
        for (int language : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (language ? " (Italian)" : " (German)"));
            // Set before the writer runs, because the text is put together when the failure
            // happens.
            Globales::AktuelleSprache = language;
            interaction().clear();
            const QString said = c.fail();
            const QFileInfo target(c.target);
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.says[language]))) << said.toStdString();
            EXPECT_TRUE(said.contains(QLatin1Char('\'') + target.fileName() + QLatin1Char('\'')))
                << said.toStdString();
            EXPECT_TRUE(said.contains(QDir::toNativeSeparators(target.absolutePath()))) << said.toStdString();
            // A copy involves two files, and the user has to be pointed to the disk that refused,
            // not to the database being read.
            EXPECT_FALSE(said.contains(QDir::toNativeSeparators(database))) << "not the source";
            // This is SQLite's own English wording, which must not stand in for the translated
            // cause.
            EXPECT_FALSE(said.contains(QStringLiteral("unable to open"))) << said.toStdString();
            // A failed writer must leave nothing behind, not even a partial file. The next round
            // depends on it too, as the cases share the same small disks in both languages.
            EXPECT_TRUE(entriesOf(target.absolutePath()).isEmpty())
                << entriesOf(target.absolutePath()).join(' ').toStdString();
        }

    // A company database on a medium that is read-only as a whole (a locked
    // card, a share mounted read-only): reading it needs a file beside it
    // that cannot be made there, and the refusal names the database and the
    // medium's write protection rather than a missing file.
    const QString locked = env.file(QStringLiteral("gesperrt"));
    const QString onLocked = locked + QStringLiteral("/Rv710001.db");
    // Mounted writable at first, with 4096 KB to hold the whole database, since the copy could not
    // be placed on a read-only disk.
    ASSERT_TRUE(mountSmall(locked, 4096, false));
    // Needs a guard of its own, because the one above covers a fixed list of three folders.
    const auto unmountLocked =
        qScopeGuard([&] { ::umount2(QFile::encodeName(locked).constData(), MNT_DETACH); });
    ASSERT_TRUE(QFile::copy(database, onLocked));
    // Remounting changes only the flags and keeps the contents, so the copied database is now on a
    // write-protected medium.
    ASSERT_EQ(
        ::mount(nullptr, QFile::encodeName(locked).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    const char* const lockedSays[2] = {"Der Datenträger ist schreibgeschützt",
                                       "Il disco è protetto da scrittura"};
    for (int language : {0, 1}) {
        SCOPED_TRACE(language ? "Italian" : "German");
        Globales::AktuelleSprache = language;
        QString inspected;
        // inspect() reports through its result and text, open() through an exception. Both ways
        // must lead to the same explanation.
        EXPECT_EQ(CompanyDatabaseCreation::inspect(onLocked, &inspected),
                  CompanyDatabaseCreation::FileState::Unreadable);
        QString opened;
        try {
            DatabaseFile::open(onLocked);
        } catch (const AppError& error) {
            opened = error.err.Description;
        }
        // If open() did not throw, its text is still empty here and fails the first check below.
        for (const QString& said : {inspected, opened}) {
            EXPECT_TRUE(said.contains(QString::fromUtf8(lockedSays[language]))) << said.toStdString();
            // The full path is expected, while the writers above name file and folder separately.
            EXPECT_TRUE(said.contains(QDir::toNativeSeparators(onLocked))) << said.toStdString();
            EXPECT_FALSE(said.contains(QStringLiteral("unable to open"))) << said.toStdString();
        }
    }
}

} // namespace small_disk_test
