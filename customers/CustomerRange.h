#pragma once

#include <QString>
#include <QVariant>

// The one customer-number range of every window that selects customers by
// number (runs, billing, lists, plans, sweep cards, findings): two boxes
// preset "[Erster]" and "[Letzter]", open ends in any letter case (an empty
// box is open too), compared with the number column as text, so "1000" sorts
// before "999". The box texts reach the statement as escaped text literals,
// which the database layer takes out of the text and binds as parameters: no
// box text ever becomes SQL.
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
