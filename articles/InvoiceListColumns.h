#pragma once

#include "core/binding/RecordsetModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The lists of immediate invoices (the open documents, the search results,
// the pick list): their columns, the conditions of the search row, the
// pick list's search by one column and the conditions of the search window.
// Column numbers are the grid's: 0 carries no data, 1 the hidden ID, 2 KNR,
// 3 name, 4 street, postcode and place, 5 BelegNr, 6 Datum, 7 to 10 goods
// value and end amount in schillings and euros.
//
// Typed text reaches the SQL only as literals that the database layer binds:
// text quoted with its quotes doubled and its LIKE wildcards escaped,
// numbers and dates read first.
namespace InvoiceListColumns {

constexpr int Count = 11;
constexpr int IdColumn = 1;
constexpr int KnrColumn = 2;

// The columns; those of the currency not shown are hidden (waehrung 0:
// schillings shown).
QList<RecordsetColumn> Columns(bool italian, int waehrung);

// The select list of every document list: the customer's number, name,
// address and invoice form beside the document's columns.
QString SelectList(bool withInvoiceForm = true);

// The filter of the search row's cells (index = column), one term per cell
// that is not empty, joined by " AND "; "" when every cell is empty. A
// number or date cell that cannot be read adds no term.
QString SearchRowCondition(const QStringList& cells);

// The pick list's search: column 2 customer number, 3 name, 4 street.
struct Search {
    QString condition;
    QString order;
};
std::optional<Search> PickListSearch(int column, const QString& text);

// The search window's conditions, each "" or beginning with " AND":
// the text in the short text, text or search code of a line (empty text:
// none), the printed state (0 printed, 1 not printed, 2 either) and the
// customer range.
QString TextCondition(const QString& text);
QString PrintedCondition(int printed);
QString SearchWhere(const QString& text, int printed, const QString& von, const QString& bis);

} // namespace InvoiceListColumns
