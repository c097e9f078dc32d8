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
// numbers use the regional decimal separator without grouping, dates the
// regional short date (four-digit year) and the time when there is one.
QString toText(const QVariant& value);

// The value as a number: True is -1, a date its day serial (days since
// 1899-12-30, the time as fraction), a text read with the regional or the
// plain decimal separator. ok is false when the value cannot be read.
double toDouble(const QVariant& value, bool* ok);

// The value as a truth value: Null is False, numbers are True when not 0,
// texts "True"/"False" (any case) or numbers. ok is false otherwise.
bool toBoolean(const QVariant& value, bool* ok);

// The value as a moment: dates as they are, numbers as day serials, texts in
// the regional date format or ISO. ok is false when it cannot be read.
QDateTime toDateTime(const QVariant& value, bool* ok);

// Reads a date literal between '#': month first when written with slashes
// ("12/13/2026"), also ISO "2026-12-13" and the regional form, each with an
// optional time.
QDateTime parseDateLiteral(const QString& text, bool* ok);

double toSerial(const QDateTime& moment);
QDateTime fromSerial(double serial);

// A whole number as the language keeps it: int when it fits, else double.
QVariant fromInteger(qint64 value);

// Rounds to a whole number with ties to even, as the conversion functions do.
double roundHalfEven(double value);

} // namespace ExpressionValue
