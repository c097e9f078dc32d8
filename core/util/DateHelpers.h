#pragma once

#include <QDate>
#include <QString>

class QDateTime;
class QVariant;

// Date helpers of the Globales module.
namespace Globales {

// Today's day serial number (days since 30 December 1899).
qint32 TodayAsLong();

// The ISO 8601 week of a date (a date, or a text the regional settings read
// as one); 0 when the value is not a date.
int WeekOfYear(const QVariant& date);

// The month's name in the firm's language (AktuelleSprache): German
// "Jänner" ... "Dezember", Italian "gennaio" ... "dicembre". With abbreviate
// set and a length shorter than the name, only that many leading characters.
// "" for a month outside 1..12 or another language.
QString GetMonthName(int month, bool abbreviate = false, int length = 3);
// The name of a month in a given language (0 German, 1 Italian), cut to
// `length` characters; month 13 is January again (the month after a
// December). Any other month or language gives "".
QString GetMonthNameForLanguage(int month, int length, int language);

// The full name of a weekday (1 Monday ... 7 Sunday) in the firm's language:
// "Montag", "lunedì"; "" outside 1..7.
QString GetWeekdayName(int dayOfWeek);

// The time of day of a moment as a fraction of a day, 0 inclusive to 1
// exclusive: 06:00 is 0.25, midnight 0.
double TimePart(const QDateTime& moment);

// The date of DateSerial(year, month, day) as the database and the
// expressions compute it: a month or day beyond its range runs on into the
// following months and years (month 13 is January of the next year, day 0
// the last day of the month before); years 0 to 29 are 2000 to 2029, 30 to
// 99 are 1930 to 1999.
QDate DateSerial(int year, int month, int day);

// A date moved on by whole months as DateSerial(Year(d), Month(d) + n,
// Day(d)) moves it: a day the target month lacks carries over into the next
// month (31.01. + 1 month is 03.03. in a year that is not a leap year,
// 29.02.2028 + 12 months is 01.03.2029). Due dates of recurring checks are
// counted this way, in SQL and in code alike. A null date stays null.
QDate AddMonthsCarryingDay(const QDate& date, int months);

} // namespace Globales
