#include "shell/StartTrace.h"

#include "core/base/AppPath.h"

QString StartTrace::defaultPath() {
    return Globales::AppFile(QStringLiteral("startlog.log"));
}

bool StartTrace::open(const QString& path) {
    close();
    file_.setFileName(path);
    return file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void StartTrace::line(const QString& text) {
    if (!file_.isOpen())
        return;
    // A line stays on the disk even when the start hangs right after it.
    file_.write(text.toLatin1() + "\r\n");
    file_.flush();
}

void StartTrace::close() {
    if (file_.isOpen())
        file_.close();
}
