/*
 * Prices the Wien tariff through the hooks that TariffRuleSet calls. unitAmount prices a line by
 * the band of its number and passes the result to the context's zero log, while closeStore may
 * swap a customer's stored rows for a single minimum row. The rules keep no state of their own;
 * the run's data and the store come from the context.
 */
#include "tariff/WienRules.h"

#include "tariff/TariffContext.h"
#include "tariff/TariffLine.h"
#include "tariff/clsDLSollPauschal.h"

namespace {

const QString kW = QStringLiteral("W");

} // namespace

// Bands are compared as text, so a number needs its leading zeros. Only the upper band adds the
// surcharge: 10.00 with 0.50 for 3 units gives 11.50 there, and 10.00 in the lower band.
Cents WienRules::EinzelpreisWien(const QString& lnr, Cents preis, UnitRate zuschlagProEinheit, int units,
                                 bool& inBand) {
    inBand = true;
    if (lnr >= QLatin1String("0000") && lnr <= QLatin1String("0999"))
        return preis;
    if (lnr >= QLatin1String("1000") && lnr <= QLatin1String("9985"))
        return preis + zuschlagProEinheit.times(units).rounded();
    inBand = false;
    return Cents();
}

Cents WienRules::unitAmount(TariffContext& context, const TariffLine& line, Cents preis,
                            UnitRate zuschlagProEinheit, int& units, int /*menge*/) {
    bool inBand = false;
    const Cents amount = EinzelpreisWien(line.LNR, preis, zuschlagProEinheit, units, inBand);
    context.logZeroInBand(amount, inBand, line);
    return amount;
}

bool WienRules::isOwnServiceCode(const QString& code) const {
    return code == kW;
}

UnitRate WienRules::surchargePerUnit(const QString& code, UnitRate entrySurcharge) const {
    if (code != kW)
        return entrySurcharge;
    const UnitRate lowered = entrySurcharge - UnitRate::fromCents(Cents::fromEuros(2));
    // An entry surcharge of 3.00 becomes 1.00; one of 1.50 stops at zero instead of turning into a
    // deduction.
    return lowered < UnitRate() ? UnitRate() : lowered;
}

// A year priced at less than four times the 9995 price is charged that
// minimum instead, in the customer's instalments.
void WienRules::closeStore(TariffContext& context, Cents total) {
    if (context.MonatVon != 1 || context.MonatBis != 12)
        return;
    clsPL& codes = context.codePL();
    codes.aktJahr(context.Jahr);
    codes.aktMonat(1);
    const qint64 id = codes.LeistungsnummerToID(QStringLiteral("9995"));
    if (id == 0 || !codes.GotoID(id))
        return;
    const Cents minimum = codes.Preis().times(static_cast<qint64>(4));
    if (minimum <= total)
        return;
    const int instalments = context.AnzAkonto > 0 ? context.AnzAkonto : 1;
    clsDLSollPauschal& store = context.store();
    // The old rows must go first, or they would count besides the minimum. Betrag keeps the
    // undivided minimum, so rounding the instalment price does not change the total.
    store.DeleteAllKundenNr(context.KundeID);
    store.Add({.DLSoll_ID = 0,
               .PL_ID = codes.ID(),
               .KundenNr = context.KundeID,
               .Gruppe = codes.Gruppe(),
               .LNR = codes.LNR(),
               .lfdNr = 0,
               .Bauart = codes.SonderBauart(),
               .Menge = static_cast<double>(instalments),
               .Rabatt = Cents(),
               .Zuschlag = Cents(),
               .Anzahl = 1,
               .Preis = minimum.dividedBy(instalments),
               .Betrag = minimum,
               .Hauptgebuehr = Cents(),
               .Geselle = 0,
               .Monat = 1,
               .Jahr = context.Jahr});
}
