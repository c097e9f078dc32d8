/*
 * Turns a preset number and a reference day into a period whose first and last day both belong to
 * it. Unknown presets give no period.
 */
#include "core/util/PeriodPresets.h"

#include "core/base/Clock.h"

namespace PeriodPresets {

namespace {

Period wholeMonth(const QDate& anyDay) {
    const QDate first(anyDay.year(), anyDay.month(), 1);
    // Going to the next month's first day and one back finds the last day for months of 28 to 31
    // days.
    return {first, first.addMonths(1).addDays(-1)};
}

Period wholeYear(int year) {
    return {QDate(year, 1, 1), QDate(year, 12, 31)};
}

} // namespace

std::optional<Period> Of(int preset, const QDate& today) {
    switch (preset) {
    case YearBeforeLast:
        return wholeYear(today.year() - 2);
    case LastYear:
        return wholeYear(today.year() - 1);
    case PreviousQuarter: {
        // The integer division finds the quarter's first month: May gives (5 - 1) / 3 * 3 + 1 = 4,
        // so the result is 1 January to 31 March. In February it starts on 1 October of the year
        // before.
        const QDate quarterStart(today.year(), (today.month() - 1) / 3 * 3 + 1, 1);
        const QDate from = quarterStart.addMonths(-3);
        return Period{from, quarterStart.addDays(-1)};
    }
    case LastMonth:
        // addMonths shortens 31 March to the end of February, which does no harm since only year
        // and month are used.
        return wholeMonth(today.addMonths(-1));
    case ThisYear:
        return wholeYear(today.year());
    case MonthBeforeLast:
        return wholeMonth(today.addMonths(-2));
    default:
        return std::nullopt;
    }
}

std::optional<Period> Of(int preset) {
    return Of(preset, Clock::today());
}

} // namespace PeriodPresets
