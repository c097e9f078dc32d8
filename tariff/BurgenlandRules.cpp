/*
 * Prices a line by the band its number falls in, or by its month code. unitAmount gets the amount
 * from EinzelpreisBurgenland and hands it to the context together with the band flag. codePrice
 * looks the code up and, for "P", goes back through unitAmount; other codes cost their entry's
 * price or, in permanent runs, what letterCodeWithSurcharges returns.
 */
#include "tariff/BurgenlandRules.h"

#include "tariff/TariffContext.h"
#include "tariff/TariffLine.h"

namespace {

// A divisor above 1 and below 99 splits the price, 99 makes it zero, and other values leave it
// whole. The minimum is applied last, so it lifts a zero fee too: with a minimum of 20.00, a price
// of 30.00 split by 2 gives 15.00 and is charged as 20.00.
Cents objectFee(const TariffContext& context, Cents preis) {
    const double teiler = context.TeilerDerZeile();
    Cents fee = preis;
    if (teiler == 99)
        fee = Cents();
    else if (teiler > 1 && teiler < 99)
        fee = preis.dividedBy(teiler);
    return fee < context.MinObjGebuehr ? context.MinObjGebuehr : fee;
}

} // namespace

Cents BurgenlandRules::EinzelpreisBurgenland(const TariffContext& context, const QString& lnr, Cents preis,
                                             UnitRate zuschlagProEinheit, int units, bool& inBand) {
    inBand = true;
    // Numbers are compared as text, which matches numeric order only while they have four digits
    // with leading zeros. This test must precede the wider band 0000 to 0999, which contains the
    // object fees.
    if (lnr >= QLatin1String("0900") && lnr <= QLatin1String("0904"))
        return objectFee(context, preis);
    if (lnr >= QLatin1String("0000") && lnr <= QLatin1String("0999"))
        return preis;
    // The surcharge is rounded once, after it is multiplied by the units: 10.00 with a rate of
    // 0.50 for 3 units gives 11.50.
    if (lnr >= QLatin1String("1000") && lnr <= QLatin1String("9987"))
        return preis + zuschlagProEinheit.times(units).rounded();
    inBand = false;
    return Cents();
}

Cents BurgenlandRules::unitAmount(TariffContext& context, const TariffLine& line, Cents preis,
                                  UnitRate zuschlagProEinheit, int& units, int /*menge*/) {
    bool inBand = false;
    const Cents amount = EinzelpreisBurgenland(context, line.LNR, preis, zuschlagProEinheit, units, inBand);
    context.logZeroInBand(amount, inBand, line);
    return amount;
}

Cents BurgenlandRules::codePrice(TariffContext& context, const TariffLine& line, int units, bool permanent) {
    clsPL& codes = context.codePL();
    // The lookup also positions the table for the codes.Preis() call below. A code without an
    // entry costs zero, and that includes "P".
    if (!codes.GotoKennung(line.Vorgabe))
        return Cents();
    const QString& code = line.Vorgabe;
    if (code == QLatin1String("P")) {
        // A fifth of what the line's own service costs by the bands; a price
        // set by hand on the line does not count.
        clsPL& service = context.servicePL();
        // unitAmount takes the units by reference, so it works on a copy here. A service amount of
        // 45.00 gives a code price of 9.00.
        int ownUnits = units;
        return unitAmount(context, line, service.Preis(), service.Zuschlag(), ownUnits, 1).percent(20);
    }
    return permanent ? letterCodeWithSurcharges(context, line, units) : codes.Preis();
}
