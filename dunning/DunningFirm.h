#pragma once

#include "core/util/Cents.h"
#include "ledger/LedgerPosting.h"

class clsFS;

// The firm's dunning settings, read once at the start of a dunning. Empty
// settings count as 0; the single-precision rates and amounts are taken as
// the office typed them (9.1 % is 9.1, not 9.10000038).
struct DunningFirm {
    Cents BagatellMahnung{};          // petty limit, company currency
    int VerzugsZinsenAbMahnstufe = 0; // lowest level that bears interest
    double Verzugszinsen = 0;         // percent a year
    bool CodeMahnspesen = false;      // fee and interest are booked
    int Ueberziehungstage = 0;        // grace days
    Cents Mahnspesen[3]{};            // fee of levels 1, 2 and 3 on, company currency
    int Mahnintervall = 0;            // days between two dunnings of a customer
    bool euroCurrency = true;         // company currency euro (else schillings)
    double EuroFaktor = 1;            // schillings per euro

    static DunningFirm Load(const clsFS& firm);

    // The fee of a letter by its highest new level (0 and 1 the first fee,
    // 2 the second, any other the third), in both currencies: the company
    // currency as typed, the other converted by the euro factor.
    LedgerAmount FeeFor(int level) const;
    // An amount of the company currency out of a pair.
    Cents inCompanyCurrency(const LedgerAmount& amount) const {
        return euroCurrency ? amount.EUR : amount.ATS;
    }
};
