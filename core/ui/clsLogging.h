#pragma once

#include "core/util/InstanceList.h"

#include <QString>

class QDateTime;

// The program log: entries with a time stamp and a severity in the file
// "Logfile.log" of the program folder. Each user creates an object, calls one
// member and releases it.
//
// An entry is "yyyy-MM-dd hh:mm:ss -> ", a line break (left out when the text
// begins with one) and the text. Severities: 1 error, 2 warning,
// 4 information; an entry is written when its severity is at most the log
// level (4 unless set otherwise).
class clsLogging {
public:
    enum Severity : int { Error = 1, Warning = 2, Information = 4 };

    clsLogging();
    ~clsLogging();
    clsLogging(const clsLogging&) = delete;
    clsLogging& operator=(const clsLogging&) = delete;

    // Opens the log file for writing; false (and logging off) when it cannot.
    bool StartLogging();
    // Shows the log in the system's text viewer; false when it cannot start.
    bool ShowLog();

    // Writes one entry. The caller's severity is normalised (3 becomes 2,
    // anything but 1, 2, 4 becomes 4) and its text replaced by the entry.
    // False when the entry was not written (level, or a file error).
    bool LogEvent(QString& text, int& severity);
    bool LogEvent(const QString& text, int severity);

    void DebugToWindow(bool on) { debugToWindow_ = on; }
    bool DebugToWindow() const { return debugToWindow_; }
    void LogLevel(qint16 level) { logLevel_ = level; }
    qint16 LogLevel() const { return logLevel_; }

    // After a question, keeps a copy as "LogfileALT.log" and empties the log
    // to one empty line. Logging stays off for this object.
    void KillLogFile();

    QString LogFile() const { return logFile_; }
    // The entry text for a moment and a text (without writing it).
    static QString EntryText(const QDateTime& moment, const QString& text);

private:
    InstanceRegistration registration_{QStringLiteral("clsLogging")};
    bool debugToWindow_ = true;
    qint16 logLevel_ = Information;
    bool loggingOn_ = false;
    QString logFile_;
};
