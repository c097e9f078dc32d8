/*
 * Prices services under the region set by setRegion(1, 10), both as performed lines in permanent
 * runs and as planned lines in store runs. The first test covers the unit count and surcharge of
 * sweep numbers, the second the month codes that follow a sweep. Results are compared as text, one
 * item per month, joined by " | ".
 */
#include "tariff/tests/support/TariffFixture.h"

namespace {

class Suedtirol : public TariffFixture {
protected:
    // Googletest builds a new fixture for each test, so the region is in place before any entry is
    // added.
    Suedtirol() { setRegion(1, 10); }
};

TEST_F(Suedtirol, SweepsArePricedOnABaseOfTenUnitsWithTheSurchargeOfTheTenStep) {
    // 1215 is 50.00 + 5 × 4.00 = 70.00. The entry for 1310 has no surcharge, so taking the wrong
    // ten step would show as 50.00.
    addEntry("1210", {{"Preis1", 50}, {"Zuschlag1", 4}});
    addEntry("1208", {{"Preis1", 50}, {"Zuschlag1", 4}});
    addEntry("1310", {{"Preis1", 50}, {"Zuschlag1", 0}});
    // BerechnungAb 10 leaves 2 of the 12 units of 3012: 20.00 + 2 × 3.00 = 26.00.
    addEntry("3000", {{"BerechnungAb", 10}, {"Preis1", 20}, {"Zuschlag1", 3}});
    addEntry("9990", {{"Preis1", 30}});
    struct Case {
        const char* lnr;
        const char* amount;
    };
    const Case cases[] = {
        {"1215", "70.00"}, // 5 units at the surcharge of 1210
        {"1208", "50.00"},
        {"1210", "50.00"},
        {"3012", "26.00"}, // 2 units
        {"9990", "0.00"},  // outside the bands, not logged
    };
    int knr = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lnr);
        const BothModes result = priceBoth(QString::number(++knr), c.lnr, {{3, "K"}});
        const QString amount = QString::fromLatin1(c.amount);
        EXPECT_EQ(result.permanent, QStringLiteral("%1/1/3:K 1x%2=%2 dt").arg(c.lnr, amount));
        EXPECT_EQ(result.store, QStringLiteral("%1/0/3 1x%2=%2").arg(c.lnr, amount));
        EXPECT_EQ(priceLog, "");
    }
}

TEST_F(Suedtirol, TheTirolCodesApplyWithoutMainInspectionFees) {
    // With this percentage and the flagged entries a fee could arise; the counts at the end show
    // that none was written in either table.
    exec("UPDATE FS SET Hauptgebuehr = 10;");
    addEntry("0510", {{"Preis1", 80}, {"Hauptueberpruefung", true}});
    addEntry("9961", {{"Code", "0"}, {"SonderKehrung", false}, {"Hauptueberpruefung", true}});
    addEntry("9962", {{"Code", "B"}, {"Preis1", 8}, {"SonderKehrung", false}});
    addEntry("9963", {{"Code", "Q"}, {"Preis1", 9}, {"SonderKehrung", false}});
    addEntry("9964", {{"Code", "M"}, {"Preis1", -5}, {"SonderKehrung", false}});
    struct Case {
        const char* code;
        const char* permanent;
        const char* store;
    };
    // "H" costs 11 % of the sweep, 80.00 × 0.11 = 8.80, on a line numbered 99. "B" and "M" take
    // the price of their own entry.
    const Case cases[] = {
        {"H", "0510/2/5:H 1x0.00=0.00 t | 0510/99/5:o 1x8.80=8.80 dt", "0510/99/5 1x8.80=8.80"},
        // "B" is a code like any other, whether or not the firm keeps "Q".
        {"B", "0510/2/5:B 1x0.00=0.00 t | 9962/0/5:o 1x8.00=8.00 dt", "9962/0/5 1x8.00=8.00"},
        {"M", "0510/2/5:M 1x0.00=0.00 t | 9964/0/5:o 1x-5.00=-5.00 dt", ""}, // store runs skip negative prices
    };
    int knr = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const qint64 performed = addCustomer(QString::number(++knr));
        addLine(performed, "0510", {{3, "K"}});
        addLine(performed, "0510", {{5, c.code}}, {{"lfdNr", 2}});
        EXPECT_TRUE(price(performed));
        QStringList items = rows(performed).split(" | ");
        EXPECT_EQ(items.takeFirst(), "0510/1/3:K 1x80.00=80.00 dt");
        EXPECT_EQ(items.join(" | "), c.permanent);
        const qint64 planned = addCustomer(QString::number(knr) + "S");
        addPlan(planned, "0510", {{3, "K"}}, 1, 2020, {{"Preis", 0}});
        addPlan(planned, "0510", {{5, c.code}}, 1, 2020, {{"Preis", 0}, {"lfdNr", 2}});
        EXPECT_TRUE(price(planned, false));
        items = stored(planned).split(" | ");
        // For "M" the sweep is the only stored item, so removing it leaves an empty list, which
        // joins to the expected "".
        items.removeFirst();
        EXPECT_EQ(items.join(" | "), c.store);
    }
    EXPECT_EQ(scalar("SELECT Count(*) FROM DLIstDetail WHERE HauptGebuehr <> 0").toInt(), 0);
    EXPECT_EQ(scalar("SELECT Count(*) FROM DLSollPauschal WHERE Hauptgebuehr <> 0").toInt(), 0);
}

} // namespace
