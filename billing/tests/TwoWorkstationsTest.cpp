#include "billing/tests/BillingFixture.h"
#include "core/db/clsDatabase.h"
#include "customers/CustomerDeletion.h"
#include "testsupport/SecondProcess.h"
#include "testsupport/TemporaryFolderOfItsOwn.h"

#include <QDir>
#include <QFile>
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

// Runs only as the second process of the test below: writes its temporary
// folder into the file it is given.
TEST_F(TwoWorkstations, SecondProcessTellsItsTemporaryFolder) {
    const QString file = qEnvironmentVariable(kSecondWorkstation);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the second process of ASecondProcessLeavesNothingInTheTemporaryFolder";
    QFile told(file);
    ASSERT_TRUE(told.open(QIODevice::WriteOnly));
    told.write(QDir::tempPath().toUtf8());
}

// A second workstation keeps its temporary files in the temporary folder of
// this test process, which goes when this process ends: one killed on
// purpose (as the test below kills one) leaves nothing in the system's
// temporary folder.
TEST_F(TwoWorkstations, ASecondProcessLeavesNothingInTheTemporaryFolder) {
    const QString ours = TemporaryFolderOfItsOwn();
    ASSERT_FALSE(ours.isEmpty()) << "this test process has no temporary folder of its own";
    EXPECT_EQ(QDir::tempPath(), ours);
    const QString file = env.file(QStringLiteral("temporary-folder.txt"));
    QProcess second;
    SecondProcess::start(second, kSecondWorkstation, file,
                         "TwoWorkstations.SecondProcessTellsItsTemporaryFolder");
    ASSERT_TRUE(SecondProcess::passed(second));
    QFile told(file);
    ASSERT_TRUE(told.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(told.readAll()), ours);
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

// The delete asks again inside its transaction whether the customer has a
// financial history: one billed by another workstation since the first
// check stays, with his invoice and its bookings.
TEST_F(TwoWorkstations, ACustomerBilledBesideTheDeleteStays) {
    const long id = customer(QStringLiteral("1010"));
    service(id, "1010", {{2025, 3, 10.00}});
    ASSERT_TRUE(CustomerDeletion::Objection(*db, id).isEmpty());
    QProcess second;
    SecondProcess::start(second, kSecondWorkstation, db->FileName(), "TwoWorkstations.SecondWorkstation");
    ASSERT_TRUE(SecondProcess::passed(second));

    QString objection;
    EXPECT_EQ(CustomerDeletion::Delete(*db, id, &objection), 0);
    EXPECT_EQ(objection,
              QString::fromUtf8("Der Kunde, den Sie markiert haben, hat noch Rechnungen! Sie können diesen "
                                "Kunden nicht löschen!"));
    EXPECT_EQ(count("DS", QStringLiteral("ID = %1").arg(id)), 1);
    EXPECT_EQ(count("RG"), 1);
    EXPECT_EQ(count("DLIst", QStringLiteral("KundenNr = %1").arg(id)), 1);
    expectLedgerConsistent();
}

} // namespace
