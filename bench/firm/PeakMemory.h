#pragma once

#include <QByteArray>
#include <QFile>

// The process's memory as /proc tells it, for benchmarks that compare the
// peak of a run at two sizes.
namespace PeakMemory {

// A value of /proc/self/status in kB ("VmRSS:", "VmHWM:"); 0 when unknown.
inline long readKb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Sets the peak (VmHWM) back to the current size.
inline void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace PeakMemory
