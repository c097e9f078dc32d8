/*
 * Classifies variants into the language's kinds and converts between them. kindOf() is the base
 * that the tests and the text and truth conversions branch on, while reading numbers, dates and
 * patterns is left to the Globales helpers. Conversions that can fail report it through ok, which
 * must point to a valid bool because it is written without a check, and return a neutral value on
 * failure.
 */
#include "core/expression/ExpressionValue.h"

#include "core/util/Format.h"
#include "core/util/ValueReading.h"

#include <QDateTime>
#include <cmath>
#include <limits>

namespace ExpressionValue {

Kind kindOf(const QVariant& value) {
    // Must come before the type switch: a typed but null variant would otherwise be classified by
    // its type.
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
    // Types not listed above, not just strings, are treated as text.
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
    case Kind::Text:
        return Globales::ReadNumber(value).has_value();
    default:
        return false;
    }
}

QString toText(const QVariant& value) {
    switch (kindOf(value)) {
    case Kind::Text:
        return value.toString();
    case Kind::Boolean: // as CStr writes them, whatever the regional settings
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return Globales::Format(value, QString());
    }
}

double toDouble(const QVariant& value, bool* ok) {
    const std::optional<double> number = Globales::ReadNumber(value);
    *ok = number.has_value();
    return number.value_or(0);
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
    return toDouble(value, ok) != 0;
}

QDateTime toDateTime(const QVariant& value, bool* ok) {
    const std::optional<QDateTime> moment = Globales::ReadDateTime(value);
    *ok = moment.has_value();
    return moment.value_or(QDateTime());
}

QDateTime parseDateLiteral(const QString& input, bool* ok) {
    static const char* const monthFirst[] = {"M/d/yyyy", "M/d/yyyy H:mm", "M/d/yyyy H:mm:ss", "H:mm M/d/yyyy",
                                             "H:mm:ss M/d/yyyy"};
    const QString text = input.simplified();
    if (text.contains(QLatin1Char('/'))) {
        // Each format has to match the whole text, so the order does not change the result.
        // "1/5/2026" is January 5.
        for (const char* format : monthFirst) {
            const QDateTime moment = QDateTime::fromString(text, QLatin1String(format));
            if (moment.isValid()) {
                *ok = true;
                return moment;
            }
        }
        *ok = false;
        // Text with a slash never falls back to the regional reading: "13/12/2026" fails, as there
        // is no month 13, instead of quietly becoming December 13.
        return {};
    }
    const std::optional<QDateTime> moment = Globales::ReadDateTimeText(text);
    *ok = moment.has_value();
    return moment.value_or(QDateTime());
}

QVariant fromDateTime(const QDateTime& moment) {
    if (moment.time() == QTime(0, 0))
        return moment.date();
    return moment;
}

QVariant fromInteger(qint64 value) {
    // 2147483647 stays an int, while 2147483648 becomes a double. Beyond 2^53 a double no longer
    // holds every whole number exactly.
    if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
        return QVariant(static_cast<int>(value));
    return QVariant(static_cast<double>(value));
}

// 2.5 gives 2 and 3.5 gives 4. This depends on the thread's floating-point rounding mode being
// left at its default.
double roundHalfEven(double value) {
    return std::nearbyint(value); // the default rounding mode rounds ties to even
}

} // namespace ExpressionValue
