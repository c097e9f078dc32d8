#pragma once

#include <QDate>
#include <QString>

class Connection;

// The register's measurements as a text file for the measuring device's
// program ("MessEvidenz_ab_<yyyyMMdd>.txt"): a header line "wtg_nr;kdnr;..."
// with the columns' names in lower case, then one line per measurement
// starting with the firm's identification number. Fields are separated by
// ";", lines end with CR LF, the text is Windows-1252. Numbers as Str()
// writes them (" 12.5", "-3", "0" when empty), dates MM/dd/yyyy, yes/no as
// true/false, texts in double quotes with a quote inside doubled.
namespace MeasurementExport {

// The measurements of a date range for a customer condition (" AND DS.KNR
// ..." or empty), in the order of the measurement date, and their number.
QString Statement(const QDate& from, const QDate& to, const QString& customerCondition);
QString CountStatement(const QDate& from, const QDate& to, const QString& customerCondition);
// The name proposed in the program folder for a range starting on `from`.
QString ProposedPath(const QDate& from);

// Writes the header and every row of the statement into the file under a
// temporary name and puts it in place only once all is written; throws
// AppError when the statement fails or the file cannot be written, leaving
// no part of it behind.
void Write(Connection& connection, const QString& statement, const QString& kennNummer, const QString& path);

} // namespace MeasurementExport
