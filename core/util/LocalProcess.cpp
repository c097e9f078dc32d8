#include "core/util/LocalProcess.h"

#include <QCoreApplication>
#include <QSysInfo>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <signal.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace LocalProcess {

QString hostName() {
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? QStringLiteral("localhost") : host;
}

qint64 id() {
    return QCoreApplication::applicationPid();
}

bool runs(qint64 processId) {
    if (processId <= 0)
        return false;
#if defined(Q_OS_UNIX)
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
