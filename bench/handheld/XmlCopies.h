#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// The anchor of the XML copies the program keeps of a journeyman's tables:
// the same file, written straight from SQLite's C API with
// QXmlStreamWriter. The rowset schema comes from each column's declared
// type, each row's values are written as the program writes them (whole
// numbers, shortest decimals, True/False, dates as yyyy-MM-ddTHH:mm:ss,
// bytes as hex; Null left out), so both sides write the same files.
namespace XmlCopies {

// Writes `table` of the open file into `path`.
void Write(sqlite3* file, const QString& table, const QString& path);

// What the copies hold, for a benchmark's check: per file its name and
// the values of its rows as they read back (sides that wrote different
// rows or values did not do the same work).
QString Contents(const QStringList& paths);

} // namespace XmlCopies
