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
namespace RecurrenceRule {

// The RRULE text of a pattern ("FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,FR").
QByteArray ruleText(const RecurrencePattern& pattern);

// The begins of the occurrences starting at or after from and before to, in
// order. stopAfter limits how many are returned (0: no limit).
QList<QDateTime> occurrenceStarts(const RecurrencePattern& pattern, const QDateTime& from,
                                  const QDateTime& to, int stopAfter = 0);

// The first occurrence beginning at or after from, if the series has one.
std::optional<QDateTime> firstStartFrom(const RecurrencePattern& pattern, const QDateTime& from);

} // namespace RecurrenceRule
