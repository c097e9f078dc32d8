/*
 * Prices service lines by number band and leaves letter codes to the shared surcharge routine.
 * unitAmount takes the amount from EinzelpreisKaernten and passes the band flag on to the
 * context's log.
 */
#include "tariff/KaerntenRules.h"

#include "tariff/TariffContext.h"
#include "tariff/TariffLine.h"

Cents KaerntenRules::EinzelpreisKaernten(const QString& lnr, Cents preis, UnitRate zuschlagProEinheit,
                                         int units, bool& inBand) {
    inBand = true;
    // The comparison is by text, so the bounds suit four-digit numbers; "2999A" would fall between
    // the two bands.
    if (lnr >= QLatin1String("0000") && lnr <= QLatin1String("2999"))
        return preis;
    // A price of 10.00 with 0.50 per unit and 4 units gives 12.00.
    if (lnr >= QLatin1String("3000") && lnr <= QLatin1String("9987"))
        return preis + zuschlagProEinheit.times(units).rounded();
    inBand = false;
    return Cents();
}

Cents KaerntenRules::unitAmount(TariffContext& context, const TariffLine& line, Cents preis,
                                UnitRate zuschlagProEinheit, int& units, int /*menge*/) {
    bool inBand = false;
    const Cents amount = EinzelpreisKaernten(line.LNR, preis, zuschlagProEinheit, units, inBand);
    context.logZeroInBand(amount, inBand, line);
    return amount;
}

Cents KaerntenRules::codePrice(TariffContext& context, const TariffLine& line, int units, bool /*permanent*/) {
    return letterCodeWithSurcharges(context, line, units);
}
