/*
 * Runs the tariff rules of the region set by setRegion(0, 6) and compares what they write. Tests
 * add price entries, give a customer performed lines or a plan, price it in a permanent run, a
 * store run or both, and read the months back as text. The entries present decide the outcome, so
 * one added in the middle of a test changes the rules for the customers priced after it. The last
 * test sets up clsTarifberechnung itself to price plan heads instead of single months.
 */
#include "tariff/clsTarifberechnung.h"
#include "tariff/tests/support/TariffFixture.h"

namespace {

class Tirol : public TariffFixture {
protected:
    Tirol() { setRegion(0, 6); }
    // "month:Teiler/HauptGebuehr" of the customer's months of the number.
    QString divisors(qint64 customer, const QString& lnr) {
        // Joining a null with || gives null, and Group_Concat skips nulls, so without IfNull a
        // month with an empty Teiler would vanish from the text instead of showing as "null". The
        // inner query sorts by month because the text is compared as a whole.
        return scalar(QStringLiteral("SELECT Group_Concat(Monat || ':' || IfNull(Teiler, 'null') || '/' || IfNull(HauptGebuehr, 'null'), ' ') FROM ("
                                     "SELECT DLIstDetail.Monat, DLIstDetail.Teiler, DLIstDetail.HauptGebuehr FROM "
                                     "DLIst INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst WHERE "
                                     "DLIst.KundenNr = %1 AND DLIst.LNRNr = '%2' ORDER BY DLIstDetail.Monat)")
                          .arg(customer)
                          .arg(lnr))
            .toString();
    }
};

TEST_F(Tirol, ASweepLinesYearlyAmountIsSplitOverItsCountedMonths) {
    // The number of counted months picks the column: one takes Preis1, two Preis2, four Preis3.
    // BerechnungAb 1 leaves 2 of the 3 units of 1203, so a single counted month costs 60.00 + 3.00
    // × 2 = 66.00, undivided.
    addEntry("1200", {{"BerechnungAb", 1},
                      {"Preis1", 60},
                      {"Zuschlag1", 3},
                      {"Preis2", 90},
                      {"Zuschlag2", 6},
                      {"Preis3", 120},
                      {"Zuschlag3", 8}});
    // Gives the code "S" an entry. With it March "K" and September "S" make two counted months and
    // share the column 2 amount: 102.00 / 2 = 51.00.
    addEntry("9960", {{"Code", "S"}, {"Sondernummer", true}, {"SonderKehrung", true}});
    struct Case {
        QMap<int, QString> months;
        const char* permanent;
        const char* store;
    };
    const Case cases[] = {
        // Column 2: (90.00 + 6.00 × 2) / 2
        {{{3, "K"}, {9, "K"}}, "1203/1/3:K 1x51.00=51.00 dt | 1203/1/9:K 1x51.00=51.00 dt",
         "1203/0/3 1x51.00=51.00 | 1203/0/9 1x51.00=51.00"},
        // Column 3: (120.00 + 8.00 × 2) / 4
        {{{2, "K"}, {5, "K"}, {8, "K"}, {11, "K"}},
         "1203/1/2:K 1x34.00=34.00 dt | 1203/1/5:K 1x34.00=34.00 dt | 1203/1/8:K 1x34.00=34.00 dt | "
         "1203/1/11:K 1x34.00=34.00 dt",
         "1203/0/2 1x34.00=34.00 | 1203/0/5 1x34.00=34.00 | 1203/0/8 1x34.00=34.00 | 1203/0/11 1x34.00=34.00"},
        // A special sweep counts; a lower-case letter is listed, not swept.
        {{{3, "K"}, {9, "S"}}, "1203/1/3:K 1x51.00=51.00 dt | 1203/1/9:S 1x51.00=51.00 dt",
         "1203/0/3 1x51.00=51.00 | 1203/0/9 1x51.00=51.00"},
        {{{3, "K"}, {9, "k"}}, "1203/1/3:K 1x66.00=66.00 dt | 1203/1/9:k 1x0.00=0.00 d", "1203/0/3 1x66.00=66.00"},
    };
    int knr = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permanent);
        const BothModes result = priceBoth(QString::number(++knr), "1203", c.months);
        EXPECT_EQ(result.permanent, c.permanent);
        EXPECT_EQ(result.store, c.store);
    }
    // The item texts do not show the divisor, so one more customer is priced to read it: two
    // counted months store Teiler 2 in both, not only in the first.
    const qint64 first = addCustomer("110");
    addLine(first, "1203", {{3, "K"}, {9, "K"}});
    EXPECT_TRUE(price(first));
    EXPECT_EQ(divisors(first, "1203"), "3:2/0.0 9:2/0.0");
}

TEST_F(Tirol, ASweepWithoutACountedMonthRollsTheCustomerBack) {
    addEntry("1200", {{"BerechnungAb", 1}, {"Preis1", 60}, {"Zuschlag1", 3}});
    addEntry("9961", {{"Code", "0"}, {"SonderKehrung", true}});
    const qint64 customer = addCustomer("200");
    addLine(customer, "0510", {{2, "K"}});
    addLine(customer, "1203", {{3, "H"}}, {{"lfdNr", 2}}); // priced as the service through the "0" entry
    // Only 1203 lacks a counted month, yet 0510 must come back without the "t" that marks a priced
    // month as well. A failure in one line undoes the whole customer, so no half-priced customer
    // is left behind.
    EXPECT_FALSE(price(customer));
    EXPECT_EQ(priceOutcome, TariffOutcome::Failed);
    EXPECT_EQ(rows(customer), "0510/1/2:K 1x0.00=0.00 d | 1203/2/3:H 1x0.00=0.00 d");
}

TEST_F(Tirol, InspectionAndUserCodeNumbersCountTheirUnitsByTheirBlock) {
    // The entries share the price 10 and the surcharge 1, so an amount less 10.00 is the number of
    // units charged: 80.00 means 70 units. For 4040, BerechnungAb 35 leaves 40 - 35 = 5 units and
    // 15.00.
    addEntry("4002", {{"BerechnungAb", 35}, {"Preis1", 10}, {"Zuschlag1", 1}}); // private 4036 to 4120
    addEntry("4012", {{"Preis1", 10}, {"Zuschlag1", 1}});                       // 5036 to 5120 without code 10
    addEntry("5040", {{"Preis1", 10}, {"Zuschlag1", 1}});
    addEntry("6000", {{"Preis1", 10}, {"Zuschlag1", 1}});
    addEntry("8000", {{"Preis1", 10}, {"Zuschlag1", 1}});
    addEntry("8020", {{"Preis1", 10}, {"Zuschlag1", 1}});
    struct Case {
        const char* lnr;
        int userCode;
        const char* amount;
    };
    const Case cases[] = {
        {"4040", 0, "15.00"},  // 5 units
        {"5040", 0, "50.00"},  // 40 units beyond 5000
        {"5040", 10, "10.00"}, // the price alone
        {"6070", 0, "80.00"},  // 70 units from the last two digits
        {"6070", 49, "12.00"}, // 70 beyond 6000: 2 units
        {"6030", 49, "10.00"},
        {"8020", 0, "30.00"},
        {"8020", 49, "10.00"},
    };
    int knr = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lnr) + " " + std::to_string(c.userCode));
        // Some numbers appear twice with different user codes. The firm row keeps its last value,
        // so the code is written for each case, 0 included, and before the pricing.
        exec(QStringLiteral("UPDATE FS SET UserCode = %1;").arg(c.userCode));
        const BothModes result = priceBoth(QString::number(++knr), c.lnr, {{3, "K"}});
        const QString amount = QString::fromLatin1(c.amount);
        EXPECT_EQ(result.permanent, QStringLiteral("%1/1/3:K 1x%2=%2 dt").arg(c.lnr, amount));
        EXPECT_EQ(result.store, QStringLiteral("%1/0/3 1x%2=%2").arg(c.lnr, amount));
    }
}

TEST_F(Tirol, CodesAfterASweepArePricedByTheTirolCodeRules) {
    addEntry("0510", {{"Preis1", 100}});
    addEntry("9961", {{"Code", "0"}, {"SonderKehrung", false}});
    addEntry("9962", {{"Code", "B"}, {"Preis1", 8}, {"SonderKehrung", false}});
    addEntry("9993", {{"Code", "J"}, {"Preis1", 50}, {"SonderKehrung", false}});
    addEntry("9990", {{"Code", "F"}, {"Preis1", 40}, {"Zuschlag1", 15}, {"SonderKehrung", false}});
    addEntry("9998", {{"Code", "N"}, {"Preis1", 50}, {"SonderKehrung", false}});
    struct Case {
        const char* code;
        double sweep; // the March sweep's price, before the code month in May
        int kind;
        const char* permanent;
        const char* store;
    };
    const Case cases[] = {
        {"H", 100, 0, "0510/2/5:H 1x0.00=0.00 t | 0510/99/5:o 1x11.00=11.00 dt", "0510/99/5 1x11.00=11.00"},
        {"3", 100, 0, "0510/2/5:3 1x0.00=0.00 t | 0510/99/5:o 1x30.00=30.00 dt", "0510/99/5 1x30.00=30.00"},
        {"0", 100, 0, "0510/2/5:0 1x0.00=0.00 t | 0510/99/5:o 1x100.00=100.00 dt", "0510/99/5 1x100.00=100.00"},
        {"J", 25.5, 0, "0510/2/5:J 1x0.00=0.00 t | 9993/0/5:o 1x13.00=13.00 dt", "9993/0/5 1x13.00=13.00"},
        {"J", 24.5, 0, "0510/2/5:J 1x0.00=0.00 t | 9993/0/5:o 1x12.00=12.00 dt", "9993/0/5 1x12.00=12.00"},
        // Without the code "Q" the month itself carries the price; store runs take "B" as any code.
        {"B", 100, 0, "0510/2/5:B 1x8.00=8.00 dt", "9962/0/5 1x8.00=8.00"},
        {"F", 100, 0, "0510/2/5:F 1x0.00=0.00 t | 9990/0/5:o 1x30.00=30.00 dt", "9990/0/5 1x30.00=30.00"},
        {"F", 100, 1, "0510/2/5:F 1x0.00=0.00 t | 9990/0/5:o 1x80.00=80.00 dt", "9990/0/5 1x80.00=80.00"},
        {"F", 100, 3, "0510/2/5:F 1x0.00=0.00 d", ""},
        {"N", 100, 0, "0510/2/5:N 1x0.00=0.00 t | 9998/0/5:o 1x100.00=100.00 dt", "9998/0/5 1x100.00=100.00"},
    };
    int knr = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.sweep) + " " + std::to_string(c.kind));
        // Feuerbeschau 2 doubles the price of "F", and the kind picks the column: kind 0 pays
        // Zuschlag1, 2 × 15.00 = 30.00, and kind 1 pays Preis1, 2 × 40.00 = 80.00. Kind 3 is
        // charged nothing; its month stays without "t", yet the run succeeds.
        const QVariantMap customer{{"GewerbePrivat", c.kind}, {"Feuerbeschau", 2}};
        const qint64 performed = addCustomer(QString::number(++knr), customer);
        // The March price is given beforehand, and percentage codes build on it rather than on the
        // entry's 100.00. Otherwise "J" would come to 50.00 in both of its cases.
        addLine(performed, "0510", {{3, "K"}}, {}, {{"Preis", c.sweep}});
        // The code sits on a second line of the same number, so a rule that looked for the sweep
        // only within the code's own line would find no base.
        addLine(performed, "0510", {{5, c.code}}, {{"lfdNr", 2}});
        EXPECT_TRUE(price(performed));
        QStringList items = rows(performed).split(" | ");
        items.removeFirst(); // the sweep
        EXPECT_EQ(items.join(" | "), c.permanent);

        // The suffix gives the planned customer a number different from that of the performed one.
        const qint64 planned = addCustomer(QString::number(knr) + "S", customer);
        addPlan(planned, "0510", {{3, "K"}}, 1, 2020, {{"Preis", c.sweep}});
        addPlan(planned, "0510", {{5, c.code}}, 1, 2020, {{"Preis", 0}, {"lfdNr", 2}});
        EXPECT_TRUE(price(planned, false));
        items = stored(planned).split(" | ");
        items.removeFirst();
        EXPECT_EQ(items.join(" | "), c.store);
    }
    // Without "Q" the month carries the quantity it was charged for; an empty one counts once.
    int noQ = 440;
    // toInt() gives 0 for a null QVariant, so the empty and the zero quantity share the
    // expectation of one unit, while 3 gives 3 × 8.00 = 24.00.
    for (const QVariant& z1 : {QVariant(), QVariant(0), QVariant(3)}) {
        SCOPED_TRACE(z1.toString().toStdString());
        const qint64 customer = addCustomer(QString::number(++noQ));
        addLine(customer, "0510", {{3, "K"}});
        addLine(customer, "0510", {{5, "B"}}, {{"lfdNr", 2}}, {{"Z1", z1}});
        EXPECT_TRUE(price(customer));
        EXPECT_EQ(itemsOf(rows(customer), "0510/2/"),
                  z1.toInt() == 3 ? "0510/2/5:B 3x8.00=24.00 dt" : "0510/2/5:B 1x8.00=8.00 dt");
    }
    // With the code "Q", "B" is charged on a line of its own: one unit at the whole amount.
    addEntry("9963", {{"Code", "Q"}, {"Preis1", 99}, {"SonderKehrung", false}});
    // Has to come after the cases above, which rely on "Q" having no entry. The amount is still
    // that of "B", 2 × 8.00 = 16.00, and not the 99.00 of the "Q" entry, which lends only its
    // number 9963. The month itself keeps its 2 units at 0.00 and counts as priced.
    const qint64 withQ = addCustomer("450");
    addLine(withQ, "0510", {{3, "K"}});
    addLine(withQ, "0510", {{5, "B"}}, {{"lfdNr", 2}}, {{"Z1", 2}});
    EXPECT_TRUE(price(withQ));
    EXPECT_EQ(rows(withQ), "0510/1/3:K 1x100.00=100.00 dt | 0510/2/5:B 2x0.00=0.00 t | 9963/0/5:o 1x16.00=16.00 dt");
}

TEST_F(Tirol, TheMainInspectionFeeIsTakenBeforeTheSurchargeInPermanentRunsAndAfterItInStoreRuns) {
    // The 10 is a percentage. The permanent run takes it of the bare price, 10 % of 100.00 =
    // 10.00; the store run takes it of the amount with its 10 % surcharge, 10 % of 110.00 = 11.00.
    // The price of 100 makes the two orders tell apart.
    exec("UPDATE FS SET Hauptgebuehr = 10;");
    addEntry("0520", {{"Preis1", 100}, {"Hauptueberpruefung", true}});
    const qint64 performed = addCustomer("500");
    addLine(performed, "0520", {{3, "K"}}, {{"ZuschlagProzent", 10}});
    EXPECT_TRUE(price(performed));
    EXPECT_EQ(rows(performed), "0520/1/3:K 1x100.00=110.00 +10.00 dt");
    // Teiler is 0 here, unlike the 2 of a sweep line split over two months.
    EXPECT_EQ(divisors(performed, "0520"), "3:0/10.0");

    const qint64 planned = addCustomer("501");
    addPlan(planned, "0520", {{3, "K"}}, 1, 2020, {{"Preis", 0}, {"Zuschlag", 10}});
    EXPECT_TRUE(price(planned, false));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Betrag || '/' || Hauptgebuehr FROM DLSollPauschal WHERE KundenNr = %1")
                         .arg(planned))
                  .toString(),
              "110.0/11.0");
}

TEST_F(Tirol, HeadsOnlyStoreRunsPriceEachHeadOncePerMonthCode) {
    addEntry("0510", {{"Preis1", 100}});
    addEntry("0520", {{"Preis1", 1}});
    // A price of zero is logged, but the line is stored all the same, with 0.00.
    addEntry("0530", {{"Preis1", 0}});
    addEntry("1200", {{"BerechnungAb", 1}, {"Preis2", 90}, {"Zuschlag2", 6}});
    addEntry("9961", {{"Code", "0"}, {"SonderKehrung", false}});
    addEntry("9962", {{"Code", "B"}, {"Preis1", 8}, {"SonderKehrung", false}});
    const qint64 customer = addCustomer("600");
    addPlan(customer, "0510", {{4, "K"}, {8, "3"}}, 1, 2020, {{"Preis", 0}});
    // 0520 has no sweep month, only "B". It is stored as 9962 alone, and nothing appears under
    // 0520 itself.
    addPlan(customer, "0520", {{5, "B"}}, 1, 2020, {{"Preis", 0}});
    addPlan(customer, "0530", {{7, "K"}}, 1, 2020, {{"Preis", 0}});
    addPlan(customer, "1203", {{3, "K"}, {6, "K"}, {9, "H"}, {11, "K"}}, 1, 2020, {{"Preis", 0}, {"lfdNr", 1}});
    // Month 11 occurs only in the plan of 1203. In lower case it drops out, which leaves March and
    // June as the two counted sweeps; with three, the amount would not come from a line swept
    // twice.
    exec(QStringLiteral("UPDATE DLSollDetail SET SollVorgabe = 'k' WHERE Monat = 11;")); // counts for nothing
    clsTarifberechnung engine;
    engine.Jahr(2026);
    // Starting in April does not drop the March sweep of 1203: the head is still priced as swept
    // twice. All settings are made before BerechneTarifFuerKunden, which does the run.
    engine.MonatVon(4);
    engine.Permanent(false);
    engine.VerwendeSoll(true);
    engine.KundeID(customer);
    EXPECT_TRUE(engine.BerechneTarifFuerKunden(-1, 0));
    // Heads are priced for the first month of the run, which the log names.
    EXPECT_EQ(engine.LogText(), "Leistung 0530 in Monat 4 hat Wert 0,00!\r\n");
    // The month is the character code of the month code; the sweep head is
    // its whole year in column 2 (swept twice), 90.00 + 6.00 × 2, charged
    // once, and its "H" gets 11 % of that.
    EXPECT_EQ(stored(customer),
              "0510/0/75 1x100.00=100.00 | 0510/99/51 1x30.00=30.00 | 0530/0/75 1x0.00=0.00 | "
              "1203/1/75 1x102.00=102.00 | "
              "1203/99/72 1x11.22=11.22 | 9962/0/66 1x8.00=8.00");
}

} // namespace
