/*
 * Checks the text rules behind the invoice selection and the window's reaction to a chosen output
 * kind, without a database. InvoiceOutputSelection turns its fields into a WHERE clause, or into
 * no value when an invoice number is refused, and the tests compare that clause character by
 * character, spaces included. RuleFor is checked with a table that gives the expected state of the
 * options, bank, sweep dates and mail for a kind.
 */
#include "billing/InvoiceOutputKinds.h"
#include "billing/InvoiceOutputSelection.h"
#include "testsupport/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using namespace InvoiceOutputKinds;

// Part of every expected clause: it keeps the header rows and drops member rows and rows numbered
// 0. The two spaces in the middle belong to the compared text.
const QString kHeaders = QStringLiteral(" AND (RG.RGUnterKundenNr=0)  AND (RG.RGRechNr <> 0) ");

TEST(InvoiceOutputSelection, WhereByKindOptionsAndRanges) {
    // set changes a fresh selection, so whatever a case does not mention shows the default: all
    // customers, only unprinted invoices, filtered by form mark.
    struct Case {
        const char* name;
        std::function<void(InvoiceOutputSelection&)> set;
        QString where;
    };
    const QList<Case> cases = {
        {"open ranges in any case",
         [](auto& s) {
             // The placeholders for first and last are recognised in any case. With both ends open
             // the customer condition shrinks to a non-empty number and the invoice condition to
             // >= 0.
             s.knrFrom = "[erster]";
             s.knrTo = "[LETZTER]";
             s.byNumber = true;
             s.numberFrom = "[ERSTER]";
             s.numberTo = "[letzter]";
             s.onlyUnprinted = false;
             s.byFormMark = false;
         },
         " WHERE (DS.KNR <>'')  AND (RG.RGRechNr >= 0) " + kHeaders},
        {"customer range as text, invoice numbers as numbers",
         [](auto& s) {
             // Customer numbers are quoted and keep their leading zeros, while " 7" loses its
             // blank and is written as a number. The open upper end turns the range into >= 7.
             s.knrFrom = "0100";
             s.knrTo = "0200";
             s.byNumber = true;
             s.numberFrom = " 7";
             s.numberTo = "[Letzter]";
             s.byFormMark = false;
         },
         " WHERE (DS.KNR between '0100' AND '0200')  AND (RG.RGRechNr >= 7)  AND (RG.RGAusgegeben = FALSE) " +
             kHeaders},
        {"hostile customer number stays text",
         [](auto& s) {
             s.knrFrom = "[Erster]";
             // Each quote inside the value is doubled, so the whole input remains one text
             // literal. With the lower end open only <= is left.
             s.knrTo = "9' OR ''='";
             s.byFormMark = false;
             s.onlyUnprinted = false;
         },
         " WHERE (DS.KNR <= '9'' OR ''''=''') " + kHeaders},
        {"dates only",
         [](auto& s) {
             // Without the customer range its condition disappears altogether. Dates are written
             // month first between # signs, and BETWEEN includes both end days.
             s.byCustomer = false;
             s.byDate = true;
             s.dateFrom = QDate(2026, 3, 1);
             s.dateTo = QDate(2026, 3, 31);
             s.onlyUnprinted = false;
             s.byFormMark = false;
         },
         " WHERE (RG.RGRechDatum between #03/01/2026# AND #03/31/2026#) " + kHeaders},
        {"A4 invoices also for bank-collection customers",
         [](auto& s) { s.kind = A4Invoice; },
         " WHERE (DS.KNR <>'')  AND (RG.RGAusgegeben = FALSE) " + kHeaders +
             " AND ((DS.Rechnungsformular = 2) OR (DS.RechnungBeiAbbucher=True)) "},
        {"slips for A4 invoices: printed, without bank document, form mark alone",
         [](auto& s) { s.kind = SlipForA4; },
         " WHERE (DS.KNR <>'')  AND ((RG.RGAusgegeben=TRUE) AND (RG.RGBankbeleg = FALSE))" + kHeaders +
             " AND (DS.Rechnungsformular = 2) "},
        {"bank collection for A4 without option 0",
         [](auto& s) {
             // For kinds that work on printed invoices, onlyUnprinted does not ask for unprinted
             // ones but for those without a bank document. Switched off, only RGAusgegeben=TRUE
             // remains, whereas the slip case above has both parts.
             s.kind = BankCollectionA4;
             s.onlyUnprinted = false;
         },
         " WHERE (DS.KNR <>'')  AND ((RG.RGAusgegeben=TRUE))" + kHeaders + " AND (DS.Rechnungsformular = 2) "},
        {"bank collection: unprinted",
         [](auto& s) { s.kind = BankCollection; },
         " WHERE (DS.KNR <>'')  AND (RG.RGAusgegeben = FALSE) " + kHeaders + " AND (DS.Rechnungsformular = 0) "},
        {"cash list has no form mark",
         [](auto& s) { s.kind = CashList; },
         " WHERE (DS.KNR <>'')  AND (RG.RGAusgegeben = FALSE) " + kHeaders},
        {"mail, payment request bank and criteria",
         [](auto& s) {
             // Adds the parts the other cases lack: mail drops customers without an address, the
             // bank must match, the pair of 0 net and 99 discount days is excluded, and each
             // criterion is appended with its own AND.
             s.kind = ItalianPaymentRequest;
             s.mail = true;
             s.bankId = 3;
             s.onlyUnprinted = false;
             s.byFormMark = false;
             s.criteria = {"DS.PLZ = '1010'", "DS.Ort = 'Wien'"};
         },
         " WHERE (DS.KNR <>'')  AND ((RG.RGAusgegeben=TRUE))" + kHeaders +
             " AND NOT (DS.EMail is NULL OR DS.EMail= '')  AND (RG.RGBank = 3) AND NOT (RG.RGTageNetto=0 AND "
             "RG.RGTageSkonto=99)  AND DS.PLZ = '1010'  AND DS.Ort = 'Wien' "},
    };
    for (const Case& c : cases) {
        InvoiceOutputSelection selection;
        c.set(selection);
        EXPECT_EQ(selection.Where().value_or("refused"), c.where) << c.name;
    }
}

TEST(InvoiceOutputSelection, StrictFormMarkLeavesOutBankCollectionCustomers) {
    InvoiceOutputSelection selection;
    selection.kind = PaymentSlip;
    // By default customers with RechnungBeiAbbucher are let in beside those marked for slips.
    // Passing true leaves the form mark as the only condition.
    EXPECT_TRUE(selection.Where()->contains("OR (DS.RechnungBeiAbbucher=True)"));
    EXPECT_TRUE(selection.Where(true)->endsWith(" AND (DS.Rechnungsformular = 1) "));
}

TEST(InvoiceOutputSelection, InvoiceNumbersMustBeWholeNumbers) {
    // An empty text is refused and not read as an open end. "[Letzter]" is valid as the upper end
    // only, so it is refused here in the lower field.
    for (const char* text : {"12a", "1 OR 1=1", "", "1.5", "[Letzter]"}) {
        InvoiceOutputSelection selection;
        selection.byNumber = true;
        selection.numberFrom = QString::fromUtf8(text);
        EXPECT_FALSE(selection.Where().has_value()) << text;
    }
}

TEST(InvoiceOutputKinds, ClickRules) {
    struct Case {
        int kind;
        bool code88;
        // An empty optional means that the rule gives no value for that control, which differs
        // from false: AsCustomer leaves all three empty, while CashList demands that option 4 be
        // disabled and unchecked.
        std::optional<bool> optionsEnabled, option4Enabled, option4Checked;
        bool reset, bank, sweep, mail;
    };
    // code88 matters for the sweep dates: AsCustomer and PaymentSlip enable them with it and not
    // without it, and A4Invoice leaves them off even with it. Only the two bank collections reset
    // the options, only the payment request enables the bank, and only A4Invoice enables mail.
    const QList<Case> cases = {
        {AsCustomer, true, {}, {}, {}, false, false, true, false},
        {AsCustomer, false, {}, {}, {}, false, false, false, false},
        {BankCollection, true, false, false, true, true, false, false, false},
        {BankCollectionA4, true, false, false, true, true, false, false, false},
        {PaymentSlip, true, true, true, {}, false, false, true, false},
        {PaymentSlip, false, true, true, {}, false, false, false, false},
        {A4Invoice, true, true, true, {}, false, false, false, true},
        {SlipForA4, true, true, true, {}, false, false, false, false},
        {RemotePrint, true, true, true, {}, false, false, false, false},
        {FinalInvoice, true, true, false, false, false, false, false, false},
        {CashList, true, true, false, false, false, false, false, false},
        {GroupedCollective, true, true, false, false, false, false, false, false},
        {ItalianPaymentRequest, true, true, true, {}, false, true, false, false},
    };
    for (const Case& c : cases) {
        const ClickRule rule = RuleFor(c.kind, c.code88);
        EXPECT_EQ(rule.optionsEnabled, c.optionsEnabled) << c.kind;
        EXPECT_EQ(rule.option4Enabled, c.option4Enabled) << c.kind;
        EXPECT_EQ(rule.option4Checked, c.option4Checked) << c.kind;
        EXPECT_EQ(rule.resetOptions, c.reset) << c.kind;
        EXPECT_EQ(rule.bankEnabled, c.bank) << c.kind;
        EXPECT_EQ(rule.sweepDatesEnabled, c.sweep) << c.kind;
        EXPECT_EQ(rule.mailEnabled, c.mail) << c.kind;
    }
}

} // namespace
