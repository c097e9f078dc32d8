#pragma once

#include <QString>

class Connection;
class Recordset;
class clsLLVariablen;

// The tab-separated export of the account print window: a head with the
// report variables ("name:" TAB value), two empty lines, the column line
// and one line per record; every field followed by a TAB, lines ended by
// CR LF, in Windows-1252, numbers and dates in the program's regional
// format. An amount goes under "Haben" exactly when the ledger's
// classification calls its code a credit, otherwise under "Soll".
namespace AccountExport {

// The head's lines, without line ends, from the print's variables (the
// criteria, dates, range, address switch and title, in that order).
QStringList Head(const clsLLVariablen& variables);
QString ColumnLine(bool balances);
// One record, without its line end.
QString Line(const Recordset& row, bool balances);
// The name proposed in the user's documents folder: "Konten_" or "Salden_"
// (Italian "conti_", "saldi_") + today as dd_MM_yyyy + ".txt".
QString ProposedPath(bool balances);
// Writes the head and every row of the statement into the file, replacing
// it only once all is written; throws AppError when the statement or the
// file fails.
void Write(Connection& connection, const QString& sql, const clsLLVariablen& variables, bool balances,
           const QString& path);

} // namespace AccountExport
