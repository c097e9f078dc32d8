/*
 * Sorts variants into the few kinds of the expression language and converts between them. kindOf()
 * is the base: the conversions branch on its answer, and dates meet numbers through toSerial() and
 * fromSerial(), which count from one shared base day. Texts are read with the regional settings,
 * dates by one common parser that also serves the date literals. Failure is reported through ok,
 * so a returned 0, false or moment counts only when ok is true.
 */
#include "core/util/ExpressionValue.h"

#include "core/util/RegionalLocale.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace {

const QDate& serialBase() {
    static const QDate base(1899, 12, 30);
    return base;
}

// The regional short date with a four-digit year ("13.12.2026" in de_AT).
QString regionalDateFormat() {
    QString format = RegionalLocale::current().dateFormat(QLocale::ShortFormat);
    // The check comes first because replacing "yy" inside an existing "yyyy" would double it.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString doubleToText(double value) {
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    // Whole numbers go through an integer so that they print without exponent, and a negative zero
    // prints as "0". From 1e15 on the general form takes over and gives "1E+15".
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    // Fifteen digits hide the binary remainder: 0.1 + 0.2 shows as 0.3.
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    return text.replace(QLatin1Char('.'), RegionalLocale::current().decimalPoint());
}

QString dateTimeToText(const QDateTime& moment) {
    const QLocale& locale = RegionalLocale::current();
    const QTime time = moment.time();
    const bool hasTime = time.isValid() && time != QTime(0, 0);
    // A time without a date is kept on the base day, so that day with a time shows the time alone.
    // At midnight there is no time to show and the date 30.12.1899 appears.
    if (moment.date() == serialBase() && hasTime)
        return locale.toString(time, QStringLiteral("HH:mm:ss"));
    const QString date = locale.toString(moment.date(), regionalDateFormat());
    return hasTime ? date + QLatin1Char(' ') + locale.toString(time, QStringLiteral("HH:mm:ss")) : date;
}

int expandYear(int year, qsizetype digits) {
    // The number of digits typed decides, not the value: "26" becomes 2026, while "0026" stays the
    // year 26.
    if (digits > 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

// Reads "d.m.y", "m/d/y" (monthFirst), "y-m-d", each with an optional
// "h:mm[:ss]" after a blank or 'T'.
QDateTime parseDateTime(const QString& input, bool monthFirst, bool* ok) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{1,4})[./-](\d{1,2})[./-](\d{1,4})(?:[ T]+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    static const QRegularExpression timeOnly(QStringLiteral(R"(^\s*(\d{1,2}):(\d{2})(?::(\d{2}))?\s*$)"));
    *ok = false;
    // A time alone is tried first and lands on the base day, which makes it a pure fraction as a
    // serial. A missing seconds group reads as 0.
    if (const auto m = timeOnly.match(input); m.hasMatch()) {
        const QTime time(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        *ok = time.isValid();
        return QDateTime(serialBase(), time);
    }
    const auto m = pattern.match(input);
    if (!m.hasMatch())
        return {};
    int day, month, year;
    // Four digits in front mean year, month, day, whatever monthFirst says.
    if (m.capturedLength(1) == 4) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else {
        // The order is not guessed from the values: "12/13/2026" is 13 December with monthFirst,
        // but without it asks for month 13 and fails below.
        day = m.captured(monthFirst ? 2 : 1).toInt();
        month = m.captured(monthFirst ? 1 : 2).toInt();
        year = expandYear(m.captured(3).toInt(), m.capturedLength(3));
    }
    const QDate date(year, month, day);
    const QTime time = m.capturedLength(4)
                           ? QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt())
                           : QTime(0, 0);
    if (!date.isValid() || !time.isValid())
        return {};
    *ok = true;
    return QDateTime(date, time);
}

bool regionalMonthFirst() {
    // A short date format such as "M/d/yy" begins with the month; the answer decides how
    // toDateTime() reads texts.
    return RegionalLocale::current().dateFormat(QLocale::ShortFormat).startsWith(QLatin1Char('M'));
}

} // namespace

namespace ExpressionValue {

Kind kindOf(const QVariant& value) {
    // Asked before the type, because a null variant can still carry a type id and would otherwise
    // pass for a number or a date.
    if (!value.isValid() || value.isNull())
        return Kind::Null;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Kind::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Double;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return Kind::Date;
    default:
        return Kind::Text;
    }
}

bool isNull(const QVariant& value) {
    return kindOf(value) == Kind::Null;
}

bool isNumeric(const QVariant& value) {
    switch (kindOf(value)) {
    case Kind::Boolean:
    case Kind::Integer:
    case Kind::Double:
        return true;
    case Kind::Text: {
        bool ok = false;
        toDouble(value, &ok);
        return ok;
    }
    default:
        return false;
    }
}

QString toText(const QVariant& value) {
    switch (kindOf(value)) {
    case Kind::Null:
        return {};
    case Kind::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Integer:
        return QString::number(value.toLongLong());
    case Kind::Double:
        return doubleToText(value.toDouble());
    case Kind::Date: {
        bool ok = false;
        // The flag can be ignored: the three types that make up Kind::Date are handled at the top
        // of toDateTime(), which leaves it true.
        return dateTimeToText(toDateTime(value, &ok));
    }
    case Kind::Text:
        break;
    }
    return value.toString();
}

double toDouble(const QVariant& value, bool* ok) {
    *ok = true;
    switch (kindOf(value)) {
    case Kind::Null:
        *ok = false;
        return 0;
    case Kind::Boolean:
        return value.toBool() ? -1 : 0;
    case Kind::Integer:
        return static_cast<double>(value.toLongLong());
    case Kind::Double:
        return value.toDouble();
    case Kind::Date:
        return toSerial(toDateTime(value, ok));
    case Kind::Text:
        break;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        *ok = false;
        return 0;
    }
    // The regional reading comes first, so a text valid in both notations keeps its regional
    // meaning; the plain notation is tried when that fails.
    const double regional = RegionalLocale::current().toDouble(text, ok);
    if (*ok)
        return regional;
    return QLocale::c().toDouble(text, ok);
}

bool toBoolean(const QVariant& value, bool* ok) {
    *ok = true;
    switch (kindOf(value)) {
    case Kind::Null:
        return false;
    case Kind::Boolean:
        return value.toBool();
    case Kind::Text: {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        break;
    }
    default:
        break;
    }
    // The rest goes by its number, dates too: the base day at midnight has serial 0 and is False,
    // other days are True. An unreadable text gives False with ok false.
    return toDouble(value, ok) != 0;
}

QDateTime toDateTime(const QVariant& value, bool* ok) {
    *ok = true;
    // Kind::Date covers three types that need different conversions, so the type id is asked
    // before the kind.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QTime:
        return QDateTime(serialBase(), value.toTime());
    default:
        break;
    }
    switch (kindOf(value)) {
    case Kind::Integer:
    case Kind::Double:
        return fromSerial(value.toDouble());
    case Kind::Text:
        return parseDateTime(value.toString(), regionalMonthFirst(), ok);
    default:
        *ok = false;
        return {};
    }
}

QDateTime parseDateLiteral(const QString& text, bool* ok) {
    // The slash alone decides, not the region, so a literal means the same date under every
    // regional setting.
    return parseDateTime(text, text.contains(QLatin1Char('/')), ok);
}

double toSerial(const QDateTime& moment) {
    const double days = static_cast<double>(serialBase().daysTo(moment.date()));
    // The time counts forward from midnight also before the base day: 28 December 1899, 18:00, is
    // -2 + 0.75 = -1.25.
    return days + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime fromSerial(double serial) {
    // floor() rather than cutting off matches toSerial() for negative serials: -1.25 splits into
    // day -2 and 0.75 of a day.
    const double days = std::floor(serial);
    // Rounding to whole seconds removes the binary error of the fraction. It may reach the full
    // 86400 seconds, which addMSecs() carries into the next day.
    const qint64 msecs = std::llround((serial - days) * 86400.0) * 1000;
    return QDateTime(serialBase().addDays(static_cast<qint64>(days)), QTime(0, 0)).addMSecs(msecs);
}

QVariant fromInteger(qint64 value) {
    if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
        return QVariant(static_cast<int>(value));
    // Above 2^53 a double cannot hold each whole number, so such values may lose their last
    // digits.
    return QVariant(static_cast<double>(value));
}

double roundHalfEven(double value) {
    // 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value); // the default rounding mode rounds ties to even
}

} // namespace ExpressionValue
