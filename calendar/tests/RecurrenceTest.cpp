#include "calendar/RecurrenceRule.h"
#include "core/base/Clock.h"

#include <gtest/gtest.h>

namespace {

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
    RecurrencePattern p = pattern(RecursYearNth, "2026-01-01", EndByDate, [](RecurrencePattern& p) {
        p.Which = 5;
        p.Mask = DayMask::Workdays;
        p.MonthOfYear = 10;
        p.PatternEndDate = QDate(2030, 10, 31);
    });
    EXPECT_EQ(RecurrenceRule::ruleText(p),
              QByteArray("FREQ=YEARLY;BYMONTH=10;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1;UNTIL=20301031T235959"));
    p.Type = RecursMonthNth;
    p.Interval = 2;
    p.PatternEndMethod = EndAfterOccurrences;
    p.PatternEndAfterOccurrences = 6;
    EXPECT_EQ(RecurrenceRule::ruleText(p),
              QByteArray("FREQ=MONTHLY;INTERVAL=2;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=5;COUNT=6"));
}
