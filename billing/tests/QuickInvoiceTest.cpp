/*
 * Puts the quick invoice through complete runs against the fixture's database and compares what it
 * leaves there. A test creates a customer and hands a request to run(), which queues a scripted
 * answer for the calculation display before it calls Starte. Starte first writes instalments or
 * prices open lines and moves the customer's marks, then offers the uninvoiced amount, and books
 * it when the display is confirmed. Failures are provoked by SQL triggers that abort a chosen
 * write. The outcome is read from run(), the members it fills, and the tables.
 */
#include "billing/Install.h"
#include "billing/QuickInvoice.h"
#include "billing/frmSchnellFakturDisplay.h"
#include "billing/tests/BillingFixture.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "services/tests/support/RawSql.h"
#include "core/ui/WindowCatalog.h"
#include "tariff/ItalyBillingStep.h"

#include <QLabel>

namespace {

class QuickInvoiceRun : public BillingFixture {
protected:
    QuickInvoiceRun() {
        billing::install();
        setFirm({{"Code_Land", 0}, {"Code_Bundesland", 1}, {"KehrKennung", "K"}});
    }
    ~QuickInvoiceRun() override {
        // The step and the window catalog live outside the fixture object, so what a test leaves
        // there would still be present for the next test of the process.
        tariff::SetItalyBillingStep({});
        for (const char* name : {"frmFakturierung", "frmFakturRueckgaengig", "frmSchnellFaktur",
                                 "frmSchnellFakturDisplay"})
            WindowCatalog::unregister(name);
    }

    // A flat-rate customer, its marks at 12/2025.
    long flatRate(const QString& knr, const QVariantMap& columns) {
        QVariantMap values{{"AbrechArt", 1}, {"AnzAkonto", 4}, {"JahresPauschale", 400}, {"Akontosummebisher", 0},
                           {"TarifberJahr", 2025}, {"TarifberMonat", 12}, {"FaktJahr", 2025}, {"FaktMonat", 12}};
        // insert() replaces an existing key, so a case names just the columns it changes. A null
        // QVariant replaces the default as well: AnzAkonto becomes null, not 4.
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            values.insert(it.key(), it.value());
        return customer(knr, values);
    }
    QuickInvoice::Request request(long kunde, const QString& knr, int abrechArt, int monat = 12) {
        // The year is fixed at 2026. With the default marks at 12/2025 a request for month 12
        // therefore covers twelve months, one for month 6 covers six.
        return {.KundenID = kunde,
                .KundenNr = knr,
                .AbrechArt = abrechArt,
                .Jahr = 2026,
                .Monat = monat,
                .Geselle = 3,
                .Bundesland = 1,
                .Fakturierung = {.BankNr = 1, .Rechnungsdatum = kRechnungsdatum, .Journalnummer = 7}};
    }
    // Runs the quick invoice; the calculation display, when it is shown,
    // records its total and is confirmed or cancelled. The messages shown
    // are kept in messages_.
    bool run(const QuickInvoice::Request& request, bool confirm = true) {
        // Empty means that the display did not appear in this run; a test that runs twice would
        // otherwise see the first run's total.
        shownTotal_.reset();
        interaction().answerDialog([this, confirm](QDialog& dialog) {
            auto& display = dynamic_cast<frmSchnellFakturDisplay&>(dialog);
            display.Laden();
            shownTotal_ = display.lblGesamtbetrag->text();
            display.press(confirm ? "ENTER" : "ESC");
            return display.result() ? 1 : 0;
        });
        QuickInvoice invoice;
        const bool done = invoice.Starte(request);
        // Starte's result and this one differ: a cancelled display still gives true from Starte,
        // while RechnungVerbucht stays false.
        verbucht_ = invoice.RechnungVerbucht();
        messages_ = interaction().messageTexts();
        interaction().clear(); // the display's answer when it was not shown
        return done;
    }
    // The flat-rate lines as "LNR year/month amount", then the sum of
    // instalments and the processing marks.
    QString picture(long kunde) {
        QStringList items;
        // Ordering by date mixes both line numbers, so a settlement in December follows the
        // instalment of September. A customer without such lines contributes just the closing
        // part, for example "S 0.00 T 2025/12".
        RecordsetPtr r = db->GetConnection().Execute(
            QStringLiteral("SELECT DLIst.LNRNr, DLIstDetail.Jahr, DLIstDetail.Monat, DLIstDetail.Betrag FROM DLIst "
                           "INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst WHERE DLIst.KundenNr = %1 AND "
                           "DLIst.LNRNr IN ('9986', '9987') ORDER BY DLIstDetail.Jahr, DLIstDetail.Monat;")
                .arg(kunde));
        for (; !r->Eof(); r->MoveNext())
            items << QStringLiteral("%1 %2/%3 %4")
                         .arg(r->Value(0).toString(), r->Value(1).toString(), r->Value(2).toString(),
                              Cents::fromValueOrZero(r->Value(3)).toPlainText());
        RecordsetPtr ds = db->GetConnection().Execute(
            QStringLiteral("SELECT Akontosummebisher, TarifberJahr, TarifberMonat FROM DS WHERE ID = %1").arg(kunde));
        items << QStringLiteral("S %1 T %2/%3")
                     .arg(Cents::fromValueOrZero(ds->Value(0)).toPlainText(), ds->Value(1).toString(),
                          ds->Value(2).toString());
        return items.join(QStringLiteral(", "));
    }

    std::optional<QString> shownTotal_;
    bool verbucht_ = false;
    QStringList messages_;
};

TEST_F(QuickInvoiceRun, FlatRateInstalmentsSettlementsAndMarks) {
    struct Case {
        const char* name;
        int abrechArt;
        QVariantMap columns;
        int monat;
        const char* expected;
    };
    // An instalment falls due every 12 / AnzAkonto months of the year: 4 gives months 3, 6, 9 and
    // 12, while 3 gives 4, 8 and 12. AbrechArt 2 replaces December's instalment with a settlement
    // of minus the year's sum, 3 x 100.00 = 300.00. The sum restarts after December: from 6/2025
    // to 3/2026 three instalments are written, yet S is 100.00. A third of 100 is 33.33, and two
    // of them make 66.66.
    const Case cases[] = {
        {"quarterly instalments", 1, {}, 12,
         "9987 2026/3 100.00, 9987 2026/6 100.00, 9987 2026/9 100.00, 9987 2026/12 100.00, S 0.00 T 2026/12"},
        {"settled in December", 2, {}, 12,
         "9987 2026/3 100.00, 9987 2026/6 100.00, 9987 2026/9 100.00, 9986 2026/12 -300.00, S 0.00 T 2026/12"},
        {"no instalment count, settled", 2, {{"AnzAkonto", QVariant()}}, 12, "9986 2026/12 0.00, S 0.00 T 2026/12"},
        {"no instalment count", 1, {{"AnzAkonto", QVariant()}}, 12, "S 0.00 T 2026/12"},
        {"no annual rate, settled", 2, {{"JahresPauschale", QVariant()}}, 12,
         "9987 2026/3 0.00, 9987 2026/6 0.00, 9987 2026/9 0.00, 9986 2026/12 0.00, S 0.00 T 2026/12"},
        {"marks a year behind", 1, {{"TarifberJahr", 2025}, {"TarifberMonat", 6}}, 3,
         "9987 2025/9 100.00, 9987 2025/12 100.00, 9987 2026/3 100.00, S 100.00 T 2026/3"},
        {"instalments in cents", 1, {{"AnzAkonto", 3}, {"JahresPauschale", 100}}, 8,
         "9987 2026/4 33.33, 9987 2026/8 33.33, S 66.66 T 2026/8"},
        {"excluded from billing", 1, {{"NichtAbrechnen", true}}, 12, "S 0.00 T 2025/12"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so each takes its own customer number, 2001 to 2008, and
        // picture() filters by the customer's ID.
        const QString knr = QString::number(2000 + ++n);
        QVariantMap columns = c.columns;
        columns.insert("AbrechArt", c.abrechArt);
        const long kunde = flatRate(knr, columns);
        // Where the display appears it is cancelled, and the lines and marks are expected all the
        // same: they are written before it, and cancelling does not take them back.
        EXPECT_TRUE(run(request(kunde, knr, c.abrechArt, c.monat), false));
        EXPECT_EQ(picture(kunde), c.expected);
    }
}

TEST_F(QuickInvoiceRun, FlatRateLinesTakeTheirPriceListEntryOrItsDefaults) {
    const long without = flatRate("1", {{"AnzAkonto", 1}});
    run(request(without, "1", 1), false);
    // Added between the two runs, so the first finds no entry and gets group 1, Bauart 0 and PL_ID
    // 0, while the second takes 7 and 3 from the entry. The query turns the generated PL_ID into
    // 'PL' because its number is not known beforehand.
    addRow("PL", "ID", {{"LNR", "9987"}, {"Gruppe", 7}, {"SonderBauart", 3}});
    const long with = flatRate("2", {{"AnzAkonto", 1}});
    run(request(with, "2", 1), false);
    EXPECT_EQ(column(QStringLiteral("SELECT Gruppe & '/' & Bauart & '/' & IIf(PL_ID > 0, 'PL', 0) FROM DLIst WHERE KundenNr "
                                    "IN (%1, %2) ORDER BY KundenNr")
                         .arg(without)
                         .arg(with)),
              "1/0/0 7/3/PL");
}

TEST_F(QuickInvoiceRun, AFailingMonthWriteLeavesNothingOfTheFlatRateRunAndBillsNothing) {
    // A starting sum other than zero shows that it is kept and not merely reset: 12.50 must
    // remain.
    const long kunde = flatRate("1", {{"Akontosummebisher", 12.5}, {"TarifberJahr", 2025}, {"TarifberMonat", 12}});
    service(kunde, "1010", {{2025, 12, 30.00}}); // uninvoiced, would be billed
    // The instalments for months 3 and 6 go in before the one for month 9 aborts. Their absence
    // from the picture shows that the months are written as a unit.
    RunRawSql("CREATE TRIGGER FailThird BEFORE INSERT ON DLIstDetail WHEN NEW.Monat = 9 BEGIN "
              "SELECT RAISE(ABORT, 'Schreibfehler'); END;");
    EXPECT_FALSE(run(request(kunde, "1", 1)));
    EXPECT_EQ(picture(kunde), "S 12.50 T 2025/12");
    EXPECT_FALSE(shownTotal_.has_value());
    EXPECT_EQ(count("RG"), 0);
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_.at(0).contains("Schreibfehler"));
}

TEST_F(QuickInvoiceRun, AConfirmedFlatRateRunBillsTheInstalmentsWithBookings) {
    const long kunde = flatRate("1", {});
    EXPECT_TRUE(run(request(kunde, "1", 1, 6)));
    EXPECT_EQ(shownTotal_, "200,00");
    EXPECT_TRUE(verbucht_);
    EXPECT_EQ(column("SELECT RGBruttoEUR FROM RG"), "200");
    EXPECT_EQ(column("SELECT DISTINCT JournalNummer FROM Journal"), "7");
    EXPECT_EQ(count("DLIstDetail", "Fakturiert = False"), 0);
    expectLedgerConsistent();

    // Nothing new to charge: the display offers nothing and nothing is booked.
    EXPECT_TRUE(run(request(kunde, "1", 1, 6)));
    EXPECT_FALSE(shownTotal_.has_value());
    EXPECT_FALSE(verbucht_);
    EXPECT_EQ(count("RG"), 1);
}

TEST_F(QuickInvoiceRun, AnExcludedCustomerStillSeesItsUninvoicedLines) {
    const long kunde = flatRate("1", {{"NichtAbrechnen", true}});
    service(kunde, "1010", {{2025, 12, 30.00}});
    run(request(kunde, "1", 1), false);
    EXPECT_EQ(shownTotal_, "30,00");
    EXPECT_EQ(count("RG"), 0);
    EXPECT_EQ(picture(kunde), "S 0.00 T 2025/12");
}

TEST_F(QuickInvoiceRun, TheDetailedRunPricesSetsTheMarksAndBillsOnlyWhenConfirmed) {
    addRow("PL", "ID", {{"LNR", "0510"}, {"Gruppe", 1}, {"Preis1", 25}});
    // The line of a performed sweep ("K") in February, not yet priced.
    const Month february{2026, 2, 0.0, {{"Tarifberechnet", false}, {"IstVorgabe", "K"}}};
    struct Case {
        bool confirm;
        int invoices;
    };
    int n = 0;
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.confirm);
        // The counts below take in whole tables, so the rows of the first case have to go before
        // the second starts.
        clearCompany();
        const QString knr = QString::number(++n);
        // Billed up to December, calculated up to February: behind nothing
        // once priced, billed all the same.
        const long kunde = customer(knr, {{"TarifberJahr", 2026}, {"TarifberMonat", 1}, {"FaktJahr", 2026},
                                          {"FaktMonat", 12}});
        service(kunde, "0510", {february}, {{"ZuschlagProzent", 0}});
        EXPECT_TRUE(run(request(kunde, knr, 0, 2), c.confirm));
        // Pricing and marks hold for the cancelled case too; just the invoice depends on the
        // answer.
        EXPECT_EQ(count("DLIstDetail", "Tarifberechnet = False"), 0);
        EXPECT_EQ(shownTotal_, "25,00");
        EXPECT_EQ(scalar(QStringLiteral("SELECT TarifBerJahr & '/' & TarifBerMonat FROM DS WHERE ID = %1").arg(kunde))
                      .toString(),
                  "2026/2");
        EXPECT_EQ(count("RG"), c.invoices);
        EXPECT_EQ(verbucht_, c.confirm);
        if (c.confirm) {
            EXPECT_EQ(Cents::fromValueOrZero(scalar("SELECT RGBruttoEUR FROM RG")), Cents::fromEuros(25));
        }
    }
}

TEST_F(QuickInvoiceRun, AFailedPricingStopsBeforeMarksAndBilling) {
    addRow("PL", "ID", {{"LNR", "0510"}, {"Gruppe", 1}, {"Preis1", 25}});
    const long kunde = customer("1", {{"TarifberJahr", 2026}, {"TarifberMonat", 1}});
    const qint64 line = service(kunde, "0510", {{2026, 2, 0.0, {{"Tarifberechnet", false}, {"IstVorgabe", "K"}}}},
                                {{"ZuschlagProzent", 0}});
    // OLD.ID_DLIst limits the trigger to the months of this service, and the price cannot be
    // stored without updating them.
    RunRawSql(QStringLiteral("CREATE TRIGGER FailPricing BEFORE UPDATE ON DLIstDetail WHEN OLD.ID_DLIst = %1 "
                             "BEGIN SELECT RAISE(ABORT, 'Schreibfehler'); END;")
                  .arg(line));
    EXPECT_FALSE(run(request(kunde, "1", 0, 2)));
    EXPECT_FALSE(shownTotal_.has_value());
    // Still 1 and not 2: the mark must not pass a month whose line has no price.
    EXPECT_EQ(scalar(QStringLiteral("SELECT TarifBerMonat FROM DS WHERE ID = %1").arg(kunde)).toInt(), 1);
    EXPECT_EQ(count("RG"), 0);
    EXPECT_EQ(messages_.size(), 1);
}

} // namespace
