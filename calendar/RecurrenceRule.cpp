#include "calendar/RecurrenceRule.h"

#include "core/base/Clock.h"

#include <libical/ical.h>

namespace RecurrenceRule {
namespace {

// RFC 5545 day names in mask-bit order (Sunday is bit 0).
constexpr const char* kDayNames[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

QByteArray byDay(qint32 mask) {
    QByteArray out;
    // Monday first, as the rule's week starts.
    for (int i = 1; i <= 7; ++i) {
        const int bit = i % 7;
        if (mask & (1 << bit)) {
            if (!out.isEmpty())
                out += ',';
            out += kDayNames[bit];
        }
    }
    return out;
}

icaltimetype floating(const QDateTime& moment) {
    icaltimetype t = icaltime_null_time();
    t.year = moment.date().year();
    t.month = moment.date().month();
    t.day = moment.date().day();
    t.hour = moment.time().hour();
    t.minute = moment.time().minute();
    t.second = moment.time().second();
    t.is_date = 0;
    return t;
}

QDateTime fromFloating(const icaltimetype& t) {
    return Clock::wallClock(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

QDateTime firstStart(const RecurrencePattern& p) {
    return Clock::wallClock(p.PatternStartDate, p.EventStartTime.isValid() ? p.EventStartTime : QTime(0, 0));
}

// An iterator over a pattern's rule, freed with its owner.
class Iterator {
public:
    explicit Iterator(const RecurrencePattern& pattern) {
        const icalrecurrencetype rule = icalrecurrencetype_from_string(ruleText(pattern).constData());
        counted_ = rule.count > 0;
        it_ = icalrecur_iterator_new(rule, floating(firstStart(pattern)));
    }
    ~Iterator() {
        if (it_)
            icalrecur_iterator_free(it_);
    }
    Iterator(const Iterator&) = delete;
    Iterator& operator=(const Iterator&) = delete;

    // Jumps close to from where the rule allows it (libical refuses with a
    // COUNT, which must count from the series' start).
    void skipTo(const QDateTime& from) {
        if (it_ && !counted_)
            icalrecur_iterator_set_start(it_, floating(from));
    }
    std::optional<QDateTime> next() {
        if (!it_)
            return std::nullopt;
        const icaltimetype t = icalrecur_iterator_next(it_);
        if (icaltime_is_null_time(t))
            return std::nullopt;
        return fromFloating(t);
    }

private:
    icalrecur_iterator* it_ = nullptr;
    bool counted_ = false;
};

} // namespace

QByteArray ruleText(const RecurrencePattern& p) {
    const qint32 interval = p.Interval > 0 ? p.Interval : 1;
    const qint32 mask = (p.Mask & DayMask::AnyDay) ? (p.Mask & DayMask::AnyDay)
                                                   : DayMask::bitOf(p.PatternStartDate.dayOfWeek());
    // The fifth entry of the yearly list is the last weekday; the monthly
    // list's fifth is the fifth.
    const qint32 setPos = (p.Type == RecursYearNth && p.Which >= 5) ? -1 : qBound(1, p.Which, 5);
    QByteArray r;
    switch (p.Type) {
    case RecursDaily:
        r = p.EveryWorkday ? QByteArray("FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR")
                           : "FREQ=DAILY;INTERVAL=" + QByteArray::number(interval);
        break;
    case RecursWeekly:
        r = "FREQ=WEEKLY;INTERVAL=" + QByteArray::number(interval) + ";BYDAY=" + byDay(mask);
        break;
    case RecursMonthly:
        r = "FREQ=MONTHLY;INTERVAL=" + QByteArray::number(interval) +
            ";BYMONTHDAY=" + QByteArray::number(qBound(1, p.DayOfMonth, 31));
        break;
    case RecursMonthNth:
        r = "FREQ=MONTHLY;INTERVAL=" + QByteArray::number(interval) + ";BYDAY=" + byDay(mask) +
            ";BYSETPOS=" + QByteArray::number(setPos);
        break;
    case RecursYearly:
        r = "FREQ=YEARLY;BYMONTH=" + QByteArray::number(qBound(1, p.MonthOfYear, 12)) +
            ";BYMONTHDAY=" + QByteArray::number(qBound(1, p.DayOfMonth, 31));
        break;
    case RecursYearNth:
    default:
        r = "FREQ=YEARLY;BYMONTH=" + QByteArray::number(qBound(1, p.MonthOfYear, 12)) + ";BYDAY=" +
            byDay(mask) + ";BYSETPOS=" + QByteArray::number(setPos);
        break;
    }
    if (p.PatternEndMethod == EndAfterOccurrences)
        r += ";COUNT=" + QByteArray::number(qMax(1, p.PatternEndAfterOccurrences));
    else if (p.PatternEndMethod == EndByDate && p.PatternEndDate.isValid())
        r += ";UNTIL=" + p.PatternEndDate.toString(QStringLiteral("yyyyMMdd")).toLatin1() + "T235959";
    return r;
}

QList<QDateTime> occurrenceStarts(const RecurrencePattern& pattern, const QDateTime& from,
                                  const QDateTime& to, int stopAfter) {
    QList<QDateTime> out;
    if (!pattern.PatternStartDate.isValid() || !(from < to))
        return out;
    Iterator it(pattern);
    if (from > firstStart(pattern))
        it.skipTo(from);
    while (auto start = it.next()) {
        if (!(*start < to))
            break;
        if (*start < from)
            continue;
        out.append(*start);
        if (stopAfter > 0 && out.size() >= stopAfter)
            break;
    }
    return out;
}

std::optional<QDateTime> firstStartFrom(const RecurrencePattern& pattern, const QDateTime& from) {
    if (!pattern.PatternStartDate.isValid())
        return std::nullopt;
    Iterator it(pattern);
    if (from > firstStart(pattern))
        it.skipTo(from);
    while (auto start = it.next())
        if (!(*start < from))
            return start;
    return std::nullopt;
}

} // namespace RecurrenceRule
