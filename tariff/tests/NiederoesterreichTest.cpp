/*
 * Tests the tariff of region 3: number-based units, the yearly object fee under 9998 and the lines
 * written for month codes. Most checks run twice, on performed lines read with rows and on plans
 * read with stored, because both ways of pricing have to agree. As the object fee shows up beside
 * the services under test, without strips the items a check is not about before the strings are
 * compared.
 */
#include "tariff/tests/support/TariffFixture.h"

#include <QStringList>

namespace {

class Niederoesterreich : public TariffFixture {
protected:
    Niederoesterreich() { setRegion(0, 3); }

    // Without the items of the month rows or lines that start with one of the prefixes.
    static QString without(const QString& items, const QStringList& prefixes) {
        QStringList kept;
        // Skipping empty parts keeps an empty input from turning into one blank item, so nothing
        // left over compares equal to an empty string.
        for (const QString& item : items.split(QStringLiteral(" | "), Qt::SkipEmptyParts))
            if (std::none_of(prefixes.cbegin(), prefixes.cend(),
                             [&item](const QString& prefix) { return item.startsWith(prefix); }))
                kept << item;
        return kept.join(QStringLiteral(" | "));
    }
};

TEST_F(Niederoesterreich, NumbersFrom6000CountThemselvesAsUnits) {
    addEntry("6001", {{"Preis1", 10}, {"Zuschlag1", 0.1}});
    // 6150 means 150 units at 0.10: 10.00 + 15.00 = 25.00. 6000 has no units and costs the bare
    // 10.00; the entry 6001 serves it although its number is higher.
    const BothModes many = priceBoth("100", "6150", {{3, "K"}}, {{"TE", 1}});
    EXPECT_EQ(without(many.permanent, {"9998/"}), "6150/1/3:K 1x25.00=25.00 dt");
    EXPECT_EQ(without(many.store, {"9998/"}), "6150/0/3 1x25.00=25.00");
    const BothModes none = priceBoth("101", "6000", {{3, "K"}}, {{"TE", 1}});
    EXPECT_EQ(without(none.permanent, {"9998/"}), "6000/1/3:K 1x10.00=10.00 dt");
}

TEST_F(Niederoesterreich, TheYearlyObjectFeeIsSpreadOverTheMonthsSharedAndRaisedToTheMinimum) {
    // 1205: 5 units at 5.00, entry price 45.00; twice in March and September.
    addEntry("1200", {{"Preis1", 45}, {"Zuschlag1", 5}});
    addEntry("0510", {{"Preis1", 20}});
    addEntry("9998", {{"Preis1", 0}});
    struct Case {
        QVariant te;
        double minimum;
        const char* fee;
    };
    // The base of 90.00 over three months gives 30.00. With 4 in te that becomes 7.50, and a
    // minimum of 15 raises it to 15.00.
    const Case cases[] = {
        {QVariant(), 0, "30.00"}, // 2 × 45.00 over March, June and September
        {4, 0, "7.50"},
        {4, 15, "15.00"},
    };
    int knr = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fee);
        exec(QStringLiteral("UPDATE FS SET Mindestobjektgebuehr = %1;").arg(c.minimum));
        const QString fee = QString::fromLatin1(c.fee);
        const qint64 performed = addCustomer(QString::number(++knr), {{"TE", c.te}});
        // Z1 of 2 doubles the base of 45.00. That the sweep falls in two months does not; it only
        // spreads the fee.
        const qint64 sweep = addLine(performed, "1205", {{3, "K"}, {9, "K"}}, {}, {{"Z1", 2}});
        addPerformedMonth(sweep, 2026, 7, "k"); // listed, not done: no month of its own
        // June becomes a fee month through this line, though 0510 adds nothing to the base. In
        // March it meets the sweep, and the month must still get a single fee.
        addLine(performed, "0510", {{3, "K"}, {6, "K"}}, {{"lfdNr", 2}});
        EXPECT_TRUE(price(performed));
        // One fee row for each month with a priced sweep, however many lines it has.
        EXPECT_EQ(without(rows(performed), {"0510/", "1205/"}),
                  QStringLiteral("9998/0/3:X 1x%1=%1 dt | 9998/0/6:X 1x%1=%1 dt | 9998/0/9:X 1x%1=%1 dt").arg(fee));

        // Plans go to a customer of their own, so performed and planned lines do not mix. Preis 0
        // leaves the price to the price-list entry.
        const qint64 planned = addCustomer(QString::number(knr) + "S", {{"TE", c.te}});
        const qint64 plan = addPlan(planned, "1205", {{3, "K"}, {9, "K"}}, 1, 2020, {{"Preis", 0}, {"Z1", 2}});
        // Were July counted, the share would drop to 90.00 / 4 = 22.50.
        addPlannedMonth(plan, 7, "k");
        addPlan(planned, "0510", {{3, "K"}, {6, "K"}}, 1, 2020, {{"Preis", 0}, {"lfdNr", 2}});
        EXPECT_TRUE(price(planned, false));
        EXPECT_EQ(without(stored(planned), {"0510/", "1205/"}),
                  QStringLiteral("9998/0/3 1x%1=%1 | 9998/0/6 1x%1=%1 | 9998/0/9 1x%1=%1").arg(fee));
    }
}

TEST_F(Niederoesterreich, AnUnpricedLineOfLastYearIsChargedTheFeeOfItsOwnYear) {
    addEntry("1200", {{"Preis1", 45}, {"Zuschlag1", 5}});
    const qint64 customer = addCustomer("300", {{"TE", 1}});
    const qint64 line = addLine(customer, "1205", {{3, "K"}, {9, "K"}});
    // Performed last year but still unpriced, so the run takes it along. It must not count among
    // the months of 2026: spread over three months, 45.00 would give 15.00.
    addPerformedMonth(line, 2025, 11, "K", {{"Durchgefuehrt", true}});
    EXPECT_TRUE(price(customer));
    // 2026: 45.00 over two months; 2025: 45.00 in its one month.
    EXPECT_EQ(scalar("SELECT Group_Concat(Jahr || '/' || Monat || '=' || Betrag, ' ') FROM ("
                     "SELECT DLIstDetail.Jahr, DLIstDetail.Monat, DLIstDetail.Betrag FROM DLIst INNER JOIN "
                     "DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst WHERE DLIst.LNRNr = '9998' "
                     "ORDER BY DLIstDetail.Jahr, DLIstDetail.Monat)")
                  .toString(),
              "2025/11=45.0 2026/3=22.5 2026/9=22.5");
}

TEST_F(Niederoesterreich, CodesArePricedByTheNumberOfTheirEntry) {
    // Several code entries carry a Preis1 of 50 that their rule does not use, so an amount taken
    // from there would stand out.
    addEntry("0510", {{"Preis1", 20}});
    addEntry("9981", {{"Code", "H"}, {"Preis1", 50}, {"SonderKehrung", false}});
    addEntry("9990", {{"Code", "F"}, {"Preis1", 50}, {"Zuschlag1", 15}, {"SonderKehrung", false}});
    addEntry("9991", {{"Code", "G"}, {"Preis1", 50}, {"Zuschlag1", 4}, {"SonderKehrung", false}});
    addEntry("9993", {{"Code", "J"}, {"Preis1", 50}, {"SonderKehrung", false}});
    addEntry("9994", {{"Code", "M"}, {"Preis1", 7}, {"SonderKehrung", false}});
    addEntry("9998", {{"Code", "N"}, {"Preis1", 50}, {"SonderKehrung", false}});
    addEntry("9980", {{"Code", "Y"}, {"Preis1", 50}, {"SonderKehrung", false}});
    struct Case {
        const char* code;
        double sweep; // the hand price of the sweep in March before the code in May
        QVariant feuerbeschau;
        const char* line; // the code line, as "LNR price"
    };
    // J first rounds the sweep to whole units with halves going to the even number, so 25.5
    // becomes 26 but 24.5 becomes 24, and then halves it. H takes 11 % of 25.50, which is 2.805
    // and is written as 2.81. F multiplies two inspections by 15 to get 30.00, and writes no line
    // when the number is zero or empty.
    const Case cases[] = {
        {"H", 25.5, 0, "9981 2.81"}, // 11 %
        {"J", 25.5, 0, "9993 13.00"}, // 26 halved
        {"J", 24.5, 0, "9993 12.00"}, // 24 halved
        {"J", 27, 0, "9993 13.00"},   // 27 halved, the remainder dropped
        {"F", 25.5, 2, "9990 30.00"}, // the fire inspections at the entry's surcharge
        {"F", 25.5, 0, ""},
        {"F", 25.5, QVariant(), ""},
        {"G", 25.5, 0, "9991 4.00"},
        {"M", 25.5, 0, "9994 7.00"},
        {"N", 25.5, 0, "9998 20.00"}, // the line's own entry price
        {"Y", 25.5, 0, ""},           // any other number: no line
    };
    int knr = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.sweep));
        const QString expected = QString::fromLatin1(c.line);
        // An empty expectation yields empty parts here; the checks below then demand that no code
        // line is left.
        const QString lnr = expected.section(' ', 0, 0);
        const QString amount = expected.section(' ', 1, 1);
        const QVariantMap customer{{"TE", 1}, {"Feuerbeschau", c.feuerbeschau}};

        const qint64 performed = addCustomer(QString::number(++knr), customer);
        addLine(performed, "0510", {{3, "K"}}, {}, {{"Preis", c.sweep}});
        addLine(performed, "0510", {{5, c.code}}, {{"lfdNr", 2}});
        EXPECT_TRUE(price(performed));
        // Drops the fee of March alone. The N case also writes under 9998, in May, and that line
        // has to stay visible.
        EXPECT_EQ(without(rows(performed), {"0510/", "9998/0/3:"}),
                  expected.isEmpty() ? QString() : QStringLiteral("%1/0/5:o 1x%2=%2 dt").arg(lnr, amount));

        const qint64 planned = addCustomer(QString::number(knr) + "S", customer);
        addPlan(planned, "0510", {{3, "K"}}, 1, 2020, {{"Preis", c.sweep}});
        addPlan(planned, "0510", {{5, c.code}}, 1, 2020, {{"Preis", 0}, {"lfdNr", 2}});
        EXPECT_TRUE(price(planned, false));
        // Stored items have a blank after the month where the performed ones have a colon, hence
        // the other prefix.
        EXPECT_EQ(without(stored(planned), {"0510/", "9998/0/3 "}),
                  expected.isEmpty() ? QString() : QStringLiteral("%1/0/5 1x%2=%2").arg(lnr, amount));
    }
    // With no entry bearing the code there is nothing to price it by: the run succeeds and writes
    // no line.
    exec("UPDATE PL SET Code = NULL WHERE Code = 'H';");
    const qint64 withoutH = addCustomer("450", {{"TE", 1}});
    addLine(withoutH, "0510", {{3, "K"}}, {}, {{"Preis", 25.5}});
    addLine(withoutH, "0510", {{5, "H"}}, {{"lfdNr", 2}});
    EXPECT_TRUE(price(withoutH));
    EXPECT_EQ(without(rows(withoutH), {"0510/", "9998/0/3:"}), "");
}

TEST_F(Niederoesterreich, StoredLinesCarryTheYearTheRunPrices) {
    addEntry("0510", {{"Preis1", 20}});
    addEntry("9981", {{"Code", "H"}, {"Preis1", 50}, {"SonderKehrung", false}});
    addEntry("9998", {{"Preis1", 0}});
    const qint64 planned = addCustomer("500", {{"TE", 1}});
    // A plan that started in 2020: its months carry that year.
    addPlan(planned, "0510", {{3, "K"}}, 1, 2020, {{"Preis", 0}});
    addPlan(planned, "0510", {{5, "H"}}, 1, 2020, {{"Preis", 0}, {"lfdNr", 2}});
    EXPECT_TRUE(price(planned, false));
    // The sweep takes 20.00 from its entry, and H takes 11 % of that, 2.20.
    EXPECT_EQ(without(stored(planned), {"9998/"}), "0510/0/3 1x20.00=20.00 | 9981/0/5 1x2.20=2.20");
    // DISTINCT folds the years into one text, so a single line left at 2020 would show beside
    // 2026.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Group_Concat(DISTINCT Jahr) FROM DLSollPauschal WHERE KundenNr = %1")
                         .arg(planned))
                  .toString(),
              "2026");
}

} // namespace
