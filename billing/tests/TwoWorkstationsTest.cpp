#include "billing/tests/BillingFixture.h"
#include "core/db/clsDatabase.h"
#include "testsupport/SecondProcess.h"

#include <QProcess>
#include <QThread>

namespace {

const char* const kSecondWorkstation = "RUVOL_BILLING_SECOND_FILE";
constexpr int kCustomers = 40;

class TwoWorkstations : public BillingFixture {};

// Runs only as the second workstation of the test below.
TEST_F(TwoWorkstations, SecondWorkstation) {
    const QString file = qEnvironmentVariable(kSecondWorkstation);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the second workstation of BillOverlappingRangesOnce";
    clsDatabase shared(file);
    clsFakturierung run(shared);
    usualSettings(run);
    run.KundeVon(QStringLiteral("1010"));
    run.Journalnummer(8);
    run.StarteFakturierung(false);
}

TEST_F(TwoWorkstations, BillOverlappingRangesOnce) {
    QList<long> ids;
    for (int n = 0; n < kCustomers; ++n) {
        const long id = customer(QString::number(1000 + n));
        service(id, "1010", {{2025, 3, 10.00 + n}, {2025, 7, 5.00}});
        ids << id;
    }
    QProcess second;
    SecondProcess::start(second, kSecondWorkstation, db->FileName(), "TwoWorkstations.SecondWorkstation");
    ASSERT_TRUE(second.waitForStarted());
    bill([](clsFakturierung& run) { run.KundeBis(QStringLiteral("1030")); });
    ASSERT_TRUE(SecondProcess::passed(second));

    EXPECT_EQ(count("RG"), kCustomers);
    EXPECT_EQ(scalar("SELECT Count(*) FROM (SELECT DISTINCT RGKundenNr FROM RG)").toInt(), kCustomers);
    EXPECT_EQ(scalar("SELECT Min(RGRechNr) & '-' & Max(RGRechNr) FROM RG").toString(), QStringLiteral("101-140"));
    EXPECT_EQ(scalar("SELECT Count(*) FROM (SELECT DISTINCT RGRechNr FROM RG)").toInt(), kCustomers);
    EXPECT_EQ(count("OP"), kCustomers);
    EXPECT_EQ(scalar("SELECT Count(*) FROM (SELECT DISTINCT Journalzeile FROM KT)").toInt(), kCustomers);
    EXPECT_EQ(count("DLIstDetail", "Fakturiert = False"), 0);
    expectLedgerConsistent();
}

// A workstation that dies midway leaves every customer billed completely or
// not at all; the run started again bills the rest, each customer once.
TEST_F(TwoWorkstations, AKilledRunStartedAgainBillsEachCustomerOnce) {
    constexpr int kMany = 150;
    for (int n = 0; n < kMany; ++n)
        service(customer(QString::number(1010 + n)), "1010", {{2025, 3, 10.00}});
    QProcess second;
    SecondProcess::start(second, kSecondWorkstation, db->FileName(), "TwoWorkstations.SecondWorkstation");
    ASSERT_TRUE(second.waitForStarted());
    for (int wait = 0; wait < 3000 && count("RG") < 3; ++wait)
        QThread::msleep(5);
    second.kill();
    second.waitForFinished();

    bill();
    EXPECT_EQ(count("RG"), kMany);
    EXPECT_EQ(scalar("SELECT Count(*) FROM (SELECT DISTINCT RGKundenNr FROM RG)").toInt(), kMany);
    EXPECT_EQ(scalar("SELECT Min(RGRechNr) & '-' & Max(RGRechNr) FROM RG").toString(),
              QStringLiteral("101-%1").arg(100 + kMany));
    EXPECT_EQ(count("DLIstDetail", "Fakturiert = False"), 0);
    expectLedgerConsistent();
}

} // namespace
