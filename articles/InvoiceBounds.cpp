/*
 * Decides whether a number typed or read for an invoice may be taken, and words the answer when it
 * may not. Refusal compares against the header's limits and gives nothing back for an accepted
 * number, so callers treat a text as the failure. AmountRefusal compares nothing: its caller has
 * already found the amount too large and only needs the sentence.
 */
#include "articles/InvoiceBounds.h"

#include "core/base/LangText.h"

#include <cmath>

namespace InvoiceBounds {

// NaN fails each comparison and infinity exceeds each limit, so both fall through to the refusal
// text.
std::optional<QString> Refusal(Value value, double number) {
    switch (value) {
    case Value::Quantity:
        if (std::fabs(number) <= kMaxQuantity)
            return std::nullopt;
        return LangText{"Die Menge muss zwischen -1.000.000 und 1.000.000 liegen.",
                        "La quantità deve essere compresa tra -1.000.000 e 1.000.000."}
            .text();
    case Value::Price:
        if (std::fabs(number) <= kMaxPrice)
            return std::nullopt;
        return LangText{"Der Preis muss zwischen -1.000.000,00 und 1.000.000,00 liegen.",
                        "Il prezzo deve essere compreso tra -1.000.000,00 e 1.000.000,00."}
            .text();
    case Value::VatRate:
        // Both ends are accepted: 0 and 100 pass, -0.01 and 100.01 do not.
        if (number >= 0 && number <= kMaxPercent)
            return std::nullopt;
        return LangText{"Der Mehrwertsteuersatz muss zwischen 0 und 100 % liegen.",
                        "L'aliquota IVA deve essere compresa tra 0 e 100 %."}
            .text();
    case Value::Discount:
        if (number >= 0 && number <= kMaxPercent)
            return std::nullopt;
        return LangText{"Der Rabatt muss zwischen 0 und 100 % liegen.",
                        "Lo sconto deve essere compreso tra 0 e 100 %."}
            .text();
    }
    return std::nullopt;
}

QString AmountRefusal(int row) {
    if (row > 0)
        return LangText{"Der Betrag der Position in Zeile %1 ist größer als 1.000.000.000,00.",
                        "L'importo della riga %1 supera 1.000.000.000,00."}
            .text()
            .arg(row);
    return LangText{"Die Summe der Sofortfaktura ist größer als 1.000.000.000,00.",
                    "Il totale della fattura supera 1.000.000.000,00."}
        .text();
}

} // namespace InvoiceBounds
