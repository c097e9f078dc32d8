#pragma once

#include <QString>
#include <QVariant>

class Recordset;

// The tolerant moves and reads the business classes make on the recordset
// they hold (which may be missing): a failed move stays where it was, a read
// off the rows gives Null, a failed search is reported.
namespace RecordCursor {

void MoveFirst(Recordset* rows);
void MoveNext(Recordset* rows);
// Pages one row forward or back. At either end the rows stay on the last or
// first row and the answer is false, as it is for no rows or a failed move.
bool Step(Recordset* rows, bool forward);
// False when nothing matches (reported when the search itself failed).
bool Find(Recordset* rows, const QString& criteria);
// From the first row to the row with that ID.
bool MoveToId(Recordset* rows, long id);
QVariant Value(const Recordset* rows, const QString& column);
int Count(const Recordset* rows);

} // namespace RecordCursor
