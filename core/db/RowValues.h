#pragma once

#include "core/db/JetTypes.h"

#include <QVariant>

struct sqlite3_stmt;

// Field values of a result row as recordsets hand them out: dates as QDate
// (QDateTime with a time), flags as bool, numbers by the column's Jet type,
// Null as an invalid QVariant.
namespace RowValues {

// The value of column c of the statement's current row.
QVariant read(sqlite3_stmt* statement, int c, JetType jet);

// What read() makes a field value of, taken from the statement: kept by
// recordsets that read rows ahead, made into a QVariant when asked for.
struct Stored {
    enum Kind : char { Null, Integer, Real, Text, Blob };
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    const char* bytes = nullptr; // Text, Blob: valid until the statement moves on
    int size = 0;
};
Stored capture(sqlite3_stmt* statement, int c, JetType jet);
QVariant make(const Stored& stored, JetType jet);

// Whether a value to be stored holds a whole number (of any width; bool aside).
bool holdsWholeNumber(const QVariant& value);

// "YYYY-MM-DD" or "YYYY-MM-DD hh:mm:ss" (or with T) without the cost of a
// general parser; an invalid QVariant when the text is neither.
QVariant parseIsoDate(const char* text, int size);

} // namespace RowValues
