/*
 * Appends time-stamped entries to a shared text file and, on request, backs that file up and
 * empties it. The constructor fixes the path and tests through StartLogging whether the file can
 * be opened. LogEvent filters by level, composes the entry through EntryText and opens the file
 * anew for its one write, so no handle stays open between entries. The flag loggingOn_ records
 * only the outcome of the last test; LogEvent repeats that test while the flag is off.
 */
#include "core/ui/clsLogging.h"

#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/ui/Interaction.h"
#include "core/util/FirmFileRights.h"

#include <QCoreApplication>
#include <QFile>

namespace {

const QString kLogFileName = QStringLiteral("Logfile.log");
const QString kBackupFileName = QStringLiteral("LogfileALT.log");
const QString kCrLf = QStringLiteral("\r\n");

// Maps a severity to one of the three known values: 3 becomes 2, while 0, -1 or 7 become 4 and so
// are the first to be dropped by a lower log level.
int normalisedSeverity(int severity) {
    switch (severity) {
    case clsLogging::Error:
    case clsLogging::Warning:
    case clsLogging::Information:
        return severity;
    case 3:
        return clsLogging::Warning;
    default:
        return clsLogging::Information;
    }
}

// The event type the log file shows in front of each entry.
QString severityName(int severity) {
    switch (severity) {
    case clsLogging::Error:
        return QStringLiteral("Fehler");
    case clsLogging::Warning:
        return QStringLiteral("Warnung");
    default:
        return QStringLiteral("Information");
    }
}

// The program the system opens text files with.
QString textViewer() {
#ifdef Q_OS_WIN
    return QStringLiteral("notepad.exe");
#else
    return QStringLiteral("xdg-open");
#endif
}

} // namespace

clsLogging::clsLogging() : logFile_(Globales::AppFile(kLogFileName)) {
    StartLogging();
}

clsLogging::~clsLogging() {
    loggingOn_ = false;
}

// Opening in append mode also creates a missing file. The local QFile closes on return, so what
// remains is the flag and the file's sharing rights.
bool clsLogging::StartLogging() {
    QFile file(logFile_);
    // A log the first user left before the firm was shared is taken over
    // with its entries.
    loggingOn_ = file.open(QIODevice::Append) ||
                 (FirmFileRights::TakeOver(logFile_, true) && file.open(QIODevice::Append));
    // Every workstation of the firm writes the one log.
    if (loggingOn_)
        FirmFileRights::ShareWithFirm(int(file.handle()));
    return loggingOn_;
}

bool clsLogging::ShowLog() {
    return Interaction::current().startProgram(textViewer(), {logFile_}, false);
}

QString clsLogging::EntryText(const QDateTime& moment, const QString& text) {
    QString entry = moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral(" -> ");
    if (!text.startsWith(kCrLf))
        entry += kCrLf;
    return entry + text;
}

bool clsLogging::LogEvent(QString& text, int& severity) {
    // The normalised value goes back to the caller even when nothing is written. With log level 2,
    // a severity of 3 becomes 2 and passes, while 4 stops at the next test.
    severity = normalisedSeverity(severity);
    if (severity > logLevel_)
        return false;
    if (!loggingOn_ && !StartLogging())
        return false;
    // The caller's text is replaced before the file is opened, so it holds the composed entry even
    // when opening then fails.
    text = EntryText(Clock::now(), text);
    // One append per entry, so that several programs on the same folder
    // never overwrite each other's entries.
    QFile file(logFile_);
    if (!file.open(QIODevice::Append))
        return false;
    const QByteArray record = (severityName(severity) + QStringLiteral(": ") + text + kCrLf).toUtf8();
    // Both sides count UTF-8 bytes, not characters: an umlaut counts as two.
    return file.write(record) == record.size();
}

bool clsLogging::LogEvent(const QString& text, int severity) {
    QString entry = text;
    return LogEvent(entry, severity);
}

void clsLogging::KillLogFile() {
    const int answer = Interaction::current().message(
        QStringLiteral(
            "Wollen Sie das Fehlerprotokoll wirklich löschen? Es wird eine Sicherungskopie unter dem "
            "Namen LogfileALT.log angelegt."),
        MsgStyle::YesNo | MsgStyle::Question | MsgStyle::DefaultButton2, QStringLiteral("Ruvol 7100"));
    if (answer != MsgResult::Yes)
        return;
    loggingOn_ = false;
    const QString backup = Globales::AppFile(kBackupFileName);
    if (QFile::exists(logFile_)) {
        // QFile::copy refuses to overwrite an existing file, so the previous backup has to go
        // first. One generation of backup is kept.
        QFile::remove(backup);
        if (QFile::copy(logFile_, backup))
            FirmFileRights::ShareWithFirm(backup);
    }
    QFile file(logFile_);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(kCrLf.toUtf8());
    // Serving pending events needs an application object; without one this step is skipped.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}
