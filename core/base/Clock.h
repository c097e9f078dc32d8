#pragma once

#include <QDate>
#include <QDateTime>

// The one clock the program asks for today and now, also for Date() and Now()
// inside SQL text. Tests fix it to a known moment.
//
// Every moment in the program is a wall-clock moment: the date and time as
// the office clock shows them, held in a QDateTime with the UTC spec so that
// no time-zone rule or daylight-saving gap changes it. Values read from the
// database, from texts and from this clock compare with each other directly.
class Clock {
public:
    static QDate today();
    static QDateTime now();

    // Freezes the clock at the given wall-clock moment until release().
    static void fix(const QDateTime& moment);
    static void release();
    static bool isFixed();

    // The wall-clock form of a date and time.
    static QDateTime wallClock(const QDate& date, const QTime& time = QTime(0, 0));
};
