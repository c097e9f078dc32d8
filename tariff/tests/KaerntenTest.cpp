/*
 * Tests the tariff of region 9, pricing performed months and stored plan lines side by side
 * through priceBoth. The cases seed price-list entries, vary the service number, the month's code
 * and the user code, and compare both results as text. The price log is checked too, since a zero
 * price may leave a trace there.
 */
#include "tariff/tests/support/TariffFixture.h"

namespace {

class Kaernten : public TariffFixture {
protected:
    Kaernten() { setRegion(0, 9); }
};

TEST_F(Kaernten, PricesItsBandsAndTheCodesAAndHInBothModes) {
    addEntry("2505", {{"Preis1", 60}, {"Zuschlag1", 4}}); // 2505 to 2599 share it
    addEntry("3100", {{"Preis1", 60}, {"Zuschlag1", 4}});
    addEntry("3200", {{"BerechnungAb", 1}, {"Preis1", 20}, {"Zuschlag1", 2}});
    addEntry("9990", {{"Preis1", 30}});
    addEntry("9980", {{"Code", "A"}, {"Preis1", 10}, {"Zuschlag1", 1.5}, {"SonderKehrung", false}});
    addEntry("9981", {{"Code", "H"}, {"Preis1", 8}, {"Zuschlag1", 2}, {"SonderKehrung", false}});
    struct Case {
        const char* lnr;
        const char* code;
        bool userCode15;
        const char* permanent;
        const char* store;
    };
    // 3105 counts five units: 60.00 + 5 × 4.00 = 80.00. 3204 counts three, as BerechnungAb 1
    // leaves out the first. The H line takes no units: 8.00 + 2.00 = 10.00. 9990 stays at 0.00 in
    // spite of its Preis1 of 30.
    const Case cases[] = {
        {"2505", "K", false, "2505/1/3:K 1x60.00=60.00 dt", "2505/0/3 1x60.00=60.00"}, // units not counted
        {"3105", "K", false, "3105/1/3:K 1x80.00=80.00 dt", "3105/0/3 1x80.00=80.00"},
        {"9990", "K", false, "9990/1/3:K 1x0.00=0.00 dt", "9990/0/3 1x0.00=0.00"},
        // 10.00 + 1.50 + 2.00 for each of the 3 units
        {"3204", "A", false, "3204/1/3:A 1x0.00=0.00 t | 9980/0/3:o 1x17.50=17.50 dt", "9980/0/3 1x17.50=17.50"},
        {"3204", "H", false, "3204/1/3:H 1x0.00=0.00 d", ""},
        {"3204", "H", true, "3204/1/3:H 1x0.00=0.00 t | 9981/0/3:o 1x10.00=10.00 dt", "9981/0/3 1x10.00=10.00"},
    };
    int knr = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lnr) + c.code);
        // The user code stays in FS from case to case, so it is written for both values.
        exec(QStringLiteral("UPDATE FS SET UserCode = %1;").arg(c.userCode15 ? 15 : 0));
        const BothModes result = priceBoth(QString::number(++knr), c.lnr, {{3, c.code}});
        EXPECT_EQ(result.permanent, c.permanent);
        EXPECT_EQ(result.store, c.store);
        EXPECT_EQ(priceLog, "");
    }
}

TEST_F(Kaernten, AnHWhoseEntryIsASpecialSweepPricesTheMonthAsTheService) {
    addEntry("3200", {{"BerechnungAb", 1}, {"Preis1", 20}, {"Zuschlag1", 2}});
    addEntry("9981", {{"Code", "H"}, {"Preis1", 8}, {"Zuschlag1", 2}, {"SonderKehrung", true}});
    const BothModes without = priceBoth("200", "3204", {{3, "H"}});
    // 20.00 + 3 × 2.00, the service's own price, because SonderKehrung is set. User code 15 then
    // adds the 9981 line and leaves this price as it is.
    EXPECT_EQ(without.permanent, "3204/1/3:H 1x26.00=26.00 dt");
    EXPECT_EQ(without.store, "3204/0/3 1x26.00=26.00");
    exec("UPDATE FS SET UserCode = 15;");
    const BothModes with = priceBoth("201", "3204", {{3, "H"}});
    EXPECT_EQ(with.permanent, "3204/1/3:H 1x26.00=26.00 dt | 9981/0/3:o 1x10.00=10.00 dt");
    EXPECT_EQ(with.store, "3204/0/3 1x26.00=26.00 | 9981/0/3 1x10.00=10.00");
}

TEST_F(Kaernten, AZeroPriceInsideABandIsLogged) {
    addEntry("3100", {{"Preis1", 0}, {"Zuschlag1", 0}});
    const qint64 customer = addCustomer("300");
    addLine(customer, "3105", {{4, "K"}});
    // A zero price is logged but is no failure, so pricing still succeeds.
    EXPECT_TRUE(price(customer));
    EXPECT_EQ(priceLog, "Leistung 3105 in Monat 4 hat Wert 0,00!\r\n");
}

} // namespace
