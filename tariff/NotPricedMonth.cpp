/*
 * Turns a month without a price into one sentence for the office, in the firm's language. Text()
 * writes month, year, service number and code, and reason() adds the cause chosen by the field
 * why. LNR or Code appears again in the cause where it names what the price list lacks.
 */
#include "tariff/NotPricedMonth.h"

#include "core/base/LangText.h"

namespace {

QString reason(const NotPricedMonth& month) {
    switch (month.why) {
    case NotPricedMonth::Why::ServiceNotInPriceList:
        return LangText{"die Leistungsnummer %1 steht nicht in der Preisliste",
                        "il numero di prestazione %1 non è nel listino prezzi"}
            .text()
            .arg(month.LNR);
    case NotPricedMonth::Why::NoMonthCode:
        return LangText{"der Monat hat keine Monatskennung", "il mese non ha un codice mensile"}.text();
    case NotPricedMonth::Why::SurchargeWithoutEntry:
        return LangText{"die Monatskennung „%1“ ist ein Zuschlag, und für Zuschläge gibt es keinen "
                        "Kennungseintrag „0“ in der Preisliste",
                        "il codice mensile «%1» è una maggiorazione, e per le maggiorazioni non esiste la voce "
                        "«0» nel listino prezzi"}
            .text()
            .arg(month.Code);
    case NotPricedMonth::Why::CodeWithoutEntry:
        return LangText{"für die Monatskennung „%1“ gibt es keinen Kennungseintrag in der Preisliste",
                        "per il codice mensile «%1» non esiste una voce nel listino prezzi"}
            .text()
            .arg(month.Code);
    case NotPricedMonth::Why::CodeWithoutPrice:
        return LangText{"der Kennungseintrag „%1“ der Preisliste hat keinen Preis",
                        "la voce «%1» del listino prezzi non ha un prezzo"}
            .text()
            .arg(month.Code);
    // Other leaves the switch for the general sentence at the end, so the function returns a text
    // for any value. Without a default branch, compilers can warn when a new reason is not
    // handled.
    case NotPricedMonth::Why::Other:
        break;
    }
    return LangText{"die Tarifregeln ergaben keinen Preis", "le regole tariffarie non hanno dato un prezzo"}.text();
}

} // namespace

QString NotPricedMonth::Text() const {
    // Month 7 of 2025 starts the text with "07/2025". LNR and Code are filled in by one call, so a
    // "%" followed by a digit in the number is not taken for a place to fill.
    return QStringLiteral("%1/%2 %3 „%4“: ")
               .arg(Monat, 2, 10, QLatin1Char('0'))
               .arg(Jahr)
               .arg(LNR, Code) +
           reason(*this);
}
