#include "reports/engine/ReportFormat.h"

#include "core/util/RegionalLocale.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace ReportEngine {
namespace {

bool isNumeric(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QString plainNumber(double d) {
    QString text = RegionalLocale::current().toString(d, 'f', 10);
    const QChar point = RegionalLocale::current().decimalPoint().at(0);
    if (text.contains(point)) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// "#,##0.00": grouping when a comma stands before the point, the zeros before
// the point give the least number of integer digits, the places after it the
// decimals.
QString patternNumber(double d, const QString& pattern) {
    const int point = pattern.indexOf('.');
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    const QString decimalPart = point < 0 ? QString() : pattern.mid(point + 1);
    int decimals = 0;
    for (QChar c : decimalPart)
        if (c == '0' || c == '#')
            ++decimals;
    const int minDigits = int(integerPart.count('0'));
    const bool grouping = integerPart.contains(',');

    QLocale locale = RegionalLocale::current();
    if (!grouping)
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    const double rounded = std::round(std::fabs(d) * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    QString text = locale.toString(rounded, 'f', decimals);
    const int integerDigits = int(text.indexOf(locale.decimalPoint()) < 0 ? text.size()
                                                                          : text.indexOf(locale.decimalPoint()));
    if (!grouping && integerDigits < minDigits)
        text.prepend(QString(minDigits - integerDigits, '0'));
    if (minDigits == 0 && text.startsWith('0') && integerDigits == 1 && rounded < 1)
        text.remove(0, 1);
    // Literal text around the digits ("0.00 €") stays.
    int first = 0;
    while (first < pattern.size() && !QStringLiteral("#0,.").contains(pattern[first]))
        ++first;
    int last = int(pattern.size()) - 1;
    while (last >= 0 && !QStringLiteral("#0,.").contains(pattern[last]))
        --last;
    return pattern.left(first) + text + pattern.mid(last + 1);
}

QString numberWithFormat(double d, const QString& format) {
    const QStringList sections = format.split(';');
    if (d < 0 && sections.size() > 1 && !sections[1].isEmpty())
        return patternNumber(d, sections[1]);
    if (d == 0 && sections.size() > 2 && !sections[2].isEmpty())
        return patternNumber(d, sections[2]);
    const QString text = patternNumber(d, sections[0]);
    const bool shownAsZero = !text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (d < 0 && !shownAsZero) ? '-' + text : text;
}

bool looksLikeDateFormat(const QString& format) {
    return format.contains('d') || format.contains('M') || format.contains('y') || format.contains('h');
}

} // namespace

double ReportFormat::toNumber(const QVariant& value, bool* ok) {
    bool converted = false;
    double d = 0;
    if (isNumeric(value)) {
        d = value.toDouble();
        converted = true;
    } else if (value.typeId() == QMetaType::Bool) {
        d = value.toBool() ? -1 : 0;
        converted = true;
    } else if (value.isValid()) {
        const QString text = value.toString().trimmed();
        d = text.toDouble(&converted);
        if (!converted)
            d = RegionalLocale::current().toDouble(text, &converted);
    }
    if (ok)
        *ok = converted;
    return converted ? d : 0;
}

QString ReportFormat::apply(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull())
        return QString();
    const QLocale& locale = RegionalLocale::current();
    if (value.typeId() == QMetaType::QDate) {
        const QString pattern = format.isEmpty() ? QStringLiteral("dd.MM.yyyy") : format;
        return locale.toString(value.toDate(), pattern);
    }
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime moment = value.toDateTime();
        if (format.isEmpty())
            return locale.toString(moment, moment.time() == QTime(0, 0) ? QStringLiteral("dd.MM.yyyy")
                                                                         : QStringLiteral("dd.MM.yyyy hh:mm"));
        return locale.toString(moment, format);
    }
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    if (isNumeric(value))
        return format.isEmpty() ? plainNumber(value.toDouble()) : numberWithFormat(value.toDouble(), format);
    const QString text = value.toString();
    if (format.isEmpty())
        return text;
    bool ok = false;
    const double d = toNumber(text, &ok);
    if (ok && !looksLikeDateFormat(format))
        return numberWithFormat(d, format);
    return text;
}

} // namespace ReportEngine
