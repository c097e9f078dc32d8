#pragma once

#include <QString>

class QVariant;

namespace Globales {

// The classic Format(value, pattern): numbers with "0", "#", ",", ".", "%"
// and up to four sections (positive;negative;zero;Null), dates with d, m, y,
// h, n, s, w, q (m/mm mean minutes right after an hour or right before a
// second, else the month), the named formats ("Fixed", "Standard",
// "Currency", "Percent", "General Number", "Short Date", "Long Date",
// "General Date", "Short Time", ...), "\" and "..." for literal text.
// Separators and names follow the regional settings (RegionalLocale).
// Null gives "" (or the fourth section of a number pattern); a value that
// does not fit the pattern is returned as its text. Parsed patterns are
// cached per thread, so the database may call it for every row.
QString Format(const QVariant& value, const QString& pattern = QString());

// Format(value, pattern) right-aligned in a column of the given width for
// fixed-width bank texts; Null counts as 0, and a text too long for the
// column gives width "#" characters.
QString FormatFixedWidth(const QVariant& value, const QString& pattern, int width);

// The number pattern that shows a floating-point value with two decimals, or
// with as many as it holds at its column's precision (7 significant digits
// for single, 15 for double precision; at most 10 decimals), zero as "0":
// 0.007 shows as "0,007" and 12.5 as "12,50", so showing a value never
// changes it.
QString PatternKeepingDecimals(double value, int significantDigits);

// A number as Str(number) gives it: a leading blank when it is not
// negative, "." as the decimal point whatever the regional settings, at most
// 15 significant digits, no "0" before the point of a fraction (" .5"), and
// the exponent form (" 1E+15", " 1E-05") for 1E15 and above or below 1E-4.
// Text files for other programs carry numbers this way.
QString StrOfNumber(double value);

} // namespace Globales
