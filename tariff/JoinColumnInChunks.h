#pragma once

#include <QString>
#include <QStringList>

class Recordset;

namespace Globales {

// The first column of the rows from the current one to the end, joined by
// the separator into texts of at most n values each (230 IDs with n 100 give
// texts of 100, 100 and 30); none for an empty recordset.
QStringList JoinColumnInChunks(Recordset& records, const QString& separator, int n);

} // namespace Globales
