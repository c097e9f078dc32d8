#pragma once

#include <QString>
#include <QVariant>

struct SweepArguments;

// The statements of the sweep lists and how a customer's services fall
// into blocks of twelve columns.
namespace SweepListSql {

// The customers with a planned month in the chosen months (in any year),
// by KNR, within the number range and the criterion (empty or beginning
// with " AND "); with notCalculated only those whose tariff calculation has
// not reached the range's last month in the year.
QString Customers(const SweepArguments& a, const QString& criterion, bool notCalculated);

// The crosstab of a customer's services in the chosen months, its own and
// its dependants', without the excluded ones: one row per month and due
// remainder, one column per service.
// - Plain: the cell is the month code with the quantity above 1, the key
//   "LNR/lfdNr|construction type ID"; an entry is listed when the years
//   between it and the list's year are a multiple of its interval (also
//   when its first year is later) or when it has no interval.
// - Priced: the cell begins with "DLSoll.ID;", the key is "LNR/lfdNr|short
//   text\quantity", and an entry whose first year is later is not listed.
enum class Kind { Plain, Priced };
QString Crosstab(Kind kind, qint64 customerId, const QString& knr, const SweepArguments& a,
                 const QString& monthRestriction);
// The rows that crosstab pivots, as ServiceCrosstab::Pivot reads them; ?
// for the customer's ID and its KNR.
QString CrosstabRows(Kind kind, const SweepArguments& a, const QString& monthRestriction);

// For the calculated-only list: a customer calculated up to a month of the
// list's year lists the months after it; one calculated into a later year
// lists none.
QString MonthsNotCalculated(int year, const QVariant& tarifberJahr, const QVariant& tarifberMonat);

} // namespace SweepListSql

namespace ListBlocks {

// Service columns per block; a block's field 13 repeats the next block's first.
constexpr int kColumns = 12;
// As many blocks as show every column, at least one.
int Count(int columns);

} // namespace ListBlocks
