#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The query of the range print dialog: customer-number ranges joined by OR
// (each also takes in the customers that depend on a head in it), criteria
// joined by AND, and up to three sort keys.
namespace CustomerRangeQuery {

struct Range {
    QString text;     // as the dialog lists it
    QString fragment; // its condition
};
// Nothing for "[Erster]" to "[Letzter]"; the numbers become quoted literals.
std::optional<Range> MakeRange(const QString& from, const QString& to);

// "WHERE ((criteria) AND (ranges))", one part alone, or empty.
QString Condition(const QStringList& criteria, const QStringList& ranges);

// The sort choices (0 "[Ohne]" to 6 "Code 2") and their columns.
QStringList SortChoices();
QString SortColumns(int choice);
struct SortKey {
    int choice = 0;
    bool ascending = true;
};
// "ORDER BY ..." of up to three keys: none when the first is "[Ohne]", the
// third only after a second.
QString SortClause(const QList<SortKey>& keys);
// The order of the customer list by info lines: as SortClause, except that
// "Code 2" as a later key replaces the whole order by the Code 2 columns in
// the first key's direction.
QString InfoLineSortClause(const QList<SortKey>& keys);

} // namespace CustomerRangeQuery
