#pragma once

#include <QString>

class Connection;
class Recordset;

// The text exports of the range print dialog: 8-bit text (Windows-1252),
// tab-separated, lines ended by CR LF. A recordset without rows leaves the
// file empty.
namespace CustomerRangeExports {

enum class Kind { Standard, Organizer, Telephone, Extra };

// Writes the rows of rs; the organizer export reads each customer's info
// lines 10 to 17 through the connection. False when the file cannot be
// written.
bool Write(Kind kind, Recordset& rs, Connection& connection, const QString& path);

} // namespace CustomerRangeExports
