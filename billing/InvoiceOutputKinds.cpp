/*
 * Holds the fixed table of output kinds and answers what the output window and the output run need
 * to know about a kind. Spec reads a row of the table, while SelectsBankDocuments and RuleFor
 * decide from the kind's number, so a new kind needs a row and a look at both functions.
 */
#include "billing/InvoiceOutputKinds.h"

namespace InvoiceOutputKinds {

namespace {

// The rows must stand in the order of the Kind values, because Spec uses the kind as the index.
const KindSpec kKinds[kCount] = {
    {"Wie beim &Kunden angegeben (Achtung! Diesen Punkt mit Vorsicht verwenden - siehe Handbuch und "
     "Onlinehilfe!)",
     nullptr, nullptr, std::nullopt, 4, Offered::Always},
    {"&Bankeinzug (Diskette, ELBA)", "OptBE", "0", 0, 0, Offered::Always},
    {"&Zahlschein", "OptZS", "-1", 1, 1, Offered::Always},
    {"&A4-Rechnung", "OptA4", "0", 2, 2, Offered::Always},
    {"Zahlschein &für A4-Rechnung", "OptZSA4", "0", 2, 3, Offered::Always},
    {"Bankein&zug für A4-Rechnung", "OptBEA4", "0", 2, 0, Offered::Always},
    {"&Endabrechnung", "OptEA", "0", std::nullopt, 2, Offered::FederalState6},
    {"Bar-&Liste", "OptBL", "0", std::nullopt, 6, Offered::Always},
    {"Zahlungsaufforderung (Italien) für Bank:", "OptZAIT", "0", 2, 7, Offered::Italy},
    {"&Gruppierte Grossrechnung", "OptGG", "0", 2, 8, Offered::Always},
    {"Zahlschein&druck in Datei && Datenfernübertragung", "OptFTP", "0", 1, -1, Offered::Always},
};

} // namespace

// A kind outside 0 to 10 gets the AsCustomer row, so the index never leaves the table.
const KindSpec& Spec(int kind) {
    return kKinds[kind >= 0 && kind < kCount ? kind : AsCustomer];
}

bool SelectsBankDocuments(int kind) {
    return kind == SlipForA4 || kind == BankCollectionA4 || kind == ItalianPaymentRequest;
}

ClickRule RuleFor(int kind, bool sweepDatesAllowed) {
    ClickRule rule;
    rule.mailEnabled = kind == A4Invoice;
    switch (kind) {
    case AsCustomer:
        rule.sweepDatesEnabled = sweepDatesAllowed;
        break;
    // Both bank collections lock options 0-3 at their reset state and hold option 4 checked.
    case BankCollection:
    case BankCollectionA4:
        rule.optionsEnabled = false;
        rule.resetOptions = true;
        rule.option4Enabled = false;
        rule.option4Checked = true;
        break;
    case PaymentSlip:
    case A4Invoice:
    case SlipForA4:
    case RemotePrint:
        rule.optionsEnabled = true;
        rule.option4Enabled = true;
        // Four kinds share this case, but the sweep dates open for PaymentSlip alone.
        rule.sweepDatesEnabled = kind == PaymentSlip && sweepDatesAllowed;
        break;
    case FinalInvoice:
    case CashList:
    case GroupedCollective:
        rule.optionsEnabled = true;
        rule.option4Enabled = false;
        rule.option4Checked = false;
        break;
    case ItalianPaymentRequest:
        rule.optionsEnabled = true;
        rule.option4Enabled = true;
        rule.bankEnabled = true;
        break;
    default:
        break;
    }
    return rule;
}

} // namespace InvoiceOutputKinds
