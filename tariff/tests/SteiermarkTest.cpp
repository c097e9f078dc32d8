#include "tariff/tests/support/TariffFixture.h"
#include "testsupport/SecondProcess.h"

#include <QDate>
#include <QFile>
#include <QProcess>

namespace {

class Steiermark : public TariffFixture {
protected:
    Steiermark() { setRegion(0, 8); }
};

TEST_F(Steiermark, LargeSweepsChargeTheSurchargePerStartedTenUnitsInColumnOne) {
    addEntry("1120", {{"Preis1", 30}, {"Zuschlag1", 4}, {"Preis3", 90}, {"Zuschlag3", 9}});
    struct Case {
        const char* lnr;
        const char* amount;
    };
    const Case cases[] = {
        {"1135", "38.00"}, // 15 units: two started tens
        {"1130", "34.00"},
        {"1120", "30.00"},
    };
    int knr = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lnr);
        // The customer's location class does not choose the column.
        const BothModes result = priceBoth(QString::number(++knr), c.lnr, {{3, "K"}}, {{"Ortsklasse", 3}});
        const QString amount = QString::fromLatin1(c.amount);
        EXPECT_EQ(result.permanent, QStringLiteral("%1/1/3:K 1x%2=%2 dt").arg(c.lnr, amount));
        EXPECT_EQ(result.store, QStringLiteral("%1/0/3 1x%2=%2").arg(c.lnr, amount));
    }
}

TEST_F(Steiermark, TheFirstTwoSlotsOfAMonthAreChargedAtTheFirstRate) {
    addEntry("4000", {{"Preis1", 20}, {"Preis2", 12}});
    addEntry("1100", {{"Preis1", 30}});
    struct Case {
        QStringList lines; // number:quantity, all in March
        const char* permanent;
        const char* store;
    };
    const Case cases[] = {
        {{"4100:1", "4100:1", "4100:1"},
         "4100/1/3:K 1x20.00=20.00 dt | 4100/2/3:K 1x20.00=20.00 dt | 4100/3/3:K 1x12.00=12.00 dt",
         "4100/1/3 1x20.00=20.00 | 4100/2/3 1x20.00=20.00 | 4100/3/3 1x12.00=12.00"},
        {{"1100:1", "4100:1"}, "1100/1/3:K 1x30.00=30.00 dt | 4100/2/3:K 1x12.00=12.00 dt",
         "1100/1/3 1x30.00=30.00 | 4100/2/3 1x12.00=12.00"},
        // Two units at 20.00 and one at 12.00.
        {{"4100:3"}, "4100/1/3:K 3x17.33=52.00 dt", "4100/1/3 3x17.33=52.00"},
    };
    int knr = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permanent);
        const qint64 performed = addCustomer(QString::number(++knr));
        const qint64 planned = addCustomer(QString::number(knr) + "S");
        int lfdNr = 0;
        for (const QString& item : c.lines) {
            const QString lnr = item.section(':', 0, 0);
            const int menge = item.section(':', 1, 1).toInt();
            ++lfdNr;
            addLine(performed, lnr, {{3, "K"}}, {{"lfdNr", lfdNr}}, {{"Z1", menge}});
            addPlan(planned, lnr, {{3, "K"}}, 1, 2020, {{"Preis", 0}, {"lfdNr", lfdNr}, {"Z1", menge}});
        }
        EXPECT_TRUE(price(performed));
        EXPECT_EQ(rows(performed), c.permanent);
        EXPECT_TRUE(price(planned, false));
        EXPECT_EQ(stored(planned), c.store);
    }
}

TEST_F(Steiermark, AMonthBelowThe9995PriceGetsTheDifferenceAtThePriceOfThatMonth) {
    addEntry("0510", {{"Preis1", 20}});
    addEntry("4000", {{"Preis1", 20}, {"Preis2", 12}});
    // 35.00 until June, 50.00 from July.
    addEntry("9995", {{"Preis1", 35}, {"Preis1Neu", 50}, {"GueltigAb", QDate(2026, 7, 1)}});
    struct Case {
        const char* lnr;
        QVariantMap month;
        const char* permanent;
        const char* store;
    };
    const Case cases[] = {
        {"4100", {}, "9995/0/3:o 1x15.00=15.00 dt | 9995/0/9:o 1x30.00=30.00 dt",
         "9995/0/3 1x15.00=15.00 | 9995/0/9 1x30.00=30.00"},
        {"4100", {{"Z1", 2}}, "9995/0/9:o 1x10.00=10.00 dt", "9995/0/9 1x10.00=10.00"}, // 40.00 in March
        {"4100", {{"Preis", 20}}, "", ""}, // a price set by hand counts no slots
        {"0510", {}, "", ""},              // no sweep slots at all
    };
    int knr = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permanent);
        const qint64 performed = addCustomer(QString::number(++knr));
        addLine(performed, c.lnr, {{3, "K"}, {9, "K"}}, {}, c.month);
        EXPECT_TRUE(price(performed));
        EXPECT_EQ(itemsOf(rows(performed), "9995/"), c.permanent);
        const qint64 planned = addCustomer(QString::number(knr) + "S");
        QVariantMap plan{{"Preis", c.month.value("Preis", 0)}, {"Z1", c.month.value("Z1", 1)}};
        addPlan(planned, c.lnr, {{3, "K"}, {9, "K"}}, 1, 2020, plan);
        EXPECT_TRUE(price(planned, false));
        EXPECT_EQ(itemsOf(stored(planned), "9995/"), c.store);
    }
}

TEST_F(Steiermark, ALinePricedLaterInAMonthGivesTheRowsOfOneRunOverAllItsLines) {
    addEntry("1100", {{"Preis1", 30}});
    addEntry("4000", {{"Preis1", 20}, {"Preis2", 12}});
    addEntry("9995", {{"Preis1", 35}, {"Preis1Neu", 50}, {"GueltigAb", QDate(2026, 7, 1)}});
    struct Case {
        QList<Line> first;
        QList<Line> later;
        const char* minimum; // the 9995 rows of one run
        const char* later4100; // the later line's month
    };
    const Case cases[] = {
        // 20.00 + 20.00: the first minimum goes.
        {{{"4100", {{3, "K"}}}}, {{"4100", {{3, "K"}}}}, "", "4100/2/3:K 1x20.00=20.00 dt"},
        // The month's first two slots are taken: the further rate, and no minimum.
        {{{"1100", {{3, "K"}}}}, {{"4100", {{3, "K"}}}}, "", "4100/2/3:K 1x12.00=12.00 dt"},
        {{{"4100", {{3, "K"}}, {{"Z1", 2}}}}, {{"4100", {{3, "K"}}}}, "", "4100/2/3:K 1x12.00=12.00 dt"},
        // 50.00 from July: 20.00 + 20.00 leave one minimum of 10.00, not 30.00 + 10.00.
        {{{"4100", {{9, "K"}}}}, {{"4100", {{9, "K"}}}}, "9995/0/9:o 1x10.00=10.00 dt", "4100/2/9:K 1x20.00=20.00 dt"},
    };
    int knr = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.later4100);
        const TwoRuns result = priceInTwoRuns(QString::number(++knr), c.first, c.later);
        EXPECT_EQ(result.twoRuns, result.oneRun);
        EXPECT_EQ(result.twoRunsLines, result.oneRunLines);
        EXPECT_EQ(itemsOf(result.oneRun, "9995/"), c.minimum);
        EXPECT_EQ(itemsOf(result.oneRun, "4100/2/"), c.later4100);
    }
    // A minimum already invoiced stays, and the month gets no second one.
    const qint64 invoiced = addCustomer("550");
    addLine(invoiced, "4100", {{3, "K"}});
    EXPECT_TRUE(price(invoiced));
    exec("UPDATE DLIstDetail SET Fakturiert = True;");
    addLine(invoiced, "0510", {{3, "K"}}, {{"lfdNr", 2}});
    addEntry("0510", {{"Preis1", 5}});
    EXPECT_TRUE(price(invoiced));
    EXPECT_EQ(itemsOf(rows(invoiced), "9995/"), "9995/0/3:o 1x15.00=15.00 dtf");
}

TEST_F(Steiermark, AnUnpricedMonthOfLastYearGetsItsMinimumInItsOwnYear) {
    addEntry("4000", {{"Preis1", 20}, {"Preis2", 12}});
    addEntry("9995", {{"Preis1", 35}});
    const qint64 customer = addCustomer("400");
    const qint64 line = addLine(customer, "4100", {{3, "K"}});
    addPerformedMonth(line, 2025, 3, "K", {{"Durchgefuehrt", true}});
    EXPECT_TRUE(price(customer));
    // Each March alone: 20.00, so 15.00 each, not one row of both months.
    EXPECT_EQ(scalar("SELECT Group_Concat(Jahr || '/' || Monat || '=' || Betrag, ' ') FROM (SELECT "
                     "DLIstDetail.Jahr, DLIstDetail.Monat, DLIstDetail.Betrag FROM DLIst INNER JOIN DLIstDetail "
                     "ON DLIst.ID = DLIstDetail.ID_DLIst WHERE DLIst.LNRNr = '9995' ORDER BY DLIstDetail.Jahr)")
                  .toString(),
              "2025/3=15.0 2026/3=15.0");
}

const char* const kPictureFile = "RUVOL_STEIERMARK_PICTURE";

// A customer with a minimum in each of the months January to June, each of
// a different difference (15.00 down to 5.00), priced in permanent mode:
// its month rows and the 9995 line's header.
class SteiermarkMinimumMonths : public Steiermark {
protected:
    QString priceAndPicture() {
        addEntry("4000", {{"Preis1", 20}, {"Preis2", 12}});
        addEntry("0510", {{"Preis1", 1}});
        addEntry("9995", {{"Preis1", 35}});
        const qint64 customer = addCustomer("500");
        addLine(customer, "4100", {{1, "K"}, {2, "K"}, {3, "K"}, {4, "K"}, {5, "K"}, {6, "K"}});
        for (int monat = 2; monat <= 6; ++monat)
            addLine(customer, "0510", {{monat, "K"}}, {{"lfdNr", monat}}, {{"Z1", 2 * (monat - 1)}});
        EXPECT_TRUE(price(customer));
        const QString header =
            scalar("SELECT Preis & '/' & Betrag FROM DLIst WHERE LNRNr = '9995' AND lfdNr = 0").toString();
        return itemsOf(rows(customer), "9995/") + QStringLiteral(" header ") + header;
    }
};

// Runs only as one of the processes the test below starts.
TEST_F(SteiermarkMinimumMonths, PricedInAProcessOfItsOwn) {
    const QString file = qEnvironmentVariable(kPictureFile);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as a process of TheSameRowsWhateverTheHashSeed";
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(priceAndPicture().toUtf8());
}

// The minimum's header holds the difference of the last month written, so
// the months are written in their order: two processes whose hashes are
// seeded differently store the same rows.
TEST_F(SteiermarkMinimumMonths, TheSameRowsWhateverTheHashSeed) {
    const QString expected = priceAndPicture();
    EXPECT_EQ(expected,
              "9995/0/1:o 1x15.00=15.00 dt | 9995/0/2:o 1x13.00=13.00 dt | 9995/0/3:o 1x11.00=11.00 dt | "
              "9995/0/4:o 1x9.00=9.00 dt | 9995/0/5:o 1x7.00=7.00 dt | 9995/0/6:o 1x5.00=5.00 dt "
              "header 5/5");
    const QByteArray seed = qgetenv("QT_HASH_SEED");
    QList<QString> pictures;
    for (const char* hashSeed : {"0", "1"}) { // 0: a fixed seed; any other value: a random one
        const QString file = env.file(QStringLiteral("picture-%1.txt").arg(QString::fromLatin1(hashSeed)));
        qputenv("QT_HASH_SEED", hashSeed);
        QProcess process;
        SecondProcess::start(process, kPictureFile, file, "SteiermarkMinimumMonths.PricedInAProcessOfItsOwn");
        ASSERT_TRUE(SecondProcess::passed(process));
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        pictures << QString::fromUtf8(in.readAll());
    }
    if (seed.isNull())
        qunsetenv("QT_HASH_SEED");
    else
        qputenv("QT_HASH_SEED", seed);
    EXPECT_EQ(pictures.value(0), expected);
    EXPECT_EQ(pictures.value(1), expected);
}

} // namespace
