/*
 * Checks the bank vouchers of immediate invoices: payment slips, payment requests and the direct
 * debit file with its bookings. Most tests store invoices in AR together with their ledger
 * postings, queue the answers to the coming dialogs, start a run or a window, and then compare the
 * database, the files and the messages. The answers must be queued before the run and in the order
 * in which the dialogs appear. The tests lean on a fixed clock and on stored settings for the
 * folder and name of the bank file, which the fixture prepares.
 */
#include "billing/DirDebWriter.h"
#include "billing/ImmediateInvoiceDirectDebit.h"
#include "billing/ImmediateInvoiceVouchers.h"
#include "billing/frmARDruck.h"
#include "billing/frmARWHDruck.h"
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/Registry.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "reports/clsFormulare.h"
#include "ledger/tests/support/LedgerCheck.h"
#include "ledger/tests/support/LedgerFixture.h"
#include "testsupport/PdfText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

namespace {

namespace Vouchers = ImmediateInvoiceVouchers;
// Beside the repeat print's selection in the same test program.
using VoucherSelection = ImmediateInvoiceVouchers::Selection;
using Ledger::Writer;

// The fixture fixes the clock to this day, so it is the payment date of bookings, part of a second
// file's name, and the upper limit of the debit selection.
const QDate kToday(2026, 12, 14);
const QDate kInvoiceDay(2026, 12, 1);

// Cents carries no currency of its own. The remittance table uses this helper for schilling
// amounts as well, where the euro flag decides what is printed.
Cents eurCents(qint64 cents) {
    return Cents::fromCents(cents);
}

TEST(ImmediateInvoiceRemittance, LinesInTheFileCurrency) {
    // The last line is endBetrag plus rueckGut: 100,00 + 12,00 = 112,00 with arrears, 1150,00 -
    // 25,00 = 1125,00 with a credit. A credit is stored negative but printed without its sign
    // under "Guthaben". Each VAT rate gets its own line, and a zero rueckGut or an absent rate
    // gets none.
    const struct {
        Vouchers::DocumentAmounts amounts;
        bool euro;
        QStringList lines;
    } cases[] = {
        {{.warenwert = eurCents(8333), .mwst = {{20, eurCents(1667)}}, .endBetrag = eurCents(10000),
          .rueckGut = eurCents(1200)},
         true,
         {"Warenwert    EUR      83,33", "Mwst   20% EUR      16,67", "Gesamt       EUR     100,00",
          "Rueckstand EUR      12,00", "Gesamtbetrag EUR     112,00"}},
        {{.warenwert = eurCents(100000), .mwst = {{10, eurCents(5000)}, {20, eurCents(10000)}},
          .endBetrag = eurCents(115000), .rueckGut = eurCents(-2500)},
         false,
         {"Warenwert    ATS    1000,00", "Mwst   10% ATS      50,00", "Mwst   20% ATS     100,00",
          "Gesamt       ATS    1150,00", "Guthaben   ATS      25,00", "Gesamtbetrag ATS    1125,00"}},
        {{.warenwert = eurCents(500), .endBetrag = eurCents(500)},
         true,
         {"Warenwert    EUR       5,00", "Gesamt       EUR       5,00", "Gesamtbetrag EUR       5,00"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Vouchers::RemittanceLines(c.amounts, c.euro), c.lines);
}

// Four customers cover the cases a voucher run has to tell apart: complete bank details, a missing
// bank code, a second debtor, and one who pays by slip. The tests add their own invoices, because
// the expected counts depend on exactly which rows exist.
class ImmediateInvoiceVouchersTest : public LedgerFixture {
protected:
    ImmediateInvoiceVouchersTest() {
        // The time matters as well as the day: a second file written at 9:30 is expected to end in
        // _093000.
        Clock::fix(Clock::wallClock(kToday, QTime(9, 30)));
        // The next journal page drawn from 7 is 8, which the booking checks look for.
        // AngezeigteWaehrung 1 makes the debits run in euro; the schilling test sets it to 0.
        exec("UPDATE FS SET JournalSeite = 7, JournalZeile = 100, AngezeigteWaehrung = 1");
        exec("INSERT INTO Banken (BankID, BankText, BankKontoNummer, BankBLZ) VALUES (1, 'Hausbank', '700100', "
             "'20111')");
        exec("INSERT INTO Banken (BankID, BankText, BankKontoNummer, BankBLZ) VALUES (2, 'Zweitbank', '800200', "
             "'32000')");
        huber = addCustomer("1001", "Huber", {{"Vorname", "Anna"}, {"Str", "Hauptplatz 1"}, {"KTO", "111222"},
                                              {"BLZ", "32000"}, {"Rechnungsformular", 0}});
        // Berger has an account number but no BLZ, so a debit run must leave the customer out and
        // name them in a message.
        berger = addCustomer("1002", "Berger", {{"KTO", "333444"}, {"Rechnungsformular", 0}});
        moser = addCustomer("1003", "Moser", {{"KTO", "555666"}, {"BLZ", "15000"}, {"Rechnungsformular", 0}});
        // Rechnungsformular 1 marks a customer who pays by slip, 0 one who is debited. With
        // formularKZ set, a selection keeps the customers whose value fits the kind of voucher.
        slipper = addCustomer("1004", "Zahler", {{"KTO", "777"}, {"BLZ", "15000"}, {"Rechnungsformular", 1}});
        // The folder must exist before a run, since a missing one stops the run before it books.
        QDir(env.folder()).mkpath("bank");
        clsOption().LetTextBoxRegistryValue(bankFolder(), "DTADateiPfad");
    }
    // The clock is shared by the whole test program, so the fixed time has to be given back for
    // the tests that follow.
    ~ImmediateInvoiceVouchersTest() override { Clock::release(); }

    QString bankFolder() const { return env.folder() + "/bank"; }
    // DTAus.txt is the name a run uses when the folder holds no such file yet.
    QString bankFile() const { return bankFolder() + "/DTAus.txt"; }

    // A printed immediate invoice (or credit note) with its booked open item.
    qint64 invoice(long customer, int belegNr, qint64 endCents, qint64 rueckGutCents = 0, int bank = 1,
                   int rechnungsart = 0, const QDate& datum = kInvoiceDay) {
        // The total includes 20% VAT, so net is endCents / 120 and VAT is endCents / 600: 10000
        // gives 83.33 + 16.67 = 100.00 euro. The schilling columns hold the same amounts times
        // 13.7603, for example 1376.03. Bankbeleg starts as False, meaning that no voucher has
        // been produced.
        const qint64 id = addRow("AR", "ID",
                                 {{"BelegNr", belegNr},
                                  {"Datum", datum},
                                  {"KundenID", qlonglong(customer)},
                                  {"BankID", bank},
                                  {"Gedruckt", true},
                                  {"Bankbeleg", false},
                                  {"Rechnungsart", rechnungsart},
                                  {"Mwst1", 20},
                                  {"WarenwertEUR", double(endCents) / 120},
                                  {"Mwst1MwstEUR", double(endCents) / 600},
                                  {"EndBetragEUR", double(endCents) / 100},
                                  {"RueckGutEUR", double(rueckGutCents) / 100},
                                  {"WarenwertATS", double(endCents) * 13.7603 / 120},
                                  {"Mwst1MwstATS", double(endCents) * 13.7603 / 600},
                                  {"EndBetragATS", double(endCents) * 13.7603 / 100},
                                  {"RueckGutATS", double(rueckGutCents) * 13.7603 / 100}})
                               .toLongLong();
        // AR keeps a credit note's amounts positive and tells it apart by Rechnungsart, whereas
        // the ledger needs the sign. 5000 with Rechnungsart 1 is therefore posted as -50.00.
        const LedgerAmount amount{Cents::fromCents(rechnungsart == 0 ? endCents : -endCents),
                                  Cents::fromAmount(double(rechnungsart == 0 ? endCents : -endCents) * 13.7603 / 100)};
        post(Writer::ImmediateInvoice, LedgerCode::RA, LedgerCode::KindArticle, customer, belegNr, amount);
        return id;
    }
    // An older fee invoice still open: the arrears an immediate invoice carries.
    void arrears(long customer, qint64 cents) {
        // Number 900 is used by no invoice here, so the arrears item cannot be mistaken for the
        // document that carries it.
        post(Writer::FeeBilling, LedgerCode::RR, LedgerCode::KindFee, customer, 900,
             {Cents::fromCents(cents), Cents::fromAmount(double(cents) * 13.7603 / 100)});
    }
    void post(Writer writer, const QString& code, const QString& kind, long customer, int belegNr, LedgerAmount gross) {
        // Open item and sheet line belong together, so both are written in one transaction.
        // Without the commit at the end the scope would undo them when it closes.
        TransactionScope transaction(db->GetConnection());
        LedgerPosting posting(*db, writer);
        posting.SetJournalNummer(3);
        // The same customer, number, code and amount go to the open item and to the sheet line. If
        // they differed, the later LedgerCheck::Consistent would fail because of the test data and
        // not because of the run.
        posting.AddOpenItem(
            {.KundenNr = customer, .BelegDatum = kInvoiceDay, .BelegNr = belegNr, .BelegArt = code, .Betrag = gross});
        posting.AddSheetLine({.KundenNr = customer, .BelegDatum = kInvoiceDay, .BelegNr = belegNr, .BelegArt = code,
                              .Betrag = gross, .RunningNumber = true},
                             JournalEntry{.Herkunft = LedgerCode::OriginBilling, .Art = kind});
        transaction.commit();
    }

    VoucherSelection debitSelection() const {
        // The range ends on the fixed day and sets no customer or number limits, so the invoices a
        // test has added decide what is collected.
        return {.kind = Vouchers::DirectDebit, .datumVon = QDate(2026, 1, 1), .datumBis = kToday};
    }
    // Yes to the question before the file, the success message, then No to
    // the protocol print.
    void answerWrittenWithoutProtocol() {
        // The order is that of the dialogs. A run that shows one message more or fewer would hand
        // the wrong answer to the next question.
        interaction().answerMessage(MsgResult::Yes);
        interaction().answerMessage(MsgResult::OK);
        interaction().answerMessage(MsgResult::No);
    }
    int runDebit(ImmediateInvoiceDirectDebit& run) {
        // Run takes the designer flag as a variable of the caller. The debit tests do not look at
        // it afterwards.
        bool designer = false;
        return run.Run(debitSelection(), designer);
    }
    qint64 vouchered() { return count("AR", "Bankbeleg = True"); }
    // What a run may change: bookings, marks, the journal counter.
    QString ledgerState() {
        // Joining the values into one string lets a test compare the state before and after a run
        // with a single check. The journal page is included because a run that fails must also
        // give back the page number it has drawn.
        return QString("%1/%2/%3/%4/%5/%6")
            .arg(count("OP"))
            .arg(count("OP", "AusgleichsKZ = True"))
            .arg(count("KT"))
            .arg(count("Journal"))
            .arg(vouchered())
            .arg(scalar("SELECT JournalSeite FROM FS").toInt());
    }

    // Customer row ids as returned by addCustomer, not the customer numbers 1001 to 1004 that the
    // selections use.
    long huber = 0, berger = 0, moser = 0, slipper = 0;
};

TEST_F(ImmediateInvoiceVouchersTest, SelectionCountsByKindAndOptions) {
    invoice(huber, 10, 10000);
    invoice(huber, 11, 5000, 0, 1, 1);                       // credit note
    const qint64 done = invoice(moser, 12, 7000);            // voucher produced already
    exec(QString("UPDATE AR SET Bankbeleg = True WHERE ID = %1").arg(done));
    invoice(slipper, 13, 3000);                              // pays by slip
    invoice(slipper, 14, 3000, 0, 2, 0, QDate(2025, 12, 31)); // before the range
    invoice(moser, 15, 2000, 0, 2, 0, kToday);               // the whole to-day counts
    // Only Moser gets a payment term, which the payment request demands. Numbers 12 and 15
    // therefore qualify for a request, while 10 and 13 do not.
    exec("INSERT INTO ZB (ID, FaelligNetto) VALUES (5, 14)");
    exec(QString("UPDATE DS SET ZahlBedArtikel = 5 WHERE ID = %1").arg(moser));
    const QDate from(2026, 1, 1);
    // Slips count number 13 alone; without the customer form filter 10 and 15 join it, and without
    // the filter on produced vouchers 12 does too, which makes 4. Direct debit with both options
    // off still gives 2, numbers 10 and 15, because it applies both filters regardless. Its range
    // 11 to 12 gives 0: one is a credit note, the other is done.
    const struct {
        VoucherSelection selection;
        qint64 count;
    } cases[] = {
        {{.kind = Vouchers::PaymentSlip, .datumVon = from, .datumBis = kToday}, 1},
        {{.kind = Vouchers::PaymentSlip, .datumVon = from, .datumBis = kToday, .formularKZ = false}, 3},
        {{.kind = Vouchers::PaymentSlip,
          .datumVon = from,
          .datumBis = kToday,
          .nurUngedruckte = false,
          .formularKZ = false},
         4},
        {{.kind = Vouchers::DirectDebit,
          .datumVon = from,
          .datumBis = kToday,
          .nurUngedruckte = false,
          .formularKZ = false},
         2},
        {{.kind = Vouchers::DirectDebit,
          .belegNrVon = "11",
          .belegNrBis = "12",
          .datumVon = from,
          .datumBis = kToday},
         0},
        // The payment request: one bank, customers with a payment term for articles.
        {{.kind = Vouchers::PaymentRequest,
          .datumVon = from,
          .datumBis = kToday,
          .formularKZ = false,
          .bankId = 2},
         1},
        {{.kind = Vouchers::PaymentRequest,
          .datumVon = from,
          .datumBis = kToday,
          .nurUngedruckte = false,
          .formularKZ = false,
          .bankId = 1},
         1},
        {{.kind = Vouchers::PaymentSlip,
          .knrVon = "1003",
          .knrBis = "1004",
          .datumVon = from,
          .datumBis = kToday},
         1},
        {{.kind = Vouchers::PaymentSlip, .belegNrVon = "1 OR 1=1", .datumVon = from, .datumBis = kToday}, 0},
    };
    // A selection that Where refuses counts as 0 and does not fall back to an unlimited query. The
    // clause is added to the failure text so that a wrong count can be traced.
    for (const auto& c : cases)
        EXPECT_EQ(Vouchers::Count(db->GetConnection(), c.selection), c.count)
            << Vouchers::Where(c.selection).value_or("refused").toStdString();
    EXPECT_FALSE(Vouchers::Where({.belegNrBis = "-1"}));
}

TEST_F(ImmediateInvoiceVouchersTest, DirectDebitBooksWritesAndMarksTheCollectedInvoices) {
    // The arrears are posted as an open item of their own and are also noted on the invoice as
    // rueckGut, so the debit collects 100.00 + 12.00 = 112.00.
    arrears(huber, 1200);
    const qint64 collected = invoice(huber, 10, 10000, 1200);
    // Kept by id, because its mark must still be False after the run.
    const qint64 withoutBlz = invoice(berger, 11, 4000);
    invoice(moser, 12, 5000, 0, 1, 1); // a credit note is never debited
    answerWrittenWithoutProtocol();

    ImmediateInvoiceDirectDebit run(*db);
    EXPECT_EQ(runDebit(run), 1);
    // The writer is null when a run stops before building the file, so the lines below depend on
    // this check.
    ASSERT_TRUE(run.writer());
    const DirDebAuftrag& group = run.writer()->Auftraege().front();
    ASSERT_EQ(group.Lastschriften().Count(), 1);
    const DirDebLastschrift& debit = group.Lastschriften().Item(1);
    EXPECT_EQ(debit.Betrag(), Cents::fromCents(11200));
    EXPECT_EQ(debit.angaben().referenz, "#0");
    EXPECT_EQ(debit.angaben().zweck, "Sofortfaktur vom #12/01/2026#");
    EXPECT_EQ(debit.Protokollspalte2(), "Huber Anna, Hauptplatz 1");
    EXPECT_EQ(debit.Textzeilen().Item(4).text, "Rueckstand EUR      12,00");
    EXPECT_EQ(debit.Textzeilen().Item(5).text, "Gesamtbetrag EUR     112,00");
    EXPECT_EQ(debit.Textzeilen().Item(5).schluessel, "#4");
    EXPECT_EQ(group.Kontonummer(), "700100");

    QFile file(bankFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file writes the amount with a decimal point, while the remittance text uses a comma.
    EXPECT_TRUE(file.readAll().contains("MOA+9:112.00"));
    // The output is built under the name with .neu added; a leftover would show that the last step
    // did not complete.
    EXPECT_FALSE(QFile::exists(bankFile() + ".neu"));

    EXPECT_EQ(scalar(QString("SELECT Bankbeleg FROM AR WHERE ID = %1").arg(collected)).toBool(), true);
    EXPECT_EQ(scalar(QString("SELECT Bankbeleg FROM AR WHERE ID = %1").arg(withoutBlz)).toBool(), false);
    EXPECT_EQ(vouchered(), 1);
    // The 112.00 received are split. This item closes the invoice with its own 100, and the 12
    // beyond it stand on a separate EB item, checked next.
    EXPECT_EQ(count("OP", QString("KundenNr = %1 AND BelegArt = 'RA' AND AusgleichsKZ = True AND Zahlungsbetrag = 100 "
                                  "AND ZahlDatum = #12/14/2026#")
                              .arg(huber)),
              1);
    EXPECT_EQ(count("OP", QString("KundenNr = %1 AND BelegArt = 'EB' AND BelegNr = 10 AND Zahlungsbetrag = 12")
                              .arg(huber)),
              1);
    // Journal and customer sheet show the whole receipt as one amount, -112, negative because it
    // lowers what the customer owes. JournalNummer 8 is the page after the 7 set up in the
    // fixture.
    EXPECT_EQ(count("Journal", "JournalHerkunft = 'EB' AND JournalArt = 'ART' AND BruttoEUR = -112 AND BankNr = 1 "
                               "AND Belegnummer = 10 AND JournalNummer = 8"),
              1);
    EXPECT_EQ(count("KT", "BelegArt = 'EB' AND Betrag = -112 AND RechNr = '10' AND lfdNr = 1"), 1);
    EXPECT_TRUE(scalar("SELECT BuchungsText FROM Journal WHERE JournalHerkunft = 'EB'")
                    .toString()
                    .startsWith(QString::fromUtf8("Datenträger Ref.")));
    // Neither the customer without a bank code nor the one with the credit note may have received
    // a booking.
    EXPECT_EQ(count("OP", "BelegArt = 'EB' AND KundenNr <> " + QString::number(huber)), 0);
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));

    const QStringList messages = interaction().messageTexts();
    EXPECT_TRUE(messages.contains("Die DTA-Datei wurde erfolgreich geschrieben! '" +
                                  QDir::toNativeSeparators(bankFile()) + "'"));
    // The customers left out are named last, after the success message, so a partial run does not
    // pass unnoticed.
    EXPECT_EQ(messages.last(), QString::fromUtf8("Bei folgenden Kunden war entweder die Bankleitzahl oder die "
                                                 "Kontonummer nicht ausgefüllt: \r\n1002 Berger"));
}

TEST_F(ImmediateInvoiceVouchersTest, ASchillingFirmDebitsTheSchillingColumnsAndBooksBoth) {
    // Has to be set before the run, which takes the currency of the debit from it. The ledger
    // still keeps both currencies.
    exec("UPDATE FS SET AngezeigteWaehrung = 0");
    // The credit the invoice carries: an older payment item still open.
    addItem(huber, LedgerCode::Z, {Cents::fromCents(-1000), Cents::fromCents(-13760)}, kInvoiceDay);
    // The credit needs its sheet line as well as its open item, as in the fixture's own postings.
    addSheetLine(huber, LedgerCode::Z, {Cents::fromCents(-1000), Cents::fromCents(-13760)}, kInvoiceDay);
    invoice(huber, 10, 10000, -1000);
    answerWrittenWithoutProtocol();
    ImmediateInvoiceDirectDebit run(*db);
    ASSERT_EQ(runDebit(run), 1);
    const DirDebLastschrift& debit = run.writer()->Auftraege().front().Lastschriften().Item(1);
    EXPECT_FALSE(debit.IstEuro());
    // The schilling amount comes from the stored schilling columns, with the credit rounded from
    // 137.603 to 137.60.
    EXPECT_EQ(debit.Betrag(), Cents::fromCents(123843)); // 1376.03 - 137.60
    EXPECT_EQ(debit.Textzeilen().Item(4).text, "Guthaben   ATS     137,60");
    // The euro side is 100 - 10 = 90, booked beside 1238.43 schillings. It comes from the euro
    // amounts and not from converting the debited sum back.
    EXPECT_EQ(count("Journal", "JournalHerkunft = 'EB' AND BruttoEUR = -90 AND BruttoATS = -1238.43"), 1);
    EXPECT_EQ(count("KT", "BelegArt = 'EB' AND Betrag = -90 AND BetragATS = -1238.43"), 1);
}

TEST_F(ImmediateInvoiceVouchersTest, DirectDebitStopsBeforeBookingWhenItCannotGoOn) {
    invoice(huber, 10, 10000);
    // Each row spoils one condition of an otherwise valid run with one invoice of 100.00 and gives
    // the single message expected. The second adds an invoice of bank 2 next to that of bank 1,
    // the third marks the existing invoice as done, and the last two change stored settings
    // instead of data.
    const struct {
        const char* what;
        std::function<void()> arrange;
        QString message;
    } cases[] = {
        {"a booking batch pending",
         [this] { exec("INSERT INTO Buchungsstapel (KundenNr, BruttoEUR) VALUES (1, 5)"); },
         QString::fromUtf8("Sie können NICHT mit dem Ausbuchen fortfahren, bitte wechseln Sie in die "
                           "Kundenbuchhaltung und lösen Sie den Stapel dort auf!")},
        {"two banks in the date range, though the numbers hold one",
         [this] { invoice(moser, 50, 3000, 0, 2); },
         "Sie haben Rechnungen mit unterschiedlichen Banken ausgewählt. Sie können immer nur DTA-Dateien für eine "
         "Bank erzeugen! Die Erstellung wird jetzt abgebrochen!"},
        {"nothing selected", [this] { exec("UPDATE AR SET Bankbeleg = True"); },
         "Es gibt keine Rechnungen, die Ihrer Auswahl entsprechen!"},
        {"a missing folder", [] { clsOption().LetTextBoxRegistryValue("/nicht/da", "DTADateiPfad"); },
         QString::fromUtf8("Der Ordner für die DTA-Datei ist nicht vorhanden oder kann nicht beschrieben werden: "
                           "'/nicht/da'")},
        {"a file name with a folder", [] { clsOption().LetTextBoxRegistryValue("../DTAus.txt", "DTADateiname"); },
         "Der Dateiname der DTA-Datei darf keinen Ordner enthalten: '../DTAus.txt'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Undoes the arrangements; what the run says is shown once it has ended.
            TransactionScope restore(db->GetConnection());
            c.arrange();
            // Taken after the arrangement, so that changes made by the case itself do not count as
            // changes made by the run.
            const QString before = ledgerState();
            interaction().clear();
            ImmediateInvoiceDirectDebit run(*db);
            EXPECT_EQ(runDebit(run), 0);
            // A null writer shows that the run ended before any debit was collected for the file.
            EXPECT_EQ(run.writer(), nullptr);
            EXPECT_EQ(ledgerState(), before);
            EXPECT_EQ(count("KT", "BelegArt = 'EB'"), 0);
        }
        // Comparing the whole list also shows that the question before writing was not asked. No
        // answer is queued for it.
        EXPECT_EQ(interaction().messageTexts(), QStringList{c.message});
        EXPECT_FALSE(QFile::exists(bankFile()));
        // The settings are put back by hand, so that the next case fails for its own reason and
        // not for the folder or name of this one.
        clsOption().LetTextBoxRegistryValue(bankFolder(), "DTADateiPfad");
        clsOption().LetTextBoxRegistryValue("DTAus.txt", "DTADateiname");
    }
}

TEST_F(ImmediateInvoiceVouchersTest, AFailedBookingLeavesNoBookingNoMarkAndNoFile) {
    invoice(huber, 10, 10000);
    invoice(moser, 11, 5000);
    // The journal line of the second debit cannot be written.
    const int secondLine = scalar("SELECT JournalZeile FROM FS").toInt() + 2;
    // The planted row occupies the second journal line after the current counter. The first debit
    // is booked normally and the second collides, which is what makes an undo of work already done
    // necessary. The counter is read after the invoices are stored, since their postings may move
    // it.
    exec(QString("INSERT INTO Journal (JournalNummer, Journalzeile, BruttoEUR, BruttoATS) VALUES (1, %1, 0, 0)")
             .arg(secondLine));
    // The unique index turns the collision into a database error. It stays in place for the second
    // half of the test, where the numbers are free.
    exec("CREATE UNIQUE INDEX OneLine ON Journal (Journalzeile)");
    // Includes the planted row, so an equal state afterwards means that nothing of the first debit
    // has remained.
    const QString before = ledgerState();
    ImmediateInvoiceDirectDebit run(*db);
    interaction().answerMessage(MsgResult::Yes); // write and book
    EXPECT_EQ(runDebit(run), 0);
    EXPECT_EQ(ledgerState(), before);
    EXPECT_FALSE(QFile::exists(bankFile()));
    EXPECT_FALSE(QFile::exists(bankFile() + ".neu"));
    // The question before writing and the error message; no success message and no protocol
    // question may follow.
    EXPECT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_EQ(count("Journal", "JournalHerkunft = 'EB'"), 0);

    exec(QString("DELETE FROM Journal WHERE Journalzeile = %1").arg(secondLine));
    answerWrittenWithoutProtocol();
    // The same run object is used again, so it must not carry over debits from the failed attempt:
    // 2 are expected, not 3 or 4.
    EXPECT_EQ(runDebit(run), 2);
    EXPECT_EQ(vouchered(), 2);
    EXPECT_EQ(count("Journal", "JournalHerkunft = 'EB' AND JournalNummer = 8"), 2); // the page given back is drawn again
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
}

TEST_F(ImmediateInvoiceVouchersTest, AFailedWriteAsksToRetryAndBooksNothingWhenRefused) {
    invoice(huber, 10, 10000);
    // A folder where the temporary file should go: the file cannot be written.
    ASSERT_TRUE(QDir(bankFolder()).mkdir("DTAus.txt.neu"));
    const QString before = ledgerState();
    // Yes to writing, OK to the failure, Yes to the retry, OK to the second failure, No to another
    // retry. That is why the retry question is counted twice below.
    for (int answer : {MsgResult::Yes, MsgResult::OK, MsgResult::Yes, MsgResult::OK, MsgResult::No})
        interaction().answerMessage(answer);
    ImmediateInvoiceDirectDebit run(*db);
    EXPECT_EQ(runDebit(run), 0);
    EXPECT_EQ(interaction().messageTexts().count("Soll die Ausgabe erneut versucht werden?"), 2);
    EXPECT_EQ(ledgerState(), before);
    EXPECT_FALSE(QFile::exists(bankFile()));

    // The retry succeeds once the way is free.
    interaction().clear();
    interaction().answerMessage(MsgResult::Yes); // write and book
    interaction().answerMessage(MsgResult::OK);
    // The obstacle is removed inside the answer to the retry question, so the first attempt is
    // sure to fail and the second finds the way free.
    interaction().answerMessageWith([this](const QString&) {
        QDir(bankFolder()).rmdir("DTAus.txt.neu");
        return int(MsgResult::Yes);
    });
    interaction().answerMessage(MsgResult::OK);
    interaction().answerMessage(MsgResult::No);
    // The debit is booked once, although writing took two attempts.
    EXPECT_EQ(runDebit(run), 1);
    EXPECT_TRUE(QFile::exists(bankFile()));
    EXPECT_EQ(vouchered(), 1);
}

// A file already there may hold debits the bank has not received: the next
// run writes its own file beside it, says so before, and lists both after.
TEST_F(ImmediateInvoiceVouchersTest, AnExistingFileIsNeverReplaced) {
    invoice(huber, 10, 10000);
    answerWrittenWithoutProtocol();
    ImmediateInvoiceDirectDebit run(*db);
    ASSERT_EQ(runDebit(run), 1);
    QFile first(bankFile());
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    // The bytes of the first file are kept to prove later that the second run did not touch it.
    const QByteArray written = first.readAll();
    first.close();

    invoice(moser, 11, 5000);
    interaction().clear();
    answerWrittenWithoutProtocol();
    EXPECT_EQ(runDebit(run), 1);
    EXPECT_EQ(vouchered(), 2);
    // The name joins the usual file name with the day and time of the fixed clock, 14 December
    // 2026 at 09:30:00.
    const QString beside = bankFolder() + "/DTAus_20261214_093000.txt";
    const QStringList messages = interaction().messageTexts();
    // Question, success and protocol question. The notice about the existing file is part of the
    // question, so the user can still refuse before anything is written.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[0].startsWith("Die vorhandene Datei '" + QDir::toNativeSeparators(bankFile()) +
                                       "' wird nicht ersetzt"))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("in die Datei '" + QDir::toNativeSeparators(beside) + "' geschrieben"));
    // The success message lists the earlier file with its number of debits and its sum, so the
    // user can see which files may still have to go to the bank.
    EXPECT_EQ(messages[1],
              "Die DTA-Datei wurde erfolgreich geschrieben! '" + QDir::toNativeSeparators(beside) +
                  QString::fromUtf8("'\r\n\r\nDaneben liegen Bankeinzugsdateien früherer Läufe mit "
                                    "gebuchten Lastschriften. Übergeben Sie der Bank jede, die sie "
                                    "noch nicht erhalten hat:\r\n'") +
                  QDir::toNativeSeparators(bankFile()) +
                  "' vom 14.12.2026 09:30: 1 Lastschriften, "
                  "Summe 100,00");
    // Opened again after the second run, so the comparison reads what is now on the disk.
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), written);
    first.close();
    QFile second(beside);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    // The second file holds the new debit of 50.00. The first invoice is already marked and is not
    // collected again.
    EXPECT_TRUE(second.readAll().contains("MOA+9:50.00"));
    EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection()));
}

TEST_F(ImmediateInvoiceVouchersTest, TheDefaultFolderIsTheProgramFolder) {
    // A bare drive C:, with or without the backslash and in either letter case, stands for no
    // choice and leads to the program folder. A real path is taken as it is.
    const struct {
        QString stored;
        bool programFolder;
    } cases[] = {{"C:\\", true}, {"c:", true}, {"", true}, {"/srv/bank", false}};
    for (const auto& c : cases) {
        clsOption().LetTextBoxRegistryValue(c.stored, "DTADateiPfad");
        EXPECT_EQ(ImmediateInvoiceDirectDebit::Zielordner() == Globales::AppPath(), c.programFolder) << c.stored.toStdString();
    }
}

TEST_F(ImmediateInvoiceVouchersTest, WindowFollowsTheOutputKind) {
    invoice(huber, 10, 10000);
    invoice(slipper, 11, 3000);
    frmARDruck window;
    // Without stored settings the window starts with the payment slip.
    EXPECT_TRUE(window.optZahlschein->isChecked());
    EXPECT_TRUE(window.optZahlungsaufforderung->isHidden()); // not a firm in Italy
    window.dtDatumVon->setDate(QDate(2026, 1, 1));
    // With both filters off the count covers both customers, 2. Under the slip's own filter Huber,
    // who is debited, would be left out.
    window.chkFormularKZ->setChecked(false);
    window.chkUngedruckte->setChecked(false);
    window.press("F7");
    EXPECT_EQ(interaction().messageTexts().last(), "Es wurden 2 Sofortfakturen gefunden, die Ihrer Selektion entsprechen!");

    window.WaehleAusgabeart(Vouchers::DirectDebit);
    // Choosing direct debit ticks the two boxes and locks them, because that kind applies both
    // filters in any case. The count falls to 1, as the customer who pays by slip is dropped.
    EXPECT_TRUE(window.chkFormularKZ->isChecked() && window.chkUngedruckte->isChecked());
    EXPECT_FALSE(window.chkFormularKZ->isEnabled() || window.chkUngedruckte->isEnabled());
    window.press("F7");
    EXPECT_EQ(interaction().messageTexts().last(), "Es wurden 1 Sofortfakturen gefunden, die Ihrer Selektion entsprechen!");
    window.EinstellungenSpeichern();

    // A second window proves that the kind comes from the saved settings and not from the state of
    // the first one.
    frmARDruck again;
    EXPECT_EQ(again.Ausgabeart(), Vouchers::DirectDebit);
    again.WaehleAusgabeart(Vouchers::PaymentSlip);
    EXPECT_TRUE(again.chkFormularKZ->isEnabled());
    // The customers end at 1004, so a range from 2000 on finds nothing and brings the message
    // without a number.
    again.txtKNRVon->setText("2000");
    again.press("F7");
    EXPECT_EQ(interaction().messageTexts().last(),
              "Es wurden keine Sofortfakturen gefunden, die Ihrer Selektion entsprechen!");
    // No form registered for the payment slip in a new program folder.
    EXPECT_EQ(again.StarteBelegausgabe(), 0);
    EXPECT_EQ(interaction().messageTexts().last(),
              QString::fromUtf8("Für den Druck der Formularart 'Sofortfaktura Zahlschein' wurde noch kein Formular "
                                "hinterlegt!"));
}

TEST_F(ImmediateInvoiceVouchersTest, AFirmInItalyOffersThePaymentRequestForOneBank) {
    // Set before the window is created. With the fixture's usual country the option for the
    // payment request stays hidden.
    exec("UPDATE FS SET Code_Land = 1");
    frmARDruck window;
    EXPECT_FALSE(window.optZahlungsaufforderung->isHidden());
    ASSERT_EQ(window.cmbBank->count(), 2);
    // The list of banks is filled from the start but locked, since the bank limits the selection
    // for the payment request.
    EXPECT_FALSE(window.cmbBank->isEnabled());
    window.WaehleAusgabeart(Vouchers::PaymentRequest);
    EXPECT_TRUE(window.cmbBank->isEnabled());
    window.cmbBank->setCurrentIndex(1);
    EXPECT_EQ(window.Auswahl().kind, Vouchers::PaymentRequest);
    // The selection must carry the BankID kept with the entry, not its position in the list.
    EXPECT_EQ(window.Auswahl().bankId, window.cmbBank->itemData(1).toInt());
    EXPECT_EQ(window.StarteBelegausgabe(), 0);
    EXPECT_EQ(interaction().messageTexts().last(),
              QString::fromUtf8("Für den Druck der Formularart 'Sofortfaktur Zahlungsaufforderung' wurde noch kein "
                                "Formular hinterlegt!"));
}

TEST_F(ImmediateInvoiceVouchersTest, PaymentSlipsMarkExactlyThePrintedDocumentsAfterAPrintThatWentOut) {
    const qint64 printed = invoice(slipper, 10, 3000);
    // Lies above the number limit of 15 set below. It would be marked if the run marked more than
    // it had printed.
    const qint64 otherNumber = invoice(slipper, 20, 4000);
    invoice(slipper, 11, 1000, 0, 1, 1); // a credit note gets no slip
    // The shipped project of the form.
    const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms"));
    clsFormulare().Add("Sofortfaktura Zahlschein", forms.filePath("SofortfakturaZahlschein.crd"), false);

    frmARDruck window;
    window.dtDatumVon->setDate(QDate(2026, 1, 1));
    // Limits the run to numbers up to 15, which leaves number 10 as the one document to print, as
    // 11 is a credit note.
    window.txtRechNRBis->setText("15");
    interaction().answerDialog([](QDialog&) { return int(QDialog::Rejected); }); // the print options cancelled
    EXPECT_EQ(window.StarteBelegausgabe(), 0);
    EXPECT_EQ(vouchered(), 0);

    // Arming the designer sends the next run to the form designer instead of the printer. Such a
    // run returns 0 and marks nothing, and it disarms itself, so the run after it prints normally.
    window.designer()->Arm();
    EXPECT_TRUE(window.windowTitle().startsWith("FORMULARDESIGNER! "));
    interaction().answerDialog([](QDialog&) { return int(QDialog::Accepted); });
    EXPECT_EQ(window.StarteBelegausgabe(), 0);
    EXPECT_EQ(vouchered(), 0);
    EXPECT_FALSE(window.designer()->Armed());
    EXPECT_FALSE(window.windowTitle().contains("FORMULARDESIGNER!"));

    const QString pdf = env.file("zahlschein.pdf");
    // Queued after the designer run, which has used up its own answer.
    answerPrintToPdf(pdf);
    EXPECT_EQ(window.StarteBelegausgabe(), 1);
    const QString text = PdfText::text(pdf);
    EXPECT_TRUE(text.contains("Rechnung Nr. 10")) << text.toStdString();
    EXPECT_TRUE(text.contains("Kunde 1004")) << text.toStdString();
    EXPECT_EQ(scalar(QString("SELECT Bankbeleg FROM AR WHERE ID = %1").arg(printed)).toBool(), true);
    EXPECT_EQ(scalar(QString("SELECT Bankbeleg FROM AR WHERE ID = %1").arg(otherNumber)).toBool(), false);
    // The total guards against marks on the credit note or on other rows, which the two checks by
    // id would not show.
    EXPECT_EQ(vouchered(), 1);
}

TEST_F(ImmediateInvoiceVouchersTest, TheShippedInvoiceAndRequestProjectsPrintTheDocument) {
    exec("INSERT INTO ZB (ID, FaelligNetto) VALUES (5, 14)");
    // The reprint and the payment request both demand a customer with an existing payment term,
    // which the slip customer does not have from the fixture.
    exec(QString("UPDATE DS SET ZahlBedArtikel = 5 WHERE ID = %1").arg(slipper));
    // 30.00 with arrears of 12.00: the invoice must show the arrears, and the request must ask for
    // 42,00.
    invoice(slipper, 10, 3000, 1200);
    const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms"));
    clsFormulare().Add("Sofortfaktura Rechnung", forms.filePath("SofortfakturaRechnung.lst"), false);
    clsFormulare().Add("Sofortfaktur Zahlungsaufforderung", forms.filePath("SofortfakturZahlungsaufforderung.crd"),
                       false);

    frmARWHDruck reprint;
    reprint.dtDatumVon->setDate(QDate(2026, 1, 1));
    const QString invoicePdf = env.file("rechnung.pdf");
    answerPrintToPdf(invoicePdf);
    ASSERT_EQ(reprint.DruckeWiederholung(), 1) << interaction().messageTexts().join("\n").toStdString();
    const QString invoiceText = PdfText::text(invoicePdf);
    EXPECT_TRUE(invoiceText.contains("Rechnung Nr. 10")) << invoiceText.toStdString();
    EXPECT_TRUE(invoiceText.contains("Rückstand")) << invoiceText.toStdString();

    // Changed before the second window is created, as the payment request is offered to a firm in
    // Italy.
    exec("UPDATE FS SET Code_Land = 1");
    frmARDruck window;
    window.dtDatumVon->setDate(QDate(2026, 1, 1));
    window.WaehleAusgabeart(Vouchers::PaymentRequest);
    // The bank is found by its BankID, so the test does not depend on the order of the list.
    window.cmbBank->setCurrentIndex(window.cmbBank->findData(1));
    const QString requestPdf = env.file("aufforderung.pdf");
    answerPrintToPdf(requestPdf);
    EXPECT_EQ(window.StarteBelegausgabe(), 1) << interaction().messageTexts().join("\n").toStdString();
    const QString requestText = PdfText::text(requestPdf);
    EXPECT_TRUE(requestText.contains("Rechnung Nr. 10 vom 01.12.2026, Kunde 1004")) << requestText.toStdString();
    EXPECT_TRUE(requestText.contains("42,00")) << requestText.toStdString();
    EXPECT_EQ(vouchered(), 1);
}

// The slip and the payment request ask, in the box and in the code line, the
// total with the arrears or credit beside it. A document whose credit is as
// large as the total or larger asks for nothing: it gets no slip and is named.
TEST_F(ImmediateInvoiceVouchersTest, TheSlipsAskWhatIsOwedAndNothingWhereNothingIs) {
    exec("INSERT INTO ZB (ID, FaelligNetto) VALUES (5, 14)");
    exec(QString("UPDATE DS SET ZahlBedArtikel = 5 WHERE ID = %1").arg(slipper));
    Registry::setValue("Options\\CheckBox_Values", "GutschriftTruncation", "1");
    // The three documents owe 100 - 25 = 75.00, 100 - 100 = 0.00 and 100 - 120 = -20.00. The first
    // alone may be printed.
    invoice(slipper, 10, 10000, -2500);
    invoice(slipper, 11, 10000, -10000);
    invoice(slipper, 12, 10000, -12000);
    const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms"));
    clsFormulare().Add("Sofortfaktura Zahlschein", forms.filePath("SofortfakturaZahlschein.crd"), false);
    clsFormulare().Add("Sofortfaktur Zahlungsaufforderung",
                       forms.filePath("SofortfakturZahlungsaufforderung.crd"), false);
    const QString leftOut =
        "Ohne Zahlschein, da nichts zu zahlen ist (ein Guthaben so groß wie der Beleg oder "
        "größer): Belege 11, 12";
    int n = 0;
    for (const Vouchers::Kind kind : {Vouchers::PaymentSlip, Vouchers::PaymentRequest}) {
        SCOPED_TRACE(kind);
        exec(QString("UPDATE FS SET Code_Land = %1").arg(kind == Vouchers::PaymentRequest ? 1 : 0));
        // The previous pass has marked number 10, and a marked document would be skipped. Clearing
        // the marks also lets each pass expect exactly 1 at its end.
        exec("UPDATE AR SET Bankbeleg = False");
        interaction().clear();
        frmARDruck window;
        window.dtDatumVon->setDate(QDate(2026, 1, 1));
        window.WaehleAusgabeart(kind);
        window.cmbBank->setCurrentIndex(window.cmbBank->findData(1));
        const QString pdf = env.file(QString("geschuldet%1.pdf").arg(++n));
        answerPrintToPdf(pdf);
        EXPECT_EQ(window.StarteBelegausgabe(), 1);
        // The documents without a slip are named in one message, with the same wording for both
        // kinds.
        EXPECT_EQ(interaction().messageTexts(), QStringList{leftOut});
        // 75,00 is the amount in the box, and the code line repeats it in cents after the bank
        // code 20111. "+10000" must not appear, as it would be the total without the credit.
        EXPECT_EQ(PdfText::Mismatches(PdfText::text(pdf).simplified(),
                                      {"Rechnung Nr. 10", "75,00", "0020111+7500"},
                                      {"Rechnung Nr. 11", "Rechnung Nr. 12", "+10000"}),
                  QStringList());
        EXPECT_EQ(vouchered(), 1);
    }
}

// The slip and the payment request name the firm's bank by what was entered
// for it: a bank known only by IBAN and BIC shows no empty bank code or
// account.
TEST_F(ImmediateInvoiceVouchersTest, TheSlipAndTheRequestShowTheBankAsEntered) {
    exec("INSERT INTO ZB (ID, FaelligNetto) VALUES (5, 14)");
    exec(QString("UPDATE DS SET ZahlBedArtikel = 5 WHERE ID = %1").arg(slipper));
    invoice(slipper, 10, 3000);
    const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms"));
    clsFormulare().Add("Sofortfaktura Zahlschein", forms.filePath("SofortfakturaZahlschein.crd"), false);
    clsFormulare().Add("Sofortfaktur Zahlungsaufforderung",
                       forms.filePath("SofortfakturZahlungsaufforderung.crd"), false);
    const struct {
        Vouchers::Kind kind;
        int land; // FS.Code_Land: the payment request is for a firm in Italy
        // The part of an UPDATE after SET. It clears the fields the case does not want, since the
        // same bank row is used again in the next case and would keep the old values.
        const char* bank;
        QString line;
        // The request's sentence itself says "auf unser Konto", so "Konto" cannot be listed as
        // absent for it, although it is for the slip.
        QStringList absent;
    } cases[] = {
        {Vouchers::PaymentSlip,
         0,
         "BankBLZ = Null, BankKontoNummer = Null, BankIBAN = 'AT611904300234573201', BankBIC = 'GIBAATWWXXX'",
         "Hausbank, IBAN AT611904300234573201, BIC GIBAATWWXXX",
         {"BLZ", "Konto"}},
        {Vouchers::PaymentSlip,
         0,
         "BankIBAN = Null, BankBIC = Null, BankBLZ = 20111, BankKontoNummer = '700100'",
         "Hausbank, BLZ 20111, Konto 700100",
         {"IBAN", "BIC"}},
        {Vouchers::PaymentRequest,
         1,
         "BankBLZ = Null, BankKontoNummer = Null, BankIBAN = 'AT611904300234573201', BankBIC = 'GIBAATWWXXX'",
         "auf unser Konto bei Hausbank, IBAN AT611904300234573201, BIC GIBAATWWXXX.",
         {"BLZ"}},
        {Vouchers::PaymentRequest,
         1,
         "BankIBAN = Null, BankBIC = Null, BankBLZ = 20111, BankKontoNummer = '700100'",
         "auf unser Konto bei Hausbank, BLZ 20111, Konto 700100.",
         {"IBAN", "BIC"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bank);
        exec(QString("UPDATE FS SET Code_Land = %1").arg(c.land));
        // Runs before the window is created, so that the bank is read with the values of this
        // case.
        exec(QStringLiteral("UPDATE Banken SET ") + c.bank + QStringLiteral(" WHERE BankID = 1"));
        // Without this the invoice printed in the previous case would count as done, and the run
        // would return 0 instead of 1.
        exec("UPDATE AR SET Bankbeleg = False");
        frmARDruck window;
        window.dtDatumVon->setDate(QDate(2026, 1, 1));
        window.WaehleAusgabeart(c.kind);
        window.cmbBank->setCurrentIndex(window.cmbBank->findData(1));
        const QString pdf = env.file(QString("beleg%1.pdf").arg(++n));
        answerPrintToPdf(pdf);
        EXPECT_EQ(window.StarteBelegausgabe(), 1) << interaction().messageTexts().join("\n").toStdString();
        // Runs of white space and line breaks become single blanks, so a line wrapped in the PDF
        // can still be compared with the expected sentence.
        const QString text = PdfText::text(pdf).simplified();
        EXPECT_TRUE(text.contains(c.line)) << text.toStdString();
        // Labels without a value would still pass the check above if they stood elsewhere on the
        // form, so the unwanted ones are searched for in the whole text.
        for (const QString& unexpected : c.absent)
            EXPECT_FALSE(text.contains(unexpected))
                << unexpected.toStdString() << " in " << text.toStdString();
    }
}

} // namespace
