#include "shell/StartTrace.h"

#include "core/base/AppPath.h"
#include "core/util/FirmFileRights.h"

QString StartTrace::defaultPath() {
    return Globales::AppFile(QStringLiteral("startlog.log"));
}

bool StartTrace::open(const QString& path) {
    close();
    file_.setFileName(path);
    // A trace the first user left before the firm was shared is taken over.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        !(FirmFileRights::TakeOver(path, false) && file_.open(QIODevice::WriteOnly | QIODevice::Truncate)))
        return false;
    // The next start may be another user's workstation.
    FirmFileRights::ShareWithFirm(int(file_.handle()));
    return true;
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
