#include "calendar/RecurrenceRule.h"

#include "core/base/Clock.h"
#include "core/base/LangText.h"

#include <QHash>
#include <QMutex>
#include <libical/ical.h>

namespace RecurrenceRule {
namespace {

// RFC 5545 day names in mask-bit order (Sunday is bit 0).
constexpr const char* kDayNames[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// A short range asks libical only about series that can begin on one of its
// days; a longer one (a month view's six weeks) about every series.
constexpr qint64 kDaysLookedAtOneByOne = 62;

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

qint32 intervalOf(const RecurrencePattern& p) {
    return p.Interval > 0 ? p.Interval : 1;
}

// The weekdays a rule names: the pattern's mask, else the start's weekday.
qint32 maskOf(const RecurrencePattern& p) {
    return (p.Mask & DayMask::AnyDay) ? (p.Mask & DayMask::AnyDay)
                                      : DayMask::bitOf(p.PatternStartDate.dayOfWeek());
}

// Everything of the rule but its end.
QByteArray ruleBody(const RecurrencePattern& p) {
    const QByteArray interval = QByteArray::number(intervalOf(p));
    const qint32 mask = maskOf(p);
    // The fifth entry of the yearly list is the last weekday; the monthly
    // list's fifth is the fifth.
    const qint32 setPos = (p.Type == RecursYearNth && p.Which >= 5) ? -1 : qBound(1, p.Which, 5);
    switch (p.Type) {
    case RecursDaily:
        return p.EveryWorkday ? QByteArray("FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR")
                              : "FREQ=DAILY;INTERVAL=" + interval;
    case RecursWeekly:
        return "FREQ=WEEKLY;INTERVAL=" + interval + ";BYDAY=" + byDay(mask);
    case RecursMonthly:
        return "FREQ=MONTHLY;INTERVAL=" + interval +
               ";BYMONTHDAY=" + QByteArray::number(qBound(1, p.DayOfMonth, 31));
    case RecursMonthNth:
        return "FREQ=MONTHLY;INTERVAL=" + interval + ";BYDAY=" + byDay(mask) +
               ";BYSETPOS=" + QByteArray::number(setPos);
    case RecursYearly:
        return "FREQ=YEARLY;BYMONTH=" + QByteArray::number(qBound(1, p.MonthOfYear, 12)) +
               ";BYMONTHDAY=" + QByteArray::number(qBound(1, p.DayOfMonth, 31));
    case RecursYearNth:
    default:
        return "FREQ=YEARLY;BYMONTH=" + QByteArray::number(qBound(1, p.MonthOfYear, 12)) +
               ";BYDAY=" + byDay(mask) + ";BYSETPOS=" + QByteArray::number(setPos);
    }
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

QDateTime yearsBegin() {
    return Clock::wallClock(QDate(kFirstYear, 1, 1));
}
QDateTime yearsEnd() {
    return Clock::wallClock(QDate(kLastYear + 1, 1, 1));
}

// An iterator over a rule from a start, freed with its owner. libical
// refuses some rules (a day no month has): such an iterator ends at once.
class Iterator {
public:
    Iterator(const QByteArray& rule, const QDateTime& start) {
        it_ = icalrecur_iterator_new(icalrecurrencetype_from_string(rule.constData()), floating(start));
    }
    ~Iterator() {
        if (it_)
            icalrecur_iterator_free(it_);
    }
    Iterator(const Iterator&) = delete;
    Iterator& operator=(const Iterator&) = delete;

    std::optional<QDateTime> next() {
        if (!it_)
            return std::nullopt;
        const icaltimetype t = icalrecur_iterator_next(it_);
        if (icaltime_is_null_time(t) || t.year > kLastYear)
            return std::nullopt;
        return fromFloating(t);
    }

private:
    icalrecur_iterator* it_ = nullptr;
};

// The last occurrence of a series that ends after a number of them: counted
// once through the rule with its COUNT and kept for the process, since the
// count must be counted from the series' start. Invalid when it has none.
QDateTime lastOfCounted(const RecurrencePattern& p) {
    static QMutex mutex;
    static QHash<QByteArray, QDateTime> known;
    const QDateTime start = firstStart(p);
    const QByteArray rule = ruleText(p);
    const QByteArray key = rule + '@' + start.toString(Qt::ISODate).toLatin1();
    {
        QMutexLocker lock(&mutex);
        const auto found = known.constFind(key);
        if (found != known.constEnd())
            return *found;
    }
    QDateTime last;
    Iterator it(rule, start);
    for (int i = 0; i < kMaxOccurrences; ++i) {
        const auto next = it.next();
        if (!next)
            break;
        last = *next;
    }
    QMutexLocker lock(&mutex);
    if (known.size() > 50000)
        known.clear();
    known.insert(key, last);
    return last;
}

// The fewest days between two occurrences of a rule: the count-th
// occurrence lies at least count - 1 times this after the first.
qint64 fewestDaysBetween(const RecurrencePattern& p) {
    const qint64 n = p.Interval > 0 ? p.Interval : 1;
    switch (p.Type) {
    case RecursDaily:
        return p.EveryWorkday ? 1 : n;
    case RecursWeekly:
        return 1;
    case RecursMonthly:
    case RecursMonthNth:
        return 20 * n; // n months, less the drift of a weekday's place in them
    default:
        return 300; // a year, less that drift
    }
}

// The part of [from, to) in which the series can begin occurrences: inside
// the calendar's years, from its start, before its end. Nothing for a
// pattern outside the bounds.
std::optional<std::pair<QDateTime, QDateTime>> reach(const RecurrencePattern& p, const QDateTime& from,
                                                     const QDateTime& to) {
    if (outOfBounds(p) != Bound::None)
        return std::nullopt;
    const QDateTime lo = std::max({from, yearsBegin(), firstStart(p)});
    QDateTime hi = std::min(to, yearsEnd());
    if (p.PatternEndMethod == EndByDate && p.PatternEndDate.isValid())
        hi = std::min(hi, Clock::wallClock(p.PatternEndDate.addDays(1)));
    if (!(lo < hi))
        return std::nullopt;
    return std::pair{lo, hi};
}

// A counted series ends with its last occurrence: the range is cut there.
// The last one is worked out only when the range may lie beyond it.
bool cutAtLastOfCounted(const RecurrencePattern& p, std::pair<QDateTime, QDateTime>& range) {
    if (p.PatternEndMethod != EndAfterOccurrences)
        return true;
    const qint64 count = qMax(1, p.PatternEndAfterOccurrences);
    if (range.second <= firstStart(p).addDays((count - 1) * fewestDaysBetween(p)))
        return true;
    const QDateTime last = lastOfCounted(p);
    if (!last.isValid())
        return false;
    range.second = std::min(range.second, last.addSecs(1));
    return range.first < range.second;
}

qint64 monthsBetween(const QDate& a, const QDate& b) {
    return (qint64(b.year()) - a.year()) * 12 + b.month() - a.month();
}

// Whether an occurrence may begin on the day: what the rule asks of a day,
// without the position among several matching days of a month.
bool mayBeginOn(const RecurrencePattern& p, const QDate& day) {
    const QDate s = p.PatternStartDate;
    if (day < s)
        return false;
    const qint64 n = intervalOf(p);
    const bool weekday = maskOf(p) & DayMask::bitOf(day.dayOfWeek());
    switch (p.Type) {
    case RecursDaily:
        return p.EveryWorkday ? day.dayOfWeek() <= 5 : s.daysTo(day) % n == 0;
    case RecursWeekly: {
        const QDate startWeek = s.addDays(1 - s.dayOfWeek()), dayWeek = day.addDays(1 - day.dayOfWeek());
        return weekday && (startWeek.daysTo(dayWeek) / 7) % n == 0;
    }
    case RecursMonthly:
        return monthsBetween(s, day) % n == 0 && day.day() == qBound(1, p.DayOfMonth, 31);
    case RecursMonthNth:
        return monthsBetween(s, day) % n == 0 && weekday;
    case RecursYearly:
        return day.month() == qBound(1, p.MonthOfYear, 12) && day.day() == qBound(1, p.DayOfMonth, 31);
    case RecursYearNth:
    default:
        return day.month() == qBound(1, p.MonthOfYear, 12) && weekday;
    }
}

bool mayBeginIn(const RecurrencePattern& p, const QDateTime& lo, const QDateTime& hi) {
    const QDate first = lo.date(), last = hi.addSecs(-1).date();
    if (first.daysTo(last) > kDaysLookedAtOneByOne)
        return true;
    for (QDate day = first; day <= last; day = day.addDays(1))
        if (mayBeginOn(p, day))
            return true;
    return false;
}

// Where an iteration towards `from` may begin: the series' start moved on by
// whole periods of the rule (days, weeks, months, years), so the rule keeps
// its phase, and at least one period before from. Occurrences of the moved
// start's period that lie before it are earlier than from anyway.
QDateTime startNear(const RecurrencePattern& p, const QDateTime& from) {
    const QDateTime first = firstStart(p);
    if (from <= first)
        return first;
    const QDate s = first.date(), f = from.date();
    const qint64 n = intervalOf(p);
    QDate moved = s;
    switch (p.Type) {
    case RecursDaily:
    case RecursWeekly: {
        const qint64 period = p.Type == RecursWeekly ? 7 * n : (p.EveryWorkday ? 7 : n);
        const qint64 periods = s.daysTo(f) / period - 1;
        if (periods > 0)
            moved = s.addDays(periods * period);
        break;
    }
    case RecursMonthly:
    case RecursMonthNth: {
        const qint64 periods = monthsBetween(s, f) / n - 1;
        if (periods > 0)
            moved = s.addMonths(int(periods * n));
        break;
    }
    default: {
        const int years = f.year() - s.year() - 1;
        if (years > 0)
            moved = s.addYears(years);
        break;
    }
    }
    return Clock::wallClock(moved, first.time());
}

// The days the month has in a leap year (February: 29).
int longestMonth(int month) {
    return QDate(2000, month, 1).daysInMonth();
}

} // namespace

bool inCalendarYears(const QDate& date) {
    return date.isValid() && date.year() >= kFirstYear && date.year() <= kLastYear;
}

Bound outOfBounds(const RecurrencePattern& p) {
    if (!inCalendarYears(p.PatternStartDate))
        return Bound::StartDate;
    if (p.EventDuration < 0 || p.EventDuration > kMaxDuration)
        return Bound::Duration;
    const bool hasInterval =
        p.Type >= RecursDaily && p.Type <= RecursMonthNth && !(p.Type == RecursDaily && p.EveryWorkday);
    if (hasInterval && p.Interval > kMaxInterval)
        return Bound::Interval;
    if (p.PatternEndMethod == EndAfterOccurrences && p.PatternEndAfterOccurrences > kMaxOccurrences)
        return Bound::Occurrences;
    if (p.PatternEndMethod == EndByDate && p.PatternEndDate.isValid() && !inCalendarYears(p.PatternEndDate))
        return Bound::EndDate;
    const int day = p.DayOfMonth;
    if (p.Type == RecursYearly &&
        (p.MonthOfYear < 1 || p.MonthOfYear > 12 || day < 1 || day > longestMonth(p.MonthOfYear)))
        return Bound::Day;
    if (p.Type == RecursMonthly) {
        if (day < 1 || day > 31)
            return Bound::Day;
        // The months the series visits repeat after twelve steps; one of
        // them must have the day.
        bool some = false;
        for (int k = 0; k < 12 && !some; ++k)
            some = longestMonth(int((p.PatternStartDate.month() - 1 + qint64(k) * intervalOf(p)) % 12) + 1) >=
                   day;
        if (!some)
            return Bound::Day;
    }
    return Bound::None;
}

QString boundText(Bound bound, const RecurrencePattern& p) {
    switch (bound) {
    case Bound::StartDate:
        return LangText{"Das Beginndatum der Terminserie muss in den Jahren 1900 bis 2100 liegen.",
                        "La data d'inizio della serie deve essere compresa negli anni dal 1900 al 2100."}
            .text();
    case Bound::Duration:
        return LangText{"Die Dauer muss zwischen 0 und 20160 Minuten (14 Tage) liegen.",
                        "La durata deve essere compresa tra 0 e 20160 minuti (14 giorni)."}
            .text();
    case Bound::Interval:
        return LangText{"Das Intervall muss zwischen 1 und 999 liegen.",
                        "L'intervallo deve essere compreso tra 1 e 999."}
            .text();
    case Bound::Occurrences:
        return LangText{"Die Anzahl der Wiederholungen muss zwischen 1 und 999 liegen.",
                        "Il numero di ripetizioni deve essere compreso tra 1 e 999."}
            .text();
    case Bound::EndDate:
        return LangText{"Das Enddatum der Terminserie muss in den Jahren 1900 bis 2100 liegen.",
                        "La data di fine della serie deve essere compresa negli anni dal 1900 al 2100."}
            .text();
    case Bound::Day:
        return p.Type == RecursMonthly ? LangText{"Den Tag %1 hat keiner der gewählten Monate.",
                                                  "Nessuno dei mesi scelti ha il giorno %1."}
                                             .text()
                                             .arg(p.DayOfMonth)
                                       : LangText{"Diesen Tag hat der gewählte Monat nicht.",
                                                  "Il mese scelto non ha questo giorno."}
                                             .text();
    case Bound::None:
        break;
    }
    return {};
}

QByteArray ruleText(const RecurrencePattern& p) {
    QByteArray r = ruleBody(p);
    if (p.PatternEndMethod == EndAfterOccurrences)
        r += ";COUNT=" + QByteArray::number(qMax(1, p.PatternEndAfterOccurrences));
    else if (p.PatternEndMethod == EndByDate && p.PatternEndDate.isValid())
        r += ";UNTIL=" + p.PatternEndDate.toString(QStringLiteral("yyyyMMdd")).toLatin1() + "T235959";
    return r;
}

QList<QDateTime> occurrenceStarts(const RecurrencePattern& pattern, const QDateTime& from,
                                  const QDateTime& to, int stopAfter) {
    QList<QDateTime> out;
    auto range = reach(pattern, from, to);
    if (!range || !mayBeginIn(pattern, range->first, range->second) || !cutAtLastOfCounted(pattern, *range))
        return out;
    const auto& [lo, hi] = *range;
    Iterator it(ruleBody(pattern), startNear(pattern, lo));
    while (auto start = it.next()) {
        if (!(*start < hi))
            break;
        if (*start < lo)
            continue;
        out.append(*start);
        if (stopAfter > 0 && out.size() >= stopAfter)
            break;
    }
    return out;
}

std::optional<QDateTime> firstStartFrom(const RecurrencePattern& pattern, const QDateTime& from) {
    auto range = reach(pattern, from, yearsEnd());
    if (!range || !cutAtLastOfCounted(pattern, *range))
        return std::nullopt;
    const auto& [lo, hi] = *range;
    Iterator it(ruleBody(pattern), startNear(pattern, lo));
    while (auto start = it.next()) {
        if (!(*start < hi))
            break;
        if (!(*start < lo))
            return start;
    }
    return std::nullopt;
}

} // namespace RecurrenceRule
