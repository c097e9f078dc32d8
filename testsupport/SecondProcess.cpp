#include "testsupport/SecondProcess.h"

#include "core/base/Registry.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "testsupport/TemporaryFolderOfItsOwn.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#if defined(Q_OS_UNIX)
#include <pwd.h>
#include <unistd.h>
#endif

namespace SecondProcess {

void start(QProcess& process, const char* variable, const QString& value, const char* test) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variable, value);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
}

bool startAsAnotherUser(QProcess& process, const char* variable, const QString& value, const char* test,
                        const QString& home, int group) {
#if defined(Q_OS_UNIX)
    const passwd* other = ::getpwnam("nobody");
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (::geteuid() != 0 || !other || other->pw_uid == 0 || setpriv.isEmpty())
        return false;
    // The folders the test shares lie in this process's own temporary
    // folder: the other user may pass through it, not look into it.
    if (const QString own = TemporaryFolderOfItsOwn(); !own.isEmpty())
        QFile::setPermissions(own, QFile::permissions(own) | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The first process's own temporary folder and settings are its
    // user's alone: the other makes its own.
    for (const char* own : {"TMPDIR", "RUVOL_TEMPORARY_FOLDER_OF_ITS_OWN", "XDG_CONFIG_HOME",
                            "RUVOL_SETTINGS_OF_ITS_OWN", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(own));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(variable, value);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(setpriv,
                  {QStringLiteral("--reuid=%1").arg(other->pw_uid),
                   QStringLiteral("--regid=%1").arg(other->pw_gid),
                   group < 0 ? QStringLiteral("--clear-groups") : QStringLiteral("--groups=%1").arg(group),
                   QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                   QStringLiteral("--gtest_filter=") + test});
    return true;
#else
    Q_UNUSED(process);
    Q_UNUSED(variable);
    Q_UNUSED(value);
    Q_UNUSED(test);
    Q_UNUSED(home);
    Q_UNUSED(group);
    return false;
#endif
}

::testing::AssertionResult passed(QProcess& process) {
    // One of several processes may have finished while the test waited for another.
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(60000))
        return ::testing::AssertionFailure() << "the second process did not finish";
    const QString output = QString::fromUtf8(process.readAll());
    if (process.exitCode() != 0 || !output.contains("[  PASSED  ] 1 test"))
        return ::testing::AssertionFailure() << output.toStdString();
    return ::testing::AssertionSuccess();
}

namespace {

// A second process built with the sanitizers on a machine busy with other
// suites can take most of a minute to open its firm and reach its point, so
// the bound is generous: a hand-shake that works ends at once, and only one
// that fails waits this long.
constexpr int kHoldMilliseconds = 120000;

void touch(const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

bool waitFor(const QString& path) {
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(path) && waited.elapsed() < kHoldMilliseconds)
        QThread::msleep(10);
    return QFile::exists(path);
}

} // namespace

void holdAt(const QString& folder) {
    touch(folder + QStringLiteral("/held"));
    waitFor(folder + QStringLiteral("/go"));
}

bool waitUntilHeld(const QString& folder) {
    return waitFor(folder + QStringLiteral("/held"));
}

void letGo(const QString& folder) {
    touch(folder + QStringLiteral("/go"));
}

void writeAtOnce(const QString& file) {
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"), file);
    QElapsedTimer timer;
    timer.start();
    clsDatabase other;
    ASSERT_TRUE(other.BeginTrans());
    other.GetConnection().Execute(QStringLiteral("UPDATE DS SET Name2 = 'anderswo'"));
    EXPECT_TRUE(other.CommitTrans());
    EXPECT_LT(timer.elapsed(), 1000);
}

void holdAWrite(const QString& file, const QString& folder) {
    clsDatabase other(file);
    ASSERT_TRUE(other.IsOpen());
    TransactionScope write(other.GetConnection());
    other.GetConnection().Execute(QStringLiteral("UPDATE FS SET Firmennummer = Firmennummer"));
    holdAt(folder);
    write.commit();
}

qint64 idOfAnEndedProcess() {
    QProcess ended;
    ended.start(QStringLiteral("true"));
    if (!ended.waitForStarted())
        return 0;
    const qint64 id = ended.processId();
    ended.waitForFinished();
    return id;
}

} // namespace SecondProcess
