// The period choices of print and statistics windows, across year ends.
#include "core/util/PeriodPresets.h"

#include <gtest/gtest.h>

namespace {

// The current day is passed in, so the results do not depend on the clock. Both ends belong to the
// period: a "to" date is the last day of its month, quarter or year.
TEST(PeriodPresets, EachChoiceOnItsDay) {
    struct Case {
        int preset;
        QDate today;
        QDate from;
        QDate to;
    };
    // Early dates must step back into the previous year: two months before 10 January 2026 is
    // November 2025. 31 March 2024 has no counterpart in February, yet must give 1 to 29 February.
    const Case cases[] = {
        {PeriodPresets::YearBeforeLast, {2026, 3, 9}, {2024, 1, 1}, {2024, 12, 31}},
        {PeriodPresets::LastYear, {2026, 3, 9}, {2025, 1, 1}, {2025, 12, 31}},
        {PeriodPresets::ThisYear, {2026, 3, 9}, {2026, 1, 1}, {2026, 12, 31}},
        {PeriodPresets::PreviousQuarter, {2026, 2, 15}, {2025, 10, 1}, {2025, 12, 31}},
        {PeriodPresets::PreviousQuarter, {2026, 5, 3}, {2026, 1, 1}, {2026, 3, 31}},
        {PeriodPresets::PreviousQuarter, {2026, 12, 31}, {2026, 7, 1}, {2026, 9, 30}},
        {PeriodPresets::LastMonth, {2026, 1, 20}, {2025, 12, 1}, {2025, 12, 31}},
        {PeriodPresets::LastMonth, {2024, 3, 31}, {2024, 2, 1}, {2024, 2, 29}},
        {PeriodPresets::MonthBeforeLast, {2026, 2, 10}, {2025, 12, 1}, {2025, 12, 31}},
        {PeriodPresets::MonthBeforeLast, {2026, 1, 10}, {2025, 11, 1}, {2025, 11, 30}},
    };
    for (const Case& c : cases) {
        const auto period = PeriodPresets::Of(c.preset, c.today);
        // Stops here on an empty result, which the next lines would dereference.
        ASSERT_TRUE(period) << c.preset;
        EXPECT_EQ(period->from, c.from) << c.preset << " " << qPrintable(c.today.toString(Qt::ISODate));
        EXPECT_EQ(period->to, c.to) << c.preset << " " << qPrintable(c.today.toString(Qt::ISODate));
    }
    EXPECT_FALSE(PeriodPresets::Of(PeriodPresets::OwnPeriod, {2026, 3, 9}));
    // A number without a preset gives no period, just like OwnPeriod.
    EXPECT_FALSE(PeriodPresets::Of(7, {2026, 3, 9}));
}

} // namespace
