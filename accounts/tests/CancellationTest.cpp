// Cancelling an invoice from the account sheet, and the billing reset.
#include "accounts/BillingReset.h"
#include "accounts/InvoiceCancellation.h"
#include "accounts/clsBuchungen.h"
#include "accounts/clsBuchungsOP.h"
#include "accounts/clsKT.h"
#include "accounts/frmKTKunde.h"
#include "accounts/frmKTRechnungsstorno.h"
#include "accounts/tests/AccountsFixture.h"
#include "core/db/DatabaseFile.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "ledger/JournalPage.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <functional>
#include <sqlite3.h>
#include <tuple>

namespace {

// The day the tests cancel on. Its value is repeated in literals: the payment date #12/13/2026#,
// which SQL writes month first, and the dialog's fallback date of 1 December 2026. Moving this
// date means moving those as well.
const QDate kToday{2026, 12, 13};

class Cancellation : public AccountsFixture {
protected:
    // Cancels for anna whatever the line or number belongs to. Tests use this to pass a sheet line
    // or rely on an item of another customer and provoke a refusal or a failure.
    InvoiceCancellation::Result cancel(qint64 line, const QString& code, qint64 number,
                                       const QString& reason = {}) {
        return InvoiceCancellation::Cancel(*db, page,
                                           {.KundenNr = anna,
                                            .KTID = line,
                                            .BelegNr = number,
                                            .BelegArt = code,
                                            .Begruendung = reason,
                                            .Datum = kToday});
    }
    qint64 rows(const QString& table) { return count(table); }
    qint64 journalPageCounter() { return scalar("SELECT JournalSeite FROM FS").toLongLong(); }

    // Passed to each cancel() of a test, so successive calls share its state. GoogleTest builds a
    // new fixture object per test, so no page number carries over from one test to the next.
    JournalPage page;
};

// Follows one fee invoice through the tables a cancellation touches: the open item is settled, the
// RG rows are marked, and Journal and KT each gain a counter-entry. Two RG rows carry number 4711
// and both must be marked, while 4712 must stay as it is.
TEST_F(Cancellation, FeeInvoiceIsSettledMarkedAndTakenBack) {
    const qint64 line = addInvoice(anna, "RR", 4711, both(12000, 165124), QDate(2026, 3, 31));
    addFeeInvoiceRow(anna, 4711, QDate(2026, 3, 31));
    addFeeInvoiceRow(anna, 4711, QDate(2026, 3, 31), bert);
    const qint64 other = addFeeInvoiceRow(anna, 4712, QDate(2026, 3, 31));
    const InvoiceCancellation::Result result = cancel(line, "RR", 4711, "Doppelt verrechnet");
    ASSERT_EQ(result.outcome, InvoiceCancellation::Outcome::Cancelled);
    EXPECT_EQ(result.documentRows, 2);

    // Amounts are set up in hundredths and stored as decimals: 12000 becomes 120 EUR and 165124
    // becomes 1651.24 ATS. The item counts as paid in full on the day of the cancellation, not on
    // the invoice's date.
    EXPECT_EQ(count("OP",
                    "BelegNr = 4711 AND AusgleichsKZ <> 0 AND Zahlungsbetrag = 120 AND ZahlungATS = 1651.24 "
                    "AND ZahlDatum = #12/13/2026#"),
              1);
    EXPECT_EQ(count("RG", "RGRechNr = 4711 AND Storniert <> 0 AND RGAusgegeben <> 0 AND RGBankbeleg <> 0 AND "
                          "RGBankDatum IS NOT NULL AND RGDruckdatum IS NOT NULL"),
              2);
    EXPECT_EQ(count("RG", QStringLiteral("ID = %1 AND Storniert = 0").arg(other)), 1);
    // The counter-entry has no document number of its own: Belegnummer is 0 and the cancelled
    // invoice appears in Bezugsnummern. Net is 0 here because the invoice was set up without a
    // journal line from which net and VAT could be taken back.
    EXPECT_EQ(count("Journal",
                    "JournalNummer = 8 AND Journalzeile = 101 AND JournalHerkunft = 'BU' AND JournalArt = "
                    "'N' AND Belegnummer = 0 AND Bezugsnummern = '4711' AND BruttoEUR = -120 AND "
                    "BruttoATS = -1651.24 AND NettoEUR = 0 AND BankNr = 0"),
              1);
    EXPECT_EQ(count("KT",
                    "BelegArt = 'N' AND BK = 'ST' AND lfdNr = 0 AND BelegNr = 0 AND RechNr = '4711' AND "
                    "Betrag = -120 AND Journalzeile = 101 AND StornoGrund = 'Doppelt verrechnet'"),
              1);
    // The original line stays on the sheet with its amount. It is only marked and given the same
    // reason as the counter-entry, so the pair adds up to nothing: 120 - 120 = 0.
    EXPECT_EQ(
        count("KT",
              QStringLiteral("ID = %1 AND Storniert <> 0 AND StornoGrund = 'Doppelt verrechnet'").arg(line)),
        1);
    clsKT sheet;
    sheet.KundeIDOhneInit(anna);
    EXPECT_EQ(sheet.Saldo(), Cents());
    expectConsistent();
}

// The counter-entry takes back the invoice's own journal line whole, so the
// journals sum to 0 over an invoice and its cancellation: gross, net and VAT.
TEST_F(Cancellation, TheCounterEntryTakesBackTheInvoicesNetAndVat) {
    // Net and VAT must add up to gross in both currencies, for example 21.17 + 4.23 = 25.40 EUR
    // and 291.31 + 58.20 = 349.51 ATS. The credit note has negative amounts, so its counter-entry
    // must come out positive.
    struct Case {
        const char* what;
        const char* code;
        qint64 number;
        LedgerAmount brutto, netto, mwSt;
    };
    const Case cases[] = {
        {"a fee invoice", "RR", 900, both(2540, 34951), both(2117, 29131), both(423, 5820)},
        {"an immediate credit note", "RA", 901, both(-12000, -165124), both(-10000, -137603),
         both(-2000, -27521)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Decides both the ledger writer and the journal kind below, so a new case with a third
        // code would be booked as an immediate invoice unless this is extended.
        const bool fee = QString(c.code) == "RR";
        qint64 line = 0;
        {
            // Booked as billing and the immediate invoices book: open item,
            // account line and the invoice's journal line with its net and VAT.
            TransactionScope transaction(db->GetConnection());
            LedgerPosting posting(*db, fee ? Ledger::Writer::FeeBilling : Ledger::Writer::ImmediateInvoice);
            posting.SetJournalNummer(3);
            posting.AddOpenItem({.KundenNr = anna,
                                 .BelegDatum = kDay,
                                 .BelegNr = c.number,
                                 .BelegArt = c.code,
                                 .Betrag = c.brutto});
            // KTID identifies the new sheet line, which cancel() needs in order to mark it. The
            // JournalEntry passed along is what gives this invoice a journal line with net and
            // VAT, unlike the invoices made by addInvoice().
            line = posting
                       .AddSheetLine({.KundenNr = anna,
                                      .BelegDatum = kDay,
                                      .BelegNr = c.number,
                                      .BelegArt = c.code,
                                      .Betrag = c.brutto,
                                      .RunningNumber = true},
                                     JournalEntry{.Herkunft = LedgerCode::OriginBilling,
                                                  .Art = fee ? LedgerCode::KindFee : LedgerCode::KindArticle,
                                                  .Netto = c.netto,
                                                  .MwSt = c.mwSt})
                       .KTID;
            transaction.commit();
        }
        ASSERT_EQ(cancel(line, c.code, c.number).outcome, InvoiceCancellation::Outcome::Cancelled);
        // Finds the invoice's line by Belegnummer and the counter-entry by Bezugsnummern. The
        // local name hides the fixture's both() for the rest of the loop body, so amounts have to
        // be built before this point.
        const QString both = QStringLiteral("(Belegnummer = %1 OR Bezugsnummern = '%1')").arg(c.number);
        EXPECT_EQ(
            scalar(
                "SELECT Count(*) & '|' & Sum(BruttoEUR) & '|' & Sum(NettoEUR) & '|' & Sum(MwStEUR) & '|' & "
                "Sum(BruttoATS) & '|' & Sum(NettoATS) & '|' & Sum(MwStATS) FROM Journal WHERE " +
                both)
                .toString(),
            "2|0|0|0|0|0|0");
        // The zero sums alone would also hold if both lines had lost their net and VAT. This pins
        // the counter-entry to the exact negated values: -21.17 and -4.23 for the fee invoice,
        // +100 and +20 for the credit note.
        const QString counterEntry = QStringLiteral("Bezugsnummern = '%1' AND NettoEUR = %2 AND MwStEUR = %3")
                                         .arg(c.number)
                                         .arg((-c.netto.EUR).toPlainText(), (-c.mwSt.EUR).toPlainText());
        EXPECT_EQ(count("Journal", counterEntry), 1);
    }
    expectConsistent();
}

// The invoice's code decides which document table is marked: RA reaches the AR row with its
// number, while R marks no document at all.
TEST_F(Cancellation, ImmediateInvoiceMarksItsDocumentOthersNone) {
    const qint64 immediate = addInvoice(anna, "RA", 300, eur(5000), QDate(2026, 11, 2));
    const qint64 document = addRow("AR", "ID",
                                   {{"BelegNr", 300},
                                    {"KundenID", qint64(anna)},
                                    {"Gedruckt", false},
                                    {"Bankbeleg", false},
                                    {"Storniert", false},
                                    {"Rechnungsart", 0}})
                                .toLongLong();
    ASSERT_EQ(cancel(immediate, "RA", 300).outcome, InvoiceCancellation::Outcome::Cancelled);
    EXPECT_EQ(count("AR", QStringLiteral("ID = %1 AND Gedruckt <> 0 AND Bankbeleg <> 0 AND Storniert <> 0")
                              .arg(document)),
              1);

    const qint64 manual = addInvoice(anna, "R", 301, eur(700), QDate(2026, 11, 3));
    // An RG row with the same number as the manual invoice. It must stay unmarked, because for
    // code R a matching number is not enough to touch RG.
    addFeeInvoiceRow(anna, 301, QDate(2026, 11, 3));
    const InvoiceCancellation::Result result = cancel(manual, "R", 301);
    ASSERT_EQ(result.outcome, InvoiceCancellation::Outcome::Cancelled);
    EXPECT_EQ(result.documentRows, 0);
    EXPECT_EQ(count("RG", "Storniert <> 0"), 0);
    // One counter-entry for each of the two cancellations in this test, the immediate invoice's
    // and the manual one's.
    EXPECT_EQ(count("KT", "BelegArt = 'N'"), 2);
    expectConsistent();
}

// A cancellation needs exactly one unsettled open item that matches customer, number and code
// together. Each case breaks one of these conditions and expects NoSingleItem, with journal, sheet
// and both counters left alone.
TEST_F(Cancellation, RefusedWithoutExactlyOneUnsettledItemAndWritesNothing) {
    struct Case {
        const char* what;
        // A function and not a ready value, so that the rows are created inside the loop, after
        // the tables have been emptied, and not while the array is built.
        std::function<qint64()> setUp;
    };
    const Case cases[] = {
        {"already settled",
         [&] {
             const qint64 line = addInvoice(anna, "RR", 500, eur(1000), kDay);
             exec("UPDATE OP SET AusgleichsKZ = True, Zahlungsbetrag = 10 WHERE BelegNr = 500");
             return line;
         }},
        {"two unsettled with one number",
         [&] {
             addItem(anna, "RR", eur(300), kDay, {{"BelegNr", 500}});
             return addInvoice(anna, "RR", 500, eur(1000), kDay);
         }},
        {"another customer's item",
         [&] {
             addItem(bert, "RR", eur(1000), kDay, {{"BelegNr", 500}});
             return addSheetLine(anna, "RR", eur(1000), kDay);
         }},
        {"an item of another code",
         [&] {
             addItem(anna, "RA", eur(1000), kDay, {{"BelegNr", 500}});
             return addSheetLine(anna, "RR", eur(1000), kDay);
         }},
    };
    for (const Case& c : cases) {
        // The cases share number 500, so leftovers of the previous one would change how many items
        // match.
        exec("DELETE FROM OP");
        exec("DELETE FROM KT");
        const qint64 line = c.setUp();
        // Read after the set-up, so that only what cancel() does to the counters can make the
        // comparison fail.
        const qint64 lineCounter = journalLineCounter();
        const qint64 pageCounter = journalPageCounter();
        EXPECT_EQ(cancel(line, "RR", 500).outcome, InvoiceCancellation::Outcome::NoSingleItem) << c.what;
        EXPECT_EQ(rows("Journal"), 0) << c.what;
        EXPECT_EQ(count("KT", "BelegArt = 'N' OR Storniert <> 0"), 0) << c.what;
        EXPECT_EQ(count("OP", "Zahlungsbetrag = 0 AND AusgleichsKZ <> 0"), 0) << c.what;
        EXPECT_EQ(journalLineCounter(), lineCounter) << c.what;
        EXPECT_EQ(journalPageCounter(), pageCounter) << c.what;
        // A refusal must not leave a page number behind in the shared page, or the next
        // cancellation would book on a page that the counter never handed out.
        EXPECT_FALSE(page.Kept()) << c.what;
    }
}

// The open item for 650 is valid, so the cancellation passes its checks and starts writing before
// it fails. Everything written up to then has to disappear again, the document mark and the
// settlement included.
TEST_F(Cancellation, AFailureAfterTheJournalLineUndoesEverything) {
    addInvoice(anna, "RR", 650, eur(1000), kDay);
    addFeeInvoiceRow(anna, 650, kDay);
    // The line to tick belongs to another customer: the last write fails.
    const qint64 foreign = addSheetLine(bert, "RR", eur(1000), kDay);
    EXPECT_EQ(cancel(foreign, "RR", 650).outcome, InvoiceCancellation::Outcome::Failed);
    EXPECT_EQ(rows("Journal"), 0);
    EXPECT_EQ(count("KT", "BelegArt = 'N' OR Storniert <> 0"), 0);
    EXPECT_EQ(count("OP", "AusgleichsKZ <> 0"), 0);
    EXPECT_EQ(count("RG", "Storniert <> 0"), 0);
    EXPECT_EQ(journalLineCounter(), 100);
    EXPECT_EQ(journalPageCounter(), 7);
    EXPECT_FALSE(page.Kept());
    EXPECT_EQ(interaction().messageTexts().size(), 1); // the failure, reported
}

// Cancel() itself refuses while bookings wait in the batch and posts nothing on its own. Offering
// to post them first is left to the window, as the last test shows.
TEST_F(Cancellation, RefusedWhileABookingBatchWaits) {
    // Not named line as elsewhere: a local of that name would hide the fixture's line(), which the
    // next statement calls.
    const qint64 invoice = addInvoice(anna, "RR", 600, eur(1000), kDay);
    clsBuchungen().AddBuchung(line(4, eur(500), "Z", anna));
    EXPECT_EQ(cancel(invoice, "RR", 600).outcome, InvoiceCancellation::Outcome::BatchPending);
    EXPECT_EQ(count("OP", "AusgleichsKZ <> 0"), 0);
    EXPECT_EQ(rows("Journal"), 0);
}

// Two limits apply, 100 characters for the reason on the sheet and 80 for the booking text. Both
// count characters, not UTF-8 bytes, in which each ä would take two.
TEST_F(Cancellation, ReasonCutsByCharacters) {
    // 105 characters, so the cut at 100 falls among the digits and keeps 95 ä followed by 01234.
    const QString reason = QString(95, QChar(u'ä')) + QStringLiteral("0123456789");
    EXPECT_EQ(InvoiceCancellation::SheetReason(reason).size(), 100);
    const QString text = InvoiceCancellation::BookingText("Müller", "Jörg", "Hauptstraße 1", reason);
    // Name, address, line break and label take 44 characters, with the line break counting as two,
    // which leaves room for 36 characters of the reason. Without a reason the line break and label
    // are dropped as well, as the last of these checks shows.
    EXPECT_EQ(text.size(), 80);
    EXPECT_TRUE(text.startsWith(QStringLiteral("ST: Müller Jörg, Hauptstraße 1\r\nBegründung: ääää")));
    EXPECT_EQ(InvoiceCancellation::BookingText("A", "B", "C", {}), "ST: A B, C");

    const qint64 line = addInvoice(anna, "RR", 700, eur(1000), kDay);
    ASSERT_EQ(cancel(line, "RR", 700, reason).outcome, InvoiceCancellation::Outcome::Cancelled);
    // The shortened reason is found twice, on the cancelled line and on its counter-entry.
    EXPECT_EQ(count("KT", QStringLiteral("StornoGrund = '%1'").arg(reason.left(100))), 2);
    EXPECT_EQ(scalar("SELECT BuchungsText FROM Journal").toString().size(), 80);
}

// A window keeps the journal page of its first cancellation and reuses it for later ones, while a
// new window takes the next page. Two cancellations in the first window therefore share page 8 and
// the one in the second gets page 9.
TEST_F(Cancellation, OneWindowBooksItsCancellationsOnOnePage) {
    addInvoice(anna, "RR", 801, eur(1000), QDate(2026, 3, 1));
    addInvoice(anna, "RR", 802, eur(2000), QDate(2026, 3, 2));
    addInvoice(anna, "RR", 803, eur(3000), QDate(2026, 3, 3));
    // The dialog's "ENTER", without a reset.
    const auto confirm = [this] {
        interaction().answerDialog([](QDialog& dialog) {
            // The cast to a reference throws std::bad_cast if a dialog of another type opens, so a
            // wrong dialog cannot pass unnoticed.
            auto& ask = dynamic_cast<frmKTRechnungsstorno&>(dialog);
            // For a fee invoice the box starts out ticked. Left that way, the billing reset would
            // follow and ask a question that this test has no answer for.
            ask.chkRuecksetzen->setChecked(false);
            ask.Starten();
            return int(QDialog::Accepted);
        });
    };
    const auto cancelNewest = [&](frmKTKunde& window) {
        // The newest invoice not yet cancelled is the first line after the
        // cancellation lines.
        const int invoices = int(count("KT", "KundenNr = " + QString::number(anna) +
                                                 " AND BelegArt = 'RR' AND "
                                                 "Storniert = 0"));
        // Lines are listed newest first, so the invoices still to be cancelled come last. With
        // three of them in 3 lines the row is 0. After one cancellation there are 4 lines and 2
        // invoices, giving row 2, invoice 802. After two it is 5 - 1 = 4, invoice 801.
        const int row = int(window.Object().Lines().size()) - invoices;
        window.VSFlexGridKTKunde->setCurrentIndex(window.VSFlexGridKTKunde->model()->index(row, 2));
        // The answer has to be registered before F9, because the dialog opens and closes within
        // trigger().
        confirm();
        window.button("F9")->trigger();
    };
    {
        frmKTKunde window;
        window.setProperty("KundenID", qint64(anna));
        cancelNewest(window);
        cancelNewest(window);
        EXPECT_EQ(window.journalPage().Kept(), 8);
    }
    {
        frmKTKunde window;
        window.setProperty("KundenID", qint64(anna));
        cancelNewest(window);
    }
    EXPECT_EQ(count("Journal", "JournalNummer = 8"), 2);
    EXPECT_EQ(count("Journal", "JournalNummer = 9"), 1);
    EXPECT_EQ(count("KT", "Storniert <> 0"), 3);
    expectConsistent();
}

// RR and R offer the billing reset, RA and GA do not. A known period preselects the first of its
// month. Without one, given as -1 or 0, the date falls back to the first of the current month, and
// where a reset is offered a hint says that the month could not be determined.
TEST_F(Cancellation, DialogOffersTheResetByTheInvoicesKind) {
    struct Case {
        const char* code;
        long monat, jahr;
        bool resetOffered;
        QDate picked;
        const char* hint;
    };
    const Case cases[] = {
        {"RR", 3, 2026, true, QDate(2026, 3, 1), ""},
        {"RR", -1, -1, true, QDate(2026, 12, 1), "Keine Automatische Monatsermittlung!"},
        {"R", 0, 0, true, QDate(2026, 12, 1), "Keine Automatische Monatsermittlung!"},
        {"RA", 0, 0, false, QDate(2026, 12, 1), ""},
        {"GA", 0, 0, false, QDate(2026, 12, 1), ""},
    };
    for (const Case& c : cases) {
        frmKTRechnungsstorno dialog(c.code, c.monat, c.jahr);
        EXPECT_EQ(dialog.chkRuecksetzen->isChecked(), c.resetOffered) << c.code;
        EXPECT_EQ(dialog.chkRuecksetzen->isEnabled(), c.resetOffered) << c.code;
        EXPECT_EQ(dialog.dtpDatum->isEnabled(), c.resetOffered) << c.code;
        EXPECT_EQ(dialog.dtpDatum->date(), c.picked) << c.code;
        // The hint is checked only where the reset is offered, so the empty hint in the RA and GA
        // rows asserts nothing.
        if (c.resetOffered) {
            EXPECT_EQ(dialog.lblHinweis->text(), QString::fromUtf8(c.hint)) << c.code;
        }
    }
    frmKTRechnungsstorno dialog("RR", 3, 2026);
    // The date belongs to the reset, so it follows the box: unticking disables it, and ticking
    // again must bring it back with the month still at March 2026, as Datum() confirms below.
    dialog.chkRuecksetzen->setChecked(false);
    EXPECT_FALSE(dialog.dtpDatum->isEnabled());
    dialog.chkRuecksetzen->setChecked(true);
    dialog.txtBegruendung->setText("Falsch");
    QTest::keyClick(dialog.txtBegruendung, Qt::Key_Return);
    EXPECT_TRUE(dialog.result());
    EXPECT_EQ(dialog.Begruendung(), "Falsch");
    EXPECT_EQ(dialog.Ruecksetzen(), 1);
    EXPECT_EQ(dialog.Datum(), QDate(2026, 3, 1));

    frmKTRechnungsstorno declined("RR", 3, 2026);
    QTest::keyClick(declined.txtBegruendung, Qt::Key_Escape);
    EXPECT_FALSE(declined.result());
}

// The period comes from MonatVon and JahrVon of the fee invoice's RG row, not from the invoice
// date: an invoice of April 2026 yields February 2025.
TEST_F(Cancellation, BillingPeriodOfTheSelectedFeeInvoice) {
    addInvoice(anna, "RR", 900, eur(1000), QDate(2026, 4, 30));
    addFeeInvoiceRow(anna, 900, QDate(2026, 4, 30), 0, {{"MonatVon", 2}, {"JahrVon", 2025}});
    addInvoice(anna, "RR", 901, eur(1000), QDate(2026, 4, 29));
    clsKT sheet;
    sheet.KundeID(anna);
    long monat = 0, jahr = 0;
    sheet.RechnungVon(monat, jahr);
    EXPECT_EQ(monat, 2);
    EXPECT_EQ(jahr, 2025);
    // Rows count from 1 with the newest first, so row 2 is invoice 901. The variables still hold 2
    // and 2025 from the call before, so -1 proves that they are overwritten and not just left
    // alone.
    sheet.SelectRow(2); // no fee invoice behind it
    sheet.RechnungVon(monat, jahr);
    EXPECT_EQ(monat, -1);
    EXPECT_EQ(jahr, -1);
}

// Adds billed and unbilled service months on both sides of the reset months used below. Customer
// bert gets a billed month too, which a reset for anna must not touch.
class Reset : public Cancellation {
protected:
    // Runs before any SetUp() would, so it relies on the base classes having the database ready by
    // the end of their constructors.
    Reset() {
        exec(QStringLiteral("UPDATE DS SET FaktJahr = 2026, FaktMonat = 11, AbrechArt = 0 WHERE ID = %1")
                 .arg(anna));
        const qint64 services = addRow("DLIst", "ID", {{"KundenNr", qint64(anna)}}).toLongLong();
        const qint64 others = addRow("DLIst", "ID", {{"KundenNr", qint64(bert)}}).toLongLong();
        for (const auto& [year, month, billed] : std::initializer_list<std::tuple<int, int, bool>>{
                 {2025, 12, false}, {2026, 1, true}, {2026, 2, false}, {2026, 6, true}, {2027, 1, true}})
            addRow("DLIstDetail", "ID_DLDetail",
                   {{"ID_DLIst", services}, {"Jahr", year}, {"Monat", month}, {"Fakturiert", billed}});
        addRow("DLIstDetail", "ID_DLDetail",
               {{"ID_DLIst", others}, {"Jahr", 2026}, {"Monat", 6}, {"Fakturiert", true}});
    }
    // Counts over both customers. It is 2 after the set-up: December 2025 and February 2026.
    qint64 unbilled() { return count("DLIstDetail", "Fakturiert = 0"); }
    QVariantList billingMonth() {
        return {scalar(QStringLiteral("SELECT FaktJahr FROM DS WHERE ID = %1").arg(anna)),
                scalar(QStringLiteral("SELECT FaktMonat FROM DS WHERE ID = %1").arg(anna))};
    }
};

// A reset makes services from the chosen month on unbilled and marks earlier ones as billed: for
// June 2026, December 2025 and February 2026 drop out of the unbilled list. The number in the
// question is not the length of that list, since June asks about 4 and leaves 2 months.
TEST_F(Reset, AsksWithItsCountAndCommitsOnYes) {
    struct Case {
        const char* what;
        int jahr, monat;
        const char* question;
        QStringList unbilled; // "year/month" of the customer's unbilled services afterwards
        // One less than the chosen month, with the year kept as chosen. January therefore gives
        // month 0 of the same year and not December of the year before.
        int faktMonat;
    };
    const Case cases[] = {
        {"June",
         2026,
         6,
         "Es werden 4 Kunden/Leistungen umgesetzt. Wollen Sie das wirklich?",
         {"2026/6", "2027/1"},
         5},
        {"January",
         2026,
         1,
         "Es werden 5 Kunden/Leistungen umgesetzt. Wollen Sie das wirklich?",
         {"2026/1", "2026/2", "2026/6", "2027/1"},
         0},
        {"no services from then",
         2028,
         3,
         "Es werden 3 Kunden/Leistungen umgesetzt. Wollen Sie das wirklich?",
         {},
         2},
    };
    for (const Case& c : cases) {
        // Restores the billed flags of the fixture, because the previous case has changed them.
        exec("UPDATE DLIstDetail SET Fakturiert = False");
        exec("UPDATE DLIstDetail SET Fakturiert = True WHERE (Jahr = 2026 AND Monat IN (1, 6)) OR Jahr = "
             "2027 OR "
             "ID_DLIst <> (SELECT Min(ID) FROM DLIst)");
        // Drops the previous case's messages, so that index 0 is this case's question and index 1
        // its success message.
        interaction().clear();
        interaction().answerMessage(MsgResult::Yes);
        BillingReset reset(*db, anna);
        EXPECT_TRUE(reset.Run(c.jahr, c.monat)) << c.what;
        ASSERT_GE(interaction().messageTexts().size(), 2) << c.what;
        EXPECT_EQ(interaction().messageTexts().at(0), QString::fromUtf8(c.question)) << c.what;
        EXPECT_EQ(interaction().messageTexts().at(1), "Das Rücksetzen war erfolgreich!") << c.what;
        // Read without a customer filter on purpose of the comparison: if bert's June were reset
        // as well, 2026/6 would appear twice.
        QStringList unbilledMonths;
        RecordsetPtr rows = db->GetConnection().Execute(
            "SELECT Jahr, Monat FROM DLIstDetail WHERE Fakturiert = 0 ORDER BY Jahr, Monat");
        for (; !rows->Eof(); rows->MoveNext())
            unbilledMonths.append(rows->Value(0).toString() + "/" + rows->Value(1).toString());
        EXPECT_EQ(unbilledMonths, c.unbilled) << c.what;
        EXPECT_EQ(billingMonth(), (QVariantList{c.jahr, c.faktMonat})) << c.what;
    }
}

// The reset runs its statements first and asks afterwards, then keeps or undoes them by the
// answer. That is why a failing statement ends in a single message, the error, with no question
// before it.
TEST_F(Reset, DecliningOrAFailingStatementLeavesEverythingAsItWas) {
    interaction().answerMessage(MsgResult::No);
    EXPECT_FALSE(BillingReset(*db, anna).Run(2026, 6));
    EXPECT_EQ(unbilled(), 2);
    EXPECT_EQ(billingMonth(), (QVariantList{2026, 11}));

    // The customer row refuses the change: the last statement fails after
    // the services were already marked.
    ASSERT_EQ(sqlite3_exec(DatabaseFile::open(db->FileName())->handle(),
                           "CREATE TRIGGER refuse BEFORE UPDATE OF FaktMonat ON DS BEGIN "
                           "SELECT RAISE(ABORT, 'gesperrt'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    interaction().clear();
    EXPECT_FALSE(BillingReset(*db, anna).Run(2026, 6));
    EXPECT_EQ(unbilled(), 2);
    EXPECT_EQ(billingMonth(), (QVariantList{2026, 11}));
    // The failure was reported, nobody was asked and no success claimed.
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains("gesperrt"))
        << qPrintable(interaction().messageTexts().first());
}

// With AbrechArt 2 the step that marks earlier services as billed is left out. December 2025 stays
// unbilled, and the count for June is 2, where the same reset with AbrechArt 0 counts 4.
TEST_F(Reset, FinalSettlementCustomersKeepEarlierServicesUnbilled) {
    exec(QStringLiteral("UPDATE DS SET AbrechArt = 2 WHERE ID = %1").arg(anna));
    interaction().answerMessage(MsgResult::Yes);
    BillingReset reset(*db, anna);
    EXPECT_TRUE(reset.Run(2026, 6));
    EXPECT_EQ(reset.Count(), 2);
    EXPECT_EQ(count("DLIstDetail", "Fakturiert = 0 AND Jahr = 2025"), 1);
}

// The whole path from the key press: F9 opens the dialog with the invoice's period, the box is
// already ticked, so confirming cancels the invoice and goes on to the reset, which asks its own
// question.
TEST_F(Reset, FeeInvoiceCancelledFromTheWindowWithTheReset) {
    addInvoice(anna, "RR", 950, eur(4000), QDate(2026, 6, 30));
    addFeeInvoiceRow(anna, 950, QDate(2026, 6, 30), 0, {{"MonatVon", 6}, {"JahrVon", 2026}});
    frmKTKunde window;
    window.setProperty("KundenID", qint64(anna));
    interaction().answerDialog([](QDialog& dialog) {
        auto& ask = dynamic_cast<frmKTRechnungsstorno&>(dialog);
        EXPECT_EQ(ask.dtpDatum->date(), QDate(2026, 6, 1));
        ask.Starten();
        return int(QDialog::Accepted);
    });
    interaction().answerMessage(MsgResult::Yes);
    QTest::keyClick(window.VSFlexGridKTKunde, Qt::Key_F9);
    EXPECT_EQ(count("RG", "Storniert <> 0"), 1);
    EXPECT_EQ(billingMonth(), (QVariantList{2026, 5}));
    // The counter-entry comes first and the cancelled invoice second, and the window shows both
    // without being reloaded by the test.
    ASSERT_EQ(window.Object().Lines().size(), 2);
    EXPECT_TRUE(window.Object().Lines().at(1).Storniert);
    EXPECT_EQ(window.lblSaldoEUR->text(), "0,00");
    expectConsistent();
}

// Where Cancel() would refuse because of the waiting batch, the window asks whether to post it
// first. No leaves batch and invoices alone, Yes posts the batch and then opens the cancellation
// dialog.
TEST_F(Reset, WindowPostsAWaitingBatchBeforeItCancels) {
    addInvoice(anna, "RR", 960, eur(4000), QDate(2026, 6, 30));
    addInvoice(anna, "RR", 961, eur(1000), QDate(2026, 7, 1));
    const qint64 item = scalar("SELECT ID FROM OP WHERE BelegNr = 960").toLongLong();
    clsBuchungen batch;
    // Comes before the payment is entered, because ChangeOP() and the booking both address the
    // open item by its working row and not by its ID in OP.
    ASSERT_TRUE(batch.OPStapelAufbauen());
    clsBuchungsOP().ChangeOP(workingRowOf(item), eur(1000), kDay);
    batch.AddBuchung(line(4, eur(1000), "Z", anna, workingRowOf(item)));
    frmKTKunde window;
    window.setProperty("KundenID", qint64(anna));
    // Declined: nothing happens.
    interaction().answerMessage(MsgResult::No);
    window.button("F9")->trigger();
    EXPECT_EQ(count("KT", "Storniert <> 0"), 0);
    EXPECT_GT(count("Buchungsstapel"), 0);
    // Posted first, then cancelled.
    interaction().answerMessage(MsgResult::Yes);
    interaction().answerDialog([](QDialog& dialog) {
        auto& ask = dynamic_cast<frmKTRechnungsstorno&>(dialog);
        ask.chkRuecksetzen->setChecked(false);
        ask.Starten();
        return int(QDialog::Accepted);
    });
    window.button("F9")->trigger();
    EXPECT_EQ(count("Buchungsstapel"), 0);
    EXPECT_EQ(count("KT", "Storniert <> 0"), 1);
    expectConsistent();
}

} // namespace
