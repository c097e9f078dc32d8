/*
 * Tests the tariff of region 4: unit prices by number block, the monthly object fee under 9998 and
 * the lines for month codes. A sweep's entry price does not go into its own amount but forms the
 * base of the month's fee, which frequency codes, sharing, a minimum and a discount then change.
 * fees and storedFees pick the fee rows out of the performed and the planned result. The last
 * tests price the same months again or in two steps, and the fee must come out as if priced once.
 */
#include "services/clsDL_Ist.h"
#include "tariff/tests/support/TariffFixture.h"

namespace {

class Oberoesterreich : public TariffFixture {
protected:
    Oberoesterreich() {
        setRegion(0, 4);
        // The fee entry has a price of 0, so amounts seen in the fee rows come from the sweeps.
        addEntry("9998", {{"Preis1", 0}});
    }
    // A sweep service whose entry price is the month's object-fee base.
    void sweepEntry(const QString& number, double preis) {
        // The surcharge of 10 sets the sweep's own amount, 13.00 for 1203, while preis shows up in
        // the fee.
        addEntry(number, {{"Preis1", preis}, {"Zuschlag1", 10}});
    }
    QString fees(qint64 customer) { return itemsOf(rows(customer), "9998/"); }
    QString storedFees(qint64 customer) { return itemsOf(stored(customer), "9998/"); }
};

TEST_F(Oberoesterreich, UnitAmountsFollowTheBlocksAndUserCodes) {
    addEntry("1200", {{"Preis1", 40}, {"Zuschlag1", 10}});
    addEntry("5000", {{"Preis1", 40}, {"Zuschlag1", 2}});
    addEntry("7000", {{"Preis1", 12}, {"Zuschlag1", 5}});
    addEntry("7100", {{"Preis1", 12}, {"Zuschlag1", 5}});
    addEntry("9000", {{"Preis1", 30}, {"Zuschlag1", 2}});
    addEntry("9003", {{"Preis1", 31}, {"Zuschlag1", 2}}); // found by its own number under user code 3
    struct Case {
        const char* lnr;
        int userCode;
        const char* amount;
    };
    // 5003 costs its units alone, 3 × 2.00, whereas 7103 adds them to the price: 12.00 + 3 × 5.00
    // = 27.00. 7002 comes to 10.00 and is lifted to its price of 12.00. User code 28 charges the
    // 30.00 of entry 9000, user code 3 the 31.00 of entry 9003; the differing prices tell which
    // entry was used.
    const Case cases[] = {
        {"1203", 0, "13.00"}, // 10.00 × (1 + 3 / 10)
        {"1200", 0, "10.00"},
        {"5003", 0, "6.00"},
        {"7002", 0, "12.00"}, // 2 × 5.00, at least the price
        {"7003", 0, "15.00"},
        {"7103", 0, "27.00"},
        {"9003", 0, "6.00"},
        {"9003", 28, "30.00"},
        {"9003", 3, "31.00"},
    };
    int knr = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lnr) + " " + std::to_string(c.userCode));
        exec(QStringLiteral("UPDATE FS SET UserCode = %1;").arg(c.userCode));
        const BothModes result = priceBoth(QString::number(++knr), c.lnr, {{3, "K"}}, {{"TE", 1}});
        const QString amount = QString::fromLatin1(c.amount);
        // Filtering by the service number leaves out the object fee, which the same run writes
        // beside it.
        EXPECT_EQ(itemsOf(result.permanent, c.lnr), QStringLiteral("%1/1/3:K 1x%2=%2 dt").arg(c.lnr, amount));
        EXPECT_EQ(itemsOf(result.store, c.lnr), QStringLiteral("%1/0/3 1x%2=%2").arg(c.lnr, amount));
    }
}

TEST_F(Oberoesterreich, TheFrequencyCodeOfTheYearsSweepMonthsSetsEveryMonthsBase) {
    sweepEntry("1200", 40);
    addEntry("9971", {{"Code", "I"}, {"Preis1", 11}});
    addEntry("9972", {{"Code", "H"}, {"Preis1", 22}});
    addEntry("9973", {{"Code", "G"}, {"Preis1", 33}});
    struct Case {
        QMap<int, QString> months;
        int bis;
        const char* permanent;
        const char* store;
    };
    // One sweep month in the year selects code I, two select H and four select G. The price of
    // that code's entry takes the place of the sweep's 40.00 as the base.
    const Case cases[] = {
        {{{3, "K"}}, 12, "9998/0/3:X 1x11.00=11.00 dt", "9998/0/3 1x11.00=11.00"},
        {{{3, "K"}, {6, "K"}}, 12, "9998/0/3:X 1x22.00=22.00 dt | 9998/0/6:X 1x22.00=22.00 dt",
         "9998/0/3 1x22.00=22.00 | 9998/0/6 1x22.00=22.00"},
        // The count covers the whole year, the fee only the months priced.
        {{{3, "K"}, {9, "K"}}, 6, "9998/0/3:X 1x22.00=22.00 dt", "9998/0/3 1x22.00=22.00"},
        {{{2, "K"}, {4, "K"}, {6, "K"}, {8, "K"}}, 2, "9998/0/2:X 1x33.00=33.00 dt", "9998/0/2 1x33.00=33.00"},
    };
    int knr = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permanent);
        const qint64 performed = addCustomer(QString::number(++knr), {{"TE", 1}});
        addLine(performed, "1203", c.months);
        // Prices January up to c.bis, which lets a case stop before the year's later sweeps.
        EXPECT_TRUE(price(performed, true, 1, c.bis));
        EXPECT_EQ(fees(performed), c.permanent);
        const qint64 planned = addCustomer(QString::number(knr) + "S", {{"TE", 1}});
        addPlan(planned, "1203", c.months, 1, 2020, {{"Preis", 0}});
        EXPECT_TRUE(price(planned, false, 1, c.bis));
        EXPECT_EQ(storedFees(planned), c.store);
    }
}

TEST_F(Oberoesterreich, MonthsNotDoneCountOnlyWhenTheFirmCountsAll) {
    sweepEntry("1200", 40);
    addEntry("9971", {{"Code", "I"}, {"Preis1", 11}});
    addEntry("9972", {{"Code", "H"}, {"Preis1", 22}});
    // The setting stays in FS, so the loop writes it for both values; each pass has customers of
    // its own.
    for (bool all : {false, true}) {
        SCOPED_TRACE(all);
        exec(QStringLiteral("UPDATE FS SET OOETarifAlleZaehlen = %1;").arg(all ? "True" : "False"));
        const QString knr = all ? QStringLiteral("301") : QStringLiteral("300");
        const qint64 performed = addCustomer(knr, {{"TE", 1}});
        const qint64 line = addLine(performed, "1203", {{3, "K"}});
        // June is listed with a lower-case k and not done. Counted, it raises the year from one
        // sweep month to two and the fee from 11.00 to 22.00.
        addPerformedMonth(line, 2026, 6, "k");
        EXPECT_TRUE(price(performed));
        const qint64 planned = addCustomer(knr + "S", {{"TE", 1}});
        addPlan(planned, "1203", {{3, "K"}, {6, "k"}}, 1, 2020, {{"Preis", 0}});
        EXPECT_TRUE(price(planned, false));
        const QString fee = all ? QStringLiteral("22.00") : QStringLiteral("11.00");
        // March alone gets a fee row in both passes: June may change the amount but brings no fee
        // of its own.
        EXPECT_EQ(fees(performed), QStringLiteral("9998/0/3:X 1x%1=%1 dt").arg(fee));
        EXPECT_EQ(storedFees(planned), QStringLiteral("9998/0/3 1x%1=%1").arg(fee));
    }
}

TEST_F(Oberoesterreich, TheBaseIsTheHighestEntryPriceAndTheFeeIsSharedAndRaised) {
    sweepEntry("1200", 40);
    sweepEntry("1300", 60);
    // Applies to the rest of this test, including the single customers after the loop.
    exec("UPDATE FS SET Mindestobjektgebuehr = 5;");
    struct Case {
        QVariant te;
        double pro;
        bool rabatt;
        const char* permanent;
    };
    // The higher entry price, 60.00, is the base; the 40.00 of the other sweep is not added. With
    // 4 in te it gives 15.00, with 20 it gives 3.00 and is raised to 5.00. The ten percent of Pro
    // come off only while the 9998 entry has Rabatt set.
    const Case cases[] = {
        {1, 0, false, "9998/0/3:X 1x60.00=60.00 dt"},
        {4, 0, false, "9998/0/3:X 1x15.00=15.00 dt"},
        {99, 0, false, "9998/0/3:X 1x0.00=0.00 dt"}, // no fee, not raised to the minimum
        {20, 0, false, "9998/0/3:X 1x5.00=5.00 dt"}, // 3.00 raised
        {1, -10, true, "9998/0/3:X 1x60.00=54.00 -6.00 dt"},
        {1, -10, false, "9998/0/3:X 1x60.00=60.00 dt"},
    };
    int knr = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permanent);
        // The 9998 entry is shared by the cases, so Rabatt is written each time rather than left
        // from the case before.
        exec(QStringLiteral("UPDATE PL SET Rabatt = %1 WHERE LNR = '9998';").arg(c.rabatt ? "True" : "False"));
        const qint64 customer = addCustomer(QString::number(++knr), {{"TE", c.te}, {"Pro", c.pro}});
        addLine(customer, "1203", {{3, "K"}});
        // A second sweep in the same month, so the fee has two bases to choose from and must still
        // be written once.
        addLine(customer, "1305", {{3, "K"}}, {{"lfdNr", 2}});
        EXPECT_TRUE(price(customer));
        EXPECT_EQ(fees(customer), c.permanent);
    }
    // A month whose sweeps all carry a price set by hand has no base.
    const qint64 preset = addCustomer("450", {{"TE", 1}});
    addLine(preset, "1203", {{3, "K"}}, {}, {{"Preis", 50}});
    EXPECT_TRUE(price(preset));
    EXPECT_EQ(fees(preset), "");
    // A reversal alone makes the base negative.
    const qint64 reversal = addCustomer("451", {{"TE", 1}});
    addLine(reversal, "1203", {{3, "K"}}, {}, {{"Z1", -1}});
    EXPECT_TRUE(price(reversal));
    // The negative fee is kept as it is; the minimum of 5 does not lift it.
    EXPECT_EQ(fees(reversal), "9998/0/3:X 1x-40.00=-40.00 dt");
    // Without a divisor the customer is not priced at all.
    const qint64 noDivisor = addCustomer("452", {{"TE", QVariant()}});
    addLine(noDivisor, "1203", {{3, "K"}});
    // The failure reaches further than the fee: the sweep keeps 0.00 and its month stays without
    // the priced mark. In region 3 a customer with an empty TE is priced.
    EXPECT_FALSE(price(noDivisor));
    EXPECT_EQ(priceOutcome, TariffOutcome::Failed);
    EXPECT_EQ(rows(noDivisor), "1203/1/3:K 1x0.00=0.00 d");
}

TEST_F(Oberoesterreich, FeesFallInTheYearOfTheirMonthAndARerunReplacesThem) {
    sweepEntry("1200", 40);
    sweepEntry("1300", 60);
    const qint64 customer = addCustomer("500", {{"TE", 1}});
    const qint64 line = addLine(customer, "1203", {{3, "K"}});
    addPerformedMonth(line, 2025, 3, "K", {{"Durchgefuehrt", true}});
    // The dearer sweep is done in March 2025 alone. If the month were matched without its year,
    // March 2026 would come out at 60.0 as well.
    const qint64 later = addLine(customer, "1305", {}, {{"lfdNr", 2}});
    addPerformedMonth(later, 2025, 3, "K", {{"Durchgefuehrt", true}});
    EXPECT_TRUE(price(customer));
    const QString feeRows =
        QStringLiteral("SELECT Group_Concat(Jahr || '/' || Monat || '=' || Betrag, ' ') FROM ("
                       "SELECT DLIstDetail.Jahr, DLIstDetail.Monat, DLIstDetail.Betrag FROM DLIst INNER JOIN "
                       "DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst WHERE DLIst.LNRNr = '9998' "
                       "ORDER BY DLIstDetail.Jahr, DLIstDetail.Monat)");
    // Last year's March has both sweeps, this year's only the cheaper one.
    EXPECT_EQ(scalar(feeRows).toString(), "2025/3=60.0 2026/3=40.0");

    clsDL_Ist(*db).SetTarifberechnet(1, 2025, customer); // everything after January 2025 loses the mark
    // Prices March of both years once more. The same two rows have to come back; a fee added
    // instead of replaced would lengthen the text.
    EXPECT_TRUE(price(customer));
    EXPECT_EQ(scalar(feeRows).toString(), "2025/3=60.0 2026/3=40.0");

    // A sweep priced later in the month sets the month's fee anew.
    addLine(customer, "1305", {{3, "K"}}, {{"lfdNr", 3}});
    EXPECT_TRUE(price(customer));
    EXPECT_EQ(scalar(feeRows).toString(), "2025/3=60.0 2026/3=60.0");
}

TEST_F(Oberoesterreich, ALinePricedLaterInAMonthGivesTheFeeOfOneRunOverAllItsSweeps) {
    sweepEntry("1200", 40);
    sweepEntry("1300", 60);
    struct Case {
        const char* first;
        const char* later;
        const char* fee;
    };
    // The first case would fall to 40.00 if the second run looked just at the line it prices. The
    // second would stay at 40.00 if a fee once written were kept.
    const Case cases[] = {
        {"1305", "1203", "9998/0/3:X 1x60.00=60.00 dt"}, // the cheaper sweep keeps the dearer base
        {"1203", "1305", "9998/0/3:X 1x60.00=60.00 dt"},
    };
    int knr = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.later);
        // Prices the same two sweeps in two steps and in one, so the results can be held against
        // each other in full and not just by their fee.
        const TwoRuns result = priceInTwoRuns(QString::number(++knr), {{c.first, {{3, "K"}}}},
                                              {{c.later, {{3, "K"}}}}, {{"TE", 1}});
        EXPECT_EQ(result.twoRuns, result.oneRun);
        EXPECT_EQ(result.twoRunsLines, result.oneRunLines);
        EXPECT_EQ(itemsOf(result.oneRun, "9998/"), c.fee);
    }
}

TEST_F(Oberoesterreich, TheCodesPFAndAArePricedByTheirOwnRules) {
    addEntry("1200", {{"Preis1", 40}, {"Zuschlag1", 10}});
    addEntry("9961", {{"Code", "P"}, {"Preis1", 99}, {"SonderKehrung", false}});
    addEntry("9962", {{"Code", "F"}, {"Preis1", 8}, {"SonderKehrung", false}});
    addEntry("9963", {{"Code", "A"}, {"Preis1", 5}, {"Zuschlag1", 1.5}, {"SonderKehrung", false}});
    struct Case {
        const char* code;
        int userCode;
        const char* line;
    };
    // P takes the 13.00 that 1203 costs and ignores the 99 of its entry. F charges its entry's
    // 8.00, but under user code 8 the line's 13.00. A adds surcharge to price, 5.00 + 1.50,
    // without counting the three units of 1203.
    const Case cases[] = {
        {"P", 0, "9961 13.00"}, // the line's own amount
        {"F", 0, "9962 8.00"},
        {"F", 8, "9962 13.00"},
        {"A", 0, "9963 6.50"},
    };
    int knr = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.userCode));
        exec(QStringLiteral("UPDATE FS SET UserCode = %1;").arg(c.userCode));
        const QString lnr = QString::fromLatin1(c.line).section(' ', 0, 0);
        const QString amount = QString::fromLatin1(c.line).section(' ', 1, 1);
        // The code stands in May in place of a sweep; its amount appears on a line under the
        // code's own number, which the filter below picks out.
        const BothModes result = priceBoth(QString::number(++knr), "1203", {{5, c.code}}, {{"TE", 1}});
        EXPECT_EQ(itemsOf(result.permanent, lnr), QStringLiteral("%1/0/5:o 1x%2=%2 dt").arg(lnr, amount));
        EXPECT_EQ(itemsOf(result.store, lnr), QStringLiteral("%1/0/5 1x%2=%2").arg(lnr, amount));
    }
}

} // namespace
