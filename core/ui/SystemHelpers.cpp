/*
 * Waits without freezing the windows, runs outside programs, finds system folders and layout
 * files, and turns system error codes into exceptions. Programs start through the interaction
 * seam, with a flag that decides whether the call waits for their end. An empty file search or a
 * missing calculator is told to the user by a message, while an error code is thrown as an
 * AppError.
 */
#include "core/ui/SystemHelpers.h"

#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/util/AppError.h"
#include "core/base/AppPath.h"
#include "core/util/SystemErrorText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace {

// Outside-program steps are written to the program log as information.
void logInformation(const QString& text) {
    Globales::WriteLog(text, 4);
}

QString withOneTrailingSeparator(QString folder) {
    folder = QDir::toNativeSeparators(folder);
    // Stripping every separator first gives one result for both spellings: "/usr/lib//" and
    // "/usr/lib" end in a single one, and a lone "/" becomes empty and gets it back.
    while (folder.endsWith(QDir::separator()))
        folder.chop(1);
    return folder + QDir::separator();
}

} // namespace

namespace Globales {

void WaitMs(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        // processEvents returns as soon as the queue is empty, so the sleep of at most 10 ms keeps
        // the loop from using up the processor. Handlers run inside this wait and may re-enter the
        // caller's code.
        QCoreApplication::processEvents(QEventLoop::AllEvents,
                                        int(qMax<qint64>(1, deadline.remainingTime())));
        QThread::msleep(qMin<qint64>(10, qMax<qint64>(0, deadline.remainingTime())));
    }
}

long WaitForProcess(const QString& program, const QStringList& arguments, bool waitFlag) {
    logInformation(QStringLiteral("Vor OpenProcess"));
    if (!waitFlag)
        logInformation(QStringLiteral("Vor GetExitCodeProcess"));
    // The seam keeps the windows painted while the program runs, so both
    // forms of the wait stay responsive.
    int exitCode = 0;
    if (!Interaction::current().startProgram(program, arguments, true, &exitCode)) {
        logInformation(QStringLiteral("iExit=-1"));
        return -1;
    }
    logInformation(QStringLiteral("Nach GetExitCodeProcess, iExit=") + QString::number(exitCode));
    return exitCode;
}

void StartCalculator() {
#ifdef Q_OS_WIN
    const QStringList candidates{QStringLiteral("calc.exe")};
#else
    const QStringList candidates{QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                 QStringLiteral("galculator"), QStringLiteral("mate-calc"),
                                 QStringLiteral("xcalc")};
#endif
    for (const QString& name : candidates) {
        // The list order is the preference: with kcalc and xcalc on the PATH, kcalc starts.
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty()) {
            Interaction::current().startProgram(path, {}, false);
            return;
        }
    }
    ShowMessage(QStringLiteral("Es ist kein Rechner-Programm installiert."), 64,
                QStringLiteral("Ruvol 7100"));
}

QString SystemPath() {
#ifdef Q_OS_WIN
    return withOneTrailingSeparator(qEnvironmentVariable("SystemRoot", QStringLiteral("C:\\Windows")) +
                                    QStringLiteral("\\System32"));
#else
    return withOneTrailingSeparator(QStringLiteral("/usr/lib"));
#endif
}

QString WindowsFolder() {
#ifdef Q_OS_WIN
    QString folder =
        QDir::toNativeSeparators(qEnvironmentVariable("SystemRoot", QStringLiteral("C:\\Windows")));
#else
    QString folder = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation).value(0);
#endif
    // The length check keeps a lone root separator, which would otherwise become an empty text.
    while (folder.endsWith(QDir::separator()) && folder.size() > 1)
        folder.chop(1);
    return folder;
}

int CountFiles(const QString& pathPattern) {
    const QFileInfo pattern(pathPattern);
    const QDir folder = pattern.dir();
    // Only the last part of the path acts as a pattern: "in/a*.txt" looks for "a*.txt" directly in
    // "in". Subfolders are not searched, and a missing folder counts as 0.
    const int count = int(folder.entryList({pattern.fileName()}, QDir::Files).size());
    if (count == 0) {
        ShowMessage(QStringLiteral("Keine Datei der Bezeichnung ") + pathPattern +
                        QStringLiteral(" gefunden!"),
                    64, QStringLiteral("Ruvol 7100"));
    }
    return count;
}

void UserLayoutFile(QString& fileName) {
    const QFileInfo given(fileName);
    if (given.suffix().isEmpty())
        return;
    const QString layoutName = given.completeBaseName() + QStringLiteral(".ulst");
    const QFileInfo layout(AppFile(layoutName));
    if (!layout.exists() || layout.size() == 0)
        return;
    const QString folder = given.path();
    // The name keeps the form it came in: "a.b.rpt" becomes "a.b.ulst" and "in/a.b.rpt" becomes
    // "in/a.b.ulst".
    fileName = (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
                   ? QDir(folder).filePath(layoutName)
                   : layoutName;
}

void RaiseWindowsError(long code) {
    // Code 2, for example, is raised as number -2147192502, with the text looked up for the plain
    // 2.
    throw AppError(qint32(code + (-2147192504L)), SystemErrorText(qint32(code)),
                   QCoreApplication::applicationName() + QStringLiteral(".Windows"));
}

void RaiseIfWindowsError(long code) {
    // Zero means success, so a call's result can be passed in directly.
    if (code != 0)
        RaiseWindowsError(code);
}

} // namespace Globales
