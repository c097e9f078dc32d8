#include "core/db/UserPresence.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <atomic>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <signal.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace {

QString folderFor(const QString& databasePath) {
    return QFileInfo(databasePath).absoluteFilePath() + QStringLiteral(".users");
}

QString hostName() {
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? QStringLiteral("localhost") : host;
}

// Names are "<host>_<pid>_<serial>.presence"; the host may contain "_".
bool processRuns(qint64 pid) {
#if defined(Q_OS_UNIX)
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#elif defined(Q_OS_WIN)
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return false;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    Q_UNUSED(pid);
    return true;
#endif
}

} // namespace

UserPresence::UserPresence(const QString& databasePath) {
    static std::atomic<int> serial{0};
    const QString folder = folderFor(databasePath);
    if (!QDir().mkpath(folder))
        return;
    file_ = folder + '/' + hostName() + '_' + QString::number(QCoreApplication::applicationPid()) + '_' +
            QString::number(++serial) + QStringLiteral(".presence");
    // Written under another name and renamed, so a reader never sees half
    // an entry; not forced to the disk: an entry lost in a crash names a
    // process that no longer runs anyway, and every open of a connection
    // would otherwise wait for the disk.
    const QString writing = file_ + QStringLiteral(".neu");
    QFile out(writing);
    if (out.open(QIODevice::WriteOnly) && out.write((hostName() + '\n' + loginName() + '\n').toUtf8()) >= 0) {
        out.close();
        if (QFile::rename(writing, file_))
            return;
    }
    QFile::remove(writing);
    file_.clear();
}

UserPresence::~UserPresence() {
    if (!file_.isEmpty())
        QFile::remove(file_);
}

QString UserPresence::loginName() {
    return QStringLiteral("Admin");
}

bool UserPresence::Entry::thisProcess() const {
    return computer == hostName() && processId == QCoreApplication::applicationPid();
}

QList<UserPresence::Entry> UserPresence::entries(const QString& databasePath) {
    QList<Entry> result;
    const QDir folder(folderFor(databasePath));
    const QString here = hostName();
    for (const QFileInfo& info :
         folder.entryInfoList({QStringLiteral("*.presence")}, QDir::Files, QDir::Name)) {
        const QStringList parts = info.completeBaseName().split('_');
        qint64 entryProcess = 0;
        if (parts.size() >= 3) {
            const QString host = parts.mid(0, parts.size() - 2).join('_');
            bool ok = false;
            const qint64 pid = parts[parts.size() - 2].toLongLong(&ok);
            if (ok)
                entryProcess = pid;
            if (ok && host == here && !processRuns(pid)) {
                QFile::remove(info.absoluteFilePath());
                continue;
            }
        }
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        result.append({lines.value(0), lines.value(1), entryProcess});
    }
    return result;
}
