/*
 * Copies the firm settings into a plain struct, sending several numeric columns through a
 * seven-digit round trip on the way.
 */
#include "billing/BillingFirm.h"

#include "core/settings/clsFS.h"
#include "core/util/ValueReading.h"
#include "ledger/EuroFactor.h"

#include <QString>

double TypedSingle(double value) {
    // The single 0.1 widens to about 0.10000000149; printed to seven significant digits it reads
    // "0.1", which parses to the nearest double.
    return QString::number(value, 'g', 7).toDouble();
}

namespace {

double fieldNumber(const clsFS& firm, const QString& column) {
    const std::optional<Field> field = firm.FeldByName(column);
    // A column not found, a Null and an unreadable number all end as 0.
    if (!field || field->Value.isNull())
        return 0;
    return TypedSingle(Globales::ReadNumber(field->Value).value_or(0.0));
}

} // namespace

BillingFirm BillingFirm::Load(const clsFS& firm) {
    // A Hauptgebuehr of 20 is kept as the factor 0.2.
    return {.Waehrung = firm.Waehrung(),
            .BruttoTarif = firm.BruttoTarif(),
            .Bundesland = firm.Bundesland(),
            .EuroFaktor = Ledger::TypedEuroFactor(firm),
            .Mehrwertsteuer = TypedSingle(firm.Mehrwertsteuer()),
            .FakturaRunden = firm.FakturaRunden(),
            .HauptgebuehrFaktor = fieldNumber(firm, QStringLiteral("Hauptgebuehr")) / 100.0,
            .BagatellFaktura = Cents::fromAmount(fieldNumber(firm, QStringLiteral("BagatellFaktura"))),
            .ShownEuro = firm.AngezeigteWaehrung() == QLatin1String("EUR"),
            .TeilerAusweisen = firm.TeilerAusweisen(),
            .UserCode60 = firm.IsUserCode(60)};
}
