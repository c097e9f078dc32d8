/*
 * Gives values the text form the report engine takes and builds the numbered variable names; both
 * date functions end in Number, so a date and a moment share one notation.
 */
#include "sweepcards/SweepVariables.h"

#include "core/base/Clock.h"
#include "core/util/ValueReading.h"

namespace SweepVariables {

QString Number(double value) {
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 comes out as "0.3", while a
    // day number keeps its time fraction.
    return QString::number(value, 'g', 15);
}

QString Text(const QVariant& value) {
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

QString Boolean(const QVariant& value) {
    return value.isValid() && !value.isNull() && value.toDouble() != 0 ? QStringLiteral("T")
                                                                       : QStringLiteral("F");
}

QString Date(const QDate& date) {
    return Number(Globales::DateToSerial(Clock::wallClock(date, QTime(0, 0))));
}

std::optional<QString> DayNumber(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const std::optional<QDateTime> moment = Globales::ReadDateTime(value);
    if (!moment)
        return std::nullopt;
    const double serial = Globales::DateToSerial(*moment);
    // Moments before day 0 have negative serials and are refused too.
    if (serial <= 0)
        return std::nullopt;
    return Number(serial);
}

QString Zusatztext(int n) {
    return QStringLiteral("Kehrkartei.Zusatztext0") + QString::number(n);
}

QString Monat(int position) {
    return QStringLiteral("Kehrkartei.Monat") + QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0'));
}

} // namespace SweepVariables
