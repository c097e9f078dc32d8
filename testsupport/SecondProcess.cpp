#include "testsupport/SecondProcess.h"

#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

namespace SecondProcess {

void start(QProcess& process, const char* variable, const QString& value, const char* test) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variable, value);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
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
