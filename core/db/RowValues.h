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

// Column types of numbers with fractions (SINGLE, DOUBLE, CURRENCY,
// DECIMAL), and of whole numbers other than Yes/No (LONG, SHORT, BYTE,
// counter).
bool isNumberType(JetType jet);
bool isIntegerType(JetType jet);

// A value as a column of that type stores it: dates as ISO text, flags as
// -1/0, texts that read as numbers (by the regional settings) as numbers in a
// numeric column, numbers in a whole-number column rounded half to even. Null
// is an invalid QVariant. A text that is no date for a date column throws
// AppError. Every write of a field value goes through it, so a row stores the
// same bytes whichever way it is written.
QVariant storable(const QVariant& value, JetType jet);
// Binds what storable() gave to the statement's parameter (1-based).
void bindStorable(sqlite3_stmt* statement, int index, const QVariant& storable);

// Whether a value to be stored holds a whole number (of any width; bool aside).
bool holdsWholeNumber(const QVariant& value);

// "YYYY-MM-DD" or "YYYY-MM-DD hh:mm:ss" (or with T) without the cost of a
// general parser; an invalid QVariant when the text is neither.
QVariant parseIsoDate(const char* text, int size);

} // namespace RowValues
