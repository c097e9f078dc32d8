#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class ValidatedBox;

// The flue-gas figures of a measurement: the loss by Siegert's formula (with
// O2 derived from the fuel's largest CO2 content, or with the fuel's factor
// f), the excess-air ratio, the CO conversion between ppm and mg/m³, the
// pass/fail assessment against an installation's targets and the limits of
// the measured-value fields. Pure functions; the measurement window feeds
// them its fields.
namespace FlueGas {

// The four constants of a fuel kind; an empty column reads 0.
struct FuelConstants {
    double co2max = 0.0;
    double a2 = 0.0;
    double b = 0.0;
    double f = 0.0;
};

// The loss qA in percent from the flue-gas temperature tA, the combustion-air
// temperature tL and the measured CO2 content: the O2 form when A2 and B are
// given, replaced by the f form when f and CO2 are not 0; 0 when neither
// applies. Rounded to one decimal.
double Abgasverlust(const FuelConstants& fuel, double tA, double tL, double co2);

// The excess-air ratio λ; nullopt when the installation has no target CO2
// (the field then keeps its text). A target of 0 falls back to the fuel's
// CO2max; a CO2 of 0 gives 0.
std::optional<double> Luftueberschuss(std::optional<double> targetCo2, double co2, double co2max);
// "#,##0.00" with zero shown as "0", as the ratio and the CO fields show.
QString ZahlText(double value);
// The loss as its plain decimal text in the regional format ("7,3", "0").
QString VerlustText(double loss);

inline constexpr double CoFaktor = 1.25;
// The other CO field's text from a field's text; nullopt when the text holds
// no number (nothing changes then).
std::optional<QString> PpmZuMg(const QString& ppmText);
std::optional<QString> MgZuPpm(const QString& mgText);
// 100 less the number in the text, in the same form: the efficiency from the
// loss or the loss from the efficiency. nullopt when the text holds no number.
std::optional<QString> RestOfHundred(const QString& percentText);

// An installation's targets; nullopt where its field is empty.
struct Targets {
    std::optional<double> rz;
    std::optional<double> co2;
    std::optional<double> av;
};
// The measurement's inputs of the assessment; nullopt where a field is empty.
struct Observation {
    bool oil = false;
    std::optional<double> rz;
    std::optional<double> co2;
};
// Whether the measurement meets the regulations: no oil, the soot number not
// above the target, the CO2 content not below it, the loss not above the
// limit. loss gives the loss (the window calculates it; nullopt: none was
// measured, nothing to check); it is asked only when the installation has a
// loss limit. The one assessment of the measurement window and the device
// import.
bool EntsprichtBestimmungen(const Observation& observed, const Targets& targets,
                            const std::function<std::optional<double>()>& loss);

// One measured-value field: its column, whether it takes whole numbers, its
// largest value and the pattern it is shown in.
struct FieldLimit {
    const char* column;
    bool whole;
    double max;
    const char* pattern;
};
// The fourteen measured-value fields of a measurement.
const QList<FieldLimit>& MesswertGrenzen();
// The limit of a column (case-insensitive); null when it has none.
const FieldLimit* GrenzeVon(const QString& column);
// Checks a field that is left: empty or no number refused (true: keep the
// focus), below 0 becomes 0, above the limit the limit.
bool PruefeMesswert(const FieldLimit& limit, ValidatedBox& box);

// Whether a check by the Austrian standard can be made: some fuel kind
// carries a constant above 0.
bool OenormPruefungMoeglich(const QList<FuelConstants>& fuels);

} // namespace FlueGas
