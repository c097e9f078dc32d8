/*
 * Calculates and assesses flue-gas figures from plain numbers and field texts. The text
 * conversions share one pattern: read the number, calculate, format with ZahlText, and return
 * nullopt if there was no number. The field checks take their limits from the one table in
 * MesswertGrenzen.
 */
#include "installations/FlueGas.h"

#include "core/base/RegionalLocale.h"
#include "core/util/Format.h"
#include "core/util/NumberHelpers.h"
#include "core/util/Validators.h"
#include "core/util/ValueReading.h"

namespace FlueGas {

double Abgasverlust(const FuelConstants& fuel, double tA, double tL, double co2) {
    double loss = 0.0;
    if (fuel.a2 != 0.0 && fuel.b != 0.0) {
        double o2 = 0.0;
        if (fuel.co2max != 0.0)
            o2 = Globales::RoundTo(21.0 - co2 * 21.0 / fuel.co2max, 2);
        // A CO2 of 0 with a known co2max makes o2 exactly 21; this test then avoids the division
        // by zero and the loss stays 0.
        if (21.0 - o2 != 0.0)
            loss = Globales::RoundTo((tA - tL) * (fuel.a2 / (21.0 - o2) + fuel.b), 1);
    }
    if (fuel.f != 0.0 && co2 != 0.0)
        loss = Globales::RoundTo(fuel.f * (tA - tL) / co2, 1);
    return loss;
}

std::optional<double> Luftueberschuss(std::optional<double> targetCo2, double co2, double co2max) {
    if (!targetCo2)
        return std::nullopt;
    // A target of 12 and a measured 10 give 1.2; with a target of 0 and co2max 15 the result is
    // 1.5.
    if (co2 != 0.0 && *targetCo2 != 0.0)
        return *targetCo2 / co2;
    if (co2 == 0.0 || co2max == 0.0)
        return 0.0;
    return co2max / co2;
}

QString ZahlText(double value) {
    return Globales::Format(value, QStringLiteral("#,##0.00;-#,##0.00;0;0"));
}

// Fifteen significant digits hide the binary remainder of a rounded value, so 7.3 does not appear
// with a tail of stray digits.
QString VerlustText(double loss) {
    return QString::number(loss, 'g', 15).replace(QLatin1Char('.'), RegionalLocale::current().decimalPoint());
}

std::optional<QString> PpmZuMg(const QString& ppmText) {
    const std::optional<double> ppm = Globales::ReadNumberText(ppmText);
    if (!ppm)
        return std::nullopt;
    return ZahlText(*ppm * CoFaktor);
}

std::optional<QString> MgZuPpm(const QString& mgText) {
    const std::optional<double> mg = Globales::ReadNumberText(mgText);
    if (!mg)
        return std::nullopt;
    return ZahlText(*mg / CoFaktor);
}

std::optional<QString> RestOfHundred(const QString& percentText) {
    const std::optional<double> percent = Globales::ReadNumberText(percentText);
    if (!percent)
        return std::nullopt;
    return ZahlText(100.0 - *percent);
}

bool EntsprichtBestimmungen(const Observation& observed, const Targets& targets,
                            const std::function<std::optional<double>()>& loss) {
    // The casts cut off decimals, so a soot number of 1.9 still meets a target of 1. A value
    // missing on either side skips its check and does not fail it.
    bool ok = !observed.oil;
    // soot numbers compare as whole numbers, CO2 and loss as single precision
    if (observed.rz && targets.rz && qint64(*targets.rz) < qint64(*observed.rz))
        ok = false;
    if (observed.co2 && targets.co2 && float(*targets.co2) > float(*observed.co2))
        ok = false;
    if (targets.av) {
        const std::optional<double> measured = loss();
        if (measured && float(*measured) > float(*targets.av))
            ok = false;
    }
    return ok;
}

// The list is built once and lives until the program ends, so the pointers GrenzeVon returns into
// it stay valid.
const QList<FieldLimit>& MesswertGrenzen() {
    static const QList<FieldLimit> limits{
        {"MAT", false, 999.9, "#,##0.00"},  {"Mvt", false, 999.9, "#,##0.00"},
        {"Mkt", false, 999.9, "#,##0.00"},  {"MCO2", false, 99.9, "#,##0.0"},
        {"CO", true, 99999, "0"},           {"RZ", true, 9, "0"},
        {"Mav", false, 99.9, "#,##0.0"},    {"Zug", true, 99, "0"},
        {"SO2", false, 99.9, "#,##0.0"},    {"NOx", false, 999.9, "#,##0.0"},
        {"Luft", false, 9.99, "#,##0.00"},  {"Org", false, 999.9, "#,##0.0"},
        {"Staub", false, 999.9, "#,##0.0"}, {"CO_mg", true, 99999, "0"},
    };
    return limits;
}

const FieldLimit* GrenzeVon(const QString& column) {
    for (const FieldLimit& limit : MesswertGrenzen())
        if (column.compare(QLatin1String(limit.column), Qt::CaseInsensitive) == 0)
            return &limit;
    return nullptr;
}

bool PruefeMesswert(const FieldLimit& limit, ValidatedBox& box) {
    const Globales::NumberRange range{
        .allowEmpty = false, .min = 0.0, .max = limit.max, .pattern = QString::fromLatin1(limit.pattern)};
    return limit.whole ? Globales::ValidateIntegerField(box, range)
                       : Globales::ValidateDecimalField(box, range);
}

// One constant above 0 in any fuel is enough; an empty list gives false.
bool OenormPruefungMoeglich(const QList<FuelConstants>& fuels) {
    for (const FuelConstants& fuel : fuels)
        if (fuel.a2 > 0.0 || fuel.b > 0.0 || fuel.f > 0.0 || fuel.co2max > 0.0)
            return true;
    return false;
}

} // namespace FlueGas
