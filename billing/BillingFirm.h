#pragma once

#include "core/util/Cents.h"

class clsFS;

// The firm values a billing run reads once at its start. Single-precision
// columns (VAT rate, euro factor, fee percent, petty limit) are taken as the
// decimal the office typed, so 13.7603 is 13.7603 and not 13.76029968.
struct BillingFirm {
    int Waehrung = 1;         // 0 schillings, otherwise euros (lines and totals)
    bool BruttoTarif = true;  // prices include VAT
    int Bundesland = 0;
    double EuroFaktor = 1;    // schillings per euro
    double Mehrwertsteuer = 0; // percent
    int FakturaRunden = 0;
    double HauptgebuehrFaktor = 0; // FS.Hauptgebuehr / 100; 0 when empty
    Cents BagatellFaktura{};       // petty limit; 0 when empty
    bool ShownEuro = true;         // AngezeigteWaehrung is "EUR"
    bool TeilerAusweisen = false;
    bool UserCode60 = false;       // bill customers that are not behind

    bool euroBilling() const { return Waehrung != 0; }
    bool tirol() const { return Bundesland == 6; }

    // FirmenwerteLaden: the values of the firm settings record.
    static BillingFirm Load(const clsFS& firm);
};

// A single-precision value as typed: seven significant digits.
double TypedSingle(double value);
