#pragma once

#include <QVariant>

class QDateTime;

// How the expression language sees a QVariant: an invalid (or null) variant
// is Null, bool, whole numbers, floating-point numbers, dates and texts are
// the language's own kinds; anything else counts as its text. Callers use the
// same conversions to show a result exactly as the language would.
namespace ExpressionValue {

enum class Kind { Null, Boolean, Integer, Double, Date, Text };

Kind kindOf(const QVariant& value);
bool isNull(const QVariant& value);
bool isNumeric(const QVariant& value); // a number, or a text that reads as one

// The value as text: Null gives "", True/False give "True"/"False",
// numbers and dates their general form in the regional settings
// ("1,5", "13.12.2026 10:30:00"), as Format without a pattern writes them.
QString toText(const QVariant& value);

// The value as a number (Globales::ReadNumber: True is -1, a date its day
// serial, a text in the regional or the plain form). ok is false when the
// value cannot be read.
double toDouble(const QVariant& value, bool* ok);

// The value as a truth value: Null is False, numbers are True when not 0,
// texts "True"/"False" (any case) or numbers. ok is false otherwise.
bool toBoolean(const QVariant& value, bool* ok);

// The value as a moment (Globales::ReadDateTime). ok is false when the
// value is not a date.
QDateTime toDateTime(const QVariant& value, bool* ok);

// Reads the text between the '#' of a date literal: month first when written
// with slashes ("12/13/2026", also time first "10:30 12/13/2026"), else ISO
// "2026-12-13" or the regional form, each with an optional time.
QDateTime parseDateLiteral(const QString& text, bool* ok);

// A date result: a QDate when the time is midnight, else the QDateTime.
QVariant fromDateTime(const QDateTime& moment);

// A whole number as the language keeps it: int when it fits, else double.
QVariant fromInteger(qint64 value);

// Rounds to a whole number with ties to even, as the conversion functions do.
double roundHalfEven(double value);

} // namespace ExpressionValue
