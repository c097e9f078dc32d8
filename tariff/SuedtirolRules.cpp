/*
 * Prices numbers by band, with a surcharge that may come from another price entry. beforeLine
 * clears the borrowed surcharge, unitsOf counts the units and may set it, and unitAmount then uses
 * it or falls back to the line's own, so the three must run in this order for each line.
 */
#include "tariff/SuedtirolRules.h"

#include "tariff/TariffContext.h"
#include "tariff/TariffLine.h"

namespace {

int atLeastZero(int units) {
    return units < 1 ? 0 : units;
}

} // namespace

Cents SuedtirolRules::EinzelpreisSuedtirol(const QString& lnr, Cents preis, UnitRate zuschlag, int units,
                                           bool& inBand) {
    inBand = true;
    if (TariffContext::inBlock(lnr, "0000", "0999") || TariffContext::inBlock(lnr, "9000", "9985"))
        return preis;
    if (TariffContext::inBlock(lnr, "1000", "8999"))
        return preis + zuschlag.times(units).rounded();
    // Numbers such as 9990 end here; the false flag keeps their zero out of the log.
    inBand = false;
    return Cents();
}

void SuedtirolRules::beforeLine(TariffContext& /*context*/, const TariffLine& /*line*/, bool /*permanent*/) {
    zuschlag_.reset();
}

int SuedtirolRules::unitsOf(TariffContext& context, const TariffLine& line) {
    const QString& lnr = line.LNR;
    if (TariffContext::inBlock(lnr, "1000", "2999")) {
        // Ten units are in the price; each further one costs the surcharge
        // of the number's "10" step.
        const int units = wholeNumber(lnr.right(2)) - 10;
        if (units <= 0)
            return 0;
        clsPL& codes = context.codePL();
        const qint64 id = codes.LeistungsnummerToID(lnr.left(2) + QStringLiteral("10"));
        // For 1215 this reads entry 1210 and charges 5 units. Without such an entry the surcharge
        // is zero, not the line's own.
        zuschlag_ = id != 0 && codes.GotoID(id) ? codes.Zuschlag() : UnitRate();
        return units;
    }
    // With a BerechnungAb of 15, 4020 gives 5 units.
    if (TariffContext::inBlock(lnr, "4000", "5999"))
        return atLeastZero(wholeNumber(lnr) - (context.servicePL().BerechnungAb() + 4000));
    if (TariffContext::inBlock(lnr, "3000", "3999") || TariffContext::inBlock(lnr, "6000", "8999"))
        return context.units(lnr);
    return 0;
}

Cents SuedtirolRules::unitAmount(TariffContext& context, const TariffLine& line, Cents preis,
                                 UnitRate zuschlagProEinheit, int& units, int /*menge*/) {
    bool inBand = false;
    const Cents amount =
        EinzelpreisSuedtirol(line.LNR, preis, zuschlag_.value_or(zuschlagProEinheit), units, inBand);
    context.logZeroInBand(amount, inBand, line);
    return amount;
}
