/*
 * Tests the dialogs for the Italian quick invoice and the South Tyrol offer. The quick invoice
 * prices the customer, then moves the tariff month, then calls a billing step that is set from
 * outside; the fixture swaps in a recorder for that step and checks how far a start got. The offer
 * is checked through the print jobs it issues, and both dialogs through their message when base
 * data is missing.
 */
#include "core/db/Connection.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "services/tests/support/RawSql.h"
#include "services/tests/support/RecordedPrints.h"
#include "tariff/ItalyBillingStep.h"
#include "tariff/frmSchnellfakturItalien.h"
#include "tariff/frmSuedtirolAngebot.h"
#include "tariff/tests/support/TariffFixture.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>

namespace {

class QuickInvoice : public TariffFixture {
protected:
    QuickInvoice() {
        addEntry("0510", {{"Preis1", 25}});
        id = addCustomer("100", {{"TarifberJahr", 2026}, {"TarifberMonat", 2}});
        // The customer stands at February, so the March given to the window is the next month to
        // price.
        line = addLine(id, "0510", {{3, "K"}});
        window.setProperty("KundenID", id);
        window.setProperty("KundenNr", "100");
        window.setProperty("Jahr", 2026);
        window.setProperty("Monat", 3);
        window.setProperty("Journalnummer", 77);
        window.setProperty("Bundesland", 1); // the fixture firm's state
    }
    // The step is set outside the fixture and its lambda captures this, so it has to be cleared
    // before the fixture is gone.
    ~QuickInvoice() override { tariff::SetItalyBillingStep({}); }
    QString tariffMonth() {
        return scalar(QStringLiteral("SELECT TarifberJahr & '/' & TarifberMonat FROM DS WHERE ID = %1").arg(id))
            .toString();
    }
    // Puts a recorder in place of the billing: it keeps the request for the assertions and hands
    // the given outcome back to the window.
    void recordBilling(tariff::ItalyBillingOutcome outcome) {
        tariff::SetItalyBillingStep([this, outcome](const tariff::ItalyBillingRequest& request) {
            requests.append(request);
            return outcome;
        });
    }
    qint64 id = 0;
    qint64 line = 0;
    frmSchnellfakturItalien window;
    QList<tariff::ItalyBillingRequest> requests;
};

TEST_F(QuickInvoice, PricesMovesTheTariffMonthAndBillsTheCustomer) {
    // The outcome combines a booked invoice with an error from a repeat invoice. The error reaches
    // the user as a message but does not make the start return false.
    recordBilling({.RechnungVerbucht = true, .WiederholungsrechnungFehler = {"Rechnung 5 nicht gefunden"}});
    EXPECT_TRUE(window.StarteSchnellFakturierung());
    EXPECT_EQ(rows(id), "0510/1/3:K 1x25.00=25.00 dt");
    EXPECT_EQ(tariffMonth(), "2026/3");
    ASSERT_EQ(requests.size(), 1);
    const tariff::ItalyBillingRequest& r = requests.first();
    EXPECT_FALSE(r.WiederholungsRechnung);
    EXPECT_EQ(r.KundeVon, "100");
    EXPECT_EQ(r.KundeBis, "100");
    EXPECT_EQ(r.AbrechnungszeitraumText, "3");
    EXPECT_EQ(r.Jahr, 2026);
    EXPECT_EQ(r.Journalnummer, 77);
    EXPECT_EQ(r.Zahlungsbedingung, -1); // the customer's own terms
    EXPECT_TRUE(interaction().messageTexts().contains("Rechnung 5 nicht gefunden"));
    // The journal number counts as used because the outcome reported a booked invoice; a later
    // test without RechnungVerbucht expects false.
    EXPECT_TRUE(window.property("JournalnummerVerwendet").toBool());
    EXPECT_TRUE(window.property("HasChanged").toBool());
    EXPECT_EQ(window.Status(), "Fertig!");
}

TEST_F(QuickInvoice, AFailedPricingStopsBeforeTheCustomerAndTheBilling) {
    recordBilling({});
    // Aborts the update that would price the line. The tariff month and the billing come after
    // pricing, so neither may have happened.
    RunRawSql(QStringLiteral("CREATE TRIGGER FailPricing BEFORE UPDATE ON DLIstDetail WHEN OLD.ID_DLIst = %1 "
                             "BEGIN SELECT RAISE(ABORT, 'Schreibfehler'); END;")
                  .arg(line));
    EXPECT_FALSE(window.StarteSchnellFakturierung());
    EXPECT_EQ(tariffMonth(), "2026/2");
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_FALSE(window.HasChanged());
    EXPECT_FALSE(window.JournalnummerVerwendet());
}

TEST_F(QuickInvoice, ARepeatInvoiceIsAskedForAndWithoutBillingTheUserIsTold) {
    recordBilling({});
    window.txtRechNummer->setText("1234");
    EXPECT_TRUE(window.dtpWiederholungsrechnungDatum->isEnabled());
    // The answer is given before the start that asks for it. After No the tariff month is still
    // February, so the question comes ahead of any pricing.
    interaction().answerMessage(MsgResult::No);
    EXPECT_FALSE(window.StarteSchnellFakturierung());
    EXPECT_EQ(tariffMonth(), "2026/2");
    interaction().answerMessage(MsgResult::Yes);
    window.Option2->setChecked(true);
    EXPECT_TRUE(window.StarteSchnellFakturierung());
    // One request in total: the start answered with No sent none.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests.first().WiederholungsRechnung);
    EXPECT_EQ(requests.first().Rechnungsnummer, "1234");
    EXPECT_FALSE(window.JournalnummerVerwendet());
    // Without a number the next start is no longer a repeat invoice.
    window.txtRechNummer->clear();
    EXPECT_FALSE(window.dtpWiederholungsrechnungDatum->isEnabled());

    // With no billing step set, the start still returns true and HasChanged holds, as the pricing
    // part is done; the message tells that billing is not available.
    tariff::SetItalyBillingStep({});
    EXPECT_TRUE(window.StarteSchnellFakturierung());
    EXPECT_TRUE(interaction().messageTexts().last().contains("noch nicht verfügbar"));
    EXPECT_TRUE(window.HasChanged());
}

TEST_F(QuickInvoice, TheOfferPrintsTheCustomerWithBankAndTermsOrOpensTheDesigner) {
    // Has to exist before the first print, since the assertions read the jobs it collects.
    RecordedPrints recorded;
    frmSuedtirolAngebot offer;
    offer.setProperty("KundenID", id);
    offer.setProperty("MonatVon", 2);
    offer.setProperty("MonatBis", 11);
    offer.setProperty("Jahr", 2026);
    EXPECT_TRUE(offer.DruckeAngebot());
    // Arming sends the next print to the designer and is used up by it: the second job has design
    // set, and Armed is false afterwards.
    offer.designer().Arm();
    offer.press("enter");
    ASSERT_EQ(recorded.prints.size(), 2);
    const RecordedPrints::Print& print = recorded.prints.first();
    EXPECT_EQ(print.formKey, "Angebot SOLL");
    EXPECT_EQ(print.dataset, "AngebotSoll");
    EXPECT_EQ(print.sql, QStringLiteral("Select * From DS Where DS.ID=%1").arg(id));
    EXPECT_EQ(print.variables.value("Kennung.MonatVon").toInt(), 2);
    EXPECT_EQ(print.variables.value("Kennung.MonatBis").toInt(), 11);
    // BankID is handed over as a variable and must not turn up among the dataset's fields.
    EXPECT_TRUE(print.variables.contains("BankID"));
    EXPECT_FALSE(print.fieldNames.contains("BankID"));
    EXPECT_TRUE(recorded.prints.last().design);
    EXPECT_FALSE(offer.designer().Armed());
}

} // namespace

namespace {

// These tests build their dialogs after emptying the tables, which QuickInvoice with its window as
// a member would not allow.
class ItalyDialogs : public TariffFixture {};

TEST_F(ItalyDialogs, WithoutBanksOrPaymentTermsTheyTellWhatIsMissingAndClose) {
    exec("DELETE FROM Banken;");
    exec("DELETE FROM ZB;");
    // One ZB row is put in so that the empty Banken table is the one thing to report; the second
    // half turns this round.
    exec("INSERT INTO ZB (FaelligNetto) VALUES (14);");
    frmSuedtirolAngebot offer;
    offer.show();
    // Lets events queued by show run before the message and the closed window are checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(interaction().messageTexts().last().contains("keine Banken")) << qPrintable(interaction().messageTexts().join('|'));
    EXPECT_FALSE(offer.isVisible());

    exec("INSERT INTO Banken (BankText) VALUES ('Raiffeisen');");
    exec("DELETE FROM ZB;");
    frmSchnellfakturItalien invoice;
    invoice.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(interaction().messageTexts().last().contains("keine Zahlungsbedingung"));
    EXPECT_FALSE(invoice.isVisible());
}

} // namespace
