// The journal prints and the export: the selections of each print, the
// tax-advisor range, the marking of exactly the printed lines, the stored
// period option and the export file.
#include "accounts/InvoiceCancellation.h"
#include "core/base/Clock.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/util/TextHelpers.h"
#include "dunning/JournalExport.h"
#include "dunning/JournalSelection.h"
#include "dunning/frmJournalDruck.h"
#include "ledger/JournalPage.h"
#include "ledger/LedgerPosting.h"
#include "ledger/tests/support/LedgerFixture.h"
#include "reports/PrintRequest.h"
#include "reports/clsLLVariable.h"
#include "reports/clsLLVariablen.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Fills a test database with journal lines and checks which of them the selections pick, which
// ones a print marks and what the export writes. Most tests insert rows through one helper and
// read the matching line numbers back in ascending order, so an expectation is a plain list of
// numbers. The selection tests run the built conditions directly against the table. The print and
// export tests drive the window itself, with a replaceable print function and scripted dialog
// answers that must be in place before the window acts.
class JournalPrint : public LedgerFixture {
protected:
    JournalPrint() {
        anna = addCustomer("1000", "Anna");
        exec("INSERT INTO Banken (BankID, BankLfdNr, BankKuerzel, BankText) VALUES (3, 1, 'RB', 'Raiffeisen')");
    }
    // The print function is set on the class, not on one window, and the tests pass lambdas that
    // refer to their own local variables. Clearing it here keeps a later test from calling into
    // variables that no longer exist.
    ~JournalPrint() override { frmJournalDruck::SetPrinter({}); }

    // Starts from an unprinted payment line of -100.00 without VAT and lets the caller replace
    // single columns. A test therefore names just the values it depends on.
    void addLine(qint64 zeile, const QDate& booked, const QDate& document, const QVariantMap& columns = {}) {
        QVariantMap values = {{"JournalNummer", 7},
                              {"Journalzeile", zeile},
                              {"JournalHerkunft", QStringLiteral("BU")},
                              {"JournalArt", QStringLiteral("Z")},
                              {"BankNr", 3},
                              {"KundenNr", qint64(anna)},
                              {"Belegnummer", 100},
                              {"Belegdatum", document},
                              {"Buchungsdatum", booked},
                              {"BuchungsText", QStringLiteral("Zahlung Anna")},
                              {"NettoEUR", -100.0},
                              {"MwStEUR", 0.0},
                              {"BruttoEUR", -100.0},
                              {"RueckstandGuthabenEUR", 0.0},
                              {"JournalGedruckt", false}};
        // Inserting under an existing key replaces the default, so passing an empty QVariant for
        // BankNr takes the 3 away again instead of leaving it.
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            values.insert(it.key(), it.value());
        addRow(QStringLiteral("Journal"), QString(), values);
    }

    // The condition is put straight after the table name, so it has to bring its own WHERE. The
    // fixed sort order lets the result be compared with a list literal.
    QList<qint64> selected(const QString& where) {
        QList<qint64> lines;
        RecordsetPtr rows =
            db->GetConnection().Execute("SELECT Journalzeile FROM Journal " + where + " ORDER BY Journalzeile");
        for (; !rows->Eof(); rows->MoveNext())
            lines.append(rows->Value(0).toLongLong());
        return lines;
    }

    QList<qint64> marked() { return selected("WHERE JournalGedruckt = TRUE"); }

    long anna = 0;
};

TEST_F(JournalPrint, SelectionsFilterTheLinesOfEachPrint) {
    addLine(1, {2026, 10, 5}, {2026, 9, 30}, {{"JournalGedruckt", true}});
    addLine(2, {2026, 11, 2}, {2026, 10, 28});
    addLine(3, {2026, 11, 30}, {2026, 11, 30});
    addLine(4, {2026, 12, 1}, {2026, 11, 15});
    // The fields of every range are filled at once and the loop changes just the option, so each
    // case also shows that the fields of the other options have no effect. The "3x" has to count
    // as 3.
    JournalChoice choice{.abJournalzeile = "3x",
                         .vonJournalzeile = "2",
                         .bisJournalzeile = "3",
                         .abDatum = {2026, 11, 30},
                         .vonDatum = {2026, 11, 1},
                         .bisDatum = {2026, 11, 30}};
    struct Case {
        int option;
        QList<qint64> booking; // booking journal and export
        QList<qint64> totals;  // totals journal: document dates
        const char* text;
    };
    const Case cases[] = {
        {0, {2, 3, 4}, {2, 3, 4}, "Alle noch nicht gedruckten Journalzeilen"},
        {1, {3, 4}, {3, 4}, "Ab Journalzeile 3"},
        {2, {2, 3}, {2, 3}, "Von Journalzeile 2 bis 3"},
        {3, {3, 4}, {3}, "Ab Buchungsdatum 30.11.2026"},
        {4, {2, 3}, {3, 4}, "Von Buchungsdatum 01.11.2026 bis 30.11.2026"},
    };
    for (const Case& c : cases) {
        choice.option = c.option;
        const auto booking = JournalSelection::BookingJournal(choice);
        // The selection may come back empty, as it does for option 5 below, so this must stop the
        // test before the result is dereferenced.
        ASSERT_TRUE(booking) << c.option;
        EXPECT_EQ(selected(booking->where), c.booking) << c.option;
        EXPECT_EQ(booking->text, QString::fromUtf8(c.text));
        EXPECT_EQ(selected(JournalSelection::TotalsJournal(choice).where), c.totals) << c.option;
    }
    // The loop compares the wording of the booking journal alone. The same option and dates must
    // name the document date here, because that is the column the totals journal filters on.
    EXPECT_EQ(JournalSelection::TotalsJournal({.option = 4, .vonDatum = {2026, 11, 1}, .bisDatum = {2026, 11, 30}})
                  .text,
              "Von Belegdatum 01.11.2026 bis 30.11.2026");
    // The invoice range is for the tax advisor alone; the totals journal
    // then takes every line.
    choice.option = 5;
    EXPECT_FALSE(JournalSelection::BookingJournal(choice));
    EXPECT_EQ(selected(JournalSelection::TotalsJournal(choice).where), (QList<qint64>{1, 2, 3, 4}));
    EXPECT_EQ(JournalSelection::LeadingNumber(""), 0);
}

TEST_F(JournalPrint, TaxAdvisorRangeTakesBillingLinesOfTheYearAndRefusesText) {
    // Each line tests one edge: 1 and 5 sit on the bounds 100 and 120, which both count as inside,
    // 2 is one past the end, 3 has another origin and 4 lies in the next year.
    addLine(1, {2005, 3, 1}, {2005, 3, 1}, {{"JournalHerkunft", "FA"}, {"Belegnummer", 100}});
    addLine(2, {2005, 3, 1}, {2005, 3, 1}, {{"JournalHerkunft", "FA"}, {"Belegnummer", 121}});
    addLine(3, {2005, 3, 1}, {2005, 3, 1}, {{"JournalHerkunft", "BU"}, {"Belegnummer", 110}});
    addLine(4, {2006, 1, 2}, {2006, 1, 2}, {{"JournalHerkunft", "FA"}, {"Belegnummer", 105}});
    addLine(5, {2005, 6, 1}, {2005, 6, 1}, {{"JournalHerkunft", "FA"}, {"Belegnummer", 120}});
    QString error;
    const auto range = JournalSelection::TaxAdvisorJournal(
        {.option = 5, .rechNrVon = "100", .rechNrBis = " 120", .jahr = 2005}, &error);
    ASSERT_TRUE(range);
    EXPECT_EQ(selected(range->where), (QList<qint64>{1, 5}));
    // Another option yields no range but also no message, so a caller can tell "not asked for"
    // from "refused". The message is checked before the next call because both calls share the
    // string.
    EXPECT_FALSE(JournalSelection::TaxAdvisorJournal({.option = 0, .jahr = 2005}, &error));
    EXPECT_TRUE(error.isEmpty());
    // The upper bound ends in the letter O, not a zero. Here such text is refused with a message,
    // while the line selection above reads "3x" as 3.
    EXPECT_FALSE(JournalSelection::TaxAdvisorJournal(
        {.option = 5, .rechNrVon = "100", .rechNrBis = "12O", .jahr = 2005}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(JournalPrint, MarkingTakesExactlyThePrintedLines) {
    addLine(41, {2026, 12, 1}, {2026, 12, 1});
    addLine(42, {2026, 12, 1}, {2026, 12, 1});
    struct Case {
        int result;
        bool preview;
        bool design;
        QList<qint64> marked;
    };
    // Another workstation adds line 43 while the first print runs.
    const Case cases[] = {
        {-99, false, false, {}},  // cancelled
        {0, true, false, {}},     // preview only
        {0, false, true, {}},     // designer
        {0, false, false, {41, 42}},
    };
    for (const Case& c : cases) {
        exec("DELETE FROM Journal WHERE Journalzeile = 43");
        exec("UPDATE Journal SET JournalGedruckt = FALSE");
        int printed = 0;
        QVariant maximum;
        frmJournalDruck::SetPrinter([&](clsLLDesign&, PrintRequest& request, const frmJournalDruck::RowOpener& open) {
            RecordsetPtr rows = open(request.sql);
            for (; !rows->Eof(); rows->MoveNext())
                ++printed;
            addLine(43, {2026, 12, 1}, {2026, 12, 1});
            maximum = request.variables->Item(QStringLiteral("MaxZeile"))->Feldinhalt;
            return frmJournalDruck::PrintOutcome{c.result, c.preview};
        });
        frmJournalDruck window;
        window.chkAlsGedruckt->setChecked(true);
        if (c.design) {
            window.designer().Arm();
            interaction().answerDialog([](QDialog&) { return int(QDialog::Rejected); }); // the designer
        }
        window.JournalDrucken();
        EXPECT_EQ(marked(), c.marked);
        // In the designer case only the absence of marks is checked, not what the print function
        // saw.
        if (!c.design) {
            EXPECT_EQ(printed, 2);
            EXPECT_EQ(maximum.toLongLong(), 42);
        }
    }
    // Nothing unprinted but line 43: the next print of option 0 shows it
    // alone; after marking it the range is empty.
    exec("UPDATE Journal SET JournalGedruckt = TRUE");
    QVariant maximum;
    // Replaces the function set in the loop, which refers to counters that ended with their loop
    // pass and must not be called again.
    frmJournalDruck::SetPrinter([&](clsLLDesign&, PrintRequest& request, const frmJournalDruck::RowOpener&) {
        maximum = request.variables->Item(QStringLiteral("MaxZeile"))->Feldinhalt;
        return frmJournalDruck::PrintOutcome{-77, false};
    });
    frmJournalDruck().JournalDrucken();
    EXPECT_EQ(maximum.toLongLong(), 0);
}

TEST_F(JournalPrint, PeriodOptionIsKeptAndSetsTheDates) {
    {
        frmJournalDruck window;
        EXPECT_TRUE(window.optZeitraum[4]->isChecked());
        EXPECT_TRUE(window.dtpVonDatum->isEnabled());
        // The clock stands at 13.12.2026: last month by default.
        EXPECT_EQ(window.dtpVonDatum->date(), QDate(2026, 11, 1));
        // Option 1 stands for the whole previous calendar year: with the clock in December 2026
        // the end becomes 31.12.2025.
        window.optZeitraum[1]->setChecked(true);
        EXPECT_EQ(window.dtpBisDatum->date(), QDate(2025, 12, 31));
        window.close();
    }
    // The first window is closed and destroyed by now, so the checked option must come from what
    // was stored. The dates follow from that option again, and the start date is locked against
    // editing.
    frmJournalDruck again;
    EXPECT_TRUE(again.optZeitraum[1]->isChecked());
    EXPECT_FALSE(again.dtpVonDatum->isEnabled());
    EXPECT_EQ(again.dtpVonDatum->date(), QDate(2025, 1, 1));
    EXPECT_EQ(again.dtpBisDatum->date(), QDate(2025, 12, 31));
}

TEST_F(JournalPrint, ExportWritesTheFixedFormatsInTheSingleByteCodePage) {
    addLine(42, {2026, 12, 1}, {2026, 11, 30},
            {{"JournalGedruckt", true}, {"BruttoEUR", 1234.5}, {"BuchungsText", QStringLiteral("Müller")}});
    addLine(7, {2026, 12, 2}, {2026, 12, 2},
            {{"JournalHerkunft", "EB"}, {"BankNr", QVariant()}, {"JournalNummer", 12}, {"Belegnummer", 5},
             {"NettoEUR", QVariant()}});
    QTemporaryDir folder;
    const QString path = folder.filePath("Journal.txt");
    interaction().answerFile(path);
    frmJournalDruck window;
    window.optSelektion[2]->setChecked(true);
    window.txtVonJournalzeile->setText("1");
    window.txtBisJournalzeile->setText("99");
    window.JournalExportieren();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The comparison is on raw bytes: the ü must be a single byte, and every row, the title
    // included, ends with a tab before the line break. Line numbers are padded to five digits and
    // document numbers to six, so 42 becomes 00042 and 100 becomes 000100.
    const QByteArray expected = Globales::Windows1252Bytes(
        "Journalart\tJournalherkunft\tBank\tBuchungsdatum\tJournal-Nr.\tKunden-Nr.\tName\tJournal-Zeile\t"
        "Belegdatum\tBelegnummer\tRst./Guth.\tNetto EUR\tMWSt. EUR\tBrutto EUR\t\r\n"
        "Z\tBuchungen\tRaiffeisen (RB)\t01.12.2026\t7\t1000\tMüller\t00042*\t30.11.2026\t000100\t0,00\t-100,00\t"
        "0,00\t1.234,50\t\r\n"
        "Z\t??\tOhne Bank\t02.12.2026\t12\t1000\tZahlung Anna\t00007 \t02.12.2026\t000005\t0,00\t\t0,00\t-100,00\t"
        "\r\n");
    EXPECT_EQ(file.readAll(), expected);
    // Proposed in the user's documents, not the program folder.
    EXPECT_EQ(JournalExport::ProposedPath(),
              QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                  .filePath("Journal_13_12_2026.txt"));
}

// A fee invoice and its cancellation in one month: the journal lines the
// export hands the tax advisor for that month sum to 0 in VAT, net and gross.
TEST_F(JournalPrint, AnInvoiceAndItsCancellationLeaveTheMonthWithoutVat) {
    const QDate today = Clock::today();
    qint64 sheetLine = 0;
    {
        // The posting is committed before the cancellation starts, and the id of the sheet line is
        // kept outside the block because the cancellation needs it to name the invoice. Net 2117
        // and VAT 423 add up to the 2540 of the open item.
        TransactionScope transaction(db->GetConnection());
        LedgerPosting posting(*db, Ledger::Writer::FeeBilling);
        posting.SetJournalNummer(7);
        posting.AddOpenItem(
            {.KundenNr = anna, .BelegDatum = today, .BelegNr = 4711, .BelegArt = "RR", .Betrag = eur(2540)});
        sheetLine = posting
                        .AddSheetLine({.KundenNr = anna,
                                       .BelegDatum = today,
                                       .BelegNr = 4711,
                                       .BelegArt = "RR",
                                       .Betrag = eur(2540),
                                       .RunningNumber = true},
                                      JournalEntry{.Herkunft = LedgerCode::OriginBilling,
                                                   .Art = LedgerCode::KindFee,
                                                   .Netto = eur(2117),
                                                   .MwSt = eur(423),
                                                   .Buchungsdatum = today})
                        .KTID;
        transaction.commit();
    }
    JournalPage page;
    ASSERT_EQ(InvoiceCancellation::Cancel(
                  *db, page,
                  {.KundenNr = anna, .KTID = sheetLine, .BelegNr = 4711, .BelegArt = "RR", .Datum = today})
                  .outcome,
              InvoiceCancellation::Outcome::Cancelled);

    QTemporaryDir folder;
    const QString path = folder.filePath("Journal.txt");
    interaction().answerFile(path);
    frmJournalDruck window;
    // For the export this option filters on the booking date, so the range runs from the first to
    // the last day of the current month, whatever day the clock shows.
    window.optSelektion[4]->setChecked(true);
    window.dtpVonDatum->setDate(QDate(today.year(), today.month(), 1));
    window.dtpBisDatum->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
    window.JournalExportieren();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    // This count is what gives the sums below their meaning: a file with nothing but the title
    // would add up to zero as well.
    ASSERT_EQ(lines.size(), 3); // the title, the invoice, its cancellation
    Cents netto, mwSt, brutto;
    for (const QString& line : lines.mid(1)) {
        const QStringList fields = line.split('\t');
        // The positions count from 0 in the tab-separated title row: 11 is net, 12 VAT and 13
        // gross. A new export column before them would shift all three.
        netto += Cents::fromValueOrZero(fields.value(11));
        mwSt += Cents::fromValueOrZero(fields.value(12));
        brutto += Cents::fromValueOrZero(fields.value(13));
    }
    EXPECT_EQ(mwSt, Cents());
    EXPECT_EQ(netto, Cents());
    EXPECT_EQ(brutto, Cents());
}

} // namespace
