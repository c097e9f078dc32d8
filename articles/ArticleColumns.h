#pragma once

#include "core/binding/RecordsetModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The list grid of the article master: its columns, the conditions of its
// search row, the orders of its column titles and the prefix search by one
// column. Column numbers are the grid's: 0 carries no data, 1 the hidden ID,
// 2 Artikelnummer, 3 Matchcode, 4 Kurzbezeichnung, 5 EKPreis, 6 VKPreis,
// 7 Steuersatz.
//
// Typed text reaches the SQL only as literals: text quoted with its quotes
// doubled and its LIKE wildcards escaped, numbers read first.
namespace ArticleColumns {

constexpr int Count = 8;
constexpr int IdColumn = 1;
constexpr int NumberColumn = 2;

QList<RecordsetColumn> Columns(bool italian);

// The filter of the search row's cells (index = column), one term per cell
// that is not empty, joined by " AND "; "" when every cell is empty. A
// number column whose text is no number adds no term.
QString SearchRowCondition(const QStringList& cells);

// The sort order a click on a column title sets; nullopt for a column that
// does not sort.
std::optional<QString> TitleOrder(int column, bool descending);

// The prefix search in a column: its condition and the list's order;
// nullopt for a column the search does not know.
struct Search {
    QString condition;
    QString order;
};
std::optional<Search> PrefixSearch(int column, const QString& text);

} // namespace ArticleColumns
