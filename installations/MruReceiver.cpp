/*
 * Tracks one incoming transfer as a small state machine: received() moves it from Waiting to
 * Receiving, and tick() moves it on to Processing or Closed, where bytes and ticks have no effect
 * until start().
 */
#include "installations/MruReceiver.h"

#include "core/base/Clock.h"

void MruReceiver::start() {
    buffer_.clear();
    lastByte_ = QDateTime();
    emptyTicks_ = 0;
    state_ = State::Waiting;
}

void MruReceiver::received(const QByteArray& bytes) {
    if (bytes.isEmpty() || (state_ != State::Waiting && state_ != State::Receiving))
        return;
    lastByte_ = Clock::now();
    buffer_ += bytes;
    state_ = State::Receiving;
}

MruReceiver::TickResult MruReceiver::tick() {
    if (state_ == State::Receiving) {
        // Ticks at 8.5 and 9.5 seconds after the last byte give Running, then Complete.
        if (lastByte_.msecsTo(Clock::now()) > quietMilliseconds) {
            state_ = State::Processing;
            return TickResult::Complete;
        }
        return TickResult::Running;
    }
    if (state_ != State::Waiting)
        return TickResult::None;
    if (++emptyTicks_ > patientTicks) {
        emptyTicks_ = 0;
        state_ = State::Closed;
        return TickResult::Abandoned;
    }
    return TickResult::None;
}

void MruReceiver::close() {
    state_ = State::Closed;
}
