/*
 * Tests the flat-rate contract of a single customer, from the arithmetic to the window and the
 * Salzburg workbook. FlatRateTotals is checked alone first, with tables of amounts for net, VAT,
 * gross and instalment and for the rounding of a booking. The window is given its customer before
 * Laden prices the plan; its totals are compared with the same calculations, and booking or
 * printing follows from there. The workbook test stores priced lines itself and reads the finished
 * cells back.
 */
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/Interaction.h"
#include "services/tests/support/RecordedPrints.h"
#include "tariff/FlatRateTotals.h"
#include "tariff/SalzburgFeeWorkbook.h"
#include "tariff/frmPauschalvertrag.h"
#include "tariff/tests/support/TariffFixture.h"
#include "tariff/tests/support/XlsxCells.h"

#include <QLabel>

namespace {

Cents eur(double amount) {
    return Cents::fromAmount(amount);
}

TEST(FlatRateTotals, NetVatGrossFollowTheWayTheFirmQuotesTariffs) {
    struct Case {
        double summe, haupt, rate;
        bool brutto;
        double gebucht;
        int akonto;
        double netto, mwst, gross, differenz, rate1;
    };
    // In the first row 100 + 20 = 120 is gross, so 120 / 1.2 gives 100 net, and 120 / 4 the
    // instalment of 30. In the second the 100 is net: the 150 booked is set against it, giving
    // -50, while the instalment is still half of the gross 120. In the last, 99.99 / 1.1 = 90.90
    // and the VAT is the remaining 9.09.
    const Case cases[] = {
        {100, 20, 20, true, 0, 4, 100, 20, 120, 120, 30},     // gross tariff: VAT taken out
        {100, 0, 20, false, 150, 2, 100, 20, 120, -50, 60},   // net tariff: VAT added, difference net
        {0, 0, 20, true, 80, 1, 0, 0, 0, -80, 0},             // nothing priced
        {99.99, 0, 10, true, 0, 0, 90.90, 9.09, 99.99, 99.99, 99.99}, // 0 instalments count as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summe);
        const FlatRateTotals t =
            FlatRateTotals::Compute(eur(c.summe), eur(c.haupt), c.rate, c.brutto, eur(c.gebucht), c.akonto);
        EXPECT_EQ(t.Netto, eur(c.netto));
        EXPECT_EQ(t.Mwst, eur(c.mwst));
        EXPECT_EQ(t.Brutto, eur(c.gross));
        EXPECT_EQ(t.Differenz, eur(c.differenz));
        EXPECT_EQ(t.Akonto, eur(c.rate1));
    }
}

TEST(FlatRateTotals, TheBookingRoundsToTheStepOfTheKeyByTheFirmsRule) {
    struct Case {
        double total, factor;
        int codeRunden;
        double expected;
    };
    // The factor is a step in euros, unlike the 100 of the batch, which is in cents; 0 keeps the
    // amount. Rule 0 goes up to the next step, 1 down and 2 to the nearest: with a step of 0.5,
    // 142.57 lies 0.07 above 142.50 and 0.43 below 143.00.
    const Case cases[] = {
        {142.57, 0, 0, 142.57},   // F7
        {142.57, 1, 0, 143.00},   // F8 up
        {143.00, 1, 0, 143.00},   // on a step it stays
        {145.00, 5, 0, 145.00},   // F9
        {142.57, 10, 0, 150.00},  // F10
        {142.57, 0.1, 0, 142.60}, // F11
        {142.57, 0.5, 2, 142.50}, // F12 commercially
        {142.57, 1, 1, 142.00},   // down
        {142.57, 1, 7, 142.57},   // unknown rule: kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.total).arg(c.factor).arg(c.codeRunden).toStdString());
        EXPECT_EQ(FlatRateTotals::BookingAmount(eur(c.total), c.factor, c.codeRunden), eur(c.expected));
    }
}

class Contract : public TariffFixture {
protected:
    Contract() {
        addEntry("0510", {{"Preis1", 25}});
        // With these settings the tariff counts as gross, so the tests can expect Summen().Brutto
        // to equal Summe() plus Hauptgebuehr(). Code_Runden 0 is the rule repeated in the expected
        // booking amount.
        exec("UPDATE FS SET Code_BruttoNetto = 0, Mehrwertsteuer = 20, Code_Runden = 0;");
    }
    qint64 customerWithPlan(const QVariantMap& columns = {}) {
        const qint64 id = addCustomer("100", columns);
        addPlan(id, "0510", {{3, "K"}, {9, "K"}, {11, "k"}});
        return id;
    }
    QVariant booked(qint64 id) { return scalar(QStringLiteral("SELECT JahresPauschale FROM DS WHERE ID = %1").arg(id)); }
};

TEST_F(Contract, TheWindowPricesThePlanShowsTheTotalsAndBooksRounded) {
    const qint64 id = customerWithPlan({{"AbrechArt", 1}, {"AnzAkonto", 4}, {"JahresPauschale", 60}});
    frmPauschalvertrag window;
    window.KundeID(id);
    window.Laden();
    EXPECT_EQ(window.windowTitle(), "Pauschalvertrag für 100 - Kunde 100");
    const Cents total = window.Summe() + window.Hauptgebuehr();
    ASSERT_GT(total, Cents());
    EXPECT_EQ(window.Summen().Brutto, total);
    EXPECT_EQ(window.Summen().Differenz, total - eur(60));
    EXPECT_EQ(window.Summen().Akonto, total.dividedBy(4));
    EXPECT_EQ(window.txtBrutto->text(), QString(total.toPlainText()).replace('.', ',') + " EUR");
    EXPECT_FALSE(window.txtAkonto->isHidden());

    // The answer is set before the call because FunktionVerbuchen asks for confirmation. No must
    // leave the rate at 60 and HasChanged false.
    interaction().answerMessage(MsgResult::No);
    EXPECT_FALSE(window.FunktionVerbuchen(10));
    EXPECT_DOUBLE_EQ(booked(id).toDouble(), 60);
    EXPECT_FALSE(window.HasChanged());

    interaction().answerMessage(MsgResult::Yes);
    EXPECT_TRUE(window.FunktionVerbuchen(10));
    const Cents expected = FlatRateTotals::BookingAmount(total, 10, 0);
    EXPECT_EQ(Cents::fromValueOrZero(booked(id)), expected);
    EXPECT_TRUE(window.HasChanged());
    EXPECT_TRUE(interaction().messageTexts().contains("Verbuchen erfolgreich!"));
    EXPECT_TRUE(window.property("HasChanged").toBool());
}

TEST_F(Contract, ACustomerWithoutPlanShowsZeroAndTheNegativeBookedRate) {
    const qint64 id = addCustomer("200", {{"AbrechArt", 0}, {"JahresPauschale", 80}});
    frmPauschalvertrag window;
    window.setProperty("KundenID", id); // as the plan editor opens it
    window.Laden();
    EXPECT_EQ(window.Summen().Brutto, Cents());
    // Nothing is priced, so 0 - 80 = -80 remains, which the window shows in red. AbrechArt 0 hides
    // the instalment, which stays visible in the test above with AbrechArt 1.
    EXPECT_EQ(window.Summen().Differenz, eur(-80));
    EXPECT_TRUE(window.txtAkonto->isHidden());
    EXPECT_TRUE(window.txtHauptGebuehr->isHidden());
    EXPECT_TRUE(window.txtDifferenz->styleSheet().contains("red"));
}

TEST_F(Contract, ThePrintHandsTheCustomerAndTheSwitchesOrOpensTheDesigner) {
    const qint64 id = customerWithPlan();
    RecordedPrints recorded;
    frmPauschalvertrag window;
    window.KundeID(id);
    window.Laden();
    window.press("F4");
    // Arming the designer turns the next F4 into a design request. It holds for one press only, as
    // Armed is false again at the end.
    window.designer().Arm();
    window.press("F4");
    ASSERT_EQ(recorded.prints.size(), 2);
    const RecordedPrints::Print& print = recorded.prints.at(0);
    EXPECT_EQ(print.formKey, "Pauschalvertrag");
    EXPECT_EQ(print.dataset, "Pauschal");
    EXPECT_EQ(print.sql, QStringLiteral("Select * From DS Where DS.ID=%1").arg(id));
    EXPECT_EQ(print.variables.value("Kennung.Pauschalvertrag").toString(), "T");
    EXPECT_EQ(print.variables.value("Kennung.Preislistentext").toString(), "T");
    EXPECT_EQ(print.variables.value("Kennung.MonatVon").toInt(), 1);
    EXPECT_EQ(print.variables.value("Kennung.MonatBis").toInt(), 12);
    EXPECT_EQ(print.variables.value("Kennung.Jahr").toInt(), 2026);
    EXPECT_TRUE(print.fieldNames.contains("Kennung.Jahr"));
    EXPECT_FALSE(print.design);
    EXPECT_TRUE(recorded.prints.at(1).design);
    EXPECT_FALSE(window.designer().Armed());
}

TEST_F(Contract, TheSalzburgWorkbookFillsTheNamedCells) {
    setRegion(0, 5);
    exec("INSERT INTO BA (ID, BAText, BAKurztext) VALUES (4, 'Fang', 'FG');");
    addEntry("9998", {{"Preis1", 12}});
    addEntry("1030", {{"Preis1", 9}});
    addEntry("5100", {{"Code", "A"}, {"Preis1", 4}});
    const qint64 id = addCustomer("S-7", {{"Name1", "Huber"}, {"Vorname", "Eva"}, {"Str", "Gasse 1"}, {"PLZ", "5020"},
                                          {"Ort", "Salzburg"}, {"Ortsklasse", 2}, {"Objekttyp", 3}});
    // The arg calls follow the placeholders, not the parameters: lfdNr is %4, preis %5 and monat
    // %6. preis is used twice, as price and amount, and type 4 is the Fang inserted above, whose
    // short text FG ends cell B14.
    auto line = [&](qint64 soll, const QString& lnr, int monat, double preis, int lfdNr) {
        exec(QStringLiteral("INSERT INTO DLSollPauschal (DLSoll_ID, KundenNr, Gruppe, LNR, lfdNr, Menge, Anzahl, "
                            "Preis, Betrag, Hauptgebuehr, Zuschlag, Rabatt, Monat, Jahr, Geselle, Bauart) VALUES "
                            "(%1, %2, 1, '%3', %4, 2, 1, %5, %5, 0, 0, 0, %6, 2026, 0, 4);")
                 .arg(soll)
                 .arg(id)
                 .arg(lnr)
                 .arg(lfdNr)
                 .arg(preis)
                 .arg(monat));
    };
    // Both months of 1030 share row 14, so B15 stays empty. E14 times H14 gives the stored price
    // back: 30 x 0.6 = 18. The 5100 line has the same DLSoll_ID 1 and appears as 7.5 in J14
    // instead of taking a row of its own.
    line(1, "1030", 3, 18, 1);
    line(1, "1030", 9, 18, 1);
    line(1, "5100", 3, 7.5, 0);
    line(2, "9998", 1, 12.34, 0);
    clsDatabase db;
    const QString path = SalzburgFeeWorkbook(db).Erstellen(id);
    ASSERT_TRUE(path.endsWith("Dokumente/GebBerechnung_Sbg_S-7.xlsx")) << qPrintable(path);
    // No entry 9995 was added to the price list; the message names it, and the workbook is written
    // all the same.
    EXPECT_TRUE(interaction().messageTexts().join(" ").contains("\"9995\""));
    const QMap<QString, QString> cells = XlsxCells(path);
    const QMap<QString, QString> expected{
        {"K1", "13.12.2026"}, {"I5", "Huber"}, {"I6", "Eva"}, {"I7", "Gasse 1"}, {"I8", "5020"}, {"I9", "Salzburg"},
        {"D7", "JA"},         {"B14", "1/1030/1 FG"},       {"E14", "30"},       {"G14", "2"},
        {"H14", "0.6"},       {"J14", "7.5"},               {"G13", "2"},        {"H13", "12.34"}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(cells.value(it.key()), it.value()) << qPrintable(it.key());
    for (const char* empty : {"D5", "G12", "H12", "E24", "B15"})
        EXPECT_FALSE(cells.contains(empty)) << empty;
    EXPECT_EQ(interaction().requests().last().kind, "open document");
}

} // namespace
