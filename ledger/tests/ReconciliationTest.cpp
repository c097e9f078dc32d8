/*
 * Tests how account-sheet balances (KT) are compared with unsettled open items (OP) per customer,
 * and how the gap is closed with balancing items. Rows are written straight into the tables, then
 * either LedgerReconciliation is called directly or the whole dialogue runs through
 * Globales::KTOPDifferenzAusgleichen, which first offers to print the list and then to balance.
 * Answers to these two questions are queued beforehand in that order, 6 accepting and 7 declining.
 * A print hook catches the list as plain text, and one test starts a second process on the same
 * database file.
 */
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "core/ui/RtfPrintHook.h"
#include "core/util/AppError.h"
#include "core/util/RtfConverter.h"
#include "ledger/LedgerReconciliation.h"
#include "ledger/tests/support/LedgerCheck.h"
#include "ledger/tests/support/LedgerFixture.h"
#include "services/tests/support/RawSql.h"
#include "testsupport/SecondProcess.h"

#include <QProcess>
#include <optional>

namespace {

// Differs from the clock's day so that a balancing item dated with the booking day instead of the
// current day would fail the date checks.
const QDate kBookingDay(2026, 11, 2);
const QDate kClockDay(2026, 12, 13); // the test clock's day

class Reconciliation : public LedgerFixture {
protected:
    // Euro is the displayed currency (1) and the rate is fixed, so expected schilling amounts can
    // be worked out by hand: 20.00 EUR * 13.7603 = 275.206, stored as 275.21.
    Reconciliation() {
        exec("UPDATE FS SET AngezeigteWaehrung = 1, Euro_Kurs = 13.7603");
        RtfPrintHook::Install([this](const QString& rtf, bool) { printed = RtfConverter::toPlainText(rtf); });
    }
    // The installed hook captures this, so it has to be removed before the fixture goes away; a
    // later print would otherwise write into a destroyed object.
    ~Reconciliation() override { RtfPrintHook::Install(nullptr); }

    // Compares in euro for 1 and in schilling for 0. Each call reads the tables afresh, so it also
    // serves to check that nothing is left after balancing.
    QList<LedgerReconciliation::Difference> differences(int waehrung = 1) {
        return LedgerReconciliation::Differences(db->GetConnection(), waehrung);
    }

    // Stays empty until something is printed, which lets a test tell a declined print from an
    // empty list.
    std::optional<QString> printed;
};

// One row of the table test: the two balances in currency units and the expected sheet-minus-items
// difference in cents, or nullopt where no difference may be reported.
struct DifferenceCase {
    const char* name;
    std::optional<double> sheet; // nullopt: no account-sheet line
    std::optional<double> items;
    bool settled;
    std::optional<qint64> expectedCents;
};

TEST_F(Reconciliation, DifferencePerCustomerInCents) {
    // The result is sheet minus items, each side rounded to cents first: 80.004 and 80.001 both
    // become 80.00 and cancel out. A side within the tolerance counts as zero, so 50.00 against
    // 0.05 gives 5000 and not 4995. A settled item is left out entirely, so 100.00 against a
    // settled 100.00 gives 10000.
    const DifferenceCase cases[] = {
        {"both within the tolerance", 0.08, -0.05, false, std::nullopt},
        {"sheet above the items", 120.00, 100.00, false, 2000},
        {"items without sheet balance", 0.00, 35.50, false, -3550},
        {"items within the tolerance are not subtracted", 50.00, 0.05, false, 5000},
        {"equal rounded balances", 80.004, 80.001, false, std::nullopt},
        {"settled items do not count", 100.00, 100.00, true, 10000},
        {"items only", std::nullopt, 12.00, false, -1200},
    };
    for (const DifferenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one database, so rows of the previous case would otherwise add to the
        // balances of this one.
        exec("DELETE FROM OP");
        exec("DELETE FROM KT");
        exec("DELETE FROM DS");
        const long id = addCustomer("1000", "Anna");
        if (c.sheet) {
            // Stored as it stands, thousandths included.
            addSheetLine(id, "RR", {}, kBookingDay);
            // LedgerAmount holds whole cents and could not carry 80.004, hence the direct update.
            // It needs no WHERE because the line just added is the only one in KT.
            exec(QString("UPDATE KT SET Betrag = %1").arg(*c.sheet));
        }
        // The amount goes in through the column overrides, which replace the zero from the empty
        // LedgerAmount and keep the thousandths.
        if (c.items)
            addItem(id, "RR", {}, kBookingDay, {{"Betrag", *c.items}, {"AusgleichsKZ", c.settled}});
        const auto found = differences();
        if (!c.expectedCents) {
            EXPECT_TRUE(found.isEmpty());
            continue;
        }
        // ASSERT rather than EXPECT, since found[0] must not be read from an empty list; a failure
        // here ends the remaining cases too.
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].KundenNr, id);
        EXPECT_EQ(found[0].KNR, "1000");
        EXPECT_EQ(found[0].Betrag.cents(), *c.expectedCents);
    }
}

// Covers both sources: 999 appears only on the account sheet and 998 only in the open items, and
// neither number was added as a customer.
TEST_F(Reconciliation, CustomersMissingFromTheCustomerTableDoNotCount) {
    addSheetLine(999, "RR", eur(5000), kBookingDay);
    addItem(998, "RR", eur(7000), kBookingDay);
    EXPECT_TRUE(differences().isEmpty());
}

// Anna is created first but has only a sheet line, so Bert, who has an open item, must come before
// her. His item of -12345.67 against no sheet balance gives 0 - (-12345.67) = +12345.67, listed in
// German number format.
TEST_F(Reconciliation, ItemCustomersFirstThenSheetOnlyCustomers) {
    const long a = addCustomer("1000", "Anna");
    const long b = addCustomer("2000", "Bert");
    addSheetLine(a, "RR", eur(5000), kBookingDay);
    addItem(b, "RR", eur(-1234567), kBookingDay);
    const auto found = differences();
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].KundenNr, b);
    EXPECT_EQ(found[1].KundenNr, a);
    EXPECT_EQ(LedgerReconciliation::DifferenceList(found), "2000\t\t12.345,67\r\n1000\t\t50,00\r\n");
}

// With true, finding nothing is silent and returns true; with false, the user is told and the
// result is false.
TEST_F(Reconciliation, NothingToBalance) {
    EXPECT_TRUE(Globales::KTOPDifferenzAusgleichen(true));
    EXPECT_TRUE(interaction().requests().isEmpty());
    EXPECT_FALSE(Globales::KTOPDifferenzAusgleichen(false));
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{"Es konnten keine Differenzen zwischen Ihren Kundenkonten und den Offenen Posten "
                          "festgestellt werden."});
}

TEST_F(Reconciliation, PrintsTheListAndWritesBalancingItemsOnRequest) {
    const long a = addCustomer("1000", "Anna");
    addSheetLine(a, "RR", both(12000, 165124), kBookingDay);
    addItem(a, "RR", both(10000, 137603), kBookingDay);
    interaction().answerMessage(6); // print the list
    interaction().answerMessage(6); // balance
    // Returns false although the balancing succeeded; in these tests true comes back only when the
    // argument is true and there is nothing to balance.
    EXPECT_FALSE(Globales::KTOPDifferenzAusgleichen(true));
    ASSERT_TRUE(printed.has_value());
    EXPECT_EQ(printed->trimmed(), "1000\t\t20,00");
    // The item carries the euro difference 120.00 - 100.00 = 20 and its schilling value 275.21, is
    // unsettled, and has the clock's day in all three date columns. The date literals put the
    // month first.
    EXPECT_EQ(count("OP", QString("BelegArt = 'MA' AND BelegNr = 99999 AND Betrag = 20 AND BetragATS = 275.21 AND "
                                  "BelegDatum = #12/13/2026# AND FaelligDatumnetto = #12/13/2026# AND "
                                  "FaelligDatumSkto = #12/13/2026# AND AusgleichsKZ = False AND KundenNr = %1")
                              .arg(a)),
              1);
    EXPECT_TRUE(interaction().messageTexts().last().startsWith("Es wurden 1 Ausgleichs-OP"));
    // The open items now add up to the account sheet in euro.
    EXPECT_TRUE(differences().isEmpty());
}

TEST_F(Reconciliation, DecliningThePrintStillAsksAboutBalancingItems) {
    const long a = addCustomer("1000", "Anna");
    addSheetLine(a, "RR", eur(5000), kBookingDay);
    interaction().answerMessage(7);
    interaction().answerMessage(7);
    EXPECT_FALSE(Globales::KTOPDifferenzAusgleichen(false));
    EXPECT_FALSE(printed.has_value());
    const QStringList asked = interaction().messageTexts();
    // The first message is the print question, so the balancing question is at index 1; the size
    // check guards that access.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].startsWith("Es konnten bei 1 Kunden Differenzen zwischen Kundenkonto und den Offenen Posten"));
    EXPECT_EQ(count("OP"), 0);
}

// Works in schilling (0), where the euro side is the derived one: 13.76 / 13.7603 = 0.99998, which
// must be stored as exactly 1.
TEST_F(Reconciliation, SchillingDifferenceGetsItsEuroAmountRoundedToCents) {
    const long a = addCustomer("1000", "Anna");
    addSheetLine(a, "RR", both(0, 1376), kBookingDay);
    const auto found = differences(0);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].Betrag.cents(), 1376);
    EXPECT_EQ(LedgerReconciliation::WriteBalancingItems(*db, found, 0, 13.7603, kClockDay), 1);
    EXPECT_EQ(count("OP", "BetragATS = 13.76 AND Betrag = 1"), 1);
}

TEST_F(Reconciliation, AFailureAtTheSecondBalancingItemWritesNone) {
    const long a = addCustomer("1000", "Anna");
    const long b = addCustomer("2000", "Bert");
    addSheetLine(a, "RR", eur(5000), kBookingDay);
    addSheetLine(b, "RR", eur(6000), kBookingDay);
    // The trigger rejects only Bert's item. An empty OP afterwards therefore shows that Anna's
    // item was not kept either, so the items are written all or none.
    RunRawSql(QString("CREATE TRIGGER FailItem BEFORE INSERT ON OP WHEN NEW.KundenNr = %1 BEGIN "
                      "SELECT RAISE(ABORT, 'Schreibfehler'); END;")
                  .arg(b));
    EXPECT_THROW(LedgerReconciliation::WriteBalancingItems(*db, differences(), 1, 13.7603, kClockDay), AppError);
    EXPECT_EQ(count("OP"), 0);

    // The same failure through the dialogue: it must not escape as an exception but end in a
    // message that no item was created.
    interaction().answerMessage(7);
    interaction().answerMessage(6);
    Globales::KTOPDifferenzAusgleichen(false);
    EXPECT_EQ(count("OP"), 0);
    EXPECT_TRUE(interaction().messageTexts().last().startsWith("Es wurde kein Ausgleichs-OP-Satz angelegt."));
}

// Environment variable that hands the database file to the second process; being unset, it also
// marks an ordinary test run.
const char* const kBalancingWorkstation = "RUVOL_BALANCING_WORKSTATION";

// Runs only as the second workstation of the test below: balances every
// difference it finds.
TEST_F(Reconciliation, SecondWorkstationBalances) {
    const QString file = qEnvironmentVariable(kBalancingWorkstation);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the second workstation of the reconciliation test";
    // Has to be set before the call below, so that the balancing works on the first process's file
    // and not on this process's own database.
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"), file);
    interaction().answerMessage(7); // no list
    interaction().answerMessage(6); // balance
    Globales::KTOPDifferenzAusgleichen(false);
    EXPECT_EQ(interaction().messageTexts().last(), "Es wurden 1 Ausgleichs-OP-Sätze angelegt.");
}

// The differences are read again when the balancing items are written: what
// another workstation balanced meanwhile is not balanced twice, and what
// changed is balanced by what it is now.
TEST_F(Reconciliation, BalancesOnlyWhatIsStillThereWhenItWrites) {
    const long a = addCustomer("1000", "Anna");
    addSheetLine(a, "RR", both(12000, 165124), kBookingDay);
    addItem(a, "RR", both(10000, 137603), kBookingDay);
    interaction().answerMessage(7);
    // The second process runs while the balancing question is open, after the differences were
    // found but before this side writes. Its result is checked before 6 is returned, so its item
    // of 20 already exists by then and this side has to write none.
    interaction().answerMessageWith([this](const QString&) {
        QProcess second;
        SecondProcess::start(second, kBalancingWorkstation, db->FileName(),
                             "Reconciliation.SecondWorkstationBalances");
        EXPECT_TRUE(SecondProcess::passed(second));
        return 6;
    });
    Globales::KTOPDifferenzAusgleichen(false);
    EXPECT_EQ(interaction().messageTexts().last(), "Es wurden 0 Ausgleichs-OP-Sätze angelegt.");
    EXPECT_EQ(count("OP", "BelegArt = 'MA' AND Betrag = 20"), 1);
    EXPECT_TRUE(differences().isEmpty());
    // Holds in schilling as well: items of 1376.03 + 275.21 match the sheet's 1651.24.
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));

    addSheetLine(a, "RR", both(1000, 13760), kBookingDay);
    interaction().clear();
    interaction().answerMessage(7);
    // The question is asked with a difference of 10.00 on record, and 5.00 more is booked before
    // the answer. One item of 15 must result, its schilling value 15 * 13.7603 = 206.40 matching
    // the sheet's 137.60 + 68.80.
    interaction().answerMessageWith([this, a](const QString&) {
        addSheetLine(a, "RR", both(500, 6880), kBookingDay);
        return 6;
    });
    Globales::KTOPDifferenzAusgleichen(false);
    EXPECT_EQ(count("OP", "BelegArt = 'MA' AND Betrag = 15"), 1);
    EXPECT_TRUE(differences().isEmpty());
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
}

} // namespace
