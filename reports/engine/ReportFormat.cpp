#include "reports/engine/ReportFormat.h"

#include "core/util/Format.h"
#include "core/base/RegionalLocale.h"
#include "core/util/ValueReading.h"

#include <QDateTime>
#include <QLocale>

namespace ReportEngine {

namespace {

// A number format that begins with asterisks ("*******0.00") makes each of
// them a place of the number that shows an asterisk when the number leaves it
// empty: amounts on payment slips cannot be lengthened by hand. Null when the
// format is no such pattern or the value no number.
std::optional<QString> asteriskFilled(const QVariant& value, const QString& format) {
    qsizetype stars = 0;
    while (stars < format.size() && format[stars] == QLatin1Char('*'))
        ++stars;
    if (stars == 0 || stars == format.size())
        return std::nullopt;
    const std::optional<double> number = value.typeId() == QMetaType::QString
                                             ? Globales::ReadNumberText(value.toString())
                                             : Globales::ReadNumber(value);
    if (!number)
        return std::nullopt;
    const QString text = Globales::Format(*number, format.mid(stars));
    return QString(qMax<qsizetype>(0, format.size() - text.size()), QLatin1Char('*')) + text;
}

} // namespace

double ReportFormat::toNumber(const QVariant& value, bool* ok) {
    const std::optional<double> number = Globales::ReadNumber(value);
    if (ok)
        *ok = number.has_value();
    return number.value_or(0);
}

QString ReportFormat::apply(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull())
        return QString();
    if (!format.isEmpty()) {
        if (const std::optional<QString> filled = asteriskFilled(value, format))
            return *filled;
        // Numbers handed over as text are formatted as numbers.
        if (value.typeId() == QMetaType::QString)
            if (const std::optional<double> number = Globales::ReadNumberText(value.toString()))
                return Globales::Format(*number, format);
        return Globales::Format(value, format);
    }
    const QLocale& locale = RegionalLocale::current();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return locale.toString(value.toDate(), QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        return locale.toString(moment, moment.time() == QTime(0, 0) ? QStringLiteral("dd.MM.yyyy")
                                                                    : QStringLiteral("dd.MM.yyyy hh:mm"));
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    default:
        return Globales::Format(value);
    }
}

} // namespace ReportEngine
