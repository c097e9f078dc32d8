#pragma once

#include <QString>

// Number helpers of the Globales module.
namespace Globales {

// Rounds half away from zero on the decimal value of the number (at most 15
// significant digits): RoundTo(2.345, 2) is 2.35, RoundTo(-0.125, 2) -0.13.
// The rounding of every money amount. Negative decimals count as 0.
double RoundTo(double value, int decimals);

// German words, lower case, written together ("einundzwanzig"), with one
// line feed after the group that makes the text longer than 30 characters.
// 0 and negative numbers give the empty text.
QString NumberToWords(qint64 number);

// A 13-digit text whose last digit is the EAN-13 check digit of the others.
bool IsValidEAN13(const QString& text);

} // namespace Globales
