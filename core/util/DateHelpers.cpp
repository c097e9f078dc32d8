/*
 * Turns dates into serials, week numbers and names, and does calendar arithmetic that lets days
 * and months run over. DateSerial does that arithmetic and AddMonthsCarryingDay builds on it.
 * Month names come from fixed tables, weekday names from the locale. Today is taken from Clock, so
 * a fixed clock also fixes TodayAsLong.
 */
#include "core/util/DateHelpers.h"

#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/base/RegionalLocale.h"
#include "core/util/ValueReading.h"

#include <QDateTime>
#include <QVariant>

namespace Globales {

qint32 TodayAsLong() {
    return qint32(QDate(1899, 12, 30).daysTo(Clock::today()));
}

int WeekOfYear(const QVariant& date) {
    // A text must read as a date; a number in it is no day serial here.
    const auto moment =
        date.typeId() == QMetaType::QString ? ReadDateTimeText(date.toString()) : ReadDateTime(date);
    // Only the week is returned, not the year it belongs to: 1 January 2027 gives 53, the last
    // week of 2026.
    return moment ? moment->date().weekNumber() : 0;
}

namespace {

// The full name of a month 1..12 in language 0 (German) or 1 (Italian);
// nullptr for anything else.
const char* monthName(int month, int language) {
    static const char* const german[] = {"Jänner", "Februar", "März",      "April",   "Mai",      "Juni",
                                         "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    static const char* const italian[] = {"gennaio",   "febbraio", "marzo",    "aprile",
                                          "maggio",    "giugno",   "luglio",   "agosto",
                                          "settembre", "ottobre",  "novembre", "dicembre"};
    if (month < 1 || month > 12 || (language != 0 && language != 1))
        return nullptr;
    return language == 1 ? italian[month - 1] : german[month - 1];
}

} // namespace

QString GetMonthName(int month, bool abbreviate, int length) {
    const char* name = monthName(month, AktuelleSprache);
    if (!name)
        return QString();
    const QString text = QString::fromUtf8(name);
    // A negative length leaves the name whole here, while GetMonthNameForLanguage answers it with
    // "".
    return abbreviate && length >= 0 ? text.left(length) : text;
}

QString GetMonthNameForLanguage(int month, int length, int language) {
    const char* name = monthName(month == 13 ? 1 : month, language);
    return name && length >= 0 ? QString::fromUtf8(name).left(length) : QString();
}

QString GetWeekdayName(int dayOfWeek) {
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return {};
    return RegionalLocale::ofFirmLanguage().dayName(dayOfWeek, QLocale::LongFormat);
}

double TimePart(const QDateTime& moment) {
    return double(moment.time().msecsSinceStartOfDay()) / (24.0 * 60 * 60 * 1000);
}

QDate DateSerial(int year, int month, int day) {
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    // The months are added to the first of January, a day every month has, so nothing is clipped;
    // the days follow last and may run over. 2026, 2, 31 goes to 1 February, then 30 days on to 3
    // March.
    return QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
}

QDate AddMonthsCarryingDay(const QDate& date, int months) {
    if (!date.isValid())
        return {};
    // The month may pass 12 here: 29.02.2028 plus 12 asks for month 14 of 2028, which is 1
    // February 2029, and 28 days more give 1 March.
    return DateSerial(date.year(), date.month() + months, date.day());
}

} // namespace Globales
