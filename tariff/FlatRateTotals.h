#pragma once

#include "core/util/Cents.h"

// The totals of a flat-rate contract: from the priced lines' sum and
// main-inspection fees, the net, VAT and gross amounts by the firm's way of
// quoting tariffs, the difference to the booked annual flat rate and one
// instalment; and the amount a booking proposes.
struct FlatRateTotals {
    Cents Netto{};
    Cents Mwst{};
    Cents Brutto{};
    Cents Differenz{};
    Cents Akonto{};

    // Tariff prices with VAT (bruttoTarif): the gross is the sum and the VAT
    // is taken out of it; otherwise the VAT is added to the sum. The
    // difference is taken from the amount the firm books (gross or net).
    static FlatRateTotals Compute(Cents summe, Cents hauptgebuehr, double mehrwertsteuer, bool bruttoTarif,
                                  Cents gebucht, int anzahlAkonto);

    // The amount booked for a total: unrounded for a factor of 0, otherwise
    // rounded to the factor (in currency units: 1, 5, 10, 0.1, 0.5) by the
    // helper the firm's rounding setting names (0 up, 1 down, 2
    // commercially; any other keeps the total).
    static Cents BookingAmount(Cents total, double factor, int codeRunden);
    // The same for a step given in cents (0: none).
    static Cents RoundedToStep(Cents total, int stepCents, int codeRunden);
};
