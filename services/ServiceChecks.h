#pragma once

#include <QString>
#include <QStringList>

// The statements of the checks of performed services: the done month
// entries not yet tariff-calculated or invoiced in a month range of one
// year, the customers concerned, and the customers with month entries
// without a date.
namespace ServiceChecks {

struct Range {
    QString knrFrom = QStringLiteral("[Erster]");
    QString knrTo = QStringLiteral("[Letzter]");
    QStringList criteria{}; // WHERE fragments of the criteria dialog
};

// " AND c1  AND c2 " for the criteria fragments, empty without any.
QString CriteriaText(const QStringList& criteria);

// One row per done entry of months monthFrom to monthTo of the year that
// is not tariff-calculated, or tariff-calculated and not invoiced.
QString NotBilledStatement(const Range& range, int year, int monthFrom, int monthTo);
// The customers of those entries, one row each, for the customer list.
QString NotBilledCustomersStatement(const Range& range, int year, int monthFrom, int monthTo);

// The customers (one row per customer and line) with month entries without
// a date in the month of the year, or with upToMonth in months 0 to month.
QString WithoutDateStatement(const Range& range, int year, int month, bool upToMonth);

} // namespace ServiceChecks
