#pragma once

#include <QString>
#include <QVariant>

class Recordset;

// The tolerant moves and reads the installation and measurement classes make
// on the recordset they hold (which may be missing): a failed move stays
// where it was, a read off the rows gives Null, a failed search is reported.
namespace RecordCursor {

void MoveFirst(Recordset* rows);
void MoveNext(Recordset* rows);
// False when nothing matches (reported when the search itself failed).
bool Find(Recordset* rows, const QString& criteria);
// From the first row to the row with that ID.
bool MoveToId(Recordset* rows, long id);
QVariant Value(const Recordset* rows, const QString& column);
int Count(const Recordset* rows);

} // namespace RecordCursor
