/*
 * Derives the span of months to bill from two marks, the month last billed and the month
 * calculated up to, and words it for the invoice. FromMarks normalises the nullable columns first;
 * the other methods only compute from the four stored numbers. Month arithmetic goes through a
 * running month index, so spans across a year end need no special case.
 */
#include "billing/BillingPeriod.h"

#include "core/util/DateHelpers.h"
#include "core/util/Format.h"

#include <QDate>

namespace {

int wholeOrZero(const QVariant& value) {
    return value.isNull() ? 0 : value.toInt();
}

QString yearMonth(int year, int month) {
    // Zero padding makes text order equal date order: "202312" sorts before "202401".
    return QString::asprintf("%04d%02d", year, month);
}

// Months counted from year 0, so that month 13 or 0 carries into the year.
int monthIndex(int year, int month) {
    return year * 12 + month - 1;
}

int floorDiv(int value, int divisor) {
    // Plain division truncates towards zero; this rounds down, so -1 by 12 gives -1, not 0.
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

} // namespace

BillingPeriod BillingPeriod::FromMarks(const QVariant& faktJahr, const QVariant& faktMonat,
                                       const QVariant& tarifberJahr, const QVariant& tarifberMonat,
                                       bool zeroYearStays) {
    BillingPeriod period;
    period.TarifJahr = wholeOrZero(tarifberJahr);
    period.TarifMonat = wholeOrZero(tarifberMonat);
    const int jahr = wholeOrZero(faktJahr);
    const bool fallsBack = faktJahr.isNull() || (jahr == 0 && !zeroYearStays);
    period.LetztesJahr = fallsBack ? period.TarifJahr : jahr;
    period.LetzterMonat = wholeOrZero(faktMonat);
    return period;
}

bool BillingPeriod::Due() const {
    return yearMonth(TarifJahr, TarifMonat) > yearMonth(LetztesJahr, LetzterMonat);
}

int BillingPeriod::MonatVon() const {
    const int next = monthIndex(LetztesJahr, LetzterMonat) + 1;
    // Billed up to 12/2023 gives next = 24288, hence month 1 and, in JahrVon, year 2024. A billed
    // month of 0 in 2024 leads to the same January 2024.
    return next - floorDiv(next, 12) * 12 + 1;
}

int BillingPeriod::JahrVon() const {
    return floorDiv(monthIndex(LetztesJahr, LetzterMonat) + 1, 12);
}

QString BillingPeriod::Text(const QVariant& kundensprache) const {
    return SpanText(JahrVon(), MonatVon(), floorDiv(monthIndex(TarifJahr, TarifMonat), 12), TarifMonat,
                    kundensprache);
}

QString BillingPeriod::SpanText(int vonJahr, int vonMonat, int bisJahr, int bisMonat,
                                const QVariant& kundensprache) {
    // Null and every code other than 1 select German.
    const int language = wholeOrZero(kundensprache) == 1 ? 1 : 0;
    const QString von = Globales::GetMonthNameForLanguage(vonMonat, 3, language) + QStringLiteral(". ") +
                        QString::number(vonJahr);
    const QString bis = Globales::GetMonthNameForLanguage(bisMonat, 3, language) + QStringLiteral(". ") +
                        QString::number(bisJahr);
    if (language == 1)
        return QStringLiteral("da ") + von + QStringLiteral(" fino a ") + bis;
    return QStringLiteral("von ") + von + QStringLiteral(" bis ") + bis;
}

QString BillingPeriod::RegionalText() const {
    auto month = [](int jahr, int monat) {
        // A mark of 0 has no valid date, so the month is left blank.
        if (monat < 1 || monat > 12)
            return QString();
        return Globales::Format(QDate(jahr, monat, 1), QStringLiteral("MMM. yyyy"));
    };
    return QStringLiteral("von ") + month(JahrVon(), MonatVon()) + QStringLiteral(" bis ") +
           month(TarifJahr, TarifMonat);
}
