/*
 * Prices sweeps under the region setting 0, 5 and checks the 9998 fee that the engine adds for a
 * month with sweeps. Customers with performed lines are priced in permanent mode and read back
 * through rows; customers with planned lines are priced in the other mode and read back through
 * stored. The fee rows are then either picked out or removed, so that a test looks at the fee or
 * at the sweeps alone. Later tests price the same customer again or in two steps and expect the
 * rows of a single run.
 */
#include "services/clsDL_Ist.h"
#include "tariff/clsTarifberechnung.h"
#include "tariff/tests/support/TariffFixture.h"

namespace {

class Salzburg : public TariffFixture {
protected:
    Salzburg() {
        setRegion(0, 5);
        // The entry's own price is zero, so a fee amount in these tests comes from the entry of a
        // sweep. It allows a discount, yet the fee is expected in full.
        addEntry("9998", {{"Preis1", 0}, {"Rabatt", true}});
    }
    QString fees(qint64 customer) { return itemsOf(rows(customer), "9998/"); }
    // Keeps the order of the remaining items; an empty text, or one holding only fees, gives an
    // empty text.
    static QString withoutFees(const QString& items) {
        QStringList kept = items.split(QStringLiteral(" | "));
        kept.removeIf([](const QString& item) { return item.startsWith(QStringLiteral("9998/")); });
        return kept.join(QStringLiteral(" | "));
    }
};

TEST_F(Salzburg, TheFeeBaseIsTheEntryPriceOfTheMonthsLargestSweepUndiscounted) {
    // The number 1203 is priced from the entry 1200, and the 3 above it are the units: 3 × 10.00 =
    // 30.00.
    addEntry("1200", {{"Preis1", 8}, {"Zuschlag1", 10}, {"Rabatt", true}}); // 1203: 30.00
    addEntry("1300", {{"Preis1", 6}, {"Zuschlag1", 15}});                   // 1303: 45.00
    addEntry("1400", {{"Preis1", 9}, {"Zuschlag1", 15}});                   // 1403: 45.00
    struct Case {
        QStringList lines;
        double pro;
        const char* fee;
    };
    // In the first case 45.00 beats 30.00, so the fee is the 6.00 of entry 1300 although entry
    // 1200 has the higher price of 8.00.
    const Case cases[] = {
        {{"1203", "1303"}, 0, "6.00"}, // the larger amount's price, not the larger price
        {{"1303", "1403"}, 0, "9.00"}, // equal amounts: the later line
        {{"1203"}, -10, "8.00"},       // the line discounted, the fee not
    };
    int knr = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fee);
        const qint64 performed = addCustomer(QString::number(++knr), {{"TE", 1}, {"Pro", c.pro}});
        const qint64 planned = addCustomer(QString::number(knr) + "S", {{"TE", 1}, {"Pro", c.pro}});
        int lfdNr = 0;
        for (const QString& lnr : c.lines) {
            addLine(performed, lnr, {{3, "K"}}, {{"lfdNr", ++lfdNr}});
            // The price 0 leaves the amount to the tariff. lfdNr was raised in the statement
            // above, so both customers hold the line under the same number.
            addPlan(planned, lnr, {{3, "K"}}, 1, 2020, {{"Preis", 0}, {"lfdNr", lfdNr}});
        }
        EXPECT_TRUE(price(performed));
        EXPECT_TRUE(price(planned, false));
        const QString fee = QString::fromLatin1(c.fee);
        // One arg call fills both places marked %1, the single price and the amount.
        EXPECT_EQ(fees(performed), QStringLiteral("9998/0/3:X 1x%1=%1 dt").arg(fee));
        EXPECT_EQ(itemsOf(stored(planned), "9998/"), QStringLiteral("9998/0/3 1x%1=%1").arg(fee));
    }
    // Shows that the discount does reach the sweep, 30.00 less 3.00, so the full fee of 8.00 above
    // is a real exception.
    const qint64 discounted = addCustomer("150", {{"TE", 1}, {"Pro", -10}});
    addLine(discounted, "1203", {{3, "K"}});
    EXPECT_TRUE(price(discounted));
    EXPECT_EQ(itemsOf(rows(discounted), "1203/"), "1203/1/3:K 1x30.00=27.00 -3.00 dt");
}

TEST_F(Salzburg, SweepsCostAtLeastOneUnitAndCodesAAndHHaveTheirOwnPrices) {
    // Units count from 1 upwards here: 1204 has 3 units, and 1201 would have none but is charged
    // one, 1.50.
    addEntry("1200", {{"BerechnungAb", 1}, {"Preis1", 8}, {"Zuschlag1", 1.5}});
    addEntry("9951", {{"Code", "A"}, {"Preis1", 10}, {"Zuschlag1", 2}, {"SonderKehrung", false}});
    addEntry("9952", {{"Code", "H"}, {"Preis1", 5}, {"Zuschlag1", 1}, {"SonderKehrung", false}});
    struct Case {
        const char* lnr;
        const char* code;
        int userCode;
        const char* permanent;
        const char* store;
    };
    // With code A or H the sweep's own row stays at 0.00 and the amount goes to a row of the
    // code's entry. H is priced only with the user code 15, as 5.00 + 1.00 without the units;
    // otherwise the month stays unpriced and nothing is stored.
    const Case cases[] = {
        {"1201", "K", 0, "1201/1/3:K 1x1.50=1.50 dt", "1201/0/3 1x1.50=1.50"}, // no unit: priced as one
        // 10.00 + 2.00 + 1.50 × 3 units
        {"1204", "A", 0, "1204/1/3:A 1x0.00=0.00 t | 9951/0/3:o 1x16.50=16.50 dt", "9951/0/3 1x16.50=16.50"},
        {"1204", "H", 0, "1204/1/3:H 1x0.00=0.00 d", ""},
        {"1204", "H", 15, "1204/1/3:H 1x0.00=0.00 t | 9952/0/3:o 1x6.00=6.00 dt", "9952/0/3 1x6.00=6.00"},
    };
    int knr = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lnr) + c.code + std::to_string(c.userCode));
        // Has to come before the pricing below, since the last two cases differ in this value
        // alone.
        exec(QStringLiteral("UPDATE FS SET UserCode = %1;").arg(c.userCode));
        const BothModes result = priceBoth(QString::number(++knr), c.lnr, {{3, c.code}}, {{"TE", 1}});
        EXPECT_EQ(withoutFees(result.permanent), c.permanent);
        EXPECT_EQ(withoutFees(result.store), c.store);
    }
}

TEST_F(Salzburg, TheLowercaseFlagPricesLowerCasePlannedCodesAsUpperCase) {
    addEntry("1200", {{"Preis1", 8}, {"Zuschlag1", 10}});
    addEntry("9951", {{"Code", "A"}, {"Preis1", 10}, {"SonderKehrung", false}}); // + 10.00 × 3 units
    for (int flag : {0, -1}) {
        SCOPED_TRACE(flag);
        const qint64 customer = addCustomer(flag ? "301" : "300", {{"TE", 1}});
        addPlan(customer, "1203", {{3, "k"}, {5, "a"}}, 1, 2020, {{"Preis", 0}});
        // The engine is set up by hand because the test needs the flag argument: year, mode,
        // planned lines and customer are set before the calculation starts.
        clsTarifberechnung engine;
        engine.Jahr(2026);
        engine.Permanent(false);
        engine.VerwendeSoll(true);
        engine.KundeID(customer);
        EXPECT_TRUE(engine.BerechneTarifFuerKunden(0, flag));
        // Without the flag the call still succeeds but stores nothing. With it, May costs 10.00 +
        // 3 × 10.00 = 40.00, and only the ordinary sweep in March brings a fee.
        EXPECT_EQ(stored(customer),
                  flag ? "1203/0/3 1x30.00=30.00 | 9951/0/5 1x40.00=40.00 | 9998/0/3 1x8.00=8.00" : "");
    }
}

TEST_F(Salzburg, FeesFallInTheYearOfTheirMonthAndARerunGivesTheSameRows) {
    addEntry("1200", {{"Preis1", 8}, {"Zuschlag1", 10}});
    const qint64 customer = addCustomer("400", {{"TE", 1}});
    const qint64 line = addLine(customer, "1203", {{3, "K"}, {6, "K"}});
    addPerformedMonth(line, 2025, 11, "K", {{"Durchgefuehrt", true}});
    EXPECT_TRUE(price(customer));
    const QString first = rows(customer);
    EXPECT_EQ(fees(customer), "9998/0/11:X 1x8.00=8.00 dt | 9998/0/3:X 1x8.00=8.00 dt | 9998/0/6:X 1x8.00=8.00 dt");
    // The row texts show the month but not the year, so the year of the November fee is read
    // separately.
    EXPECT_EQ(scalar("SELECT Jahr FROM DLIstDetail WHERE Monat = 11 AND IstVorgabe = 'X'").toInt(), 2025);
    // The clearing starts in January 2025 so that it also reaches the November month; the next run
    // then has all three months to price again.
    clsDL_Ist(*db).SetTarifberechnet(1, 2025, customer);
    EXPECT_TRUE(price(customer));
    EXPECT_EQ(rows(customer), first);
}

TEST_F(Salzburg, ALinePricedLaterInAMonthGivesTheFeeOfOneRunOverAllItsSweeps) {
    addEntry("1200", {{"Preis1", 8}, {"Zuschlag1", 10}}); // 1203: 30.00
    addEntry("1300", {{"Preis1", 6}, {"Zuschlag1", 15}}); // 1303: 45.00
    // The base is the entry price of the larger sweep, whichever run priced it.
    for (const auto& [first, later] : {std::pair{"1303", "1203"}, std::pair{"1203", "1303"}}) {
        SCOPED_TRACE(std::string(first) + " " + later);
        const TwoRuns result = priceInTwoRuns(QStringLiteral("5") + first, {{first, {{3, "K"}}}},
                                              {{later, {{3, "K"}}}}, {{"TE", 1}});
        // When 1203 is priced first, its fee of 8.00 has to give way to 6.00 once 1303 is added.
        EXPECT_EQ(result.twoRuns, result.oneRun);
        EXPECT_EQ(result.twoRunsLines, result.oneRunLines);
        // Pins the amount itself, as the comparisons above would also hold if both ways gave the
        // same wrong fee.
        EXPECT_EQ(itemsOf(result.oneRun, "9998/"), "9998/0/3:X 1x6.00=6.00 dt");
    }
}

} // namespace
