#pragma once

#include "core/base/LangText.h"

#include <QString>
#include <optional>

// The output kinds of the invoice output window: what each stands for, how
// its choice is stored and what the output run does with it.
namespace InvoiceOutputKinds {

enum Kind {
    AsCustomer = 0,
    BankCollection = 1,
    PaymentSlip = 2,
    A4Invoice = 3,
    SlipForA4 = 4,
    BankCollectionA4 = 5,
    FinalInvoice = 6,
    CashList = 7,
    ItalianPaymentRequest = 8,
    GroupedCollective = 9,
    RemotePrint = 10,
};
constexpr int kCount = 11;

enum class Offered { Always, FederalState6, Italy };

// What the run prints: the print kinds of the run (0 direct debit, 1 slip,
// 2 A4 invoice, 3 slip for A4 invoices, 4 as the customer's last format,
// 6 cash list, 7 Italian payment request, 8 grouped collective invoice);
// -1 for the remote-print exchange.
struct KindSpec {
    const char* caption; // UTF-8
    const char* key;     // registry key of the option button; null when not stored
    const char* fallback;
    std::optional<int> formMark; // DS.Rechnungsformular the kind stands for
    int druckart;
    Offered offered;
};

const KindSpec& Spec(int kind);

// Whether the selection of this kind asks for printed invoices without bank
// document instead of unprinted ones.
bool SelectsBankDocuments(int kind);

// How a click on a kind sets the other controls; unset members stay as they are.
struct ClickRule {
    std::optional<bool> optionsEnabled;   // options 0-3
    bool resetOptions = false;            // option 0 checked, 1-3 unchecked
    std::optional<bool> option4Enabled;
    std::optional<bool> option4Checked;
    bool bankEnabled = false;
    bool sweepDatesEnabled = false;       // with the sweep-date user code set
    bool mailEnabled = false;
};
ClickRule RuleFor(int kind, bool sweepDatesAllowed);

} // namespace InvoiceOutputKinds
