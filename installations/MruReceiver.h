#pragma once

#include <QByteArray>
#include <QDateTime>

// The receiving side of the MRU link without its port: collects the bytes
// and decides at each timer tick whether the transfer still runs, is
// complete (quiet for more than 8.64 seconds after a byte) or is given up
// (the 31st tick without any byte). Times come from the program's clock.
class MruReceiver {
public:
    enum class State { Closed, Waiting, Receiving, Processing };
    enum class TickResult { None, Running, Complete, Abandoned };

    // Quiet time after the last byte: 0.0001 day.
    static constexpr qint64 quietMilliseconds = 8640;
    // Ticks without a byte that are still waited for.
    static constexpr int patientTicks = 30;

    State state() const { return state_; }
    const QByteArray& buffer() const { return buffer_; }
    int emptyTicks() const { return emptyTicks_; }

    // Empties the buffer and starts waiting.
    void start();
    // Appends received bytes (ignored unless waiting or receiving).
    void received(const QByteArray& bytes);
    TickResult tick();
    // The import of a complete transfer ended, or the port was closed.
    void close();

private:
    State state_ = State::Closed;
    QByteArray buffer_;
    QDateTime lastByte_;
    int emptyTicks_ = 0;
};
