#pragma once

#include <QString>

class Connection;
class Recordset;

// The tab-separated export of journal lines for the firm's tax advisor:
// a title line, then one line per journal line, every field followed by a
// TAB, lines ended by CR LF, in Windows-1252. Amounts and dates follow the
// program's regional settings, except the fixed formats of the numbers.
namespace JournalExport {

// The title line, without its line end.
QString Header();
// One record of the booking journal's statement, without its line end.
QString Line(const Recordset& row);
// The name proposed in the documents folder: "Journal_dd_MM_yyyy.txt"
// (Italian "giornali_…").
QString ProposedPath();
// Writes every row of the statement into the file, replacing it only once
// all is written; throws AppError when the statement or the file fails.
void Write(Connection& connection, const QString& sql, const QString& path);

} // namespace JournalExport
