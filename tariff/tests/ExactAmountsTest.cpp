// Amounts exact to the cent: the discount and surcharge percentages round
// the new amount as a whole, and per-unit surcharges keep their fractions of
// a cent until they are multiplied by the units.
#include "tariff/TariffContext.h"
#include "tariff/tests/support/TariffFixture.h"

namespace {

TEST(TariffPercentages, TheNewAmountIsRoundedAsAWholeAndTheDifferenceIsTheChange) {
    struct Case {
        const char* name;
        bool discount; // RabattBetrag, else ZuschlagBetrag
        bool flag;
        double prozent;
        qint64 before;
        qint64 after;  // the amount afterwards, in cents
        qint64 result; // the discount or surcharge, in cents
    };
    const Case cases[] = {
        {"a tenth off", true, true, -10, 8000, 7200, 800},
        // 12.775 rounds up to 12.78; a rounded change of 5.475 would give 5.48 and 12.77
        {"a new amount on a half cent", true, true, -30, 1825, 1278, 547},
        {"a reversal on a half cent", true, true, -30, -1825, -1278, -547},
        {"a positive percentage is a negative discount", true, true, 10, 3335, 3669, -334},
        {"an entry without the discount flag", true, false, -30, 1825, 1825, 0},
        {"no percentage", true, true, 0, 1825, 1825, 0},
        {"ten per cent on top", false, true, 10, 3335, 3669, 334},
        {"a negative surcharge on a half cent", false, true, -30, 1825, 1278, -547},
        {"a surcharge on a reversal", false, true, 30, -1825, -2373, -548},
        {"no surcharge", false, true, 0, 1825, 1825, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cents betrag = Cents::fromCents(c.before);
        const Cents result = c.discount ? TariffContext::RabattBetrag(c.flag, c.prozent, betrag)
                                        : TariffContext::ZuschlagBetrag(c.prozent, betrag);
        EXPECT_EQ(betrag.cents(), c.after);
        EXPECT_EQ(result.cents(), c.result);
    }
}

class ExactAmounts : public TariffFixture {};

// Each rule set that multiplies a per-unit surcharge by a count, with a
// surcharge of a fraction of a cent: 0.625 × 20 is 12.50, where a surcharge
// rounded to 0.63 first gave 12.60.
TEST_F(ExactAmounts, PerUnitSurchargesAreMultipliedBeforeTheyAreRounded) {
    struct Case {
        const char* state;
        int land;
        int bundesland;
        const char* lnr;
        QVariantMap entry;
        QMap<int, QString> months;
        const char* expected; // the line's month rows
    };
    const QVariantMap tenPlusEighths{{"Preis1", 10}, {"Zuschlag1", 0.625}};
    const QVariantMap fourAndAHalfCents{{"Preis1", 0}, {"Zuschlag1", 0.045}};
    const Case cases[] = {
        {"Wien", 0, 1, "1220", tenPlusEighths, {{3, "K"}}, "1220/1/3:K 1x22.50=22.50 dt"},
        {"Kärnten", 0, 9, "3007", fourAndAHalfCents, {{3, "K"}}, "3007/1/3:K 1x0.32=0.32 dt"},
        {"Burgenland", 0, 7, "1020", tenPlusEighths, {{3, "K"}}, "1020/1/3:K 1x22.50=22.50 dt"},
        {"Niederösterreich, surcharge alone",
         0,
         3,
         "1007",
         fourAndAHalfCents,
         {{3, "K"}},
         "1007/1/3:K 1x0.32=0.32 dt"},
        {"Niederösterreich, price and surcharge",
         0,
         3,
         "4020",
         tenPlusEighths,
         {{3, "K"}},
         "4020/1/3:K 1x22.50=22.50 dt"},
        // 0.625 × (1 + 5/10) = 0.9375; from 0.63 it was 0.95
        {"Oberösterreich, sweeps", 0, 4, "1005", tenPlusEighths, {{3, "K"}}, "1005/1/3:K 1x0.94=0.94 dt"},
        {"Oberösterreich, price and surcharge",
         0,
         4,
         "7120",
         tenPlusEighths,
         {{3, "K"}},
         "7120/1/3:K 1x22.50=22.50 dt"},
        {"Salzburg", 0, 5, "1007", fourAndAHalfCents, {{3, "K"}}, "1007/1/3:K 1x0.32=0.32 dt"},
        {"Steiermark", 0, 8, "4020", tenPlusEighths, {{3, "K"}}, "4020/1/3:K 1x22.50=22.50 dt"},
        {"Tirol", 0, 6, "6020", tenPlusEighths, {{3, "K"}}, "6020/1/3:K 1x22.50=22.50 dt"},
        // The yearly amount 22.50 of column 2 split over its two months.
        {"Tirol, a yearly amount shared",
         0,
         6,
         "1220",
         {{"Preis2", 10}, {"Zuschlag2", 0.625}},
         {{3, "K"}, {9, "K"}},
         "1220/1/3:K 1x11.25=11.25 dt | 1220/1/9:K 1x11.25=11.25 dt"},
        {"South Tyrol", 1, 10, "6020", tenPlusEighths, {{3, "K"}}, "6020/1/3:K 1x22.50=22.50 dt"},
    };
    int knr = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        setRegion(c.land, c.bundesland);
        const qint64 entry = addEntry(QString::fromLatin1(c.lnr), c.entry);
        const qint64 customer = addCustomer(QString::number(++knr), {{"TE", 1}});
        addLine(customer, c.lnr, c.months, {{"PL_ID", entry}});
        EXPECT_TRUE(price(customer));
        EXPECT_EQ(itemsOf(rows(customer), QString::fromLatin1(c.lnr) + '/'), QString::fromUtf8(c.expected));
    }
}

// A customer's lines priced with the customer's discount: every line shows
// the amount after the discount and the discount, each exact to the cent.
TEST_F(ExactAmounts, ALineSetShowsItsAmountsAndDiscountsToTheCent) {
    addEntry("0520", {{"Preis1", 18.25}, {"Rabatt", true}});
    // 10.00 + 0.6225 × 20 = 22.45 (from 0.62 it was 22.40)
    addEntry("1200", {{"Preis1", 10}, {"Zuschlag1", 0.6225}, {"Rabatt", true}});
    addEntry("0530", {{"Preis1", 33.35}});
    const QVariantMap customerColumns{{"Pro", -30}};
    const qint64 customer = addCustomer("200", customerColumns);
    addLine(customer, "0520", {{3, "K"}});
    addLine(customer, "1220", {{3, "K"}}, {{"lfdNr", 2}});
    addLine(customer, "0530", {{3, "K"}}, {{"lfdNr", 3}, {"ZuschlagProzent", 10}});
    EXPECT_TRUE(price(customer));
    EXPECT_EQ(rows(customer), "0520/1/3:K 1x18.25=12.78 -5.47 dt | 0530/3/3:K 1x33.35=36.69 +3.34 dt | "
                              "1220/2/3:K 1x22.45=15.72 -6.73 dt");

    const qint64 planned = addCustomer("200S", customerColumns);
    addPlan(planned, "0520", {{3, "K"}}, 1, 2020, {{"Preis", 0}});
    addPlan(planned, "1220", {{3, "K"}}, 1, 2020, {{"Preis", 0}, {"lfdNr", 2}});
    EXPECT_TRUE(price(planned, false));
    EXPECT_EQ(stored(planned), "0520/0/3 1x18.25=12.78 | 1220/2/3 1x22.45=15.72");
}

} // namespace
