/*
 * Turns text, numbers and date values into doubles and moments by the regional settings, and
 * converts moments to day serials and back. ReadNumber and ReadDateTime choose by the type held in
 * the QVariant and hand text to the text readers. Date text ends up in readDateTimeText, which
 * moves one position through the string with the digit and time helpers; the public readers around
 * it differ in whether they first split a text of digits alone and whether they then refuse years
 * through IsOfficeDate. A value that cannot be read gives nullopt, so callers can tell it from a
 * real 0.
 */
#include "core/util/ValueReading.h"

#include "core/base/Clock.h"
#include "core/base/ProcessValues.h"
#include "core/util/RegionalFormats.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

namespace {

// Day 0 of the serial numbers. A text or value that holds only a time is placed on this day as
// well.
const QDate& serialBase() {
    static const QDate base(1899, 12, 30);
    return base;
}

// The moments built in this file come from here, so those read from text, serials and dates agree;
// a QDateTime value is passed on as it came.
QDateTime wallClock(const QDate& date, const QTime& time) {
    return Clock::wallClock(date, time);
}

std::optional<double> finiteNumber(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok); // QString::toDouble reads the C form
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Blanks go whatever the regional separator is: ordinary, no-break and narrow no-break. Where the
// separators stand is not checked, so a caller that cares must look before calling.
QString withoutGroupSeparators(QString text, const RegionalFormats& formats) {
    text.remove(formats.groupSeparator);
    text.remove(QChar(0x00A0));
    text.remove(QChar(0x202F));
    text.remove(QLatin1Char(' '));
    return text;
}

// The one rule for a point in a number typed under a regional decimal comma
// with "." grouping: points that each stand before exactly three digits, after
// a leading group of one to three digits that is not 0 ("1.030",
// "-12.500.000"), group thousands; any other point is a decimal point ("12.5",
// "1.0305", "0.125"). So "1.030" is 1030, never 1.03.
bool groupsThousandsWithPoints(const QString& text) {
    qsizetype pos = (text.startsWith('-') || text.startsWith('+')) ? 1 : 0;
    qsizetype lead = 0;
    while (pos + lead < text.size() && text[pos + lead].isDigit())
        ++lead;
    // More than three leading digits rule out grouping too: "1234.567" keeps its decimal point.
    if (lead < 1 || lead > 3 || text[pos] == QLatin1Char('0'))
        return false;
    pos += lead;
    bool grouped = false;
    while (pos < text.size()) {
        if (text[pos] != QLatin1Char('.'))
            return false;
        qsizetype digits = 0;
        while (pos + 1 + digits < text.size() && text[pos + 1 + digits].isDigit())
            ++digits;
        if (digits != 3)
            return false;
        // Steps over the point and its three digits: in "-12.500.000" pos goes from 3 to 7 to 11,
        // the end of the text.
        pos += 4;
        grouped = true;
    }
    return grouped;
}

// Reads the digits at pos; returns the number and how many digits it had.
bool readDigits(const QString& text, qsizetype& pos, int& value, int& length) {
    value = 0;
    length = 0;
    // Nine digits at most keep value within an int (999999999). A tenth digit stays unread at pos,
    // and the date and time readers then fail on it.
    while (pos < text.size() && text[pos].isDigit() && length < 9) {
        value = value * 10 + text[pos].digitValue();
        ++pos;
        ++length;
    }
    return length > 0;
}

// The numbers of a date in the order they were written. The digit counts are kept because the
// value alone cannot tell "26" from "0026", and they decide which field is the year and whether a
// century is added.
struct DateFields {
    int parts[3] = {0, 0, 0};
    int lengths[3] = {0, 0, 0};
    int count = 0;
};

// Years of one or two digits fall into 1930 to 2029: 29 gives 2029, 30 gives 1930. With three or
// more digits the year is taken as written, so "0026" stays the year 26.
int fullYear(int year, int digits) {
    if (digits > 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

std::optional<QDate> dateFromFields(const DateFields& f, const RegionalFormats& formats) {
    int day = 0, month = 0, year = 0, yearDigits = 4;
    // A first field of three or more digits can only be a year, so "2026-12-13" is read alike
    // under every regional order.
    const bool yearFirst = f.lengths[0] >= 3 || formats.dateOrder == RegionalFormats::DateOrder::YearMonthDay;
    if (f.count == 3 && yearFirst) {
        year = f.parts[0], month = f.parts[1], day = f.parts[2];
        yearDigits = f.lengths[0];
    } else if (f.count == 3) {
        const bool monthFirst = formats.dateOrder == RegionalFormats::DateOrder::MonthDayYear;
        day = monthFirst ? f.parts[1] : f.parts[0];
        month = monthFirst ? f.parts[0] : f.parts[1];
        year = f.parts[2];
        yearDigits = f.lengths[2];
    } else if (f.count == 2) {
        const bool monthFirst = formats.dateOrder == RegionalFormats::DateOrder::MonthDayYear;
        day = monthFirst ? f.parts[1] : f.parts[0];
        month = monthFirst ? f.parts[0] : f.parts[1];
        // Without a year the current one is used, so "13.12" is 13 December of this year.
        // yearDigits is still 4 here, which makes fullYear leave the year alone.
        year = Clock::today().year();
    } else {
        return std::nullopt;
    }
    const QDate date(fullYear(year, yearDigits), month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Point, slash and hyphen are accepted in every region, besides the regional separator. Each
// separator is tested on its own, so one date may mix them.
bool isDateSeparator(QChar c, const RegionalFormats& formats) {
    return c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('-') ||
           QString(c) == formats.dateSeparator;
}

// Reads "h:m" or "h:m:s" (optionally with fractional seconds) from pos to
// the end of the text.
std::optional<QTime> readTime(const QString& text, qsizetype pos) {
    int fields[3] = {0, 0, 0};
    int count = 0;
    while (count < 3) {
        int value = 0, length = 0;
        if (!readDigits(text, pos, value, length))
            return std::nullopt;
        fields[count++] = value;
        if (pos < text.size() && text[pos] == QLatin1Char(':')) {
            ++pos;
            continue;
        }
        break;
    }
    // Fractions are read over and dropped: "10:30:15.250" gives 10:30:15.
    if (count >= 3 && pos < text.size() && (text[pos] == QLatin1Char('.') || text[pos] == QLatin1Char(','))) {
        ++pos;
        while (pos < text.size() && text[pos].isDigit())
            ++pos;
    }
    // An hour alone is not a time, and neither is a time with other text behind it, such as "10:30
    // Uhr".
    if (count < 2 || pos != text.size())
        return std::nullopt;
    const QTime time(fields[0], fields[1], fields[2]);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

// The date reader itself, before the office's years are applied.
std::optional<QDateTime> readDateTimeText(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const RegionalFormats& formats = RegionalFormats::current();
    qsizetype pos = 0;
    DateFields fields;
    while (fields.count < 3) {
        int value = 0, length = 0;
        if (!readDigits(text, pos, value, length))
            return std::nullopt;
        // A colon after the first number means there is no date. The text is read again from its
        // start as a time, so "10:30" becomes 30.12.1899 10:30.
        if (pos < text.size() && text[pos] == QLatin1Char(':') && fields.count == 0) {
            const auto time = readTime(text, 0);
            if (!time)
                return std::nullopt;
            return wallClock(serialBase(), *time);
        }
        fields.parts[fields.count] = value;
        fields.lengths[fields.count] = length;
        ++fields.count;
        if (pos < text.size() && isDateSeparator(text[pos], formats) && fields.count < 3) {
            ++pos;
            continue;
        }
        break;
    }
    // A number alone is not a date here, which lets ReadDateTime go on to read it as a day serial.
    if (fields.count < 2)
        return std::nullopt;
    const auto date = dateFromFields(fields, formats);
    if (!date)
        return std::nullopt;
    // A trailing date separator ("13.12.2026.") is not a date.
    if (pos == text.size())
        return wallClock(*date, QTime(0, 0));
    if (text[pos] != QLatin1Char(' ') && text[pos] != QLatin1Char('T'))
        return std::nullopt;
    while (pos < text.size() && (text[pos] == QLatin1Char(' ') || text[pos] == QLatin1Char('T')))
        ++pos;
    const auto time = readTime(text, pos);
    if (!time)
        return std::nullopt;
    return wallClock(*date, *time);
}

// A typed date of digits alone as the text the date reader takes: the parts
// in the regional order, the year with all of its digits, the others with
// two. Any other text stays as it is.
QString typedDateText(const QString& input) {
    const QString text = input.trimmed();
    const bool digitsOnly =
        !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    if (!digitsOnly || (text.size() != 6 && text.size() != 8))
        return text;
    // Six digits leave two for the year, eight leave four: "150326" becomes "15.03.26", and
    // "20261213" with the year first becomes "2026.12.13". The point serves as separator because
    // isDateSeparator accepts it in every region.
    const int yearDigits = int(text.size()) - 4;
    const bool yearFirst = RegionalFormats::current().dateOrder == RegionalFormats::DateOrder::YearMonthDay;
    return yearFirst ? text.left(yearDigits) + u'.' + text.mid(yearDigits, 2) + u'.' + text.right(2)
                     : text.left(2) + u'.' + text.mid(2, 2) + u'.' + text.right(yearDigits);
}

} // namespace

namespace Globales {

std::optional<double> ReadNumberText(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const RegionalFormats& formats = RegionalFormats::current();
    if (formats.decimalPoint != QLatin1String(".") && text.contains(formats.decimalPoint)) {
        // With the decimal comma a point may only group the thousands before
        // it: "1.234,56", never "1,234.56" or "1.23,4".
        if (formats.groupSeparator == QLatin1String(".")) {
            const qsizetype sign = text.indexOf(formats.decimalPoint);
            const QString whole = text.left(sign);
            if (text.indexOf(QLatin1Char('.'), sign) >= 0 ||
                (whole.contains(QLatin1Char('.')) && !groupsThousandsWithPoints(whole)))
                return std::nullopt;
        }
        // The group separators must go first. If the decimal comma became a point earlier, a "."
        // grouping would remove it too; in this order "1.234,56" becomes "1234,56" and then
        // "1234.56".
        QString plain = withoutGroupSeparators(text, formats);
        plain.replace(formats.decimalPoint, QStringLiteral("."));
        return finiteNumber(plain);
    }
    if (formats.groupSeparator == QLatin1String(".") && formats.decimalPoint != QLatin1String(".")) {
        if (groupsThousandsWithPoints(text))
            return finiteNumber(withoutGroupSeparators(text, formats));
        return finiteNumber(text); // the point, if any, is a decimal point
    }
    // The plain reading comes first; only if it fails are group separators taken out, as for
    // "1,234.5" with comma grouping, which gives 1234.5.
    if (const auto number = finiteNumber(text))
        return number;
    return finiteNumber(withoutGroupSeparators(text, formats));
}

std::optional<double> ReadNumber(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0;
    case QMetaType::QString:
        return ReadNumberText(value.toString());
    case QMetaType::QByteArray:
        return ReadNumberText(QString::fromUtf8(value.toByteArray()));
    case QMetaType::QDate:
        return DateToSerial(wallClock(value.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
        return DateToSerial(value.toDateTime());
    case QMetaType::QTime:
        // On the base day the day count is 0, so only the fraction remains: 06:00 gives 0.25.
        return DateToSerial(wallClock(serialBase(), value.toTime()));
    default:
        break;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// The base day must pass because readDateTimeText puts a time without a date on it; otherwise
// ReadDateTimeText would refuse "10:30". The day after it, 31.12.1899, does not pass.
bool IsOfficeDate(const QDate& date) {
    return date.isValid() &&
           ((date.year() >= kFirstOfficeYear && date.year() <= kLastOfficeYear) || date == serialBase());
}

QString OutsideOfficeYearsText(const QString& date) {
    return QString::fromUtf8(Lang("Das Datum \"%1\" liegt außerhalb der Jahre %2 bis %3.",
                                  "La data \"%1\" non rientra negli anni dal %2 al %3."))
        .arg(date.trimmed())
        .arg(kFirstOfficeYear)
        .arg(kLastOfficeYear);
}

QString OutsideOfficeYearsText(const QDate& date) {
    return OutsideOfficeYearsText(date.toString(QStringLiteral("dd.MM.yyyy")));
}

std::optional<QDateTime> ReadDateTimeText(const QString& input) {
    const std::optional<QDateTime> moment = readDateTimeText(input);
    if (moment && !IsOfficeDate(moment->date()))
        return std::nullopt;
    return moment;
}

std::optional<QDateTime> ReadDateTimeTextOfAnyYear(const QString& text) {
    return readDateTimeText(text);
}

// Two-digit years land in 1930 to 2029 and so pass the year check; it can only refuse years
// written with more digits.
std::optional<QDateTime> ReadTypedDate(const QString& input) {
    const std::optional<QDateTime> moment = readDateTimeText(typedDateText(input));
    if (moment && !IsOfficeDate(moment->date()))
        return std::nullopt;
    return moment;
}

// Takes the same steps as ReadTypedDate, so the two must change together. "01.01.2200" gives true
// here and nullopt there; empty text and "31.02.2026" fail in both.
bool IsTypedDateOutsideOfficeYears(const QString& text) {
    const std::optional<QDateTime> moment = readDateTimeText(typedDateText(text));
    return moment && !IsOfficeDate(moment->date());
}

// Only text read as a date is held to the office's years. Date values and serials come back
// whatever their year, so a caller that needs the limit checks with IsOfficeDate.
std::optional<QDateTime> ReadDateTime(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().isValid() ? std::optional(wallClock(value.toDate(), QTime(0, 0)))
                                        : std::nullopt;
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? std::optional(value.toDateTime()) : std::nullopt;
    case QMetaType::QTime:
        return value.toTime().isValid() ? std::optional(wallClock(serialBase(), value.toTime()))
                                        : std::nullopt;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString();
        // The date reading goes before the number: "12.5" in day-month order is 12 May of this
        // year, not the serial 12.5.
        if (const auto moment = ReadDateTimeText(text))
            return moment;
        if (const auto number = ReadNumberText(text))
            return SerialToDate(*number);
        return std::nullopt;
    }
    default:
        break;
    }
    if (const auto number = ReadNumber(value))
        return SerialToDate(*number);
    return std::nullopt;
}

double DateToSerial(const QDateTime& moment) {
    const double days = double(serialBase().daysTo(moment.date()));
    const double fraction = moment.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the base day the fraction still counts forward from midnight.
    return days < 0 ? days - fraction : days + fraction;
}

std::optional<QDateTime> SerialToDate(double serial) {
    // The bound keeps the conversion to qint64 and the day arithmetic far from overflow.
    if (!std::isfinite(serial) || std::fabs(serial) > 3000000.0)
        return std::nullopt;
    const double whole = std::trunc(serial);
    const double fraction = std::fabs(serial - whole);
    // Rounds to whole seconds because most times have no exact binary fraction: 0.333333 gives
    // 28799.97, so 28800 seconds or 08:00. Milliseconds are lost.
    qint64 seconds = std::llround(fraction * 86400.0);
    qint64 days = qint64(whole);
    // Rounding can reach a full day: 1.999999 gives 86400 seconds and must become day 2 at 00:00.
    // QTime::addSecs wraps at midnight, so without the carry the result would be a day off.
    // Negative serials carry away from zero, to the earlier day.
    if (seconds >= 86400) {
        seconds -= 86400;
        days += serial < 0 ? -1 : 1;
    }
    const QDate date = serialBase().addDays(days);
    if (!date.isValid())
        return std::nullopt;
    return wallClock(date, QTime(0, 0).addSecs(int(seconds)));
}

} // namespace Globales
