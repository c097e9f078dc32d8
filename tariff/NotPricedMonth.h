#pragma once

#include <QString>

// A done month a permanent run met and could not price, and why: the office
// is told, instead of finding the month unbilled without a word.
struct NotPricedMonth {
    enum class Why {
        ServiceNotInPriceList, // the line's service number has no entry
        NoMonthCode,           // the month carries no code
        SurchargeWithoutEntry, // a digit: surcharges are priced through the code entry "0"
        CodeWithoutEntry,      // a letter without its code entry
        CodeWithoutPrice,      // a letter whose code entry prices it at 0
        Other,                 // the rules found no price
    };
    int Jahr = 0;
    int Monat = 0;
    QString LNR{};
    QString Code{};
    Why why = Why::Other;

    // "03/2026 0510 „1“: die Monatskennung „1“ ist ein Zuschlag, ..." in the
    // firm's language.
    QString Text() const;
};
