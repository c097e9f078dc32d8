#pragma once

#include <QDate>
#include <optional>

// The period choices of the print and statistics windows, counted from a
// day: 0 the year before last, 1 last year, 2 the previous calendar
// quarter, 3 last month, 4 a period of the user's own (no preset), 5 this
// year, 6 the month before last. Month arithmetic crosses year ends.
namespace PeriodPresets {

enum Preset {
    YearBeforeLast = 0,
    LastYear = 1,
    PreviousQuarter = 2,
    LastMonth = 3,
    OwnPeriod = 4,
    ThisYear = 5,
    MonthBeforeLast = 6,
};

struct Period {
    QDate from;
    QDate to;
    friend bool operator==(const Period&, const Period&) = default;
};

// The period of the preset on the day; nothing for an own period or an
// unknown index.
std::optional<Period> Of(int preset, const QDate& today);
// The same on the program's clock.
std::optional<Period> Of(int preset);

} // namespace PeriodPresets
