#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <functional>

// A pseudo-terminal pair made by socat for the serial-link tests: the
// program's side is the serial port (the device settings resolve every port
// to it while the pair lives), the other side plays the measuring device.
// A pty takes 1200 baud but neither paces the bytes nor carries RTS.
class SerialPtyPair {
public:
    SerialPtyPair() = default;
    ~SerialPtyPair();
    SerialPtyPair(const SerialPtyPair&) = delete;
    SerialPtyPair& operator=(const SerialPtyPair&) = delete;

    // Starts socat with both ends as links in the folder; false, with the
    // reason in *error, when it cannot (the test then fails: it is not
    // skipped).
    bool start(const QString& folder, QString* error);

    // What the device side receives while `send` runs, until `expected`
    // bytes came or nothing came for ten seconds.
    QByteArray receive(int expected, const std::function<void()>& send) const;

    QString devicePath;
    QString programPath;

private:
    QProcess socat_;
};

// Runs the event loop until the condition holds or the time is up.
bool WaitForCondition(const std::function<bool()>& condition, int milliseconds);
