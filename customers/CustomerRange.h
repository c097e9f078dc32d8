#pragma once

#include <QString>
#include <QVariant>

// The customer-number range of the run and billing windows: two boxes preset
// "[Erster]" and "[Letzter]" (open ends, in any case; an empty box is open
// too), compared as text. The numbers reach the statement as escaped text
// literals, so "1000" sorts before "999" and no box text becomes SQL.
namespace CustomerRange {

bool IsFirst(const QString& von);
bool IsLast(const QString& bis);
// "(column <= 'bis')", "(column >= 'von')", "(column BETWEEN 'von' AND
// 'bis')" or "" for both ends open; the numbers are always text literals.
QString Comparison(const QString& von, const QString& bis, const QString& column);
// " AND " + the comparison, or "".
QString AndCondition(const QString& von, const QString& bis, const QString& column);
// The progress line of a customer: number, first name, name, ", " street.
QString ProgressText(const QVariant& knr, const QVariant& vorname, const QVariant& name, const QVariant& str);

} // namespace CustomerRange
