#pragma once

#include <QFile>
#include <QString>

// The start trace "startlog.log" in the program folder: one line per step of
// the main window's creation and loading, so a start that hangs or fails at a
// customer's site can be located. Rewritten at every start; lines end with
// CR LF in the system's 8-bit code page; nothing is written once closed.
class StartTrace {
public:
    static QString defaultPath();

    // Creates the file anew; false (with the reason in errorText) when it
    // cannot be written.
    bool open(const QString& path = defaultPath());
    void line(const QString& text);
    void close();
    bool isOpen() const { return file_.isOpen(); }
    QString errorText() const { return file_.errorString(); }

private:
    QFile file_;
};
