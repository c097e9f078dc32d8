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

// How far a run grew the peak above the size the process had before it:
// made before the run, read after it.
class Growth {
public:
    Growth() {
        resetPeak();
        before_ = readKb("VmRSS:");
    }
    double megabytes() const { return double(readKb("VmHWM:") - before_) / 1024.0; }

private:
    long before_ = 0;
};

} // namespace PeakMemory
