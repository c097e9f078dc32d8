#pragma once

#include "core/binding/RecordsetModel.h"

#include <QList>
#include <QVariant>

class Recordset;

// The 26 columns of the customer list over the customer class's recordset:
// 0 carries the customer's row colour, 1 the hidden ID, 2 "K.-Nr." to
// 25 "Gewerbe/Privat". Eight of them combine several fields of the row.
namespace CustomerListColumns {

constexpr int ColumnCount = 26;

// The column definitions for the firm's federal state (the matchcode and
// bank column read differently in the Italian provinces 10 and 11; columns
// 23 to 25 are hidden where the state does not use them).
QList<RecordsetColumn> Columns(int federalState);
// Whether a column is shown in that federal state.
bool Shown(int column, int federalState);
// The background of column 0: the customer's Zeilenfarbe (a Windows BGR
// number); nothing for an empty or zero colour.
QVariant RowColour(const Recordset& row);

} // namespace CustomerListColumns
