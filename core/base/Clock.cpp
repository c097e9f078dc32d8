/*
 * Serves the time from one static moment whose validity doubles as the frozen flag; while it is
 * invalid, the machine's local time is read.
 */
#include "core/base/Clock.h"

namespace {
QDateTime& fixedMoment() {
    static QDateTime moment;
    return moment;
}
} // namespace

QDate Clock::today() {
    return now().date();
}

QDateTime Clock::now() {
    if (fixedMoment().isValid())
        return fixedMoment();
    const QDateTime local = QDateTime::currentDateTime();
    return wallClock(local.date(), local.time());
}

void Clock::fix(const QDateTime& moment) {
    fixedMoment() = moment.isValid() ? wallClock(moment.date(), moment.time()) : QDateTime();
}

void Clock::release() {
    fixedMoment() = QDateTime();
}

bool Clock::isFixed() {
    return fixedMoment().isValid();
}

QDateTime Clock::wallClock(const QDate& date, const QTime& time) {
    // UTC is only a label here: 14:30 stays 14:30, unconverted.
    return QDateTime(date, time, Qt::UTC);
}
