/*
 * Checks the Burgenland price rules by running the same line through both modes of the engine:
 * permanent runs write prices back to performed months, store runs write separate lines. Each test
 * first fills the price list, then prices a fresh customer per case through priceBoth and compares
 * the two results as text. In that text d marks a month as done and t as calculated. Settings in
 * FS and entries in PL stay in force from case to case, so the order of the statements matters.
 */
#include "tariff/tests/support/TariffFixture.h"

namespace {

class Burgenland : public TariffFixture {
protected:
    Burgenland() { setRegion(0, 7); }
};

TEST_F(Burgenland, ObjectFeesAreSharedByTheDivisorAndRaisedToTheMinimumObjectFee) {
    addEntry("0902", {{"Preis1", 30}});
    addEntry("0850", {{"Preis1", 25}});
    exec("UPDATE FS SET Mindestobjektgebuehr = 8;");
    struct Case {
        QVariant te;
        const char* permanent;
        const char* store;
    };
    // 30.00 shared by three gives 10.00, while 0 leaves the price whole just as 1 does.
    const Case cases[] = {
        {3, "0902/1/3:K 1x10.00=10.00 dt", "0902/0/3 1x10.00=10.00"},
        {5, "0902/1/3:K 1x8.00=8.00 dt", "0902/0/3 1x8.00=8.00"}, // 6.00 raised to the minimum
        {99, "0902/1/3:K 1x8.00=8.00 dt", "0902/0/3 1x8.00=8.00"},
        {1, "0902/1/3:K 1x30.00=30.00 dt", "0902/0/3 1x30.00=30.00"},
        {0, "0902/1/3:K 1x30.00=30.00 dt", "0902/0/3 1x30.00=30.00"},
        // No divisor: the customer is not priced at all.
        {QVariant(), "0902/1/3:K 1x0.00=0.00 d", ""},
    };
    int knr = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.te.toString().toStdString());
        const BothModes result = priceBoth(QString::number(++knr), "0902", {{3, "K"}}, {{"TE", c.te}});
        EXPECT_EQ(result.permanent, c.permanent);
        EXPECT_EQ(result.store, c.store);
        EXPECT_EQ(priceOutcome, c.te.isNull() ? TariffOutcome::Failed : TariffOutcome::Priced);
    }
    // Other numbers below 1000 never read the divisor.
    const BothModes plain = priceBoth("150", "0850", {{3, "K"}}, {{"TE", QVariant()}});
    EXPECT_EQ(plain.permanent, "0850/1/3:K 1x25.00=25.00 dt");
    EXPECT_EQ(plain.store, "0850/0/3 1x25.00=25.00");

    exec("UPDATE FS SET Mindestobjektgebuehr = 0;");
    // 99 is not an ordinary divisor: 30.00 / 99 would be 0.30, but the amount is 0.00. With the
    // minimum of 8 it came out as 8.00; without one the zero stays and is logged.
    const BothModes none = priceBoth("160", "0902", {{4, "K"}}, {{"TE", 99}});
    EXPECT_EQ(none.permanent, "0902/1/4:K 1x0.00=0.00 dt");
    EXPECT_EQ(priceLog, "Leistung 0902 in Monat 4 hat Wert 0,00!\r\n");
}

TEST_F(Burgenland, TheCodesPAAndHArePricedByTheirOwnRulesInEachMode) {
    addEntry("1200", {{"BerechnungAb", 1}, {"Preis1", 40}, {"Zuschlag1", 5}});
    addEntry("9970", {{"Code", "P"}, {"Preis1", 99}, {"SonderKehrung", false}});
    addEntry("9971", {{"Code", "A"}, {"Preis1", 10}, {"Zuschlag1", 1.5}, {"SonderKehrung", false}});
    addEntry("9972", {{"Code", "H"}, {"Preis1", 8}, {"Zuschlag1", 2}, {"SonderKehrung", false}});
    struct Case {
        const char* code;
        bool userCode15;
        const char* permanent;
        const char* store;
    };
    // P ignores the 99 of its own entry. H reaches 8.00 + 2.00 in permanent mode only under
    // UserCode 15; otherwise the month stays uncalculated, though store mode gives 8.00 either
    // way.
    const Case cases[] = {
        // A fifth of 40.00 + 5.00 × 2
        {"P", false, "1203/1/3:P 1x0.00=0.00 t | 9970/0/3:o 1x10.00=10.00 dt", "9970/0/3 1x10.00=10.00"},
        {"A", false, "1203/1/3:A 1x0.00=0.00 t | 9971/0/3:o 1x21.50=21.50 dt", "9971/0/3 1x10.00=10.00"},
        {"H", false, "1203/1/3:H 1x0.00=0.00 d", "9972/0/3 1x8.00=8.00"},
        {"H", true, "1203/1/3:H 1x0.00=0.00 t | 9972/0/3:o 1x10.00=10.00 dt", "9972/0/3 1x8.00=8.00"},
    };
    int knr = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.userCode15 ? " 15" : ""));
        exec(QStringLiteral("UPDATE FS SET UserCode = %1;").arg(c.userCode15 ? 15 : 0));
        const BothModes result = priceBoth(QString::number(++knr), "1203", {{3, c.code}});
        EXPECT_EQ(result.permanent, c.permanent);
        EXPECT_EQ(result.store, c.store);
    }
    // With no entry carrying the code, neither mode may fall back to the price of 1203.
    exec("UPDATE PL SET Code = NULL WHERE Code = 'P';");
    const BothModes withoutP = priceBoth("250", "1203", {{3, "P"}});
    EXPECT_EQ(withoutP.permanent, "1203/1/3:P 1x0.00=0.00 d");
    EXPECT_EQ(withoutP.store, "");
}

} // namespace
