#pragma once

#include <QString>
#include <QStringView>
#include <optional>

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

// The value of a number written plainly in the C form: an optional minus,
// whole digits without a leading zero ("0" alone excepted) and optionally a
// point with digits after it ("-12.35", "0.5", "1234"). The same double as
// the C locale's reading of that text, found without its general parser;
// nullopt for every other text (an exponent, a plus, grouping, spaces), which
// the caller reads the general way. Rows of files and report values are
// read this way once per value, so the common form is worth a short path.
std::optional<double> ReadPlainDecimal(QStringView text);

} // namespace Globales
