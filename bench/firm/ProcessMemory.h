#pragma once

#include <QByteArray>
#include <QFile>

// The benchmark process's memory from /proc/self: a value of its status in
// kB ("VmRSS:", "VmHWM:"), and the reset of the peak so that VmHWM then
// measures what follows.
namespace ProcessMemory {

inline long ReadKb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return 0;
}

inline void ResetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace ProcessMemory
