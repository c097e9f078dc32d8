/*
 * Runs TariffRun against customers and service lines stored through the fixture, then compares the
 * result object, the stored month rows and the customer's tariff month. The helpers create a
 * customer whose tariff month stands at 2025/12, start a run over a range of customer numbers, and
 * read the month back. An expected 2025/12 after a run to a month of 2026 therefore means the run
 * left the customer where he was. Tests that listen to signals or cancel build their own
 * TariffRun, because the connection must exist before Run is called.
 */
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "services/clsDL_Ist.h"
#include "services/tests/support/RawSql.h"
#include "tariff/TariffRun.h"
#include "tariff/tests/support/TariffFixture.h"

namespace {

class Run : public TariffFixture {
protected:
    Run() { addEntry("0510", {{"Preis1", 25}}); }

    // The defaults make a customer the run selects; a test names only the columns in which its
    // case differs.
    qint64 customer(const QString& knr, const QVariantMap& columns = {}) {
        QVariantMap values{
            {"AbrechArt", 0}, {"NichtAbrechnen", false}, {"TarifberJahr", 2025}, {"TarifberMonat", 12}};
        // insert replaces the value of an existing key, so a column given by the test wins over
        // the default.
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            values.insert(it.key(), it.value());
        return addCustomer(knr, values);
    }
    // The default bounds leave the range open at both ends; passing one number for both limits the
    // run to that customer.
    TariffRun::Result run(const QDate& bis, const QString& von = "[Erster]",
                          const QString& bisKnr = "[Letzter]") {
        TariffRun tariffRun(*db);
        return tariffRun.Run({.KNRVon = von, .KNRBis = bisKnr, .BisMonat = bis});
    }
    // The numbers are joined without padding, so May 2026 reads 2026/5.
    QString tariffMonth(qint64 id) {
        return scalar(
                   QStringLiteral("SELECT TarifberJahr & '/' & TarifberMonat FROM DS WHERE ID = %1").arg(id))
            .toString();
    }
};

TEST_F(Run, TheTariffMonthFollowsWhatThePricingDid) {
    struct Case {
        const char* knr;
        QVariantMap columns;
        bool withService;
        int bisMonat;
        const char* expected;
    };
    const Case cases[] = {
        {"01", {}, true, 5, "2026/5"},                         // priced
        {"02", {}, false, 5, "2025/12"},                       // nothing to price
        {"03", {}, false, 12, "2026/12"},                      // nothing, but December
        {"04", {{"Grossrechnung", true}}, false, 5, "2026/5"}, // collective invoice: forward
        {"05",
         {{"HauptNeben", true}, {"TarifberJahr", 2026}, {"TarifberMonat", 8}},
         false,
         5,
         "2026/8"},                                                                  // never back
        {"06", {{"HauptNeben", true}, {"AbhaengigVon", "01"}}, false, 5, "2025/12"}, // a dependant
        {"07", {{"AbrechArt", 1}}, true, 5, "2025/12"}, // not billed in detail: not selected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.knr);
        // Customers of earlier cases stay in the database, so the run below is limited to this
        // one. Case 06 relies on that order: the customer 01 it depends on is already stored.
        const qint64 id = customer(c.knr, c.columns);
        if (c.withService)
            addLine(id, "0510", {{3, "K"}});
        const TariffRun::Result result = run(QDate(2026, c.bisMonat, 15), c.knr, c.knr);
        EXPECT_EQ(tariffMonth(id), c.expected);
        // Without this check a month left at 2025/12 could also come from a customer whose pricing
        // failed.
        EXPECT_EQ(result.count(TariffOutcome::Failed), 0);
    }
}

// A customer counts as priced only when a month of his was; every done
// month the run could not price is named with why, and a customer priced
// nowhere keeps his tariff month.
TEST_F(Run, ACustomerIsPricedOnlyWhenAMonthOfHisIsAndTheOthersAreNamed) {
    // Customer 2 has one month that can be priced and one that cannot. That is enough for Priced,
    // and his tariff month becomes the run's last month, June, not the last priced one, March.
    const struct {
        const char* knr;
        const char* lnr;
        QMap<int, QString> months;
        TariffOutcome outcome;
        QStringList notPriced;
        const char* tariffMonth;
    } cases[] = {
        {"1", "0510", {{3, "1"}}, TariffOutcome::NothingToPrice,
         {QString::fromUtf8("03/2026 0510 „1“: die Monatskennung „1“ ist ein Zuschlag, und für Zuschläge gibt es "
                            "keinen Kennungseintrag „0“ in der Preisliste")},
         "2025/12"},
        {"2", "0510", {{3, "K"}, {4, "X"}}, TariffOutcome::Priced,
         {QString::fromUtf8("04/2026 0510 „X“: für die Monatskennung „X“ gibt es keinen Kennungseintrag in der "
                            "Preisliste")},
         "2026/6"},
        {"3", "0999", {{3, "K"}}, TariffOutcome::NothingToPrice,
         {QString::fromUtf8("03/2026 0999 „K“: die Leistungsnummer 0999 steht nicht in der Preisliste")}, "2025/12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.knr);
        const qint64 id = customer(c.knr);
        addLine(id, c.lnr, c.months);
        const TariffRun::Result result = run(QDate(2026, 6, 1), c.knr, c.knr);
        // A fatal assertion, because first() on an empty list is undefined.
        ASSERT_EQ(result.Kunden.size(), 1);
        EXPECT_EQ(result.Kunden.first().Outcome, c.outcome);
        EXPECT_EQ(result.Kunden.first().NichtBerechnet, c.notPriced);
        EXPECT_EQ(tariffMonth(id), c.tariffMonth);
    }
}

// A firm whose rules leave many months unpriced gets a report it can read:
// the run names the first of them with why and counts the rest.
TEST_F(Run, ItNamesAtMostAListOfUnpricedMonthsAndCountsTheRest) {
    // The mark 1 is a surcharge that cannot be priced without an entry for code 0, so 17 lines of
    // 12 months give 204 unpriced months. The run goes to December so that all twelve months fall
    // into it.
    const qint64 id = customer("1");
    QMap<int, QString> everyMonth;
    for (int month = 1; month <= 12; ++month)
        everyMonth.insert(month, QStringLiteral("1"));
    for (int line = 0; line < 17; ++line)
        addLine(id, "0510", everyMonth);
    const TariffRun::Result result = run(QDate(2026, 12, 1));
    ASSERT_EQ(result.Kunden.size(), 1);
    EXPECT_EQ(result.Kunden.first().NichtBerechneteMonate, 17 * 12);
    // The list stops at its limit while the counter above goes on to 204.
    EXPECT_EQ(result.Kunden.first().NichtBerechnet.size(), TariffRun::ListedNotPriced);
}

// The failing customer stands between two good ones, which shows both that earlier work is kept
// and that the run goes on afterwards.
TEST_F(Run, AFailingCustomerIsRolledBackReportedAndKeepsItsTariffMonth) {
    const qint64 first = customer("1");
    const qint64 failing = customer("2");
    const qint64 last = customer("3");
    addLine(first, "0510", {{3, "K"}});
    const qint64 line = addLine(failing, "0510", {{3, "K"}, {4, "K"}});
    addLine(last, "0510", {{3, "K"}});
    // The second write of the customer fails.
    RunRawSql(
        QStringLiteral("CREATE TRIGGER FailSecond BEFORE UPDATE ON DLIstDetail WHEN OLD.ID_DLIst = %1 AND "
                       "OLD.Monat = 4 BEGIN SELECT RAISE(ABORT, 'Schreibfehler'); END;")
            .arg(line));
    TariffRun tariffRun(*db);
    QStringList errors;
    // A functor connected without a context object is called directly during the emit, so the list
    // is complete when Run returns.
    QObject::connect(&tariffRun, &TariffRun::Fehler,
                     [&errors](const AppError& e) { errors << e.err.Description; });
    const TariffRun::Result result = tariffRun.Run({.BisMonat = QDate(2026, 6, 1)});
    ASSERT_EQ(result.Kunden.size(), 3);
    EXPECT_EQ(result.Kunden.at(1).Outcome, TariffOutcome::Failed);
    EXPECT_TRUE(result.Kunden.at(1).Fehler.contains("Schreibfehler"));
    EXPECT_EQ(errors.size(), 1);
    // March is back at 0.00 and lacks the t of a priced row, although the trigger only refuses
    // April: the customer is undone as a whole.
    EXPECT_EQ(rows(failing), "0510/1/3:K 1x0.00=0.00 d | 0510/1/4:K 1x0.00=0.00 d");
    EXPECT_EQ(tariffMonth(failing), "2025/12");
    for (qint64 priced : {first, last}) {
        EXPECT_EQ(rows(priced), "0510/1/3:K 1x25.00=25.00 dt");
        EXPECT_EQ(tariffMonth(priced), "2026/6");
    }
}

TEST_F(Run, ACustomerHeldByAnotherWriterIsReportedAndLeftUnpriced) {
    const qint64 id = customer("1");
    addLine(id, "0510", {{3, "K"}});
    // A second connection with an open transaction plays the other writer; it must stay open until
    // the run has returned, or the customer would simply be priced.
    clsDatabase other;
    ASSERT_TRUE(other.BeginTrans());
    const TariffRun::Result result = run(QDate(2026, 6, 1));
    other.RollbackTrans();
    ASSERT_EQ(result.Kunden.size(), 1);
    EXPECT_EQ(result.Kunden.at(0).Outcome, TariffOutcome::Failed);
    EXPECT_EQ(rows(id), "0510/1/3:K 1x0.00=0.00 d");
    EXPECT_EQ(tariffMonth(id), "2025/12");
}

// Besides three sweeps of 25.00, the run creates rows of its own: 5.00 for the mark 2 and 7.00 for
// the code S. A second run has to replace those, not add to them.
TEST_F(Run, PricingAgainAfterTheMarksWereClearedChargesOnce) {
    addEntry("9993", {{"Code", "S"}, {"Preis1", 7}, {"SonderKehrung", true}});
    addEntry("9991", {{"Code", "0"}, {"SonderKehrung", true}});
    const qint64 id = customer("1");
    addLine(id, "0510", {{3, "S"}, {6, "2"}, {9, "K"}});
    run(QDate(2026, 12, 1));
    const QString once = rows(id);
    EXPECT_EQ(once,
              "0510/1/3:S 1x25.00=25.00 dt | 0510/1/6:2 1x25.00=25.00 dt | 0510/1/9:K 1x25.00=25.00 dt | "
              "0510/99/6:o 1x5.00=5.00 dt | 9993/0/3:o 1x7.00=7.00 dt");
    clsDL_Ist(*db).SetTarifberechnet(1, 2026, id); // months after January lose the mark
    // Makes sure the second run really has months to price; with marks left standing, equal rows
    // would prove nothing.
    EXPECT_EQ(count("DLIstDetail", "Tarifberechnet = True"), 0);
    run(QDate(2026, 12, 1));
    EXPECT_EQ(rows(id), once);
}

TEST_F(Run, CancelStopsAfterTheCurrentCustomer) {
    for (const char* knr : {"1", "2", "3", "4"})
        addLine(customer(knr), "0510", {{3, "K"}});
    TariffRun tariffRun(*db);
    QStringList shown;
    // Cancel is called from inside the signal for customer 2. He is still priced, and customer 3
    // is not announced any more.
    QObject::connect(&tariffRun, &TariffRun::Kunde, [&](int n, int m, const QString& text) {
        shown << QStringLiteral("%1/%2 %3").arg(n).arg(m).arg(text);
        if (n == 2)
            tariffRun.Cancel();
    });
    const TariffRun::Result result = tariffRun.Run({.BisMonat = QDate(2026, 6, 1)});
    EXPECT_TRUE(result.Abgebrochen);
    EXPECT_EQ(result.count(TariffOutcome::Priced), 2);
    // The second number is the total of selected customers, so it stays 4 although the run ends
    // after two.
    EXPECT_EQ(shown, QStringList({"1/4 1 Kunde 1", "2/4 2 Kunde 2"}));
    EXPECT_EQ(count("DLIstDetail", "Tarifberechnet = True"), 2);
}

TEST_F(Run, TheCountTakesTheRangeAsTextsAndCriteriaAsConditions) {
    for (const char* knr : {"100", "200", "300"})
        customer(knr);
    // He lies inside the open range but is not to be billed, so the widest count is 3 and not 4.
    customer("400", {{"NichtAbrechnen", true}});
    TariffRun tariffRun(*db);
    struct Case {
        const char* von;
        const char* bis;
        QStringList criteria;
        long expected;
    };
    // Both bounds are inclusive and need not exist as customers: up to 200 finds 100 and 200,
    // while 150 to 250 finds only 200. The placeholders for the open ends are recognised in either
    // case.
    const Case cases[] = {
        {"[erster]", "[LETZTER]", {}, 3},
        {"[Erster]", "200", {}, 2},
        {"200", "[Letzter]", {}, 2},
        {"150", "250", {}, 1},
        {"999' OR '1'='1", "[Letzter]", {}, 0}, // a text, never a condition
        {"[Erster]", "[Letzter]", {"KNR <> '300'"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.von);
        EXPECT_EQ(tariffRun.Count({.KNRVon = c.von, .KNRBis = c.bis, .Kriterien = c.criteria}), c.expected);
    }
}

} // namespace
