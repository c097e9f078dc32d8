/*
 * Turns the bases gathered per month into object fee rows, either written to the database or added
 * to the in-memory store. Both entry points first position the service price list on the fee
 * entry, then run each non-zero base through feeOf, so the two kinds of run charge the same
 * amounts. Without a fee entry in the price list neither of them writes anything.
 */
#include "tariff/MonthlyObjectFee.h"

#include "tariff/TariffContext.h"
#include "tariff/clsDLSollPauschal.h"

namespace {

struct Fee {
    Cents preis;
    Cents betrag;
    Cents rabatt;
};

// With a base of 90.00 and a divisor of 3 the share is 30.00, and a minimum of 35.00 raises it to
// 35.00. The discount is taken after that, so the final amount may lie below the minimum.
Fee feeOf(const TariffContext& context, Cents base, bool rabattFlag, double prozent) {
    const double teiler = context.TeilerDerZeile();
    Cents fee;
    if (teiler != 99) {
        fee = base.dividedBy(teiler);
        // Only a positive share is raised: a zero or negative one stays as it is.
        if (fee > Cents() && fee < context.MinObjGebuehr)
            fee = context.MinObjGebuehr;
    }
    // A discount is a negative percentage: e lowers the amount.
    const Cents e = prozent != 0 && rabattFlag ? fee.percent(prozent) : Cents();
    // For a fee of 50.00 and -10 percent, e is -5.00: betrag becomes 45.00 and rabatt is stored as
    // a positive 5.00.
    return {.preis = fee, .betrag = fee + e, .rabatt = -e};
}

// Moves the context's shared service price list; the callers read the ID, group and discount flag
// from that position afterwards.
bool positionOnFeeEntry(TariffContext& context) {
    clsPL& service = context.servicePL();
    const qint64 id = service.LeistungsnummerToID(TariffContext::objectFeeNumber());
    return id != 0 && service.GotoID(id);
}

} // namespace

namespace MonthlyObjectFee {

void BerechneObjGebuehrMonate(TariffContext& context, const Bases& bases, qint64 geselle, double prozent) {
    if (!positionOnFeeEntry(context))
        return;
    const clsPL& entry = context.servicePL();
    const qint64 id = entry.ID();
    const bool rabattFlag = entry.Rabatt();
    // The header comes first because every month row refers to its ID.
    const qint64 header = context.SchreibeDLIstKopf(
        {.PL_ID = id, .LNR = TariffContext::objectFeeNumber(), .lfdNr = 0, .Gruppe = entry.Gruppe(), .Bauart = entry.SonderBauart(), .MEN = 1});
    for (auto it = bases.cbegin(); it != bases.cend(); ++it) {
        if (it.value().isZero())
            continue;
        const Fee fee = feeOf(context, it.value(), rabattFlag, prozent);
        context.writeFeeMonth({.HeaderID = header,
                               .Jahr = it.key().first,
                               .Monat = it.key().second,
                               .Menge = 1,
                               .Preis = fee.preis,
                               .Betrag = fee.betrag,
                               .Rabatt = fee.rabatt,
                               .Geselle = geselle},
                              QStringLiteral("X"), TariffContext::ExistingFee::Replace);
    }
}

void BerechneObjGebuehrMonateSpeicher(TariffContext& context, const Bases& bases, double prozent) {
    if (!positionOnFeeEntry(context))
        return;
    const clsPL& entry = context.servicePL();
    for (auto it = bases.cbegin(); it != bases.cend(); ++it) {
        if (it.value().isZero())
            continue;
        // The base's year is not stored, so bases of the same month in two years give two lines
        // that differ only in their amounts.
        const Fee fee = feeOf(context, it.value(), entry.Rabatt(), prozent);
        // The readers of the store take the lines of every year.
        context.store().Add({.DLSoll_ID = 0,
                             .PL_ID = entry.ID(),
                             .KundenNr = context.KundeID,
                             .Gruppe = entry.Gruppe(),
                             .LNR = TariffContext::objectFeeNumber(),
                             .lfdNr = 0,
                             .Bauart = entry.SonderBauart(),
                             .Menge = 1,
                             .Rabatt = fee.rabatt,
                             .Anzahl = 1,
                             .Preis = fee.preis,
                             .Betrag = fee.betrag,
                             .Monat = it.key().second,
                             .Jahr = 0});
    }
}

} // namespace MonthlyObjectFee
