/*
 * Runs the Italian billing step, which billing::install makes available to the tariff side, from
 * request to finished invoice. The first test bills one customer and then repeats that invoice;
 * the second prints invoices to PDF and reads the billing period back from the text. Both go
 * through a request that names a single customer and check the outcome together with the RG table.
 * The step and the windows are registered globally, so the fixture removes them after each test.
 */
#include "billing/Install.h"
#include "billing/InvoiceOutputKinds.h"
#include "billing/tests/BillingFixture.h"
#include "billing/tests/ShippedInvoiceOutput.h"
#include "core/db/clsDatabase.h"
#include "core/ui/WindowCatalog.h"
#include "tariff/ItalyBillingStep.h"
#include "testsupport/PdfText.h"

namespace {

// Registers the step on construction and takes it and the windows out again on destruction, so
// that a later test does not find them by accident.
class ItalyBillingStep : public BillingFixture {
protected:
    ItalyBillingStep() { billing::install(); }
    ~ItalyBillingStep() override {
        tariff::SetItalyBillingStep({});
        WindowCatalog::unregister("frmFakturierung");
        WindowCatalog::unregister("frmFakturRueckgaengig");
    }
    // From and to are the same customer number, which limits the run to that customer. Tests copy
    // this request and change single fields.
    static tariff::ItalyBillingRequest request(const QString& knr) {
        return {.Jahr = 2025,
                .AbrechnungszeitraumText = "3",
                .Journalnummer = 7,
                .KundeVon = knr,
                .KundeBis = knr,
                .BankNr = 1,
                .Rechnungsdatum = QDate(2026, 3, 2)};
    }
};

TEST_F(ItalyBillingStep, BillsOneCustomerAndRepeatsItsInvoice) {
    ASSERT_TRUE(tariff::HasItalyBillingStep());
    const long anna = customer("1001", {{"FaktJahr", 2025}, {"FaktMonat", 12}});
    // A second customer outside the requested range; the query below, which expects a single row,
    // would show an invoice made for it.
    customer("1002");
    service(anna, "1010", {{2025, 12, 30.00}});

    // Billed whatever its marks say, with bookings.
    tariff::ItalyBillingOutcome outcome = tariff::RunItalyBillingStep(request("1001"));
    EXPECT_TRUE(outcome.RechnungVerbucht);
    EXPECT_TRUE(outcome.WiederholungsrechnungFehler.isEmpty());
    EXPECT_EQ(column("SELECT RGRechNr & '/' & RGKundenNr & '/' & RGAbrechZeitraum FROM RG"),
              QStringLiteral("101/%1/3").arg(anna));

    // The repeat has to match both number and date. Invoice 101 is dated 2 March, so asking for 1
    // March finds nothing and reports it.
    tariff::ItalyBillingRequest repeat = request("1001");
    repeat.WiederholungsRechnung = true;
    repeat.Rechnungsnummer = "101";
    repeat.WiederholungsRechnungsDatum = QDate(2026, 3, 1);
    outcome = tariff::RunItalyBillingStep(repeat);
    EXPECT_FALSE(outcome.RechnungVerbucht);
    EXPECT_EQ(outcome.WiederholungsrechnungFehler, QStringList{"Keine passende Rechnung gefunden!"});

    // Added so that the repeat has something to bill. With the right date it keeps number 101, RG
    // still holds one row, and its gross is now the 12 of the new service.
    service(anna, "2020", {{2025, 12, 12.00}});
    repeat.WiederholungsRechnungsDatum = QDate(2026, 3, 2);
    outcome = tariff::RunItalyBillingStep(repeat);
    EXPECT_TRUE(outcome.RechnungVerbucht);
    EXPECT_EQ(column("SELECT RGRechNr & '/' & RGBruttoEUR FROM RG"), QStringLiteral("101/12"));
    expectLedgerConsistent();
}

// A quick invoice names the month it was asked for; one that bills the
// services of more months names the first and last with their years, as the
// billing run's period does, in the customer's language. Read off the
// printed invoice.
TEST_F(ItalyBillingStep, AnInvoiceOfMoreMonthsNamesItsFirstAndLast) {
    // Fatal, since without a PDF text reader nothing below could be checked.
    ASSERT_TRUE(PdfText::available());
    ShippedInvoiceOutput::CopyForms(env);
    exec("INSERT INTO Banken (BankID, BankKuerzel, BankText, BankBLZ, BankKontonummer) "
         "VALUES (1, 'SP', 'Sparkasse', 20111, '12345678')");
    // The period must occur in the printed text and absent must not. In the first case this shows
    // that a single month stays the number 12 and is not written out as "Dez.".
    const struct {
        const char* knr;
        int sprache; // Kundensprache
        QList<Month> months;
        QString period, absent;
    } cases[] = {
        {"1001", 0, {{2026, 12, 30.00}}, "12", "Dez."},
        {"1002", 1, {{2026, 3, 30.00}, {2026, 12, 20.00}}, "da mar. 2026 fino a dic. 2026", ""},
        {"1003", 0, {{2026, 3, 30.00}, {2026, 12, 20.00}}, "von Mär. 2026 bis Dez. 2026", ""},
        {"1004", 0, {{2025, 11, 30.00}, {2026, 12, 20.00}}, "von Nov. 2025 bis Dez. 2026", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.knr);
        // The billing marks stand at October 2025, before the earliest service month used,
        // November 2025. Form mark 2 fits the A4 output chosen further down.
        const long id = customer(c.knr, {{"FaktJahr", 2025},
                                         {"FaktMonat", 10},
                                         {"TarifberJahr", 2026},
                                         {"TarifberMonat", 12},
                                         {"Kundensprache", c.sprache},
                                         {"Rechnungsformular", 2}});
        service(id, "1010", c.months);
        tariff::ItalyBillingRequest asked = request(c.knr);
        asked.Jahr = 2026;
        asked.AbrechnungszeitraumText = "12";
        ASSERT_TRUE(tariff::RunItalyBillingStep(asked).RechnungVerbucht);
        const qint64 number =
            scalar(QStringLiteral("SELECT RGRechNr FROM RG WHERE RGKundenNr = %1").arg(id)).toLongLong();
        const QString pdf = env.file(QStringLiteral("rechnung_%1.pdf").arg(c.knr));
        // Staged before the run, which asks where to print.
        answerPrintToPdf(pdf);
        InvoiceOutputRun::Settings settings =
            ShippedInvoiceOutput::Settings(InvoiceOutputKinds::A4Invoice, true);
        // Limits the output to the one new invoice; those of the earlier cases are in the same
        // table.
        settings.selection.byNumber = true;
        settings.selection.numberFrom = settings.selection.numberTo = QString::number(number);
        ASSERT_EQ(ShippedInvoiceOutput::Run(db->GetConnection(), settings).printed, 1)
            << qPrintable(interaction().messageTexts().join('\n'));
        // Collapses line breaks and repeated blanks, so a period that wraps in the PDF is still
        // found as one phrase.
        const QString text = PdfText::text(pdf).simplified();
        EXPECT_EQ(
            PdfText::Mismatches(text, {c.period}, c.absent.isEmpty() ? QStringList() : QStringList{c.absent})
                .join('\n')
                .toStdString(),
            "")
            << qPrintable(text);
    }
}

} // namespace
