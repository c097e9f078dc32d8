#include "testsupport/SecondProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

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

} // namespace SecondProcess
