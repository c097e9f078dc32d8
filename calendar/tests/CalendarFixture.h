#pragma once

#include "calendar/CalendarStore.h"
#include "core/base/Clock.h"
#include "core/db/clsDatabase.h"
#include "testsupport/TestEnvironment.h"

#include <memory>

// A company database with the appointment store open on it; moments are
// wall-clock values as the program keeps them.
class CalendarFixture : public RuvolTest {
protected:
    void SetUp() override {
        env.installCompanyDatabase();
        store = std::make_unique<CalendarStore>();
    }

    static QDateTime at(int y, int m, int d, int h = 0, int min = 0) {
        return Clock::wallClock(QDate(y, m, d), QTime(h, min));
    }

    CalendarEvent single(const QString& subject, const QDateTime& begin, int minutes) {
        CalendarEvent e = store->CreateEvent();
        e.Subject = subject;
        e.StartDateTime = begin;
        e.EndDateTime = begin.addSecs(qint64(minutes) * 60);
        return e;
    }

    // A stored series of the pattern, beginning at the pattern's first day.
    CalendarEvent series(const QString& subject, const RecurrencePattern& pattern) {
        CalendarEvent e = single(subject, Clock::wallClock(pattern.PatternStartDate, pattern.EventStartTime),
                                 pattern.EventDuration);
        e.setPattern(pattern);
        EXPECT_TRUE(store->AddEvent(e));
        return e;
    }

    long count(const QString& sql) {
        auto rows = store->database().GetConnection().Execute(sql);
        return rows->Value(0).toInt();
    }

    QList<QDateTime> startsOf(const QList<CalendarEvent>& events) {
        QList<QDateTime> out;
        for (const CalendarEvent& e : events)
            out << e.StartDateTime;
        return out;
    }

    std::unique_ptr<CalendarStore> store;
};
