#pragma once

#include "calendar/CalendarEvent.h"

#include <QByteArray>
#include <QList>
#include <optional>

// A pattern as an RFC 5545 recurrence rule, expanded by libical in floating
// local time. The rule language settles what a pattern alone leaves open: a
// monthly series on the 31st skips the months without one, the fifth weekday
// of a month skips the months without a fifth, COUNT counts every occurrence
// the rule makes (also those deleted afterwards). Exceptions are not the
// rule's business: CalendarStore applies them.
//
// A range is expanded near the range, never from the series' start: the
// iteration begins whole periods after the start (which keeps the rule's
// phase), a series that ends after a number of occurrences is bounded by its
// last one (worked out once per process), and a short range asks libical
// only about series that can have a day in it. So a read costs the same for
// a series begun last week and one begun a century ago.
namespace RecurrenceRule {

// What a series may be: every date of the calendar lies in these years, and
// interval and number of occurrences stay below these.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;
constexpr int kMaxInterval = 999;
constexpr int kMaxOccurrences = 999;
// An occurrence lasts at most two weeks (in minutes).
constexpr int kMaxDuration = 14 * 24 * 60;

// Whether the date lies in the calendar's years.
bool inCalendarYears(const QDate& date);

// The part of a pattern outside the bounds, if any.
enum class Bound { None, StartDate, Duration, Interval, Occurrences, EndDate, Day };
Bound outOfBounds(const RecurrencePattern& pattern);
// The message for the office about that part (German or Italian).
QString boundText(Bound bound, const RecurrencePattern& pattern);

// The RRULE text of a pattern ("FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,FR").
QByteArray ruleText(const RecurrencePattern& pattern);

// The begins of the occurrences starting at or after from and before to, in
// order. stopAfter limits how many are returned (0: no limit). A pattern
// outside the bounds has none.
QList<QDateTime> occurrenceStarts(const RecurrencePattern& pattern, const QDateTime& from,
                                  const QDateTime& to, int stopAfter = 0);

// The first occurrence beginning at or after from, if the series has one.
std::optional<QDateTime> firstStartFrom(const RecurrencePattern& pattern, const QDateTime& from);

} // namespace RecurrenceRule
