#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The SQL pieces of the customer list: the base statement, each list
// column's sort expression, the incremental search and the filter row's
// conditions. User text only ever reaches SQL as an escaped literal: quotes
// doubled, LIKE wildcards bracketed, numbers checked before they are used.
namespace CustomerQueries {

// "SELECT DS.*, Kehrtour.KurzBez FROM DS LEFT JOIN KEHRTOUR ON ... "
QString BaseStatement();
// The statement for a condition (without "WHERE", may be empty) and a sort
// (without "ORDER BY", may be empty).
QString Statement(const QString& condition, const QString& sort);

// The ID of one customer meeting a condition (without "WHERE", may be
// empty), over the same rows as the base statement: a test that stops at
// the first match.
QString FirstMatchStatement(const QString& condition);

// A whole SELECT text with its ORDER BY replaced by sort (or added).
QString WithSort(const QString& sql, const QString& sort);

// A text as a quoted literal: quotes doubled.
QString Quoted(const QString& text);
// The LIKE pattern "text%" as a literal, the wildcards inside text taken
// literally.
QString PrefixPattern(const QString& text);

// The sort of a list column for SelectionWhere: the expression with ", KNR"
// for every column but 2; empty for columns 1, 17 and 19.
QString SelectionWhereSort(int column);
// The sort that the list's header sort sets for a column and direction
// (descending: "DESC", else "ASC"); nullopt for column 17, which leaves the
// sort as it is.
std::optional<QString> HeaderSort(int column, bool descending);

// The incremental search on a list column: the condition and the sort.
// Without a condition (nullopt) the column cannot be searched with that text
// (a yes/no column given another letter than J or N; columns 1, 17).
struct Search {
    QString condition;
    QString sort;
};
std::optional<Search> ListSearch(int column, const QString& text);

// One filter cell of the list's filter row: its condition (empty when the
// cell adds none) and its line for FilterText (empty for none).
struct FilterPart {
    QString condition;
    QString description;
};
FilterPart FilterCell(int column, const QString& text);
// The filter of all cells (index = column, 1 to 25): conditions joined by
// " AND ", descriptions one per line.
FilterPart FilterRow(const QStringList& cells);

// The code of the customer kind (GewerbePrivat) a text names: a digit 0 to
// 3, or the first letter of "Privat", "Gewerbe", "Mieter", "Landwirtschaft".
std::optional<int> CustomerKindCode(const QString& text);

} // namespace CustomerQueries
