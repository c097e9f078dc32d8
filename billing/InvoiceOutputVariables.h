#pragma once

#include <QDate>

class clsLLVariablen;
class clsOption;

// The switch variables the invoice output hands its reports: the payment-slip
// family (slips, slips for A4 invoices, cash list, payment requests) and the
// A4 family (A4 invoices), from the options and the output window.
namespace InvoiceOutputVariables {

struct WindowValues {
    bool preview = false;
    bool copy = false;      // mark as copy
    bool newDate = false;   // print with a new invoice date
    QDate newInvoiceDate{};
    bool sweepDates = false; // sweep dates on the slip (slips only)
    int sweepYear = 0;
    bool finalInvoice = false;
};

enum class SlipUse { PaymentSlip, OtherSlip, PaymentRequest };

// The check-box options that shape every payment slip (bank fields, reading
// zone, code line, the schilling/euro transition), as "T"/"F" switches.
void AddSlipLayoutSwitches(clsLLVariablen& items, const clsOption& options);
void AddPaymentSlipFamily(clsLLVariablen& items, const clsOption& options, const WindowValues& window,
                          SlipUse use);
void AddA4Family(clsLLVariablen& items, const clsOption& options, const WindowValues& window);

} // namespace InvoiceOutputVariables
