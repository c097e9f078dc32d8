#pragma once

#include <QString>
#include <QVariant>

// The dataset "Kunden" of the customer lists: each customer row ("K") with
// its due months, followed by its info lines ("I"), planned services ("L")
// and installations ("D") as rows of their own, as the caller's switches ask.
namespace CustomerListDataset {

void Register();

// The planned services of one customer, one row per service with the code of
// each month 1 to 12 as a column.
QString PlannedServicesStatement(qint64 customerId);
// The installations of one customer with the texts of their lookup tables;
// customerId 0: the first installation of all (one row), for the names alone.
QString InstallationsStatement(qint64 customerId);
// The planned months of one customer's services (month above 0, with a code),
// with the start year and interval of each.
QString PlannedMonthsStatement(qint64 customerId);
// Whether a planned month with that start year and interval is due in the
// year by the due rule (DueRule): the year is the start year or a whole
// number of intervals after it, an interval of 0 counting as 1; a month
// without start year or interval is never due. Any code counts, as its
// comparison with its upper-case form holds for every code in the
// database's text comparison.
bool IsDue(const QVariant& startYear, const QVariant& interval, int year);

} // namespace CustomerListDataset
