#pragma once

#include <QDate>
#include <QDateTime>

// The one clock the program asks for today and now, also for Date() and Now()
// inside SQL text. Tests fix it to a known moment.
class Clock {
public:
    static QDate today();
    static QDateTime now();

    // Freezes the clock at the given moment until release() is called.
    static void fix(const QDateTime& moment);
    static void release();
    static bool isFixed();
};
