/*
 * Decides how a value is written into a numbered field of a device record. typeOf() turns the
 * field number into a type, storedText() converts a value by that type, and takesValue() tells a
 * real conversion from a fallback. Both rest on the same helpers for numbers, dates, times and
 * digits, so a change to what a helper accepts alters both answers together. numberText() and
 * parseNumber() are a pair: what the first writes for a finite number, the second reads back.
 */
#include "installations/ZivFields.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace {

bool zivIsNumericVariant(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool zivIsDigitsOnly(const QString& text) {
    if (text.isEmpty())
        return false;
    // Only ASCII digits pass; QChar::isDigit() would also take those of other scripts.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The last n digits of a whole number or a text of digits, zero-padded on
// the left; nullopt when the value is neither.
std::optional<QString> zivLastDigits(const QVariant& value, int n) {
    QString digits;
    if (zivIsNumericVariant(value)) {
        const double number = value.toDouble();
        // Up to 9.0e15 a double holds every whole number exactly, so the cast to qint64 loses
        // nothing; fractions and negative numbers are refused.
        if (!std::isfinite(number) || number < 0 || number != std::floor(number) || number > 9.0e15)
            return std::nullopt;
        digits = QString::number(static_cast<qint64>(number));
    } else if (value.typeId() == QMetaType::QString) {
        digits = value.toString().trimmed();
        if (!zivIsDigitsOnly(digits))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // With n = 4, 930 gives "0930" and 123456 gives "3456".
    return digits.right(n).rightJustified(n, u'0');
}

std::optional<QDate> zivDateOf(const QVariant& value) {
    // The type is checked first because toDate() would also convert a text.
    if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
        return value.toDateTime().date();
    return std::nullopt;
}

std::optional<QTime> zivTimeOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QTime && value.toTime().isValid())
        return value.toTime();
    if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
        return value.toDateTime().time();
    return std::nullopt;
}

const QString zivEmptyDateText = QStringLiteral("18993012");
const QString zivEmptyTimeText = QStringLiteral("0000");

QString zivDateText(const QVariant& value, ZivFields::RecordKind kind) {
    // A real date is written with the day before the month: 5 March 2024 gives "20240503".
    if (const auto date = zivDateOf(value))
        return date->toString(QStringLiteral("yyyyddMM"));
    // Digits are taken over in the order given, not rearranged.
    if (kind == ZivFields::RecordKind::Measurement)
        if (const auto digits = zivLastDigits(value, 8))
            return *digits;
    return zivEmptyDateText;
}

QString zivTimeText(const QVariant& value, ZivFields::RecordKind kind) {
    if (const auto time = zivTimeOf(value))
        return time->toString(QStringLiteral("HHmm"));
    if (kind == ZivFields::RecordKind::Measurement)
        if (const auto digits = zivLastDigits(value, 4))
            return *digits;
    return zivEmptyTimeText;
}

// The number a value gives a number field; nullopt when it gives none.
std::optional<double> zivNumberOf(const QVariant& value) {
    std::optional<double> number;
    if (zivIsNumericVariant(value))
        number = value.toDouble();
    else if (value.typeId() == QMetaType::QString)
        number = ZivFields::parseNumber(value.toString());
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

QString zivNumberFieldText(const QVariant& value) {
    // A value that is no number is stored as 0; takesValue() is what tells it from a real 0.
    return ZivFields::numberText(zivNumberOf(value).value_or(0));
}

} // namespace

namespace ZivFields {

FieldType typeOf(int field) {
    // Tested before the switch, which covers other numbers only; 26 is a number among the text
    // fields 24 to 29.
    if (field == 5 || field == 9 || field == 21 || field == 26 || (field >= 32 && field <= 100))
        return FieldType::Number;
    switch (field) {
    case 6:
    case 7:
    case 8:
        return FieldType::EmptyMarker;
    case 11:
    case 12:
    case 24:
    case 25:
    case 27:
    case 28:
    case 29:
    case 31:
        return FieldType::Text;
    case 13:
    case 23:
        return FieldType::Date;
    case 22:
        return FieldType::Time;
    default:
        return FieldType::None;
    }
}

std::optional<QString> storedText(FieldType type, const QVariant& value, RecordKind kind) {
    switch (type) {
    case FieldType::None:
        return std::nullopt;
    case FieldType::EmptyMarker:
        // An empty text, not nullopt, so the field still counts as set.
        return QString();
    case FieldType::Text:
        return value.toString();
    case FieldType::Number:
        return zivNumberFieldText(value);
    case FieldType::Date:
        return zivDateText(value, kind);
    case FieldType::Time:
        return zivTimeText(value, kind);
    }
    return std::nullopt;
}

bool takesValue(FieldType type, const QVariant& value, RecordKind kind) {
    // Covers null and blank text before the type is looked at, so a blank number field is accepted
    // although zivNumberOf() finds no number in it.
    if (!value.isValid() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()))
        return true;
    const bool measurement = kind == RecordKind::Measurement;
    switch (type) {
    case FieldType::Number:
        return zivNumberOf(value).has_value();
    case FieldType::Date:
        return zivDateOf(value) || (measurement && zivLastDigits(value, 8));
    case FieldType::Time:
        return zivTimeOf(value) || (measurement && zivLastDigits(value, 4));
    default:
        return true;
    }
}

QVariant emptyValue(FieldType type) {
    switch (type) {
    case FieldType::Date:
        return zivEmptyDateText;
    case FieldType::Time:
        return zivEmptyTimeText;
    case FieldType::Number:
        // An int 0, whereas a number field that was set reads as text, such as " 0".
        return 0;
    default:
        return QString();
    }
}

QString numberText(double value) {
    if (value == 0) // also -0
        return QStringLiteral(" 0");
    // The shortest digits that read back as the same double, so 0.1 stays "0.1".
    const QString digits = QString::number(value, 'g', QLocale::FloatingPointShortest);
    return value < 0 ? digits : u' ' + digits;
}

std::optional<double> parseNumber(const QString& text) {
    QString plain = text.trimmed();
    // Rejects "1.234,5", which has two marks; "1.234" is read as a decimal fraction.
    if (plain.count(u',') + plain.count(u'.') > 1)
        return std::nullopt;
    plain.replace(u',', u'.');
    if (plain.isEmpty() || plain.contains(u' '))
        return std::nullopt;
    bool ok = false;
    const double number = plain.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace ZivFields
