/*
 * Turns the text handed over for a report name into a typed value. fromContent picks a reader by
 * the type code and always keeps the original text in content, so a failed reading loses nothing.
 * The readers answer unreadable text differently: numbers and day numbers give an invalid
 * QVariant, while a date falls back to the text itself.
 */
#include "reports/engine/ReportValue.h"

#include "core/base/RegionalLocale.h"
#include "core/util/NumberHelpers.h"

#include <QDateTime>
#include <cmath>

namespace ReportEngine {
namespace {

QVariant numberFrom(const QString& text) {
    const QStringView trimmed = QStringView(text).trimmed();
    // The regional reading comes last because a point that groups thousands there is a decimal
    // point in invariant notation.
    if (const std::optional<double> plain = Globales::ReadPlainDecimal(trimmed))
        return *plain;
    bool ok = false;
    const double invariant = trimmed.toDouble(&ok);
    if (ok)
        return invariant;
    const double regional = RegionalLocale::current().toDouble(trimmed, &ok);
    return ok ? QVariant(regional) : QVariant();
}

QVariant dayNumberFrom(const QString& text) {
    bool ok = false;
    const double days = text.trimmed().toDouble(&ok);
    // Day 0 (30.12.1899) is how an empty date field arrives, and 1E+100 how
    // an empty date variable does: both print empty, never as 30.12.1899.
    if (!ok || days >= 1e99 || days == 0)
        return QVariant();
    const QDate base(1899, 12, 30);
    const double whole = std::floor(days);
    const QDate date = base.addDays(qint64(whole));
    // Day 1.25 gives 31.12.1899 and 0.25 * 86400 = 21600 seconds, so 06:00.
    const qint64 seconds = qRound64((days - whole) * 86400.0);
    // A whole day stays a QDate, so the variant's type tells whether a time was given.
    if (seconds == 0)
        return date;
    return QDateTime(date, QTime(0, 0).addSecs(seconds));
}

QVariant dateFrom(const QString& text) {
    for (const char* pattern : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate date = QDate::fromString(text.trimmed(), QLatin1String(pattern));
        if (date.isValid())
            return date;
    }
    return text;
}

} // namespace

ReportValue ReportValue::fromContent(const QString& content, int type) {
    ReportValue v;
    v.content = content;
    v.type = type;
    switch (type) {
    case ValueType::Number:
        v.value = numberFrom(content);
        break;
    case ValueType::DayNumber:
        v.value = dayNumberFrom(content);
        break;
    case ValueType::Date:
        v.value = dateFrom(content);
        break;
    case ValueType::Boolean:
        // Anything but "T" or "t", even empty text, reads as false and not as a missing value.
        v.value = content.trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
        break;
    default:
        v.value = content;
        break;
    }
    return v;
}

ReportValue ReportValue::fromImage(const QImage& image) {
    ReportValue v;
    v.type = ValueType::Bitmap;
    v.image = image;
    v.value = QString();
    return v;
}

} // namespace ReportEngine
