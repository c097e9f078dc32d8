/*
 * Answers who and where this process is, from the host name, the system user and the process id,
 * and tests whether a given process id is in use on this machine.
 */
#include "core/util/LocalProcess.h"

#include <QCoreApplication>
#include <QSysInfo>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace LocalProcess {

QString hostName() {
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? QStringLiteral("localhost") : host;
}

QString userName() {
#if defined(Q_OS_UNIX)
    // The user database is asked for the effective user first; the environment variables below
    // serve only when it yields no name.
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name && *entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
#endif
    for (const char* variable : {"USER", "USERNAME", "LOGNAME"})
        if (const QString name = qEnvironmentVariable(variable); !name.isEmpty())
            return name;
    return {};
}

// "otto@vm": two workstations of one machine differ by their system users.
QString workstationName() {
    const QString user = userName();
    return user.isEmpty() ? hostName() : user + QLatin1Char('@') + hostName();
}

qint64 id() {
    return QCoreApplication::applicationPid();
}

bool runs(qint64 processId) {
    // To kill, zero and negative ids mean process groups, so they must not reach it.
    if (processId <= 0)
        return false;
#if defined(Q_OS_UNIX)
    // Signal 0 delivers nothing and only tests the id; EPERM means the process exists but belongs
    // to someone this user may not signal.
    return ::kill(pid_t(processId), 0) == 0 || errno == EPERM;
#elif defined(Q_OS_WIN)
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(processId));
    if (!process)
        return false;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    return true;
#endif
}

} // namespace LocalProcess
