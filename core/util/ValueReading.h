#pragma once

#include <QDateTime>
#include <optional>

class QVariant;

// Reads values the way the classic conversion functions did, with the
// regional settings (RegionalLocale) and never with the machine's locale.
namespace Globales {

// A number from a number, a Boolean (True is -1), a date (its day serial) or
// a text: "12,5" with the regional decimal comma, "1.234,5" with grouping,
// and "12.5" with a decimal point are all read. nullopt for Null and for
// text that is not a number.
std::optional<double> ReadNumber(const QVariant& value);
std::optional<double> ReadNumberText(const QString& text);

// The years an office enters and computes dates in. A year outside them is a
// slip of the keyboard (0001, 0100, 9999) or a computation gone wrong, and a
// date there breaks the day arithmetic of every list and print that meets
// it. The zero date 30.12.1899 stands as well: it is the classic empty date
// the program stores and shows. Code that computes a date (a copied year, a
// next due day) checks its result with IsOfficeDate before storing it.
inline constexpr int kFirstOfficeYear = 1900;
inline constexpr int kLastOfficeYear = 2100;
bool IsOfficeDate(const QDate& date);
// "Das Datum "<date>" liegt außerhalb der Jahre 1900 bis 2100." in the
// firm's language; date is the text the user typed or the computed date.
QString OutsideOfficeYearsText(const QString& date);
QString OutsideOfficeYearsText(const QDate& date);

// A date and time from a date, a day serial number or a text in ISO form
// ("2026-12-13", "2026-12-13 10:00:00") or in the regional order
// ("13.12.2026", "13.12.2026 10:00", "13.12.26", "10:30"). nullopt when the
// value is not a date, and for a text whose date lies outside the office's
// years. Moments read from text or numbers are wall-clock values in the UTC
// spec (no time zone applies to them).
std::optional<QDateTime> ReadDateTime(const QVariant& value);
std::optional<QDateTime> ReadDateTimeText(const QString& text);
// The same reading for date text the database already holds, whatever its
// year (the SQL functions over stored columns, which Jet reads for the years
// 100 to 9999): a value stored before the office's years were enforced, or a
// far sentinel such as the handhelds' "no appointment" day, stays readable
// and never turns into Null in a statement.
std::optional<QDateTime> ReadDateTimeTextOfAnyYear(const QString& text);

// A date as typed into a date field: with separators in the regional order
// ("15.03.2026", "15.3.26", with a time "15.03.2026 14:30") or as digits
// alone, day and month with two digits each and the year with two or four
// ("150326", "15032026"). nullopt for empty text and for a date that does
// not exist ("31.02.2026").
std::optional<QDateTime> ReadTypedDate(const QString& text);
// Whether a text as ReadTypedDate reads it is a date of the calendar that it
// refuses only for lying outside the office's years: the user is then told
// so rather than that the date does not exist.
bool IsTypedDateOutsideOfficeYears(const QString& text);

// Day serial numbers: whole days since 30 December 1899, the time of day as
// the fraction.
double DateToSerial(const QDateTime& moment);
std::optional<QDateTime> SerialToDate(double serial);

} // namespace Globales
