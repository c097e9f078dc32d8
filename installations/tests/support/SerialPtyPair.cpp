/*
 * Provides the serial line for the tests: socat links two pseudo-terminals, and the port name
 * lookup is pointed at one of them until the pair is destroyed. The pair must be started before a
 * link opens its port. Waiting runs the Qt event loop, while the device's side is read in a thread
 * of its own so that sending can block the caller.
 */
#include "installations/tests/support/SerialPtyPair.h"

#include "installations/DeviceSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

bool WaitForCondition(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // The condition is tested before the time, so one that already holds succeeds even with a
        // limit of zero.
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

SerialPtyPair::~SerialPtyPair() {
    DeviceSettings::setPortNameResolver(nullptr);
    if (socat_.state() != QProcess::NotRunning) {
        // Socat gets three seconds to end by itself; after that QProcess's own destructor kills
        // it.
        socat_.terminate();
        socat_.waitForFinished(3000);
    }
}

bool SerialPtyPair::start(const QString& folder, QString* error) {
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    if (socat.isEmpty()) {
        *error = QStringLiteral("socat is needed for the serial-link tests (scripts/setup installs it)");
        return false;
    }
    devicePath = QDir(folder).filePath(QStringLiteral("device"));
    programPath = QDir(folder).filePath(QStringLiteral("port"));
    // Raw mode lets carriage returns and zero bytes through unchanged, and without echo a side
    // does not get its own bytes back.
    socat_.start(socat, {QStringLiteral("pty,raw,echo=0,link=") + devicePath,
                         QStringLiteral("pty,raw,echo=0,link=") + programPath});
    if (!socat_.waitForStarted(10000)) {
        *error = QStringLiteral("socat did not start");
        return false;
    }
    // A started process has not necessarily created its links yet, so both are waited for.
    if (!WaitForCondition([this] { return QFileInfo::exists(devicePath) && QFileInfo::exists(programPath); },
                          10000)) {
        *error = QStringLiteral("socat made no pseudo-terminal pair");
        return false;
    }
    // The lambda takes a copy of the path and so does not depend on this object.
    const QString port = programPath;
    DeviceSettings::setPortNameResolver([port](int) { return port; });
    return true;
}

QByteArray SerialPtyPair::receive(int expected, const std::function<void()>& send) const {
    QByteArray received;
    std::thread device([path = devicePath.toLocal8Bit(), &received, expected] {
        const int fd = ::open(path.constData(), O_RDONLY | O_NOCTTY);
        if (fd < 0)
            return;
        char chunk[256];
        pollfd waiting{fd, POLLIN, 0};
        // The ten seconds start anew with each chunk.
        while (received.size() < expected && ::poll(&waiting, 1, 10000) > 0) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0)
                break;
            // A chunk is kept whole, so surplus bytes in the last one show up in the caller's
            // comparison.
            received.append(chunk, static_cast<int>(n));
        }
        ::close(fd);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the device is listening
    // The send function must not let an exception out, because destroying the unjoined thread
    // would terminate the program.
    send();
    // The thread writes to received until it ends, so the bytes may be used only after the join.
    device.join();
    return received;
}
