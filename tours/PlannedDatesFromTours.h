#pragma once

#include <QDate>
#include <QString>

// Gives the planned months of the customers' planned services the date of
// their tour in the same service month: a planned month (DLSollDetail) of a
// customer with a tour receives the earliest date of that tour whose service
// month is the planned month, whose service year is `year` and which lies
// between `from` and `to`, as far as the overwrite choice allows.
namespace PlannedDatesFromTours {

enum class Overwrite {
    All,     // every planned date
    IfOlder, // empty dates and dates before the cut-off
    Never,   // only empty dates
};

struct Request {
    int year = 0; // the tour dates' service year
    QDate from, to;
    Overwrite overwrite = Overwrite::Never;
    QDate cutOff; // of IfOlder
};

// The condition on the planned month's date; "" for every date.
QString OverwriteCondition(const Request& request);
// The planned months the copy would give a date; -1 after an error (reported).
long Count(const Request& request);
// The planned months given a date, in one statement and one transaction;
// -1 after an error (reported), which changes nothing.
long Copy(const Request& request);

} // namespace PlannedDatesFromTours
