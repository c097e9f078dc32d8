/*
 * Holds an appointment's recurrence pattern by value and builds the default weekly series from a
 * start moment.
 */
#include "calendar/CalendarEvent.h"

// Call only while hasPattern() is true, since front() of an empty vector is undefined.
RecurrencePattern& CalendarEvent::pattern() { return Recurrence.front(); }
const RecurrencePattern& CalendarEvent::pattern() const { return Recurrence.front(); }

void CalendarEvent::setPattern(const RecurrencePattern& pattern) {
    Recurrence.assign(1, pattern);
}

namespace DayMask {
// Qt's Sunday, 7, wraps to 0 and gives 1; Saturday, 6, gives 64.
qint32 bitOf(int qtDayOfWeek) { return 1 << (qtDayOfWeek % 7); }
} // namespace DayMask

RecurrencePattern RecurrencePattern::startingAt(const QDateTime& start, qint32 durationMinutes) {
    RecurrencePattern p;
    p.EventStartTime = start.time();
    p.EventDuration = durationMinutes;
    p.PatternStartDate = start.date();
    p.Type = RecursWeekly;
    p.Interval = 1;
    p.Mask = DayMask::bitOf(start.date().dayOfWeek());
    p.DayOfMonth = start.date().day();
    p.MonthOfYear = start.date().month();
    p.PatternEndMethod = EndNever;
    return p;
}
