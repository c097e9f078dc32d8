#pragma once

#include "core/binding/RecordsetModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The list grid of the price list: its columns, the conditions of its search
// row, the orders of its column titles and the list search by one column.
// Column numbers are the grid's: 0 carries no data, 1 the hidden ID, 2 Gruppe,
// 3 LNR, 4 and 5 the two texts (Bezeichnung first in German operation,
// Tariftext first in Italian), 6 Einheit, 7 Tarifposition, 8 to 10 the prices
// and 11 to 13 the surcharges of the classes A to C.
//
// Typed text reaches the SQL only as literals: text quoted with its quotes
// doubled and its LIKE wildcards escaped, numbers read first.
namespace PriceListColumns {

constexpr int Count = 14;

QList<RecordsetColumn> Columns(bool italian);

// The column of a text field in the grid: Bezeichnung, Tariftext.
int BezeichnungColumn(bool italian);
int TariftextColumn(bool italian);

// The filter of the search row's cells (index = column), its conditions
// joined by " AND "; "" when every cell is empty.
QString SearchRowCondition(const QStringList& cells, bool italian);

// The sort order a click on a column title sets ("LNR ASC", "GRUPPE DESC,
// LNR DESC" ...); nullopt for a column that does not sort.
std::optional<QString> TitleOrder(int column, bool descending, bool italian);

// One step of the list search by a column: the condition and the order.
struct Search {
    QString condition;
    QString order;
};
// nullopt for a column the search does not know; an empty condition for a
// text the column cannot take (the yes/no column).
std::optional<Search> ListSearch(int column, const QString& text, bool italian);

} // namespace PriceListColumns
