/*
 * Splits a contract's priced total into net, VAT and gross and derives the booking difference and
 * one instalment from them. BookingAmount converts its factor to cents and leaves the rounding to
 * RoundedToStep.
 */
#include "tariff/FlatRateTotals.h"

#include "core/util/CentsRounding.h"

#include <cmath>

FlatRateTotals FlatRateTotals::Compute(Cents summe, Cents hauptgebuehr, double mehrwertsteuer,
                                       bool bruttoTarif, Cents gebucht, int anzahlAkonto) {
    FlatRateTotals totals;
    const Cents total = summe + hauptgebuehr;
    if (bruttoTarif) {
        totals.Brutto = total;
        // VAT contained in a gross amount: at 20 percent, 120.00 × (1 - 100 / 120) gives 20.00.
        // Net is the remainder, so both parts add up to the gross.
        totals.Mwst = total.times(1.0 - 100.0 / (100.0 + mehrwertsteuer));
        totals.Netto = total - totals.Mwst;
        totals.Differenz = totals.Brutto - gebucht;
    } else {
        totals.Netto = total;
        totals.Mwst = total.percent(mehrwertsteuer);
        totals.Brutto = total + totals.Mwst;
        totals.Differenz = totals.Netto - gebucht;
    }
    // A count of 0 or less yields the whole gross as one instalment.
    totals.Akonto = totals.Brutto.dividedBy(anzahlAkonto > 0 ? anzahlAkonto : 1);
    return totals;
}

Cents FlatRateTotals::BookingAmount(Cents total, double factor, int codeRunden) {
    if (!(factor > 0))
        return total;
    // lround absorbs binary fractions, so 0.1 becomes a step of 10 cents.
    return RoundedToStep(total, static_cast<int>(std::lround(factor * 100)), codeRunden);
}

Cents FlatRateTotals::RoundedToStep(Cents total, int stepCents, int codeRunden) {
    if (stepCents <= 0)
        return total;
    int step = stepCents;
    switch (codeRunden) {
    case 0:
        return Globales::RundeBetrag(total, step);
    case 1:
        return Globales::RundeBetragAb(total, step);
    case 2:
        return Globales::RundeBetragKaufmaennisch(total, step);
    default:
        return total;
    }
}
