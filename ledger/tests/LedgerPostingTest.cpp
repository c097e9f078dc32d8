/*
 * Posts through LedgerPosting into a test database and checks the rows it leaves in the open items
 * (OP), the account sheet (KT) and the journal, together with the counters kept in FS. A posting
 * runs inside a TransactionScope: the object is created for one writer, gets its journal number or
 * page, adds items and sheet lines, and the caller commits. Other tests cover refused codes,
 * signs, settling and rewriting. Number drawing is tried on a second connection and from a second
 * process. The last tests show that LedgerCheck itself notices a damaged ledger.
 */
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsFS.h"
#include "core/util/AppError.h"
#include "ledger/JournalPage.h"
#include "ledger/LedgerPosting.h"
#include "ledger/tests/support/LedgerCheck.h"
#include "ledger/tests/support/LedgerFixture.h"
#include "core/base/Registry.h"
#include "services/tests/support/RawSql.h"
#include "testsupport/SecondProcess.h"

#include <QProcess>
#include <QThread>

namespace {

using Ledger::Writer;
namespace Code = LedgerCode;

// The SQL conditions below write dates with the month first, so #12/04/2026# is this day plus 3.
const QDate kDay(2026, 12, 1);

// Starts each test with known counters: the first journal line drawn is 101 and the first new
// journal page is 8. The two customers allow checks that numbers run across customers.
class Posting : public LedgerFixture {
protected:
    Posting() {
        exec("UPDATE FS SET JournalSeite = 7, JournalZeile = 100");
        anna = addCustomer("1000", "Anna");
        bert = addCustomer("1001", "Bert");
    }

    // An invoice of a writer: its item, its sheet line with the running
    // number and its journal line, in one transaction.
    SheetPosting postInvoice(clsDatabase& database, Writer writer, const QString& code, const QString& kind,
                             long customer, LedgerAmount gross, const QDate& date = kDay) {
        // The transaction has to be open before anything is posted. If a posting throws, the scope
        // ends without commit and the rows written so far are taken back.
        TransactionScope transaction(database.GetConnection());
        LedgerPosting posting(database, writer);
        posting.SetJournalNummer(7);
        posting.AddOpenItem({.KundenNr = customer, .BelegDatum = date, .BelegNr = 55, .BelegArt = code, .Betrag = gross});
        // Net is 80 percent of the gross, so 12000 cents give 9600, stored as 96. The sheet line
        // and its journal entry go in by one call, which returns the numbers drawn for both.
        const SheetPosting posted = posting.AddSheetLine(
            {.KundenNr = customer, .BelegDatum = date, .BelegNr = 55, .BelegArt = code, .Betrag = gross,
             .RunningNumber = true},
            JournalEntry{.Herkunft = Code::OriginBilling, .Art = kind, .Netto = {gross.EUR.percent(80), gross.ATS.percent(80)}});
        transaction.commit();
        return posted;
    }

    void expectConsistent() { EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection())); }

    long anna = 0;
    long bert = 0;
};

// Amounts are handed over in cents and stored in whole currency units: 12000 becomes 120 and
// 165124 becomes 1651.24. The counter stood at 100, so the line drawn is 101, and the same number
// must stand in the sheet line, the journal line and the counter.
TEST_F(Posting, WritesItemSheetAndJournalLineInTheCallersTransaction) {
    const SheetPosting posted = postInvoice(*db, Writer::FeeBilling, Code::RR, Code::KindFee, anna, both(12000, 165124));
    EXPECT_EQ(posted.lfdNr, 1);
    EXPECT_EQ(posted.JournalNummer, 7);
    EXPECT_EQ(posted.Journalzeile, 101);
    EXPECT_EQ(journalLineCounter(), 101);
    EXPECT_EQ(count("OP", "BelegArt = 'RR' AND Betrag = 120 AND BetragATS = 1651.24 AND AusgleichsKZ = False"), 1);
    EXPECT_EQ(count("KT", "BelegArt = 'RR' AND lfdNr = 1 AND Journalzeile = 101 AND RechNr = ''"), 1);
    EXPECT_EQ(count("Journal", "JournalNummer = 7 AND Journalzeile = 101 AND JournalHerkunft = 'FA' AND "
                               "JournalArt = 'RFK' AND BruttoEUR = 120 AND NettoEUR = 96"),
              1);
    expectConsistent();
}

// With no TransactionScope open, the call must throw before it writes. Otherwise an item could
// stay behind without its sheet and journal lines.
TEST_F(Posting, IsRefusedOutsideATransaction) {
    LedgerPosting posting(*db, Writer::FeeBilling);
    EXPECT_THROW(posting.AddOpenItem({.KundenNr = anna, .BelegDatum = kDay, .BelegArt = Code::RR, .Betrag = eur(100)}),
                 AppError);
    EXPECT_EQ(count("OP"), 0);
}

// --- Codes a writer may not write -----------------------------------------------

struct RefusedCase {
    // Each case fills in either the item code or the sheet code and leaves the other null, so a
    // refusal can be traced to one call.
    Writer writer;
    const char* itemCode;  // nullptr: no item
    const char* sheetCode; // nullptr: no sheet line
    const char* circle;
    const char* origin; // nullptr: no journal line
    const char* kind;
};

TEST_F(Posting, RefusesCodesTheWriterMayNotWrite) {
    const RefusedCase cases[] = {
        {Writer::FeeBilling, "RA", nullptr, "", nullptr, nullptr},
        {Writer::FeeBilling, nullptr, "RR", "", "BU", "RFK"},          // wrong origin
        {Writer::ImmediateInvoice, nullptr, "RA", "", "FA", "RFK"},    // wrong kind
        {Writer::BookingBatch, nullptr, "Z", "BA", "BU", "N"},         // kind must repeat the code
        {Writer::BookingBatch, nullptr, "N", "ST", "BU", "N"},         // only the cancellation writes "ST"
        {Writer::BookingBatch, "RR", nullptr, "", nullptr, nullptr},
        {Writer::Cancellation, nullptr, "N", "", "BU", "N"},           // a cancellation carries "ST"
        {Writer::Cancellation, nullptr, "ST", "ST", "BU", "N"},        // never a line with code "ST"
        {Writer::Cancellation, "N", nullptr, "", nullptr, nullptr},    // it writes no item
        {Writer::CashPayer, nullptr, "B", "BA", "BZ", "RFK"},          // automatic circle "--"
        {Writer::Reconciliation, nullptr, "MA", "", nullptr, nullptr}, // items only
        {Writer::Dunning, nullptr, "M", "", nullptr, nullptr},         // a dunning line has its journal line
        {Writer::Purge, nullptr, "SD", "", "BU", "N"},                 // no journal line
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(Ledger::WriterName(c.writer).toStdString() + " " + (c.itemCode ? c.itemCode : "") +
                     (c.sheetCode ? c.sheetCode : ""));
        // The scope is left without commit, so one case leaves nothing behind for the next.
        TransactionScope transaction(db->GetConnection());
        LedgerPosting posting(*db, c.writer);
        posting.SetJournalNummer(7);
        if (c.itemCode) {
            EXPECT_THROW(posting.AddOpenItem({.KundenNr = anna, .BelegDatum = kDay, .BelegArt = c.itemCode}), AppError);
        }
        if (c.sheetCode) {
            // Stays empty when the case names no origin. For Dunning the missing journal entry is
            // itself the reason for the refusal; for Purge it is the entry that is present.
            std::optional<JournalEntry> journal;
            if (c.origin)
                journal = JournalEntry{.Herkunft = c.origin, .Art = c.kind};
            EXPECT_THROW(posting.AddSheetLine({.KundenNr = anna, .BelegDatum = kDay, .BelegArt = c.sheetCode,
                                               .Betrag = eur(-100), .BK = c.circle},
                                              journal),
                         AppError);
        }
    }
    EXPECT_EQ(count("OP") + count("KT") + count("Journal"), 0);
    // A refused line must not use up a journal line number, or the journal would have a gap.
    EXPECT_EQ(journalLineCounter(), 100);
}

// --- Signs --------------------------------------------------------------------

struct SignCase {
    // Some writers hand over net and VAT with the sign of the gross, others with the opposite one.
    // The stored amounts must follow the gross in either case.
    const char* name;
    Writer writer;
    const char* code;
    const char* circle;
    const char* origin;
    const char* kind;
    qint64 gross;
    int handedSign; // the sign net and VAT come with from the writer
};

// For the bank import the gross is -12000 cents while net and VAT arrive as +10000 and +2000; the
// journal must hold -100 and -20. The dunning fee is the reverse, with a positive gross and
// negative parts that have to be stored as positive.
TEST_F(Posting, NetAndVatCarryTheGrossSignForEveryWriter) {
    const SignCase cases[] = {
        {"fee invoice", Writer::FeeBilling, "RR", "", "FA", "RFK", 12000, 1},
        {"credit note", Writer::ImmediateInvoice, "RA", "", "FA", "ART", -12000, -1},
        {"bank import", Writer::BankImport, "EB", "--", "EB", "RFK", -12000, 1},
        {"cash payer", Writer::CashPayer, "B", "--", "BZ", "RFK", -6000, 1},
        {"cancellation", Writer::Cancellation, "N", "ST", "BU", "N", -12000, 1},
        {"type S posts Z", Writer::BookingBatch, "Z", "BA", "BU", "Z", -300, -1},
        {"dunning fee", Writer::Dunning, "M", "", "MA", "RFK", 600, -1},
    };
    for (const SignCase& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 magnitude = c.gross < 0 ? -c.gross : c.gross;
        // Five sixths is the net of a gross with 20 percent VAT: 12000 gives 10000.
        const qint64 net = magnitude * 5 / 6;
        // VAT is taken as the remainder, so net and VAT add up to the gross whatever the division
        // drops.
        const qint64 vat = magnitude - net;
        TransactionScope transaction(db->GetConnection());
        LedgerPosting posting(*db, c.writer);
        posting.SetJournalNummer(7);
        posting.AddSheetLine({.KundenNr = anna, .BelegDatum = kDay, .BelegArt = c.code, .Betrag = both(c.gross, c.gross * 10),
                              .BK = c.circle},
                             JournalEntry{.Herkunft = c.origin,
                                          .Art = c.kind,
                                          .Netto = both(c.handedSign * net, c.handedSign * net * 10),
                                          .MwSt = both(c.handedSign * vat, c.handedSign * vat * 10)});
        transaction.commit();
        const int sign = c.gross < 0 ? -1 : 1;
        EXPECT_EQ(scalar("SELECT BruttoEUR FROM Journal").toDouble(), c.gross / 100.0);
        EXPECT_EQ(scalar("SELECT NettoEUR FROM Journal").toDouble(), sign * net / 100.0);
        // Schilling amounts are ten times the euro amounts. A net of 10000 euro cents is 100000
        // schilling cents, or 1000 schillings, which is net / 10.
        EXPECT_EQ(scalar("SELECT NettoATS FROM Journal").toDouble(), sign * net / 10.0);
        EXPECT_EQ(scalar("SELECT MwStEUR FROM Journal").toDouble(), sign * vat / 100.0);
        EXPECT_EQ(scalar("SELECT Betrag FROM KT").toDouble(), c.gross / 100.0);
        // The case was committed, and the queries above have no condition, so its rows must go
        // before the next case posts.
        exec("DELETE FROM KT");
        exec("DELETE FROM Journal");
    }
}

// The line carries code "N" and shows that it is a cancellation by its circle "ST". It is given no
// document number and asks for no running number, so both are stored as 0; the number of the
// invoice concerned goes into RechNr instead.
TEST_F(Posting, CancellationLineIsNWithCircleST) {
    TransactionScope transaction(db->GetConnection());
    LedgerPosting posting(*db, Writer::Cancellation);
    posting.SetJournalNummer(7);
    posting.AddSheetLine({.KundenNr = anna, .BelegDatum = kDay, .BelegArt = Code::N, .Betrag = eur(-5000),
                          .BK = Code::CircleCancellation, .RechNr = "55", .StornoGrund = "Doppelt"},
                         JournalEntry{.Herkunft = Code::OriginBooking, .Art = Code::N});
    transaction.commit();
    EXPECT_EQ(count("KT", "BelegArt = 'N' AND BK = 'ST' AND BelegNr = 0 AND lfdNr = 0 AND RechNr = '55' AND "
                          "StornoGrund = 'Doppelt'"),
              1);
    EXPECT_EQ(count("KT", "BelegArt = 'ST'"), 0);
}

// --- Running numbers and counters ---------------------------------------------

TEST_F(Posting, RunningNumberCountsPerDocumentDateOverAllCustomers) {
    // Running numbers are counted per document date, regardless of customer, code and writer:
    // anna's fee invoice takes 1 and bert's article invoice 2. The next day begins at 1 again.
    EXPECT_EQ(postInvoice(*db, Writer::FeeBilling, Code::RR, Code::KindFee, anna, eur(100)).lfdNr, 1);
    EXPECT_EQ(postInvoice(*db, Writer::ImmediateInvoice, Code::RA, Code::KindArticle, bert, eur(100)).lfdNr, 2);
    EXPECT_EQ(postInvoice(*db, Writer::FeeBilling, Code::RR, Code::KindFee, bert, eur(100), kDay.addDays(1)).lfdNr, 1);
    // A second connection of the process sees the committed lines.
    clsDatabase other;
    // Gives 3 because the number comes from the database and not from a count held by one
    // connection.
    EXPECT_EQ(postInvoice(other, Writer::FeeBilling, Code::RR, Code::KindFee, anna, eur(100)).lfdNr, 3);
    expectConsistent();
}

// The first transaction has drawn number 1 but not committed it. A second connection must then
// fail instead of drawing the same number.
TEST_F(Posting, ASecondConnectionCannotTakeANumberWhileTheFirstHoldsIt) {
    TransactionScope first(db->GetConnection());
    LedgerPosting posting(*db, Writer::FeeBilling);
    posting.SetJournalNummer(7);
    const SheetPosting taken = posting.AddSheetLine(
        {.KundenNr = anna, .BelegDatum = kDay, .BelegArt = Code::RR, .Betrag = eur(100), .RunningNumber = true},
        JournalEntry{.Herkunft = Code::OriginBilling, .Art = Code::KindFee});
    EXPECT_EQ(taken.lfdNr, 1);
    clsDatabase other;
    // The second connection cannot write while the first transaction is open, and the caller gets
    // this as an AppError.
    EXPECT_THROW(postInvoice(other, Writer::FeeBilling, Code::RR, Code::KindFee, bert, eur(100)), AppError);
    first.commit();
    // The refused attempt used up no number, so the invoice gets 2, directly after the committed
    // 1.
    EXPECT_EQ(postInvoice(other, Writer::FeeBilling, Code::RR, Code::KindFee, bert, eur(100)).lfdNr, 2);
}

// Environment variable that hands the second process the path of the database file. Whether it is
// set also tells that process that it is the second workstation.
const char* const kSecondWorkstationFile = "RUVOL_LEDGER_SECOND_WORKSTATION";
constexpr int kPostings = 40;

// After its first invoice each workstation waits for the other's first, so
// the rest of the two runs overlap however busy the machine is.
void awaitTheOthersFirstInvoice(clsDatabase& database, long customer) {
    // The two runs use the customer numbers 1 and 2, so each can tell the other's lines from its
    // own.
    const QString sql = QStringLiteral("SELECT Count(*) FROM KT WHERE KundenNr = %1").arg(customer == 1 ? 2 : 1);
    // Gives up after 2000 waits of 10 ms, about 20 seconds, and returns without an error. A
    // partner that never starts therefore does not hang the run.
    for (int wait = 0; wait < 2000; ++wait) {
        RecordsetPtr rows = database.GetConnection().Execute(sql);
        if (rows && !rows->Eof() && rows->Value(0).toInt() > 0)
            return;
        QThread::msleep(10);
    }
}

// Posts fee invoices on one day as a workstation's billing run does: one
// transaction each, on its own connection.
::testing::AssertionResult postInvoices(long customer) {
    // Each run opens its own database object, since two workstations do not share a connection.
    clsDatabase database;
    for (int i = 0; i < kPostings; ++i) {
        // The wait comes after the run's own first invoice is committed. If it came before, both
        // runs would wait for each other and neither would post.
        if (i == 1)
            awaitTheOthersFirstInvoice(database, customer);
        // The error is turned into a failed result with its text, so the calling test reports why
        // the run stopped. The invoices after it are not tried.
        try {
            TransactionScope transaction(database.GetConnection());
            LedgerPosting posting(database, Writer::FeeBilling);
            posting.SetJournalNummer(7);
            posting.AddSheetLine({.KundenNr = customer, .BelegDatum = kDay, .BelegNr = i, .BelegArt = Code::RR,
                                  .Betrag = {Cents::fromEuros(10), Cents()}, .RunningNumber = true},
                                 JournalEntry{.Herkunft = Code::OriginBilling, .Art = Code::KindFee});
            transaction.commit();
        } catch (const AppError& error) {
            return ::testing::AssertionFailure() << error.what();
        }
        // The pause falls between two transactions, when this run holds nothing open and the other
        // can post.
        QThread::msleep(1);
    }
    return ::testing::AssertionSuccess();
}

class LedgerSecondWorkstation : public RuvolTest {};

// Runs only as the second process of the test below.
TEST_F(LedgerSecondWorkstation, PostsInvoices) {
    // In an ordinary test run the variable is not set and the test is skipped, so it posts nothing
    // there.
    const QString file = qEnvironmentVariable(kSecondWorkstationFile);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the second workstation of TwoWorkstationsNeverTakeTheSameNumbers";
    // Points this process at the first one's database file. It has to happen before postInvoices,
    // which creates its clsDatabase at once.
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"), file);
    EXPECT_TRUE(postInvoices(2));
}

// Two processes post 40 invoices each on the same day into one database. Two connections in one
// process could not show whether the numbers are also protected between programs.
TEST_F(Posting, TwoWorkstationsNeverTakeTheSameNumbers) {
    QProcess second;
    SecondProcess::start(second, kSecondWorkstationFile, clsDatabase::CompanyDatabasePath(1),
                         "LedgerSecondWorkstation.PostsInvoices");
    ASSERT_TRUE(second.waitForStarted());
    // Waits for the first line of the other process, so that its start-up time does not let this
    // run finish alone.
    for (int wait = 0; wait < 2000 && count("KT") == 0; ++wait)
        QThread::msleep(10);
    EXPECT_TRUE(postInvoices(1));
    // The results below are complete only after the second process has ended, and its own
    // expectations must have held.
    ASSERT_TRUE(SecondProcess::passed(second));
    // 80 different numbers with a highest value of 80 mean that 1 to 80 were each given once, with
    // no gap and no duplicate.
    EXPECT_EQ(scalar("SELECT Count(*) FROM (SELECT DISTINCT lfdNr FROM KT)").toInt(), 2 * kPostings);
    EXPECT_EQ(scalar("SELECT Max(lfdNr) FROM KT").toInt(), 2 * kPostings);
    EXPECT_EQ(scalar("SELECT Count(*) FROM (SELECT DISTINCT Journalzeile FROM Journal)").toInt(), 2 * kPostings);
    // The counter moved by exactly one for each line, from 100 to 180, so no draw was lost when
    // the runs met.
    EXPECT_EQ(journalLineCounter(), 100 + 2 * kPostings);
    // The two really overlapped.
    EXPECT_LT(scalar("SELECT Min(lfdNr) FROM KT WHERE KundenNr = 1").toInt(),
              scalar("SELECT Max(lfdNr) FROM KT WHERE KundenNr = 2").toInt());
}

// The trigger refuses the sheet line, which is posted after the open item. The item must then
// vanish with the transaction, and the journal line number must be free again.
TEST_F(Posting, AFailureAtTheThirdRowWritesNothingAndGivesTheLineNumberBack) {
    RunRawSql("CREATE TRIGGER FailSheet BEFORE INSERT ON KT BEGIN SELECT RAISE(ABORT, 'Schreibfehler'); END;");
    EXPECT_THROW(postInvoice(*db, Writer::FeeBilling, Code::RR, Code::KindFee, anna, eur(100)), AppError);
    EXPECT_EQ(count("OP") + count("KT") + count("Journal"), 0);
    EXPECT_EQ(journalLineCounter(), 100);
    RunRawSql("DROP TRIGGER FailSheet;");
    // Gives 101 and not 102, which shows that the failed attempt left the counter where it was.
    EXPECT_EQ(postInvoice(*db, Writer::FeeBilling, Code::RR, Code::KindFee, anna, eur(100)).Journalzeile, 101);
}

// The JournalPage object outlives the single transactions and remembers the page drawn. It may do
// so only after a commit; a page remembered from a rolled-back transaction would be one that the
// counter in FS never reached.
TEST_F(Posting, AJournalPageIsKeptOnlyOnceItsTransactionCommitted) {
    JournalPage page;
    auto postOnPage = [&](bool commit) {
        TransactionScope transaction(db->GetConnection());
        LedgerPosting posting(*db, Writer::BookingBatch);
        posting.SetJournalPage(page);
        const SheetPosting posted = posting.AddSheetLine(
            {.KundenNr = anna, .BelegDatum = kDay, .BelegArt = Code::Z, .Betrag = eur(-100), .BK = "BA"},
            JournalEntry{.Herkunft = Code::OriginBooking, .Art = Code::Z});
        if (commit) {
            transaction.commit();
            // Called after commit, because from then on the page number is stored and later
            // postings may use it again.
            page.Committed();
        } else {
            // Tells the page to forget the number drawn. The database rollback itself follows when
            // the transaction leaves its scope.
            page.RolledBack();
        }
        return posted.JournalNummer;
    };
    // The counter stands at 7, so the page drawn is 8. The rollback puts the counter back to 7,
    // and the next call draws 8 a second time.
    EXPECT_EQ(postOnPage(false), 8);
    EXPECT_EQ(scalar("SELECT JournalSeite FROM FS").toInt(), 7);
    EXPECT_EQ(postOnPage(true), 8); // drawn again
    // This posting uses the kept page, so the counter in FS stays at 8 and does not move on to 9.
    EXPECT_EQ(postOnPage(true), 8); // kept
    EXPECT_EQ(scalar("SELECT JournalSeite FROM FS").toInt(), 8);
    EXPECT_EQ(page.Kept(), 8);
}

// A run draws its numbers in one go: the lines get the journal lines and
// running numbers one draw after another gives, also past the lines it asked
// for, on another day in between and over more rows than one inserter keeps.
TEST_F(Posting, ARunDrawsTheNumbersALineByLineDrawGives) {
    postInvoice(*db, Writer::FeeBilling, Code::RR, Code::KindFee, anna, eur(100)); // lfdNr 1, line 101
    constexpr int kLines = 300;
    const QDate otherDay = kDay.addDays(1);
    QList<SheetPosting> posted;
    {
        TransactionScope transaction(db->GetConnection());
        LedgerPosting posting(*db, Writer::DirectDebit);
        posting.SetJournalNummer(7);
        // Asks for 299 numbers although 300 lines follow, so the last line has to get its number
        // beyond those drawn in advance.
        posting.DrawNumbersForRun(kLines - 1);
        for (int i = 0; i < kLines; ++i)
            posted << posting.AddSheetLine(
                {.KundenNr = bert,
                 .BelegDatum = i == 5 ? otherDay : kDay,
                 .BelegNr = i,
                 .BelegArt = Code::EB,
                 .Betrag = eur(-100),
                 .RunningNumber = true},
                JournalEntry{.Herkunft = Code::OriginDirectDebit, .Art = Code::KindFee});
        transaction.commit();
    }
    EXPECT_EQ(journalLineCounter(), 101 + kLines);
    // Number 1 of the day belongs to the invoice posted above, so the run starts at 2.
    int nextOnDay = 2;
    for (int i = 0; i < kLines; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(posted[i].Journalzeile, 102 + i);
        EXPECT_EQ(posted[i].lfdNr, i == 5 ? 1 : nextOnDay++);
        // Looks the row up by its returned ID together with all its numbers, so a row stored with
        // another line's numbers is noticed.
        EXPECT_EQ(count("KT", QString("ID = %1 AND BelegNr = %2 AND Journalzeile = %3 AND lfdNr = %4")
                                  .arg(posted[i].KTID)
                                  .arg(i)
                                  .arg(posted[i].Journalzeile)
                                  .arg(posted[i].lfdNr)),
                  1);
    }
    // The condition on the origin leaves out the fee invoice posted before the run.
    EXPECT_EQ(count("Journal", "JournalHerkunft = 'EB'"), kLines);
}

// --- Payments and settling ----------------------------------------------------

TEST_F(Posting, PaymentsRaiseThePaymentColumnsAndSettleAtZero) {
    // Two part payments cover the item exactly in both currencies: 40 + 60 = 100 and 550.41 +
    // 825.62 = 1376.03.
    const qint64 item = addItem(anna, Code::RR, both(10000, 137603), kDay);
    TransactionScope transaction(db->GetConnection());
    LedgerPosting posting(*db, Writer::BookingBatch);
    posting.ApplyPayment(item, both(4000, 55041), kDay);
    EXPECT_EQ(count("OP", "Zahlungsbetrag = 40 AND ZahlungATS = 550.41 AND AusgleichsKZ = False"), 1);
    // With nothing left open the item is marked settled, and ZahlDatum holds the day of this last
    // payment.
    posting.ApplyPayment(item, both(6000, 82562), kDay.addDays(3));
    EXPECT_EQ(count("OP", "Zahlungsbetrag = 100 AND ZahlungATS = 1376.03 AND AusgleichsKZ = True AND "
                          "ZahlDatum = #12/04/2026#"),
              1);
    transaction.commit();
}

// Compares the two ways to close an item. SettleByPayment raises the payment columns to the full
// amount and returns what was still open; SettleFlagOnly changes neither the payment nor its date.
TEST_F(Posting, SettlingRecordsThePaymentOrSetsTheFlagAlone) {
    const qint64 paid = addItem(anna, Code::RR, both(10000, 137603), kDay, {{"Zahlungsbetrag", 30.0}});
    const qint64 flagged = addItem(anna, Code::RR, eur(2000), kDay);
    TransactionScope transaction(db->GetConnection());
    LedgerPosting posting(*db, Writer::BankImport);
    // Each currency is worked out for itself. In euros 30 of 100 were paid, so 70 is returned; in
    // schillings nothing was recorded, so the whole 1376.03 is.
    EXPECT_EQ(posting.SettleByPayment(paid, kDay), both(7000, 137603));
    posting.SettleFlagOnly(flagged);
    transaction.commit();
    EXPECT_EQ(count("OP", "ID = " + QString::number(paid) +
                              " AND Zahlungsbetrag = 100 AND ZahlungATS = 1376.03 AND AusgleichsKZ = True"),
              1);
    EXPECT_EQ(count("OP", "ID = " + QString::number(flagged) +
                              " AND Zahlungsbetrag = 0 AND AusgleichsKZ = True AND ZahlDatum IS NULL"),
              1);
}

// SettleAllByPayment must leave the same columns as SettleByPayment does for a single item. The
// items are alike, each partly paid, so one settled singly can serve as the pattern for the other
// 260.
TEST_F(Posting, SettlingManyAtOnceWritesWhatSettlingOneByOneWrites) {
    const qint64 single = addItem(anna, Code::RR, both(10050, 138291), kDay, {{"Zahlungsbetrag", 30.0}});
    QList<qint64> many;
    for (int i = 0; i < 260; ++i) // more than one read takes
        many << addItem(bert, Code::RR, both(10050, 138291), kDay, {{"Zahlungsbetrag", 30.0}});
    {
        TransactionScope transaction(db->GetConnection());
        LedgerPosting posting(*db, Writer::DirectDebit);
        posting.SettleByPayment(single, kDay);
        posting.SettleAllByPayment(many, kDay);
        transaction.commit();
    }
    // Joins the four payment columns into one text, so a difference in any of them shows in a
    // single comparison.
    const auto stored = [this](qint64 item) {
        RecordsetPtr row = db->GetConnection().Execute(
            QString("SELECT Zahlungsbetrag, ZahlungATS, AusgleichsKZ, ZahlDatum FROM OP WHERE ID = %1")
                .arg(item));
        QStringList values;
        for (int i = 0; i < row->FieldCount(); ++i)
            values << row->Value(i).toString();
        return values.join('|');
    };
    EXPECT_EQ(stored(single), "100.5|1382.91|true|2026-12-01");
    for (qint64 item : many)
        EXPECT_EQ(stored(item), stored(single)) << item;

    TransactionScope transaction(db->GetConnection());
    LedgerPosting posting(*db, Writer::DirectDebit);
    // Of several items that are gone, the first of the list is named, in every run.
    try {
        // The missing items stand in the list in descending order. The message must name 999999,
        // the first in the list, and not 999997, which an ordering by ID would bring first.
        posting.SettleAllByPayment({single, 999999, 999998, 999997}, kDay);
        ADD_FAILURE() << "items that are gone were settled";
    } catch (const AppError& error) {
        EXPECT_EQ(error.err.Description, "Der Offene Posten 999999 ist nicht (mehr) vorhanden.");
    }
}

// A payment without an invoice becomes an item with no Betrag and a Zahlung of 100, so its open
// amount is 0 - 100 = -100. That equals the -100 on the account sheet, which keeps the two in
// balance.
TEST_F(Posting, ACreditItemHasANegativeOpenAmount) {
    TransactionScope transaction(db->GetConnection());
    LedgerPosting posting(*db, Writer::BookingBatch);
    posting.SetJournalNummer(7);
    posting.AddOpenItem({.KundenNr = anna, .BelegDatum = kDay, .BelegArt = Code::Z, .Zahlung = eur(10000), .ZahlDatum = kDay});
    posting.AddSheetLine({.KundenNr = anna, .BelegDatum = kDay, .BelegArt = Code::Z, .Betrag = eur(-10000),
                          .BK = "BA - Bank Austria"},
                         JournalEntry{.Herkunft = Code::OriginBooking, .Art = Code::Z});
    transaction.commit();
    EXPECT_EQ(scalar("SELECT Betrag - Zahlungsbetrag FROM OP").toDouble(), -100.0);
    // The circle was handed over with its description and is stored as the short code alone.
    EXPECT_EQ(scalar("SELECT BK FROM KT").toString(), "BA");
    expectConsistent();
}

// An invoice repeated with new amounts must change its own item, sheet line and journal line. The
// direct debit posted in between has the same customer, document number and date, so only its code
// and origin keep it apart.
TEST_F(Posting, ARepeatedInvoiceRewritesItsOwnRowsOnly) {
    postInvoice(*db, Writer::FeeBilling, Code::RR, Code::KindFee, anna, eur(10000));
    {
        TransactionScope transaction(db->GetConnection());
        LedgerPosting posting(*db, Writer::DirectDebit);
        posting.SetJournalNummer(7);
        posting.ApplyPayment(scalar("SELECT ID FROM OP").toLongLong(), eur(2000), kDay);
        posting.AddSheetLine({.KundenNr = anna, .BelegDatum = kDay, .BelegNr = 55, .BelegArt = Code::EB, .Betrag = eur(-2000)},
                             JournalEntry{.Herkunft = Code::OriginDirectDebit, .Art = Code::KindFee});
        transaction.commit();
    }
    TransactionScope transaction(db->GetConnection());
    // No journal number is set here, because the call changes rows that exist and adds no journal
    // line.
    LedgerPosting posting(*db, Writer::FeeBilling);
    const QDate newDate = kDay.addDays(5);
    // The rows are found by customer, document number and the old date, and then receive the new
    // date. The result tells whether such an invoice was there; for bert there is none, so the
    // second call gives false.
    EXPECT_TRUE(posting.RewriteInvoiceAmounts({.KundenNr = anna, .BelegNr = 55, .AlterBelegDatum = kDay, .BelegDatum = newDate,
                                               .Brutto = eur(12000), .Netto = eur(10000), .MwSt = eur(2000)}));
    EXPECT_FALSE(posting.RewriteInvoiceAmounts({.KundenNr = bert, .BelegNr = 55, .AlterBelegDatum = kDay, .BelegDatum = newDate}));
    transaction.commit();
    // The payment of 20 recorded earlier stays, so 100 is open. The sheet agrees with 120 - 20 =
    // 100, which the consistency check at the end relies on.
    EXPECT_EQ(count("OP", "Betrag = 120 AND Zahlungsbetrag = 20 AND BelegDatum = #12/06/2026#"), 1);
    EXPECT_EQ(count("KT", "BelegArt = 'RR' AND Betrag = 120"), 1);
    EXPECT_EQ(count("KT", "BelegArt = 'EB' AND Betrag = -20 AND BelegDatum = #12/01/2026#"), 1);
    EXPECT_EQ(count("Journal", "JournalHerkunft = 'FA' AND BruttoEUR = 120 AND NettoEUR = 100"), 1);
    EXPECT_EQ(count("Journal", "JournalHerkunft = 'EB' AND BruttoEUR = -20"), 1);
    expectConsistent();
}

// One row in Buchungsstapel is enough for the batch to count as pending.
TEST_F(Posting, TheBookingBatchIsPendingWhileItHoldsLines) {
    EXPECT_FALSE(LedgerPosting::BookingBatchPending(db->GetConnection()));
    exec("INSERT INTO Buchungsstapel (KundenNr, BruttoEUR) VALUES (1, 5)");
    EXPECT_TRUE(LedgerPosting::BookingBatchPending(db->GetConnection()));
}

} // namespace

namespace {

class Check : public LedgerFixture {};

// Starts from a consistent ledger and damages one thing at a time, putting it right before the
// next, so each failed check has a single cause.
TEST_F(Check, FindsALineWithoutItsJournalLineAndADifferingBalance) {
    const long customer = addCustomer("1000", "Anna");
    addItem(customer, LedgerCode::RR, both(10000, 137603), QDate(2026, 12, 1));
    addSheetLine(customer, LedgerCode::RR, both(10000, 137603), QDate(2026, 12, 1));
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));

    // A payment of one schilling cent is enough: the item then has 1376.02 open while the sheet
    // still shows 1376.03. The euro amounts agree, so the check must compare both currencies.
    exec("UPDATE OP SET ZahlungATS = 0.01");
    EXPECT_FALSE(LedgerCheck::Consistent(db->GetConnection()));
    exec("UPDATE OP SET ZahlungATS = 0");

    exec("UPDATE KT SET Journalzeile = 5");
    EXPECT_FALSE(LedgerCheck::Consistent(db->GetConnection()));
    exec("INSERT INTO Journal (Journalzeile, KundenNr, BruttoEUR, BruttoATS) VALUES (5, " + QString::number(customer) +
         ", 100, 1376.03)");
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
    // The journal line exists, but its gross differs by one cent from the sheet line, so finding
    // the line alone is not enough.
    exec("UPDATE Journal SET BruttoEUR = 99.99");
    EXPECT_FALSE(LedgerCheck::Consistent(db->GetConnection()));
}

} // namespace
