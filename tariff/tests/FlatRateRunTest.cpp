/*
 * Tests the flat-rate run, which charges yearly lump sums as instalment lines and moves a
 * customer's tariff month forward. The fixture seeds the price list, writes customers to the
 * database and calls the run; picture then reads the outcome back as one string, so an assertion
 * covers lines, running sum and tariff month together. Since run builds a new FlatRateRun per
 * call, whatever carries over between two runs comes from the database. Later tests cover
 * rewriting, the December settlement, a failing customer, price-list defaults, the number range
 * and cancelling.
 */
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/util/Cents.h"
#include "services/tests/support/RawSql.h"
#include "tariff/FlatRateRun.h"
#include "tariff/tests/support/TariffFixture.h"

namespace {

class FlatRates : public TariffFixture {
protected:
    FlatRates() {
        addEntry("0510", {{"Preis1", 25}});
        addEntry("9987", {{"Gruppe", 7}, {"SonderBauart", 3}});
        addEntry("9986", {{"Gruppe", 7}});
    }

    qint64 customer(const QString& knr, const QVariantMap& columns = {}) {
        // The defaults make four instalments of a yearly 1200, so 300.00 falls due in March, June,
        // September and December.
        QVariantMap values{{"AbrechArt", 1}, {"NichtAbrechnen", false}, {"AnzAkonto", 4},
                           {"JahresPauschale", 1200}};
        // insert replaces a default under the same key, so a test passes just the columns that
        // differ. An empty QVariant overrides a default with no value.
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            values.insert(it.key(), it.value());
        return addCustomer(knr, values);
    }
    FlatRateRun::Result run(int monat, FlatRateRun::Settings settings = {}) {
        // Overwrites a BisMonat set by the caller; the target is a month of 2026, given as its
        // first day.
        settings.BisMonat = QDate(2026, monat, 1);
        FlatRateRun flatRateRun(*db);
        return flatRateRun.Run(settings);
    }
    // The customer's flat-rate lines as "LNR year/month amount", then
    // "| Σ" the instalments charged and the tariff month.
    QString picture(qint64 id) {
        // Reads 9986 and 9987 alone, so a priced service such as 0510 does not show up in the
        // picture. Jahr sorts before Monat, which keeps December 2025 ahead of March 2026.
        RecordsetPtr r = db->GetConnection().Execute(
            QStringLiteral("SELECT DLIst.LNRNr, DLIstDetail.Jahr, DLIstDetail.Monat, DLIstDetail.Betrag, "
                           "DLIstDetail.Tarifberechnet, DLIstDetail.Durchgefuehrt FROM DLIst INNER JOIN "
                           "DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst WHERE DLIst.KundenNr = %1 AND "
                           "DLIst.LNRNr IN ('9986', '9987') ORDER BY DLIstDetail.Jahr, DLIstDetail.Monat;")
                .arg(id));
        QStringList items;
        // A line lacking Tarifberechnet or Durchgefuehrt gets a trailing "?", so an expected
        // string without it also asserts both marks.
        for (; !r->Eof(); r->MoveNext())
            items << QStringLiteral("%1 %2/%3 %4%5")
                         .arg(r->Value(0).toString(), r->Value(1).toString(), r->Value(2).toString(),
                              Cents::fromValueOrZero(r->Value(3)).toPlainText(),
                              r->Value(4).toBool() && r->Value(5).toBool() ? QString() : QStringLiteral("?"));
        RecordsetPtr ds = db->GetConnection().Execute(
            QStringLiteral("SELECT Akontosummebisher, TarifberJahr, TarifberMonat FROM DS WHERE ID = %1").arg(id));
        // An empty tariff month leaves just the slash: a customer the run did not touch reads "S
        // 0.00 T /".
        items << QStringLiteral("S %1 T %2/%3")
                     .arg(Cents::fromValueOrZero(ds->Value(0)).toPlainText(), ds->Value(1).toString(),
                          ds->Value(2).toString());
        return items.join(QStringLiteral(", "));
    }
};

TEST_F(FlatRates, InstalmentsFollowTheirCountAndTheTargetMonth) {
    struct Case {
        const char* knr;
        QVariantMap columns;
        int monat;
        const char* expected;
    };
    // An instalment falls due in the months divisible by 12 / AnzAkonto and amounts to
    // JahresPauschale / AnzAkonto: 100 in 3 parts brings 33.33 in April. The sum after S grows
    // with the instalments and goes back to zero in December. Case 09 starts at 900, reaches 1200
    // with December 2025 and is reset, so March 2026 leaves 300.00.
    const Case cases[] = {
        {"01", {{"AnzAkonto", 1}}, 6, "S 0.00 T 2026/6"},
        {"02", {{"AnzAkonto", 1}}, 12, "9987 2026/12 1200.00, S 0.00 T 2026/12"},
        {"03", {{"AnzAkonto", 2}}, 6, "9987 2026/6 600.00, S 600.00 T 2026/6"},
        {"04", {{"JahresPauschale", 400}}, 3, "9987 2026/3 100.00, S 100.00 T 2026/3"},
        {"05",
         {},
         12,
         "9987 2026/3 300.00, 9987 2026/6 300.00, 9987 2026/9 300.00, 9987 2026/12 300.00, S 0.00 T 2026/12"},
        {"06", {{"AnzAkonto", 12}}, 2, "9987 2026/1 100.00, 9987 2026/2 100.00, S 200.00 T 2026/2"},
        {"07", {{"AnzAkonto", 3}, {"JahresPauschale", 100}}, 4, "9987 2026/4 33.33, S 33.33 T 2026/4"},
        {"08", {{"AnzAkonto", QVariant()}}, 6, "S 0.00 T 2026/6"}, // no instalments, month moves
        // Continues after its tariff month, over the turn of the year.
        {"09",
         {{"TarifberJahr", 2025}, {"TarifberMonat", 10}, {"Akontosummebisher", 900}},
         3,
         "9987 2025/12 300.00, 9987 2026/3 300.00, S 300.00 T 2026/3"},
        // Already beyond the target: kept.
        {"10", {{"TarifberJahr", 2027}, {"TarifberMonat", 1}, {"Akontosummebisher", 5}}, 6, "S 5.00 T 2027/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.knr);
        const qint64 id = customer(c.knr, c.columns);
        // Customers of earlier cases stay in the same database, so the range is narrowed to this
        // one.
        run(c.monat, {.KNRVon = c.knr, .KNRBis = c.knr});
        EXPECT_EQ(picture(id), c.expected);
    }
}

TEST_F(FlatRates, ASecondRunToTheSameMonthWritesNothing) {
    const qint64 id = customer("1");
    run(3);
    // Continues after March, so the March line of the run before must appear once and not twice.
    run(12);
    const QString once = picture(id);
    EXPECT_EQ(once,
              "9987 2026/3 300.00, 9987 2026/6 300.00, 9987 2026/9 300.00, 9987 2026/12 300.00, S 0.00 T 2026/12");
    const qint64 rowsBefore = count("DLIstDetail");
    const FlatRateRun::Result again = run(12);
    // The customer is still reported, with zero lines, rather than left out of Kunden.
    EXPECT_EQ(again.Kunden.at(0).Zeilen, 0);
    EXPECT_EQ(count("DLIstDetail"), rowsBefore);
    EXPECT_EQ(picture(id), once);
}

// A run over months it wrote before (the marks set back) rewrites their
// entries in place; an invoiced month among them fails the customer, and
// the months before it are not rewritten either.
TEST_F(FlatRates, MonthsWrittenBeforeAreRewrittenUnlessInvoiced) {
    const qint64 id = customer("1", {{"AnzAkonto", 12}});
    run(3);
    const qint64 rowsBefore = count("DLIstDetail");
    // Setting the tariff month back to January makes February and March due again, now at 2400 /
    // 12 = 200.00. Akontosummebisher is not set back with it.
    exec(QStringLiteral("UPDATE DS SET JahresPauschale = 2400, TarifberMonat = 1 WHERE ID = %1").arg(id));
    const FlatRateRun::Result rewritten = run(3);
    EXPECT_EQ(rewritten.Kunden.at(0).Zeilen, 2);
    EXPECT_EQ(count("DLIstDetail"), rowsBefore);
    // The sum adds the rewritten instalments to what was already there: 300.00 + 2 × 200.00 =
    // 700.00.
    EXPECT_EQ(picture(id), "9987 2026/1 100.00, 9987 2026/2 200.00, 9987 2026/3 200.00, S 700.00 T 2026/3");

    exec("UPDATE DLIstDetail SET Fakturiert = True WHERE Monat = 3;");
    // February would now cost 3600 / 12 = 300.00 and comes before the invoiced March. That it
    // stays at 200.00, with the sum at 700.00 and the tariff month at January, shows the customer
    // is refused as a whole.
    exec(QStringLiteral("UPDATE DS SET JahresPauschale = 3600, TarifberMonat = 1 WHERE ID = %1").arg(id));
    const FlatRateRun::Result refused = run(3);
    EXPECT_EQ(refused.failedNumbers(), QStringList{"1"});
    EXPECT_EQ(refused.Kunden.at(0).Fehler, "Die Leistung 9987 im Monat 3/2026 ist bereits fakturiert.");
    EXPECT_EQ(picture(id), "9987 2026/1 100.00, 9987 2026/2 200.00, 9987 2026/3 200.00, S 700.00 T 2026/1");
}

TEST_F(FlatRates, DecemberPricesTheYearAndSettlesTheInstalments) {
    const qint64 settling = customer("1", {{"AbrechArt", 2}, {"AnzAkonto", 12}});
    addLine(settling, "0510", {{5, "K"}});
    // Eleven instalments of 100.00 are charged up to November. December brings no twelfth one; it
    // credits the 1100.00 under 9986, which takes the sum back to zero.
    run(12);
    EXPECT_TRUE(picture(settling).endsWith("9987 2026/11 100.00, 9986 2026/12 -1100.00, S 0.00 T 2026/12"))
        << qPrintable(picture(settling));
    EXPECT_EQ(picture(settling).count(QStringLiteral("9987 ")), 11);
    // The May service gets its list price of 25.00 from the December step.
    EXPECT_EQ(rows(settling).section(" | ", 0, 0), "0510/1/5:K 1x25.00=25.00 dt");

    // Without the settlement December is an ordinary instalment month.
    const qint64 unsettled = customer("2", {{"AbrechArt", 2}, {"AnzAkonto", 1}});
    run(12, {.KNRVon = "2", .KNRBis = "2", .Dezemberabrechnung = false});
    // The sum stays at 1200.00 after December here, whereas a customer with AbrechArt 1 is reset
    // to zero.
    EXPECT_EQ(picture(unsettled), "9987 2026/12 1200.00, S 1200.00 T 2026/12");
}

TEST_F(FlatRates, WithUserCode60ASettlingCustomerIsBilledOnlyInDecember) {
    exec("UPDATE FS SET UserCode = 60;");
    const qint64 id = customer("1", {{"AbrechArt", 2}, {"AnzAkonto", 12}, {"Akontosummebisher", 450.5}});
    run(12);
    // No 9987 line appears in spite of twelve instalments; the credit is the 450.50 the customer
    // already carried.
    EXPECT_EQ(picture(id), "9986 2026/12 -450.50, S 0.00 T 2026/12");
}

TEST_F(FlatRates, AFailingCustomerKeepsItsSumsAndTariffMonth) {
    const qint64 first = customer("1", {{"AbrechArt", 2}, {"AnzAkonto", 12}});
    const qint64 failing = customer("2", {{"AbrechArt", 2}, {"AnzAkonto", 12}, {"Akontosummebisher", 7}});
    // This ID goes into the trigger, so updates to the months of this line abort while the first
    // customer can be priced.
    const qint64 line = addLine(failing, "0510", {{5, "K"}});
    // Pricing the year fails for the second customer.
    RunRawSql(QStringLiteral("CREATE TRIGGER FailPricing BEFORE UPDATE ON DLIstDetail WHEN OLD.ID_DLIst = %1 "
                             "BEGIN SELECT RAISE(ABORT, 'Schreibfehler'); END;")
                  .arg(line));
    const FlatRateRun::Result result = run(12);
    ASSERT_EQ(result.Kunden.size(), 2);
    EXPECT_EQ(result.failedNumbers(), QStringList{"2"});
    EXPECT_TRUE(result.Kunden.at(1).Fehler.contains("Schreibfehler"));
    // The instalments up to November are gone too, not just the December step: the customer falls
    // back to its 7.00 and its empty tariff month.
    EXPECT_EQ(picture(failing), "S 7.00 T /");
    EXPECT_TRUE(picture(first).endsWith("9986 2026/12 -1100.00, S 0.00 T 2026/12"));
}

TEST_F(FlatRates, CustomersWithoutInstalmentsMoveOnlyWhenTheyHoldACollectiveInvoice) {
    // Grossrechnung moves the month of a customer that depends on no other; AbhaengigVon switches
    // that off. The fourth customer has the default 1200 and yet stays put, because of AbrechArt
    // 0.
    const qint64 main = customer("1", {{"JahresPauschale", QVariant()}, {"Grossrechnung", true}});
    const qint64 dependant =
        customer("2", {{"JahresPauschale", QVariant()}, {"Grossrechnung", true}, {"AbhaengigVon", "1"}});
    const qint64 plain = customer("3", {{"JahresPauschale", 0}});
    const qint64 detailed = customer("4", {{"AbrechArt", 0}});
    run(6);
    EXPECT_EQ(picture(main), "S 0.00 T 2026/6");
    for (qint64 id : {dependant, plain, detailed})
        EXPECT_EQ(picture(id), "S 0.00 T /");
}

TEST_F(FlatRates, LinesCarryTheirPriceListEntryOrDefaultsWithoutOne) {
    const qint64 listed = customer("1", {{"AnzAkonto", 1}});
    run(12);
    // Gruppe and SonderBauart of the 9987 entry arrive on the line as Gruppe and Bauart. Joining
    // them with PL_ID lets one comparison cover the three.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Gruppe & '/' & Bauart & '/' & PL_ID FROM DLIst WHERE KundenNr = %1")
                         .arg(listed))
                  .toString(),
              "7/3/" + scalar("SELECT ID FROM PL WHERE LNR = '9987'").toString());
    exec("DELETE FROM PL WHERE LNR = '9987';");
    const qint64 unlisted = customer("2", {{"AnzAkonto", 1}});
    // Runs over both customers, but the first has already reached December, so just the unlisted
    // one gets a line.
    run(12);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Gruppe & '/' & Bauart & '/' & PL_ID FROM DLIst WHERE KundenNr = %1")
                         .arg(unlisted))
                  .toString(),
              "1/0/0");
}

TEST_F(FlatRates, TheRangeIsTextAndCancelStopsAfterTheCurrentCustomer) {
    for (const char* knr : {"100", "200", "300"})
        customer(knr);
    FlatRateRun flatRateRun(*db);
    // Numbers compare as text and [Letzter] leaves the upper end open, so "150" takes in "200" and
    // "300".
    EXPECT_EQ(flatRateRun.Count({.KNRVon = "150", .KNRBis = "[Letzter]"}), 2);
    // The quotes have to stay part of the compared value. Were they to end the SQL literal, the
    // condition would hold for customers that lie outside the range.
    EXPECT_EQ(flatRateRun.Count({.KNRVon = "999' OR '1'='1", .KNRBis = "[Letzter]"}), 0);
    // Cancel is called from within the run, at the signal for the second customer. That customer
    // is still completed, which leaves two results and one March line for each.
    QObject::connect(&flatRateRun, &FlatRateRun::Kunde, [&](int n, int, const QString&) {
        if (n == 2)
            flatRateRun.Cancel();
    });
    const FlatRateRun::Result result = flatRateRun.Run({.BisMonat = QDate(2026, 3, 1)});
    EXPECT_TRUE(result.Abgebrochen);
    EXPECT_EQ(result.Kunden.size(), 2);
    EXPECT_EQ(count("DLIstDetail"), 2);
}

} // namespace
