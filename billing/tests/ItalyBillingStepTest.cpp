#include "billing/Install.h"
#include "billing/tests/BillingFixture.h"
#include "core/ui/WindowCatalog.h"
#include "tariff/ItalyBillingStep.h"

namespace {

class ItalyBillingStep : public BillingFixture {
protected:
    ItalyBillingStep() { billing::install(); }
    ~ItalyBillingStep() override {
        tariff::SetItalyBillingStep({});
        WindowCatalog::unregister("frmFakturierung");
        WindowCatalog::unregister("frmFakturRueckgaengig");
    }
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
    customer("1002");
    service(anna, "1010", {{2025, 12, 30.00}});

    // Billed whatever its marks say, with bookings.
    tariff::ItalyBillingOutcome outcome = tariff::RunItalyBillingStep(request("1001"));
    EXPECT_TRUE(outcome.RechnungVerbucht);
    EXPECT_TRUE(outcome.WiederholungsrechnungFehler.isEmpty());
    EXPECT_EQ(column("SELECT RGRechNr & '/' & RGKundenNr & '/' & RGAbrechZeitraum FROM RG"),
              QStringLiteral("101/%1/3").arg(anna));

    tariff::ItalyBillingRequest repeat = request("1001");
    repeat.WiederholungsRechnung = true;
    repeat.Rechnungsnummer = "101";
    repeat.WiederholungsRechnungsDatum = QDate(2026, 3, 1);
    outcome = tariff::RunItalyBillingStep(repeat);
    EXPECT_FALSE(outcome.RechnungVerbucht);
    EXPECT_EQ(outcome.WiederholungsrechnungFehler, QStringList{"Keine passende Rechnung gefunden!"});

    service(anna, "2020", {{2025, 12, 12.00}});
    repeat.WiederholungsRechnungsDatum = QDate(2026, 3, 2);
    outcome = tariff::RunItalyBillingStep(repeat);
    EXPECT_TRUE(outcome.RechnungVerbucht);
    EXPECT_EQ(column("SELECT RGRechNr & '/' & RGBruttoEUR FROM RG"), QStringLiteral("101/12"));
    expectLedgerConsistent();
}

} // namespace
