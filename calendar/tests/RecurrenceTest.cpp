/*
 * Checks how recurrence patterns are expanded into dates, in three ways: against dates worked out
 * by hand, against the exact rule text, and against libical counting from the series' start. The
 * last comparison feeds libical with RecurrenceRule::ruleText(), so it tests the expansion but
 * would not notice a wrong rule text; the first two tests cover that. Ranges are half-open
 * throughout: from belongs to them, to does not.
 */
#include "calendar/RecurrenceRule.h"
#include "core/base/Clock.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

namespace {

// Sets the date at 9:00, the start time that pattern() gives each series, so one helper serves for
// the expected occurrences and for both ends of the range.
QDateTime at(const char* text) {
    return Clock::wallClock(QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd")), QTime(9, 0));
}

struct RuleCase {
    const char* name;
    RecurrencePattern pattern;
    const char* from;
    const char* to;
    std::vector<const char*> expected;
};

// Fills the common fields first and calls set last, so a case can override what it needs. Where a
// case leaves Interval alone, its expected dates count on an interval of 1.
RecurrencePattern pattern(qint32 type, const char* start, qint32 endMethod, std::function<void(RecurrencePattern&)> set) {
    RecurrencePattern p;
    p.Type = type;
    p.PatternStartDate = QDate::fromString(QString::fromLatin1(start), QStringLiteral("yyyy-MM-dd"));
    p.EventStartTime = QTime(9, 0);
    p.EventDuration = 30;
    p.PatternEndMethod = endMethod;
    set(p);
    return p;
}

} // namespace

// Each type with each way of ending, against dates worked out by hand.
TEST(RecurrenceRule, ExpandsEveryTypeAndEnd) {
    // Two examples: 7 January 2026 is a Wednesday, so its week gives only Friday the 9th; two
    // weeks on come the 19th and 23rd, and 2 February lies past the range. The end date itself
    // counts, as Monday 21 December shows. Months without a 31st give nothing and do not use up
    // the count.
    const RuleCase cases[] = {
        {"daily every 2nd, 3 times, over the year's change",
         pattern(RecursDaily, "2026-12-30", EndAfterOccurrences,
                 [](RecurrencePattern& p) { p.Interval = 2; p.PatternEndAfterOccurrences = 3; }),
         "2026-12-01", "2027-12-31", {"2026-12-30", "2027-01-01", "2027-01-03"}},
        {"every workday until a Monday",
         pattern(RecursDaily, "2026-12-17", EndByDate,
                 [](RecurrencePattern& p) { p.EveryWorkday = true; p.PatternEndDate = QDate(2026, 12, 21); }),
         "2026-12-01", "2027-12-31", {"2026-12-17", "2026-12-18", "2026-12-21"}},
        {"every 2nd week on Monday and Friday, no end",
         pattern(RecursWeekly, "2026-01-07", EndNever,
                 [](RecurrencePattern& p) { p.Interval = 2; p.Mask = DayMask::Monday | DayMask::Friday; }),
         "2026-01-01", "2026-02-01", {"2026-01-09", "2026-01-19", "2026-01-23"}},
        {"monthly on the 31st skips short months",
         pattern(RecursMonthly, "2026-01-15", EndAfterOccurrences,
                 [](RecurrencePattern& p) { p.DayOfMonth = 31; p.PatternEndAfterOccurrences = 4; }),
         "2026-01-01", "2027-12-31", {"2026-01-31", "2026-03-31", "2026-05-31", "2026-07-31"}},
        {"the fifth Monday, months without one skipped",
         pattern(RecursMonthNth, "2026-01-01", EndByDate,
                 [](RecurrencePattern& p) { p.Which = 5; p.Mask = DayMask::Monday; p.PatternEndDate = QDate(2026, 12, 31); }),
         "2026-01-01", "2027-12-31", {"2026-03-30", "2026-06-29", "2026-08-31", "2026-11-30"}},
        {"the first weekend day of every month",
         pattern(RecursMonthNth, "2026-01-01", EndAfterOccurrences,
                 [](RecurrencePattern& p) { p.Which = 1; p.Mask = DayMask::Weekend; p.PatternEndAfterOccurrences = 3; }),
         "2026-01-01", "2027-12-31", {"2026-01-03", "2026-02-01", "2026-03-01"}},
        {"29 February, leap years only",
         pattern(RecursYearly, "2025-01-01", EndAfterOccurrences,
                 [](RecurrencePattern& p) { p.MonthOfYear = 2; p.DayOfMonth = 29; p.PatternEndAfterOccurrences = 2; }),
         "2025-01-01", "2040-01-01", {"2028-02-29", "2032-02-29"}},
        {"the last Sunday of May",
         pattern(RecursYearNth, "2026-01-01", EndNever,
                 [](RecurrencePattern& p) { p.Which = 5; p.Mask = DayMask::Sunday; p.MonthOfYear = 5; }),
         "2026-01-01", "2028-01-01", {"2026-05-31", "2027-05-30"}},
        {"a range in the middle of an endless daily series",
         pattern(RecursDaily, "2026-01-01", EndNever, [](RecurrencePattern& p) { p.Interval = 3; }),
         "2026-03-01", "2026-03-06", {"2026-03-02", "2026-03-05"}},
    };
    for (const RuleCase& c : cases) {
        QList<QDateTime> expected;
        for (const char* d : c.expected)
            expected << at(d);
        EXPECT_EQ(RecurrenceRule::occurrenceStarts(c.pattern, at(c.from), at(c.to)), expected) << c.name;
    }
}

TEST(RecurrenceRule, WritesTheRuleText) {
    // For the yearly type a Which of 5 becomes BYSETPOS=-1, the last matching day of the month,
    // while the monthly type below writes a true 5. UNTIL runs to 23:59:59, so an occurrence on
    // the end date is still included.
    RecurrencePattern p = pattern(RecursYearNth, "2026-01-01", EndByDate, [](RecurrencePattern& p) {
        p.Which = 5;
        p.Mask = DayMask::Workdays;
        p.MonthOfYear = 10;
        p.PatternEndDate = QDate(2030, 10, 31);
    });
    EXPECT_EQ(RecurrenceRule::ruleText(p),
              QByteArray("FREQ=YEARLY;BYMONTH=10;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1;UNTIL=20301031T235959"));
    // The month and the end date stay set in p. Type and end method decide what is written, so
    // neither BYMONTH nor UNTIL may appear in the second text.
    p.Type = RecursMonthNth;
    p.Interval = 2;
    p.PatternEndMethod = EndAfterOccurrences;
    p.PatternEndAfterOccurrences = 6;
    EXPECT_EQ(RecurrenceRule::ruleText(p),
              QByteArray("FREQ=MONTHLY;INTERVAL=2;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=5;COUNT=6"));
}

namespace {

// What libical makes of the whole rule, counted from the series' start.
QList<QDateTime> fromTheStart(const RecurrencePattern& p, const QDateTime& from, const QDateTime& to,
                              int limit = 0) {
    QList<QDateTime> out;
    // The null time leaves the seconds at 0 and sets no time zone, so the rule is counted in plain
    // wall-clock time.
    icaltimetype start = icaltime_null_time();
    start.year = p.PatternStartDate.year();
    start.month = p.PatternStartDate.month();
    start.day = p.PatternStartDate.day();
    start.hour = p.EventStartTime.hour();
    start.minute = p.EventStartTime.minute();
    icalrecur_iterator* it = icalrecur_iterator_new(
        icalrecurrencetype_from_string(RecurrenceRule::ruleText(p).constData()), start);
    // Without an iterator the first value is a null time and the list stays empty. A null time
    // also ends a finite rule; an endless one is stopped by to or by limit, where 0 means no
    // limit.
    for (icaltimetype t = it ? icalrecur_iterator_next(it) : icaltime_null_time(); !icaltime_is_null_time(t);
         t = icalrecur_iterator_next(it)) {
        const QDateTime moment = Clock::wallClock(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute));
        // The occurrences come in rising order, so the first one at or past to ends the walk.
        if (!(moment < to))
            break;
        if (!(moment < from))
            out << moment;
        if (limit > 0 && out.size() >= limit)
            break;
    }
    if (it)
        icalrecur_iterator_free(it);
    return out;
}

} // namespace

// A range is expanded from near the range (the start moved on by whole
// periods, a counted series bounded by its last occurrence, days that cannot
// hold an occurrence passed over): the same occurrences as libical counting
// from the start, for every type, interval, start and end, over a day, a
// week, a month view and a year.
TEST(RecurrenceRule, ExpandingNearTheRangeGivesWhatCountingFromTheStartGives) {
    using Set = std::function<void(RecurrencePattern&)>;
    // Several shapes name days that some periods lack: the 31st, a fifth Monday, 29 February. The
    // 13 shapes with 2 intervals, 3 starts and 4 ends make 312 series, each checked on 4 ranges.
    const std::vector<std::pair<qint32, Set>> shapes = {
        {RecursDaily, [](RecurrencePattern&) {}},
        {RecursDaily, [](RecurrencePattern& p) { p.EveryWorkday = true; }},
        {RecursWeekly, [](RecurrencePattern& p) { p.Mask = DayMask::Monday | DayMask::Friday; }},
        {RecursWeekly, [](RecurrencePattern& p) { p.Mask = DayMask::Weekend; }},
        {RecursWeekly, [](RecurrencePattern& p) { p.Mask = 0; }}, // the start's weekday
        {RecursMonthly, [](RecurrencePattern& p) { p.DayOfMonth = 31; }},
        {RecursMonthly, [](RecurrencePattern& p) { p.DayOfMonth = 15; }},
        {RecursMonthNth,
         [](RecurrencePattern& p) {
             p.Which = 5;
             p.Mask = DayMask::Monday;
         }},
        {RecursMonthNth,
         [](RecurrencePattern& p) {
             p.Which = 2;
             p.Mask = DayMask::Workdays;
         }},
        {RecursYearly,
         [](RecurrencePattern& p) {
             p.MonthOfYear = 2;
             p.DayOfMonth = 29;
         }},
        {RecursYearly,
         [](RecurrencePattern& p) {
             p.MonthOfYear = 6;
             p.DayOfMonth = 2;
         }},
        {RecursYearNth,
         [](RecurrencePattern& p) {
             p.MonthOfYear = 6;
             p.Which = 5;
             p.Mask = DayMask::Sunday;
         }},
        {RecursYearNth,
         [](RecurrencePattern& p) {
             p.MonthOfYear = 5;
             p.Which = 1;
             p.Mask = DayMask::Weekend;
         }},
    };
    // The starts are last days of a month, where moving on by months is delicate. The first lies
    // years before the ranges: seven daily occurrences from 31 March 2019 are over on 6 April
    // 2019, and each range has to come out empty.
    const QDate starts[] = {QDate(2019, 3, 31), QDate(2025, 1, 31), QDate(2026, 2, 28)};
    const Set ends[] = {
        [](RecurrencePattern& p) { p.PatternEndMethod = EndNever; },
        [](RecurrencePattern& p) {
            p.PatternEndMethod = EndAfterOccurrences;
            p.PatternEndAfterOccurrences = 7;
        },
        [](RecurrencePattern& p) {
            p.PatternEndMethod = EndAfterOccurrences;
            // 400 daily occurrences from 31 January 2025 last until 6 March 2026, so the count
            // runs out inside the 400-day range and before the ranges around June.
            p.PatternEndAfterOccurrences = 400;
        },
        [](RecurrencePattern& p) {
            p.PatternEndMethod = EndByDate;
            // This date lies inside the week from 1 June 2026, so the series ends in the middle of
            // that range.
            p.PatternEndDate = QDate(2026, 6, 3);
        },
    };
    const std::pair<QDate, int> ranges[] = {
        {QDate(2026, 6, 1), 1}, {QDate(2026, 6, 1), 7}, {QDate(2026, 5, 25), 42}, {QDate(2025, 12, 20), 400}};
    for (const auto& [type, shape] : shapes) {
        for (const int interval : {1, 3}) {
            for (const QDate& start : starts) {
                for (const Set& end : ends) {
                    RecurrencePattern p;
                    p.Type = type;
                    p.Interval = interval;
                    p.PatternStartDate = start;
                    p.EventStartTime = QTime(9, 30);
                    shape(p);
                    end(p);
                    // Counted once per series, over a window that holds all four ranges: the
                    // longest, 400 days from 20 December 2025, ends on 24 January 2027. A range
                    // reaching further needs a wider window here.
                    const QList<QDateTime> all = fromTheStart(p, Clock::wallClock(QDate(2025, 12, 20)),
                                                              Clock::wallClock(QDate(2027, 1, 25)));
                    for (const auto& [first, days] : ranges) {
                        const QDateTime from = Clock::wallClock(first), to = from.addDays(days);
                        QList<QDateTime> expected;
                        for (const QDateTime& m : all)
                            if (!(m < from) && m < to)
                                expected << m;
                        ASSERT_EQ(RecurrenceRule::occurrenceStarts(p, from, to), expected)
                            << RecurrenceRule::ruleText(p).constData() << " from "
                            << start.toString().toStdString() << ", " << days << " days from "
                            << first.toString().toStdString();
                        const auto later = std::find_if(all.begin(), all.end(),
                                                        [&](const QDateTime& m) { return !(m < from); });
                        // firstStartFrom() has no upper bound, so if the window holds nothing from
                        // this day on, the walk continues to 2101. 29 February needs that, as it
                        // next occurs in 2028 at the earliest. For a series that is over, value(0)
                        // gives an invalid QDateTime, which matches the value_or() below.
                        const QDateTime next =
                            later != all.end()
                                ? *later
                                : fromTheStart(p, from, Clock::wallClock(QDate(2101, 1, 1)), 1).value(0);
                        ASSERT_EQ(RecurrenceRule::firstStartFrom(p, from).value_or(QDateTime()), next)
                            << RecurrenceRule::ruleText(p).constData();
                    }
                }
            }
        }
    }
}
