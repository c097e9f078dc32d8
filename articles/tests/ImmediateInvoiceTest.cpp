/*
 * Tests immediate invoices from the stored header and lines through numbering, printing and
 * booking to the ledger, and also their editor, lists, searches and text blocks. The fixture puts
 * a recording printer in place of the report engine, so a test sets the print's result and then
 * looks at the jobs, the counter in FS, the header in AR and the ledger tables OP, KT and Journal.
 * Some tests start a second process that runs one named test of this file as another workstation
 * on the same database, and hold it at a chosen point. Answers to questions are queued before the
 * call that asks them.
 */
#include "accounts/SelectionCustomerRange.h"
#include "articles/Install.h"
#include "articles/InvoiceLineModel.h"
#include "articles/InvoiceListColumns.h"
#include "articles/InvoicePrinting.h"
#include "articles/TextBlockFile.h"
#include "articles/UnitList.h"
#include "articles/clsAR.h"
#include "articles/clsARDetail.h"
#include "articles/frmAR.h"
#include "articles/frmARDetail.h"
#include "articles/tests/ArticleFixture.h"
#include "core/base/Registry.h"
#include "core/binding/FilterRowGrid.h"
#include "core/db/GlobalesDatenbank.h"
#include "core/lookup/frmListe.h"
#include "core/tools/Install.h"
#include "core/ui/GuardedApplication.h"
#include "core/ui/WindowCatalog.h"
#include "ledger/tests/support/LedgerCheck.h"
#include "services/tests/support/RawSql.h"
#include "testsupport/PdfText.h"
#include "testsupport/SecondProcess.h"
#include "testsupport/XmlTextCases.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <new>
#include <utility>

namespace {

using InvoicePrinting::Kind;
using InvoicePrinting::Outcome;

const QDate kDate(2026, 12, 13); // the tests' today

class ImmediateInvoices : public ArticleFixture {
protected:
    // The order matters: the customer row holds the ID of the payment terms, so those are stored
    // first, and the documents made later take the bank's ID.
    void SetUp() override {
        ArticleFixture::SetUp();
        bank = addRow("Banken", "BankID",
                      {{"BankLfdNr", 1}, {"BankKuerzel", "RB"}, {"BankText", "Raiffeisen"}, {"BankBLZ", 32000},
                       {"BankKontonummer", "1234"}})
                   .toLongLong();
        terms = addRow("ZB", "ID", {{"FaelligNetto", 30}, {"FaelligSkonto", 10}, {"Skonto", 3.0}}).toLongLong();
        huber = addCustomer("1001", "Huber", {{"Vorname", "Anna"}, {"ZahlBedArtikel", terms}, {"Rechnungsformular", 0}});
        // This printer only records the job and answers with printResult, so no paper or PDF comes
        // out of it. The one it replaces is kept: TearDown() puts it back, and tests that read a
        // PDF install it again themselves.
        previousPrinter = InvoicePrinting::Install([this](const InvoicePrinting::Job& job) {
            jobs.append(job);
            return printResult;
        });
        const QDir forms(QStringLiteral(RUVOL_FORMS_DIR));
        clsFormulare registry;
        // One form is registered for each of the five kinds, under "Sofortfaktura " and the kind,
        // from a file of the same name without the blank. The PDF tests print through these forms.
        for (const char* kind : {"Rechnung", "Gutschrift", "Lieferschein", "Kostenvoranschlag", "Angebot"})
            registry.Add(QStringLiteral("Sofortfaktura ") + kind,
                         forms.filePath(QStringLiteral("Sofortfaktura%1.lst").arg(kind)));
        // Many tests compare the whole list of messages, so anything said while setting up has to
        // be gone before they start.
        interaction().clear();
    }
    void TearDown() override {
        // The recording printer holds a pointer to this fixture, so it must be taken out before
        // the fixture goes; a later print would otherwise call into a destroyed object.
        InvoicePrinting::Install(previousPrinter);
        ArticleFixture::TearDown();
    }

    // An unbooked document of the customer with its amounts in euros.
    qint64 addDocument(long customer, double end, const QVariantMap& columns = {}) {
        // The end amount is gross at 20 %: 120 gives goods of 100 and tax of 20. Only the header
        // is written, so a test that needs lines adds them itself. BelegNr 0 stands for a document
        // that has no number yet.
        QVariantMap values{{"KundenID", qint64(customer)},
                           {"Datum", kDate},
                           {"BankID", bank},
                           {"BelegNr", 0},
                           {"WarenwertEUR", end / 1.2},
                           {"EndBetragEUR", end},
                           {"Mwst1", 20.0},
                           {"Mwst1MwstEUR", end - end / 1.2},
                           {"Gedruckt", false},
                           {"Storniert", false},
                           {"Bankeinzugsvermerk", true}};
        // insert() replaces the value of a key already there, so a column given by the caller wins
        // over the default above.
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            values.insert(it.key(), it.value());
        return addRow("AR", "ID", values).toLongLong();
    }
    // A stored document of one line, 1 x 100.00 at 20 %: 120.00.
    qint64 addPricedDocument() {
        const qint64 id = addDocument(huber, 120, {{"WarenwertEUR", 100.0}, {"Mwst1MwstEUR", 20.0}});
        addLine(id, 1, 1, 100, 20);
        return id;
    }
    // The document printed as the kind through the report engine, to a PDF;
    // gives the PDF's text.
    QString printedText(qint64 id, Kind kind) {
        // The caller must have installed previousPrinter before, since the recording printer
        // writes no PDF. The messages are cleared here too, so a test cannot look at earlier ones
        // afterwards.
        interaction().clear();
        QTemporaryDir folder;
        const QString pdf = folder.filePath("beleg.pdf");
        answerPrintToPdf(pdf);
        // Only the numbered kinds ask whether the print is right. The answer 7 denies it, which
        // leaves the document unbooked; a booked one would refuse the next numbered print.
        if (InvoicePrinting::Numbered(kind))
            interaction().answerMessage(7); // not booked: the next kind prints the same document
        clsAR documents;
        EXPECT_TRUE(documents.MoveToId(id));
        EXPECT_NE(InvoicePrinting::Run(documents, {.kind = kind}), Outcome::NotPrinted);
        return PdfText::text(pdf);
    }
    // Only the flags for invoice and credit note are set. A test that prints the line on an offer,
    // a cost estimate or a delivery note sets the other three flags itself.
    void addLine(qint64 document, int zeile, double quantity, double price, double rate) {
        addRow("ARDetail", "ID",
               {{"ARID", document},
                {"Zeile", zeile},
                {"Artikelnummer", QString("A%1").arg(zeile)},
                {"Kurzbezeichnung", QString("Zeile %1").arg(zeile)},
                {"Menge", quantity},
                {"VKPreis", price},
                {"Steuersatz", rate},
                {"DruckRE", true},
                {"DruckGU", true}});
    }
    // Types into a cell of the editor's line grid as the grid's editor does.
    static bool typeCell(frmARDetail& editor, int row, int column, const QString& text) {
        // A row past the end is added first, but only one at a time, so rows have to be filled in
        // order. The result is that of setData(): false means that the model refused the text,
        // which the tests of bounds rely on.
        InvoiceLineModel* lines = editor.lines().Lines();
        if (row >= lines->rowCount())
            lines->insertRows(row, 1);
        return lines->setData(lines->index(row, column), text);
    }
    // "Menge x Preis @ Satz" of each stored line.
    QStringList storedLines(qint64 id) {
        // Gives the lines as the database holds them, not as an editor shows them, so one string
        // per line tells whether a save reached the table: "2 x 100 @ 20" is quantity 2 at 100
        // with 20 % tax.
        return column(
            QStringLiteral("SELECT Menge & ' x ' & VKPreis & ' @ ' & Steuersatz FROM ARDetail WHERE "
                           "ARID = %1 ORDER BY Zeile")
                .arg(id));
    }
    // The text goes into the statement as it stands, so several columns can be set at once,
    // separated by commas. There is no WHERE: the firm's settings are treated as a single row, and
    // firm() reads them the same way.
    void setFirm(const QString& assignments) { exec("UPDATE FS SET " + assignments); }
    QVariant firm(const QString& column) { return scalar("SELECT " + column + " FROM FS"); }
    QVariant document(qint64 id, const QString& column) {
        return scalar(QStringLiteral("SELECT %1 FROM AR WHERE ID = %2").arg(column).arg(id));
    }
    void expectConsistent() { EXPECT_TRUE(LedgerCheck::Consistent(db->GetConnection())); }

    qint64 bank = 0;
    qint64 terms = 0;
    long huber = 0;
    // What the recording printer answers: 0 for printed, -99 for cancelled and -1 for an error. It
    // is read at the moment of the print, so a test can change it between two runs.
    qint32 printResult = 0;
    QList<InvoicePrinting::Job> jobs;
    InvoicePrinting::Printer previousPrinter;
};

// --- Booking -----------------------------------------------------------------

struct BookingCase {
    // One booking and what it must write. skonto is the percentage in the open item, journalSkonto
    // the amount in the journal: 3 % of 100.00 happens to be 3 in both. opBetrag carries the sign,
    // minus for a credit note. netDays is counted from the document's date.
    const char* name;
    bool invoice;
    bool withTerms;
    double end;
    double opBetrag;
    double skonto;
    double journalSkonto;
    int netDays;
    const char* text;
    int rechnungsart;
    bool bankbeleg;
};

class Booking : public ImmediateInvoices, public ::testing::WithParamInterface<BookingCase> {};

TEST_P(Booking, WritesItemSheetAndJournalLineAndMarksTheHeader) {
    const BookingCase& c = GetParam();
    // The second customer has no payment terms, so his booking must come out with no discount and
    // due on the document's own date.
    const long customer =
        c.withTerms ? huber : addCustomer("2002", "Maier", {{"Vorname", "Max"}});
    const qint64 id = addDocument(customer, c.end, {{"BelegNr", 77}});
    clsAR documents;
    ASSERT_TRUE(documents.MoveToId(id));
    ASSERT_TRUE(documents.Verbuchen(c.invoice));

    // Criteria and expected values stand in one condition, so a count of 1 proves both that the
    // row exists and that it is right. The date literal is written month first: 30 days after 13
    // December 2026 is #01/12/2027#.
    EXPECT_EQ(count("OP", QStringLiteral("KundenNr = %1 AND BelegNr = 77 AND BelegArt = 'RA' AND Betrag = %2 AND "
                                         "Skonto = %3 AND FaelligDatumNetto = #%4#")
                              .arg(customer)
                              .arg(c.opBetrag)
                              .arg(c.skonto)
                              .arg(kDate.addDays(c.netDays).toString("MM/dd/yyyy"))),
              1);
    EXPECT_EQ(count("KT", QStringLiteral("KundenNr = %1 AND BelegArt = 'RA' AND Betrag = %2 AND lfdNr = 1")
                              .arg(customer)
                              .arg(c.opBetrag)),
              1);
    EXPECT_EQ(scalar("SELECT BuchungsText FROM Journal").toString(), QString::fromUtf8(c.text));
    EXPECT_EQ(count("Journal", QStringLiteral("JournalHerkunft = 'FA' AND JournalArt = 'ART' AND BruttoEUR = %1 AND "
                                              "SkontoEUR = %2 AND Belegnummer = 77 AND BankNr = %3")
                                   .arg(c.opBetrag)
                                   .arg(c.journalSkonto)
                                   .arg(bank)),
              1);
    // Booking also marks the header as printed, which is the mark that later refuses a second
    // booking, a change and a deletion.
    EXPECT_TRUE(document(id, "Gedruckt").toBool());
    EXPECT_EQ(document(id, "Rechnungsart").toInt(), c.rechnungsart);
    EXPECT_EQ(document(id, "Bankbeleg").toBool(), c.bankbeleg);
    expectConsistent();
}

// The credit note shows that terms do not carry over: its customer has 3 % and 30 days, yet the
// item has no discount and is due at once, with 120 turned into -120. The texts are compared
// exactly, with the two blanks before "für" and the blank at the end of the short one.
INSTANTIATE_TEST_SUITE_P(
    Cases, Booking,
    ::testing::Values(BookingCase{"InvoiceWithSkonto", true, true, 100.0, 100.0, 3, 3.0, 30,
                                  "Sofortfaktura  für 1001 Huber", 0, false},
                      BookingCase{"CreditNote", false, true, 120.0, -120.0, 0, 0.0, 0, "Gutschrift  für 1001 Huber",
                                  1, true},
                      BookingCase{"InvoiceWithoutTerms", true, false, 50.0, 50.0, 0, 0.0, 0, "Sofortfaktura ", 0,
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// The page is drawn once for each clsAR object, at its first booking. From 40, the first object
// takes 41 and keeps it for its second booking, while the second object takes 42. The numbers on
// the customer's sheet run on across both objects, since all three documents belong to the same
// customer.
TEST_F(ImmediateInvoices, BookingsOfOneObjectShareTheJournalPageAndNumberTheirLines) {
    const qint64 first = addDocument(huber, 10, {{"BelegNr", 1}});
    const qint64 second = addDocument(huber, 20, {{"BelegNr", 2}});
    const qint64 third = addDocument(huber, 30, {{"BelegNr", 3}});
    setFirm("Journalseite = 40");
    clsAR list;
    ASSERT_TRUE(list.MoveToId(first));
    ASSERT_TRUE(list.Verbuchen(true));
    ASSERT_TRUE(list.MoveToId(second));
    ASSERT_TRUE(list.Verbuchen(true));
    clsAR other;
    ASSERT_TRUE(other.MoveToId(third));
    ASSERT_TRUE(other.Verbuchen(true));
    EXPECT_EQ(column("SELECT JournalNummer FROM Journal ORDER BY Journalzeile"), QStringList({"41", "41", "42"}));
    EXPECT_EQ(column("SELECT lfdNr FROM KT ORDER BY ID"), QStringList({"1", "2", "3"}));
    // a second booking of a booked document is refused
    EXPECT_FALSE(list.Verbuchen(true));
    // The refused booking must leave no half of itself behind: still one open item for each of the
    // three documents.
    EXPECT_EQ(count("OP"), 3);
    expectConsistent();
}

TEST_F(ImmediateInvoices, CutsTheBookingTextTo35Characters) {
    const long longName = addCustomer("3003", "Oberhofer-Grünwaldner", {{"ZahlBedArtikel", terms}});
    clsAR documents;
    ASSERT_TRUE(documents.MoveToId(addDocument(longName, 10)));
    ASSERT_TRUE(documents.Verbuchen(true));
    // "Sofortfaktura", two blanks, "für", a blank, "3003" and another blank make 24 characters,
    // which leaves 11 for the name: "Oberhofer-G". The cut counts characters, not UTF-8 bytes, or
    // the "ü" would cost one more.
    EXPECT_EQ(scalar("SELECT BuchungsText FROM Journal").toString(),
              QString::fromUtf8("Sofortfaktura  für 3003 Oberhofer-G"));
}

// --- Numbering and printing --------------------------------------------------

struct PrintCase {
    const char* name;
    const char* kind;
    qint32 result;  // the print's answer
    int answer;     // to the confirmation; 0: not asked
    bool email;
    bool design;
    bool ownCounter;
    int rechnungNummer;  // FS.RechnungNummer afterwards (from 10)
    int artikelNummer;   // FS.RechnungArtikelNummer afterwards (from 500)
    int belegNr;         // the document's number afterwards
    bool booked;
};

class Numbering : public ImmediateInvoices, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(Numbering, DrawsKeepsAndBooksAsTheKindAndTheAnswersSay) {
    const PrintCase& c = GetParam();
    // The two counters start far apart, at 10 and 500, so a number drawn from the wrong one is
    // seen at once, both in the counter and in the document.
    setFirm(QStringLiteral("RechnungNummer = 10, RechnungArtikelNummer = 500, RechnungArtikelEigenerNummernKreis = ") +
            (c.ownCounter ? "True" : "False"));
    const qint64 id = addDocument(huber, 60);
    clsAR documents;
    ASSERT_TRUE(documents.MoveToId(id));
    printResult = c.result;
    // An answer is queued only where a question is expected; the check of asked below then proves
    // that the other cases print without one.
    if (c.answer)
        interaction().answerMessage(c.answer);
    // KindOfKey() gives an optional that is read here without a test, so each key in the table has
    // to be one it knows.
    const Outcome outcome = InvoicePrinting::Run(
        documents, {.kind = *InvoicePrinting::KindOfKey(c.kind), .email = c.email, .design = c.design});

    EXPECT_EQ(firm("RechnungNummer").toInt(), c.rechnungNummer);
    EXPECT_EQ(firm("RechnungArtikelNummer").toInt(), c.artikelNummer);
    EXPECT_EQ(document(id, "BelegNr").toInt(), c.belegNr);
    EXPECT_EQ(count("OP"), c.booked ? 1 : 0);
    EXPECT_EQ(outcome == Outcome::Booked, c.booked);
    // This holds in each case, even for a cancelled print or the designer, so the list behind the
    // document can rely on it to read its rows again.
    EXPECT_TRUE(documents.Changed());
    // The ASSERT guards the calls of first() below, which must not be made on an empty list.
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs.first().design, c.design);
    EXPECT_EQ(jobs.first().documentId, id);
    const bool asked = interaction().messageTexts().size() == 1;
    EXPECT_EQ(asked, c.answer != 0);
    if (c.booked)
        expectConsistent();
}

// The number is drawn before the print, so it stays with the document when the print is cancelled,
// fails or is denied: 10 becomes 11, or 500 becomes 501 with the own counter. Only the answer 6,
// or sending by mail, goes on to book. The designer draws no number, and neither do the three
// kinds that have none, whatever the counter setting.
INSTANTIATE_TEST_SUITE_P(
    Cases, Numbering,
    ::testing::Values(
        // invoices and credit notes, shared and own counter
        PrintCase{"InvoiceConfirmed", "RECH", 0, 6, false, false, false, 11, 500, 11, true},
        PrintCase{"InvoiceConfirmedOwnCounter", "RECH", 0, 6, false, false, true, 10, 501, 501, true},
        PrintCase{"InvoiceDeniedKeepsNumber", "RECH", 0, 7, false, false, false, 11, 500, 11, false},
        PrintCase{"InvoiceCancelledKeepsNumber", "RECH", -99, 0, false, false, false, 11, 500, 11, false},
        PrintCase{"InvoiceErrorKeepsNumber", "RECH", -1, 0, false, false, true, 10, 501, 501, false},
        PrintCase{"InvoiceAsMailBooksUnasked", "RECH", 0, 0, true, false, false, 11, 500, 11, true},
        PrintCase{"InvoiceDesignDrawsNothing", "RECH", 0, 0, false, true, false, 10, 500, 0, false},
        PrintCase{"CreditConfirmed", "GUT", 0, 6, false, false, true, 10, 501, 501, true},
        PrintCase{"CreditDenied", "GUT", 0, 7, false, false, false, 11, 500, 11, false},
        PrintCase{"CreditCancelled", "GUT", -99, 0, true, false, true, 10, 501, 501, false},
        PrintCase{"CreditDesign", "GUT", 0, 0, true, true, true, 10, 500, 0, false},
        // the kinds without a number
        PrintCase{"DeliveryNote", "LIEF", 0, 0, false, false, false, 10, 500, 0, false},
        PrintCase{"CostEstimateMail", "KOST", 0, 0, true, false, true, 10, 500, 0, false},
        PrintCase{"OfferCancelled", "ANBO", -99, 0, false, false, false, 10, 500, 0, false},
        PrintCase{"OfferDesign", "ANBO", 0, 0, false, true, true, 10, 500, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImmediateInvoices, ANumberedDocumentKeepsItsNumberForTheNextPrint) {
    setFirm("RechnungNummer = 10");
    const qint64 id = addDocument(huber, 60);
    clsAR documents;
    ASSERT_TRUE(documents.MoveToId(id));
    // The first run is cancelled after 11 was drawn. The second must print under that same 11, so
    // the counter stands at 11 after both runs and not at 12.
    printResult = -99;
    EXPECT_EQ(InvoicePrinting::Run(documents, {.kind = Kind::Rechnung}), Outcome::NotPrinted);
    printResult = 0;
    interaction().answerMessage(6);
    EXPECT_EQ(InvoicePrinting::Run(documents, {.kind = Kind::Rechnung}), Outcome::Booked);
    EXPECT_EQ(firm("RechnungNummer").toInt(), 11);
    EXPECT_EQ(scalar("SELECT BelegNr FROM OP").toInt(), 11);
    // booked: printed again only through the repeat print
    EXPECT_EQ(InvoicePrinting::Run(documents, {.kind = Kind::Rechnung}), Outcome::NotPrinted);
    // The third run is refused before it reaches the printer, so only the first two left a job.
    EXPECT_EQ(jobs.size(), 2);
    EXPECT_EQ(count("OP"), 1);
}

// A print from the editor prints, numbers and books what it stored: the
// number only the counter gives, the lines with the header, or nothing at all.
TEST_F(ImmediateInvoices, TheEditorBooksWhatItStoredUnderADrawnNumber) {
    using M = InvoiceLineModel;
    // Each case changes something in the open editor, then the document is printed from it. booked
    // is the gross amount expected in the open item, so 240 proves that the edited line and the
    // header were stored together before booking; with 0 the document must be left as it was.
    const struct {
        const char* name;
        std::function<void(frmARDetail&, qint64)> act;
        QList<int> answers; // the questions before the print's confirmation
        double booked;      // 0: nothing numbered, stored or booked
        QStringList lines;  // stored afterwards
    } cases[] = {
        {"a typed number is no invoice number",
         [](frmARDetail& editor, qint64) {
             auto* number = static_cast<QLineEdit*>(editor.control("Text1"));
             // The digit replaces whatever stands in the field. It must not become the document's
             // number: the checks below expect the next one from the counter.
             number->selectAll();
             QTest::keyClicks(number, "5");
         },
         {},
         120,
         {"1 x 100 @ 20"}},
        {"an edited line is stored and booked with the header",
         [](frmARDetail& editor, qint64) { ASSERT_TRUE(typeCell(editor, 0, M::ColMenge, "2")); },
         {},
         240,
         {"2 x 100 @ 20"}},
        {"a store refused for another workstation's change stores no line and prints nothing",
         [this](frmARDetail& editor, qint64 id) {
             ASSERT_TRUE(typeCell(editor, 0, M::ColMenge, "2"));
             // The header is changed behind the editor's back after it was loaded, so the store
             // finds another state than the one it read. The line typed before must then not be
             // stored either.
             exec(QStringLiteral("UPDATE AR SET Kopftext = 'anderswo' WHERE ID = %1").arg(id));
         },
         {2}, // Abbrechen
         0,
         {"1 x 100 @ 20"}},
        {"a fourth VAT rate stores and prints nothing",
         [](frmARDetail& editor, qint64) {
             // With the 20 % of the first line these make four rates, while a document's header
             // has room for three, Mwst1 to Mwst3.
             const char* const rates[] = {"10", "13", "0"};
             for (int row = 1; row <= 3; ++row) {
                 ASSERT_TRUE(typeCell(editor, row, M::ColMenge, "1"));
                 ASSERT_TRUE(typeCell(editor, row, M::ColVKPreis, "50"));
                 ASSERT_TRUE(typeCell(editor, row, M::ColSteuer, rates[row - 1]));
             }
         },
         {},
         0,
         {"1 x 100 @ 20"}},
    };
    setFirm("RechnungNummer = 10");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The open items are counted without a filter below, so those of the case before have to
        // go.
        exec("DELETE FROM OP");
        const qint64 id = addPricedDocument();
        // Read anew for each case, because a case that books moves the counter on by one.
        const int before = firm("RechnungNummer").toInt();
        clsAR documents;
        ASSERT_TRUE(documents.MoveToId(id));
        frmARDetail editor(documents, false);
        ASSERT_TRUE(editor.Ready());
        interaction().clear();
        c.act(editor, id);
        for (int answer : c.answers)
            interaction().answerMessage(answer);
        // Answers are used up in the order they were queued, so the confirmation of the print
        // comes after the answers to the store's own questions.
        if (c.booked != 0)
            interaction().answerMessage(6); // printed correctly: booked
        editor.BelegDrucken("RECH");

        EXPECT_EQ(storedLines(id), c.lines);
        if (c.booked == 0) {
            EXPECT_EQ(count("OP"), 0);
            EXPECT_EQ(firm("RechnungNummer").toInt(), before) << "no number drawn";
            EXPECT_EQ(document(id, "BelegNr").toInt(), 0);
            // The header still shows the total stored before, so neither the typed lines nor a
            // recalculated sum got through.
            EXPECT_DOUBLE_EQ(document(id, "EndBetragEUR").toDouble(), 120);
        } else {
            EXPECT_EQ(firm("RechnungNummer").toInt(), before + 1);
            EXPECT_EQ(
                count("OP", QStringLiteral("BelegNr = %1 AND Betrag = %2").arg(before + 1).arg(c.booked)), 1);
            EXPECT_TRUE(document(id, "BelegNrGezogen").toBool());
        }
    }
    // Across all cases no number was given twice. Documents without a number are left out, as
    // several of them share the 0.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM (SELECT BelegNr FROM AR WHERE BelegNr > 0 GROUP BY BelegNr HAVING "
                     "COUNT(*) > 1)")
                  .toInt(),
              0);
}

// Esc asks before typed work is lost, in the head of a new document and in
// the lines of a stored one: "Nein" stores nothing, "Ja" stores it,
// "Abbrechen" keeps the window and what was typed. Untouched, Esc closes at
// once.
TEST_F(ImmediateInvoices, EscAsksBeforeTypedWorkIsLost) {
    using M = InvoiceLineModel;
    const QString question = QString::fromUtf8("Änderungen speichern?");
    const QStringList stored{"1 x 100 @ 20"};
    const QStringList withAddedLine{"1 x 100 @ 20", "2 x 15 @ 20"};
    // Each choice is tried on a stored document with an added line and on a new one with a typed
    // head text. "Ja" needs a second answer, as a successful save shows a message of its own.
    // lines always refers to the stored document, which a new one must not touch.
    const struct {
        const char* name;
        bool neu;
        bool typed;
        QList<int> answers; // the question's, then the store's message
        bool staysOpen;
        QStringList lines; // of the stored document afterwards
        int newDocuments;  // stored with the typed head text
    } cases[] = {
        {"untouched stored document", false, false, {}, false, stored, 0},
        {"added line, Nein", false, true, {MsgResult::No}, false, stored, 0},
        {"added line, Abbrechen", false, true, {MsgResult::Cancel}, true, stored, 0},
        {"added line, Ja", false, true, {MsgResult::Yes, MsgResult::OK}, false, withAddedLine, 0},
        {"untouched new document", true, false, {}, false, stored, 0},
        {"new document's head text, Nein", true, true, {MsgResult::No}, false, stored, 0},
        {"new document's head text, Abbrechen", true, true, {MsgResult::Cancel}, true, stored, 0},
        {"new document's head text, Ja", true, true, {MsgResult::Yes, MsgResult::OK}, false, stored, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines and documents start afresh in each case: the last check counts headers by their
        // text, and a document from an earlier case would be counted again.
        exec("DELETE FROM ARDetail");
        exec("DELETE FROM AR");
        const qint64 id = addPricedDocument();
        clsAR documents;
        // A new document needs only the customer number, while a stored one is made current by its
        // ID.
        if (c.neu)
            documents.KundenNr("1001");
        else
            ASSERT_TRUE(documents.MoveToId(id));
        frmARDetail editor(documents, c.neu);
        ASSERT_TRUE(editor.Ready());
        editor.show();
        interaction().clear();
        auto* head = qobject_cast<QPlainTextEdit*>(editor.control("Text2"));
        if (c.typed && c.neu) {
            head->setFocus();
            QTest::keyClicks(head, "Kopf neu");
        } else if (c.typed) {
            // The stored document has one line, so row 1 does not exist yet; the first call adds
            // it and the next two fill it.
            ASSERT_TRUE(typeCell(editor, 1, M::ColMenge, "2"));
            ASSERT_TRUE(typeCell(editor, 1, M::ColVKPreis, "15"));
            ASSERT_TRUE(typeCell(editor, 1, M::ColSteuer, "20"));
        }
        for (const int answer : c.answers)
            interaction().answerMessage(answer);
        editor.Command("ESC");
        const QStringList asked = interaction().messageTexts();
        // Only the first message is compared, because "Ja" is followed by the message about the
        // save. An untouched editor must have said nothing.
        EXPECT_EQ(asked.isEmpty() ? QString() : asked.first(), c.typed ? question : QString());
        EXPECT_EQ(editor.isVisible(), c.staysOpen);
        EXPECT_EQ(storedLines(id), c.lines);
        EXPECT_EQ(count("AR", "Kopftext = 'Kopf neu'"), c.newDocuments);
        if (c.staysOpen) {
            // The price comes back in display form, so the typed "15" is expected as "15,00".
            EXPECT_EQ(c.neu ? head->toPlainText() : editor.lines().Lines()->Text(1, M::ColVKPreis),
                      c.neu ? "Kopf neu" : "15,00");
        }
    }
}

// The totals follow each edited line, without a move of the cursor.
TEST_F(ImmediateInvoices, TotalsFollowEachEditedLine) {
    clsAR documents;
    ASSERT_TRUE(documents.MoveToId(addPricedDocument()));
    frmARDetail editor(documents, false);
    auto* end = static_cast<QLabel*>(editor.control("lblEndBetragEUR"));
    // At the start 1 x 100 with 20 % tax gives 120,00. Quantity 2 doubles that to 240,00, and the
    // discount of 50 % halves it again. The label is read right after each setData(), so the total
    // has to follow the change of the model.
    EXPECT_EQ(end->text(), "120,00");
    ASSERT_TRUE(typeCell(editor, 0, InvoiceLineModel::ColMenge, "2"));
    EXPECT_EQ(end->text(), "240,00");
    ASSERT_TRUE(typeCell(editor, 0, InvoiceLineModel::ColRabatt, "50"));
    EXPECT_EQ(end->text(), "120,00");
    // totals that cannot follow say so beside them
    const char* const rates[] = {"10", "13", "0"};
    // Three more rates besides 20 % are one too many. The new lines have no price, so the amount
    // reads 120,00 either way, and only the notice beside it tells that the total no longer
    // follows.
    for (int row = 1; row <= 3; ++row) {
        ASSERT_TRUE(typeCell(editor, row, InvoiceLineModel::ColMenge, "1"));
        ASSERT_TRUE(typeCell(editor, row, InvoiceLineModel::ColSteuer, rates[row - 1]));
    }
    EXPECT_TRUE(
        static_cast<QLabel*>(editor.control("lblOhneMwSt"))->text().contains("zu viele Mehrwertsteuersätze"));
    EXPECT_EQ(end->text(), "120,00");
}

// Values no invoice line holds are refused where they are typed, and where
// they reach the totals from a stored line (written by another program):
// nothing of them is stored, numbered or booked.
TEST_F(ImmediateInvoices, HostileValuesAreRefusedAndNothingOfThemIsStored) {
    using M = InvoiceLineModel;
    // A case has either typed or stored. With typed, the cell must refuse the text. With stored,
    // the value is already in the database and the print must refuse it, with says in the message.
    // Quantity 1000000 at 1000000 is within bounds cell by cell, but the line makes 10^12.
    // Quantity 600 gives 6 x 10^8 a line, which passes, while the two lines together make 1.2 x
    // 10^9.
    const struct {
        const char* name;
        int column = 0;
        const char* typed = nullptr;
        const char* stored = nullptr; // assignments to both stored lines
        const char* says = nullptr;   // part of the refusal
    } cases[] = {
        {.name = "quantity 10^15", .column = M::ColMenge, .typed = "1000000000000000"},
        {.name = "quantity just past the bound", .column = M::ColMenge, .typed = "-1000000,01"},
        {.name = "price 10^12", .column = M::ColVKPreis, .typed = "1000000000000"},
        {.name = "purchase price", .column = M::ColEKPreis, .typed = "1000000,01"},
        {.name = "discount over 100 %", .column = M::ColRabatt, .typed = "150"},
        {.name = "negative discount", .column = M::ColRabatt, .typed = "-10"},
        {.name = "negative VAT rate", .column = M::ColSteuer, .typed = "-20"},
        {.name = "VAT rate over 100 %", .column = M::ColSteuer, .typed = "100,5"},
        {.name = "stored 10^15 x 10^12",
         .stored = "Menge = 1E15, VKPreis = 1E12",
         .says = "Zeile 1: Die Menge"},
        {.name = "stored discount over 100 %", .stored = "Rabatt = 150", .says = "Zeile 1: Der Rabatt"},
        {.name = "stored negative rate",
         .stored = "Steuersatz = -20",
         .says = "Zeile 1: Der Mehrwertsteuersatz"},
        {.name = "a line above a thousand million",
         .stored = "Menge = 1000000, VKPreis = 1000000",
         .says = "Der Betrag der Position in Zeile 1"},
        {.name = "a document above a thousand million",
         .stored = "Menge = 600, VKPreis = 1000000",
         .says = "Die Summe der Sofortfaktura"},
    };
    setFirm("RechnungNummer = 10");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM OP");
        // The two lines of 50 net match the header's 100 net and 120 gross, so a print that goes
        // through must book exactly 120.
        const qint64 id = addDocument(huber, 120, {{"WarenwertEUR", 100.0}, {"Mwst1MwstEUR", 20.0}});
        addLine(id, 1, 1, 50, 20);
        addLine(id, 2, 1, 50, 20);
        // Written straight to the table, past the checks of the editor, and before the editor is
        // opened, so the values reach it as loaded ones.
        if (c.stored)
            exec(QStringLiteral("UPDATE ARDetail SET %1 WHERE ARID = %2").arg(c.stored).arg(id));
        // Taken after the update above, so it holds the bad values too: a refused print must not
        // repair or drop them either.
        const QStringList before = storedLines(id);
        const int number = firm("RechnungNummer").toInt();
        interaction().clear();
        clsAR documents;
        ASSERT_TRUE(documents.MoveToId(id));
        frmARDetail editor(documents, false);
        if (c.typed) {
            // The text before typing is kept, since a refused cell has to show its old value and
            // not an empty or cut one.
            const QString held = editor.lines().Lines()->Text(0, c.column);
            EXPECT_FALSE(typeCell(editor, 0, c.column, c.typed));
            EXPECT_EQ(editor.lines().Lines()->Text(0, c.column), held);
            interaction().answerMessage(6); // the print goes on with the lines as they were
        }
        editor.BelegDrucken("RECH");
        EXPECT_EQ(storedLines(id), before);
        if (c.typed) {
            EXPECT_EQ(count("OP", "Betrag = 120"), 1);
            continue;
        }
        EXPECT_TRUE(interaction().messageTexts().join('\n').contains(QString::fromUtf8(c.says)))
            << interaction().messageTexts().join('\n').toStdString();
        // The refusal must come before the number is drawn, otherwise the counter would have a gap
        // although nothing was printed.
        EXPECT_EQ(count("OP"), 0);
        EXPECT_EQ(firm("RechnungNummer").toInt(), number);
        EXPECT_DOUBLE_EQ(document(id, "EndBetragEUR").toDouble(), 120);
    }
}

// A number stored without the counter's mark (typed) is replaced by a drawn
// one, and the office is told; a drawn one is printed again. At the update a
// number from before the mark existed counts as drawn where it is not above
// the counter and no other document carries it.
TEST_F(ImmediateInvoices, OnlyADrawnNumberIsPrintedAgain) {
    // Both placeholders are filled by position, and %1 occurs twice in the text, so arg() replaces
    // both places with the old number.
    const QString voided =
        QString::fromUtf8("Diese Sofortfaktura trug die Nummer %1, die nicht aus dem Nummernkreis "
                          "stammt. Sie erhält jetzt die Nummer %2; ein Ausdruck dieser "
                          "Sofortfaktura mit der Nummer %1 gilt nicht mehr.");
    const QString kept =
        QString::fromUtf8("Diese Sofortfaktura trug die Nummer %1, die nicht aus dem Nummernkreis "
                          "stammte. Der Nummernkreis gibt ihr dieselbe Nummer; ein Ausdruck mit "
                          "der Nummer %1 bleibt gültig.");
    // The cases print in this order on one counter, so each new number depends on those before: 11
    // is drawn first and happens to be the one already held, then 12 replaces 20, 13 replaces 4,
    // and so on up to 20. That last 20 is free by then, because the second case gave it up. Cases
    // that keep a drawn number, 7 and 5, do not move the counter.
    const struct {
        const char* name;
        int held;
        bool drawn;  // marked before the update
        int printed; // the number it is printed with (the counter stands at 10)
        QString told;
    } cases[] = {
        {"one above the counter", 11, false, 11, kept.arg(11)},
        {"typed far above the counter", 20, false, 12, voided.arg(20).arg(12)},
        {"typed duplicate of a booked number", 4, false, 13, voided.arg(4).arg(13)},
        {"typed alike, the first", 8, false, 14, voided.arg(8).arg(14)},
        {"typed alike, the second", 8, false, 15, voided.arg(8).arg(15)},
        {"drawn since the mark", 7, true, 7, {}},
        {"older, not above the counter, alone", 5, false, 5, {}},
        {"marked as drawn by an earlier update, a booked one carries it", 4, true, 16, voided.arg(4).arg(16)},
        {"older, not above the counter, a fee invoice carries it", 3, false, 17, voided.arg(3).arg(17)},
        {"marked as drawn by an earlier update, a fee invoice carries it", 2, true, 18,
         voided.arg(2).arg(18)},
        {"older, not above the counter, the open items carry a fee invoice whose row was cleaned up", 6, false,
         19, voided.arg(6).arg(19)},
        {"marked as drawn by an earlier update, the account sheet carries an immediate invoice of it", 9, true,
         20, voided.arg(9).arg(20)},
    };
    setFirm("RechnungNummer = 10");
    // This booked document holds 4, which two cases below carry as well. It is not printed again
    // itself, so its number must stay.
    const qint64 booked = addDocument(huber, 60, {{"BelegNr", 4}, {"Gedruckt", true}});
    // Fee invoices draw from the same counter.
    RunRawSql("INSERT INTO RG (RGRechNr, RGKundenNr) VALUES (3, 1);");
    RunRawSql("INSERT INTO RG (RGRechNr, RGKundenNr) VALUES (2, 1);");
    // The ledger's lines of invoices whose documents the clean-up deleted.
    RunRawSql("INSERT INTO OP (KundenNr, BelegNr, BelegArt, Betrag, AusgleichsKZ) VALUES (1, 6, 'RR', 60, -1);");
    // Here only the account sheet knows the number 9, with neither a document nor an open item
    // behind it; that alone must be enough to replace it.
    RunRawSql("INSERT INTO KT (KundenNr, BelegNr, BelegArt, Betrag) VALUES (1, 9, 'RA', 60);");
    // The IDs stand in the order of the cases, so ids[k] belongs to cases[k]; the checks of ids[8]
    // and ids[10] break if a case is put in before them.
    QList<qint64> ids;
    for (const auto& c : cases)
        ids << addDocument(huber, 60, {{"BelegNr", c.held}, {"BelegNrGezogen", c.drawn}});
    // The stored version is set back, so that the start-up update runs over the documents just
    // made and decides which numbers count as drawn.
    RunRawSql("UPDATE DBVersion SET Major = 7, Minor = 1, Revision = 14;");
    ASSERT_TRUE(Globales::DatenbankBeimStartAktualisieren());
    // Other documents carry 4 too, so it cannot be told whose number it is, and the update leaves
    // the mark off even for the booked one.
    EXPECT_FALSE(document(booked, "BelegNrGezogen").toBool());
    EXPECT_FALSE(document(ids[8], "BelegNrGezogen").toBool()) << "a fee invoice's number is not marked drawn";
    EXPECT_FALSE(document(ids[10], "BelegNrGezogen").toBool()) << "nor a number the ledger carries";
    printResult = -99; // cancelled: the numbers stay
    // Each run prints one document as an invoice. A number that counts as drawn is kept without a
    // word; any other is replaced, or given again, with one message.
    for (int k = 0; k < ids.size(); ++k) {
        SCOPED_TRACE(cases[k].name);
        interaction().clear();
        clsAR documents;
        ASSERT_TRUE(documents.MoveToId(ids[k]));
        InvoicePrinting::Run(documents, {.kind = Kind::Rechnung});
        EXPECT_EQ(document(ids[k], "BelegNr").toInt(), cases[k].printed);
        EXPECT_EQ(interaction().messageTexts(),
                  cases[k].told.isEmpty() ? QStringList() : QStringList{cases[k].told});
    }
    // Ten of the twelve cases drew a number: from 10 to 20.
    EXPECT_EQ(firm("RechnungNummer").toInt(), 20);
    // With the replacements done, no two documents share a number, the booked 4 included.
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM (SELECT BelegNr FROM AR GROUP BY BelegNr HAVING COUNT(*) > 1)").toInt(),
        0);
}

// With a counter of their own, documents and fee invoices number apart: a
// fee invoice's number is no reason to replace a document's.
TEST_F(ImmediateInvoices, WithTheirOwnCounterADocumentKeepsTheNumberOfAFeeInvoice) {
    setFirm("RechnungNummer = 10, RechnungArtikelNummer = 10, RechnungArtikelEigenerNummernKreis = True");
    // The fee invoice 3 stands in its own table and also as an open item, so both places that
    // could speak against the document's number are covered.
    RunRawSql("INSERT INTO RG (RGRechNr, RGKundenNr) VALUES (3, 1);");
    RunRawSql("INSERT INTO OP (KundenNr, BelegNr, BelegArt, Betrag, AusgleichsKZ) VALUES (1, 3, 'RR', 60, 0);");
    const qint64 older = addDocument(huber, 60, {{"BelegNr", 3}, {"BelegNrGezogen", false}});
    const qint64 marked = addDocument(huber, 60, {{"BelegNr", 5}, {"BelegNrGezogen", true}});
    // Added after the document, which is already marked as drawn, so this tries the check at the
    // print, while the number 3 tries the one at the update.
    RunRawSql("INSERT INTO RG (RGRechNr, RGKundenNr) VALUES (5, 1);");
    RunRawSql("UPDATE DBVersion SET Major = 7, Minor = 1, Revision = 14;");
    ASSERT_TRUE(Globales::DatenbankBeimStartAktualisieren());
    EXPECT_TRUE(document(older, "BelegNrGezogen").toBool());
    printResult = -99; // cancelled: the numbers stay
    for (const auto& [id, held] : {std::pair{older, 3}, std::pair{marked, 5}}) {
        interaction().clear();
        clsAR documents;
        ASSERT_TRUE(documents.MoveToId(id));
        InvoicePrinting::Run(documents, {.kind = Kind::Rechnung});
        EXPECT_EQ(document(id, "BelegNr").toInt(), held);
        EXPECT_EQ(interaction().messageTexts(), QStringList());
    }
    // Nothing was drawn: both documents kept their numbers, and the counter stays where it was
    // set.
    EXPECT_EQ(firm("RechnungArtikelNummer").toInt(), 10);
}

constexpr char kPrintingWorkstation[] = "RUVOL_IMMEDIATE_INVOICE_TO_PRINT";

// Runs only as the other workstation of the test below: prints the document
// as an invoice, holding still while it is on paper, and books it.
TEST_F(ImmediateInvoices, OtherWorkstationPrints) {
    // The starting test packs three values into the variable: the database file, the document's ID
    // and the folder used to hold and release this process. Without the variable the split gives
    // one empty part, so a normal run of all tests skips this one.
    const QStringList arguments = qEnvironmentVariable(kPrintingWorkstation).split('|');
    if (arguments.size() != 3)
        GTEST_SKIP() << "runs only as the other workstation of "
                        "ADocumentOnPaperElsewhereIsNotPrintedChangedOrDeletedHere";
    // Sets the database file of the starting test as data source, before clsAR is made, so both
    // processes work on the same data.
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"),
                       arguments.at(0));
    const QString folder = arguments.at(2);
    // The printer waits inside the print, with the number drawn and the booking still to come.
    // That is the state in which the other workstation must be kept off the document.
    InvoicePrinting::Install([folder](const InvoicePrinting::Job&) {
        SecondProcess::holdAt(folder);
        return qint32(0);
    });
    interaction().answerMessage(6); // printed correctly: booked
    clsAR documents;
    ASSERT_TRUE(documents.MoveToId(arguments.at(1).toLongLong()));
    EXPECT_EQ(InvoicePrinting::Run(documents, {.kind = Kind::Rechnung}), Outcome::Booked);
}

// An invoice on paper at one workstation: the other is told and prints,
// stores and deletes nothing of it, while other documents print as usual;
// the booking there books what went to paper.
TEST_F(ImmediateInvoices, ADocumentOnPaperElsewhereIsNotPrintedChangedOrDeletedHere) {
    // Two documents with the same content: one is held by the other process, the second shows that
    // only that one document is blocked and not printing as a whole.
    const qint64 id = addPricedDocument();
    const qint64 another = addPricedDocument();
    QTemporaryDir folder;
    QProcess other;
    SecondProcess::start(other, kPrintingWorkstation,
                         db->FileName() + '|' + QString::number(id) + '|' + folder.path(),
                         "ImmediateInvoices.OtherWorkstationPrints");
    // Nothing here may run before the other process has the document on paper, otherwise this side
    // would win the race and print it.
    ASSERT_TRUE(SecondProcess::waitUntilHeld(folder.path()));
    const QString onPaper =
        QString::fromUtf8("Diese Sofortfaktura wird gerade an einem anderen Arbeitsplatz gedruckt. ");

    clsAR documents;
    ASSERT_TRUE(documents.MoveToId(id));
    EXPECT_EQ(InvoicePrinting::Run(documents, {.kind = Kind::Rechnung}), Outcome::NotPrinted);
    // The refusal comes before the printer is reached.
    EXPECT_TRUE(jobs.isEmpty());
    EXPECT_EQ(interaction().messageTexts(), QStringList{onPaper + "Hier wurde nichts gedruckt."});
    {
        // Said once, and the editor shows the document as it is on paper.
        interaction().clear();
        frmARDetail editor(documents, false);
        ASSERT_TRUE(editor.Ready());
        const QModelIndex quantity = editor.lines().Lines()->index(0, InvoiceLineModel::ColMenge);
        // The value is kept, not just the index: the refused save loads the lines again, and an
        // index should not be kept across a change of the model. The check after the save
        // therefore asks for a new one.
        const QVariant stored = quantity.data();
        ASSERT_TRUE(typeCell(editor, 0, InvoiceLineModel::ColMenge, "2"));
        EXPECT_FALSE(editor.Speichern(false, true));
        EXPECT_EQ(interaction().messageTexts(), QStringList{onPaper + "Sie wurde nicht gespeichert."});
        EXPECT_EQ(editor.lines().Lines()->index(0, InvoiceLineModel::ColMenge).data(), stored);

        // F9 copies nothing into it either.
        interaction().clear();
        // Goes through the pick list from row 1, below the search row, and picks each row by Enter
        // until the list reports the ID looked for as its second parameter. The result of the
        // dialog then stands as if a user had chosen that row. A list without it fails the test
        // and cancels.
        interaction().answerDialog([another](QDialog& dialog) {
            auto& list = dynamic_cast<frmListe&>(dialog);
            QTableView* view = list.VSFlexGridListenansicht;
            for (int row = 1; row < view->model()->rowCount(); ++row) {
                view->setCurrentIndex(view->model()->index(row, 2));
                list.PickByEnter();
                if (list.Parameter2().toLongLong() == another)
                    return list.result();
            }
            ADD_FAILURE() << "the document to copy from is not listed";
            return int(QDialog::Rejected);
        });
        editor.Command("F9");
        EXPECT_EQ(interaction().messageTexts(), QStringList{onPaper + "Es wurde nichts kopiert."});
    }
    interaction().clear();
    // Deleting by ID is refused too and has to leave the line in place, which the next check reads
    // from the table.
    EXPECT_FALSE(documents.LoeschenID(id));
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{onPaper + QString::fromUtf8("Sie wurde nicht gelöscht.")});
    EXPECT_EQ(storedLines(id), QStringList{"1 x 100 @ 20"});

    interaction().clear();
    interaction().answerMessage(6);
    ASSERT_TRUE(documents.MoveToId(another));
    EXPECT_EQ(InvoicePrinting::Run(documents, {.kind = Kind::Rechnung}), Outcome::Booked);
    // This is the first job of this process; the prints refused above left none.
    EXPECT_EQ(jobs.size(), 1);

    // The other process has to be released before its result is awaited, as it waits in its
    // printer until then.
    SecondProcess::letGo(folder.path());
    ASSERT_TRUE(SecondProcess::passed(other));
    EXPECT_TRUE(document(id, "Gedruckt").toBool());
    // The amount is still 120: neither the quantity typed here nor the copied lines got into what
    // was booked there.
    EXPECT_EQ(
        count("OP",
              QStringLiteral("BelegNr = %1 AND Betrag = 120").arg(document(id, "BelegNr").toLongLong())),
        1);
    // Once booked there, it is not printed here either.
    ASSERT_TRUE(documents.MoveToId(id));
    EXPECT_EQ(InvoicePrinting::Run(documents, {.kind = Kind::Rechnung}), Outcome::NotPrinted);
    // Still the one job of the other document, so this refusal too came before the printer.
    EXPECT_EQ(jobs.size(), 1);
    expectConsistent();
}

// A document changed or deleted while on paper by a writer that does not
// claim it (another program) is not booked, and the office is told.
TEST_F(ImmediateInvoices, BooksOnlyWhatWentToPaper) {
    // meanwhile is a statement with %1 for the document's ID, run while the print is under way;
    // told is the message expected after it.
    const struct {
        const char* name;
        const char* meanwhile;
        const char* told;
    } cases[] = {
        {"a line changed", "UPDATE ARDetail SET Menge = 2 WHERE ARID = %1",
         "Diese Sofortfaktura wurde geändert, während sie gedruckt wurde. Sie wurde nicht verbucht; bitte "
         "drucken "
         "Sie sie noch einmal."},
        {"the header changed", "UPDATE AR SET EndBetragEUR = 240 WHERE ID = %1",
         "Diese Sofortfaktura wurde geändert, während sie gedruckt wurde. Sie wurde nicht verbucht; bitte "
         "drucken "
         "Sie sie noch einmal."},
        {"deleted", "DELETE FROM AR WHERE ID = %1",
         "Diese Sofortfaktura wurde gelöscht, während sie gedruckt wurde. Es wurde nichts verbucht."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = addPricedDocument();
        // The change is made inside the printer, so it falls after the document was handed over
        // for printing and before the booking. The function refers to variables of this loop turn,
        // which is why each turn installs its own; TearDown() puts back the one from before the
        // test.
        InvoicePrinting::Install([&](const InvoicePrinting::Job&) {
            exec(QString::fromUtf8(c.meanwhile).arg(id));
            return qint32(0);
        });
        interaction().clear();
        interaction().answerMessage(6); // printed correctly
        clsAR documents;
        ASSERT_TRUE(documents.MoveToId(id));
        // The print was confirmed, yet the outcome is Printed and not Booked, so a caller can tell
        // that paper exists without a booking.
        EXPECT_EQ(InvoicePrinting::Run(documents, {.kind = Kind::Rechnung}), Outcome::Printed);
        // The question about the print comes first, so the reason is looked for in the last
        // message.
        EXPECT_EQ(interaction().messageTexts().last(), QString::fromUtf8(c.told));
        EXPECT_EQ(count("OP"), 0);
        // Covers all three cases: a changed document must not be marked as printed, and a deleted
        // one must not come back.
        EXPECT_EQ(count("AR", QStringLiteral("ID = %1 AND Gedruckt = True").arg(id)), 0);
    }
}

constexpr char kWritingWorkstation[] = "RUVOL_IMMEDIATE_INVOICE_WRITER";

// Runs only as the other workstation of the test below: writes at once.
TEST_F(ImmediateInvoices, OtherWorkstationWrites) {
    // Only the database file is passed on, as this process needs no document and is not held.
    const QString file = qEnvironmentVariable(kWritingWorkstation);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the other workstation of ARefusedSaveSaysWhyWithoutHoldingTheOthers";
    SecondProcess::writeAtOnce(file);
}

// A date the save refuses, new or stored document: while the refusal is on
// screen another workstation writes at once, and nothing was stored.
TEST_F(ImmediateInvoices, ARefusedSaveSaysWhyWithoutHoldingTheOthers) {
    for (const bool neu : {true, false}) {
        SCOPED_TRACE(neu ? "new document" : "stored document");
        const qint64 id = addPricedDocument();
        const int documents = count("AR");
        // The object stands on a stored document in both turns; the flag given to the editor
        // decides whether it starts a new one. So the last check can ask about the same stored
        // document each time.
        clsAR base;
        ASSERT_TRUE(base.MoveToId(id));
        frmARDetail editor(base, neu);
        ASSERT_TRUE(editor.Ready());
        // 31 February does not exist, so the text has the form of a date but cannot be stored as
        // one.
        static_cast<QLineEdit*>(editor.control("dtpDatum"))->setText("31.02.2026");
        interaction().clear();
        // This runs while the refusal is open. The second process must be able to write at that
        // moment, which it could not if the save still held its transaction while waiting for the
        // user.
        interaction().answerMessageWith([this](const QString&) {
            QProcess other;
            SecondProcess::start(other, kWritingWorkstation, db->FileName(),
                                 "ImmediateInvoices.OtherWorkstationWrites");
            EXPECT_TRUE(SecondProcess::passed(other));
            return int(MsgResult::OK);
        });
        EXPECT_FALSE(editor.Speichern(false, true));
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        EXPECT_TRUE(interaction().messageTexts().first().contains("Datum"))
            << interaction().messageTexts().first().toStdString();
        // The number of documents must not grow: for the new document this shows that no header
        // was left behind by the refused save.
        EXPECT_EQ(count("AR"), documents);
        EXPECT_EQ(document(id, "Datum").toDate(), kDate);
    }
}

constexpr char kGuardedWorkstation[] = "RUVOL_TEST_GUARDED_APPLICATION";

// Runs only as the workstation of the test below, with the program's
// application object: an unexpected error in the line writer of the editor's
// save, then the editor's next save, held while the window is still open.
TEST_F(ImmediateInvoices, GuardedWorkstationSaves) {
    const QStringList arguments = qEnvironmentVariable(kGuardedWorkstation).split('|');
    if (arguments.size() != 3)
        GTEST_SKIP() << "runs only as the workstation of AnUnexpectedErrorInTheLineWriterLeavesNothingOpen";
    // The test depends on the program's own application object, which handles exceptions that come
    // out of event handling; with a plain one the error below would not be turned into a message.
    ASSERT_NE(dynamic_cast<GuardedApplication*>(QCoreApplication::instance()), nullptr);
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"),
                       arguments.at(0));
    core::install();
    clsAR documents;
    ASSERT_TRUE(documents.MoveToId(arguments.at(1).toLongLong()));
    frmARDetail editor(documents, false);
    ASSERT_TRUE(editor.Ready());
    ASSERT_TRUE(typeCell(editor, 0, InvoiceLineModel::ColMenge, "2"));
    interaction().clear();
    // The timer makes the save run inside processEvents(), so the exception leaves through the
    // application's event handling and not through the body of this test. The line writer throws
    // before it writes anything.
    QTimer::singleShot(0, &editor,
                       [&documents] { documents.SaveFromForm([](Connection&) { throw std::bad_alloc(); }); });
    QCoreApplication::processEvents();
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(
        interaction().messageTexts().first().contains("Die unterbrochene Arbeit wurde nicht gespeichert."))
        << interaction().messageTexts().first().toStdString();
    // A second connection's transaction can only begin if the failed save let go of its own; it is
    // rolled back at once, as it is there just to try.
    clsDatabase otherWindow; // refused while the failed save held its transaction
    EXPECT_TRUE(otherWindow.BeginTrans());
    EXPECT_TRUE(otherWindow.RollbackTrans());

    interaction().clear();
    // The quantity typed before the error is still in the editor and is now stored by a normal
    // save.
    EXPECT_TRUE(editor.Speichern(false, true));
    EXPECT_EQ(interaction().messageTexts(), QStringList{"Das Speichern war erfolgreich!"});
    // Holds with the editor still open, so the starting test can look at what is stored before
    // closing the window could change it.
    SecondProcess::holdAt(arguments.at(2));
}

// The save's own transaction ends when an exception leaves it, with no
// last-resort handler to clean up after it: nothing of it is stored and the
// next window of this workstation writes at once.
TEST_F(ImmediateInvoices, AnExceptionInsideTheSaveLeavesNoTransactionOpen) {
    const qint64 id = addPricedDocument();
    clsAR documents;
    ASSERT_TRUE(documents.MoveToId(id));
    frmARDetail editor(documents, false);
    ASSERT_TRUE(editor.Ready());
    ASSERT_TRUE(typeCell(editor, 0, InvoiceLineModel::ColMenge, "2"));
    // Here the writer stores the line first and throws after that, so there is something to roll
    // back. EXPECT_THROW also shows that the exception reaches the caller unchanged and is not
    // swallowed by the save.
    EXPECT_THROW(documents.SaveFromForm([&editor, id](Connection& connection) {
        editor.lines().WriteLines(connection, id);
        throw std::bad_alloc();
    }),
                 std::bad_alloc);
    clsDatabase otherWindow;
    EXPECT_TRUE(otherWindow.BeginTrans());
    EXPECT_TRUE(otherWindow.RollbackTrans());
    // The quantity 2 was already written when the error came; reading 1 proves that the rollback
    // took it back.
    EXPECT_EQ(storedLines(id), QStringList{"1 x 100 @ 20"});
}

// An unexpected error in a save leaves nothing open: the window's next save
// is committed, not a savepoint of the abandoned transaction that closing the
// window would roll back, and the other workstations write meanwhile.
TEST_F(ImmediateInvoices, AnUnexpectedErrorInTheLineWriterLeavesNothingOpen) {
    const qint64 id = addPricedDocument();
    QTemporaryDir folder;
    QProcess workstation;
    SecondProcess::start(workstation, kGuardedWorkstation,
                         db->FileName() + '|' + QString::number(id) + '|' + folder.path(),
                         "ImmediateInvoices.GuardedWorkstationSaves");
    // If the other process never gets to its holding point, its own result is printed, since the
    // cause lies there.
    ASSERT_TRUE(SecondProcess::waitUntilHeld(folder.path())) << SecondProcess::passed(workstation).message();

    // The window is still open there: its save is stored, this workstation writes at once.
    EXPECT_EQ(storedLines(id), QStringList{"2 x 100 @ 20"});
    QElapsedTimer writing;
    writing.start();
    exec(QStringLiteral("UPDATE DS SET Name2 = 'anderswo' WHERE ID = %1").arg(huber));
    // The time limit catches a write that gets through only after waiting for another's lock.
    EXPECT_LT(writing.elapsed(), 5000);

    SecondProcess::letGo(folder.path());
    ASSERT_TRUE(SecondProcess::passed(workstation));
    // Read again after the other process has ended: closing its window must not have taken the
    // save back.
    EXPECT_EQ(storedLines(id), QStringList{"2 x 100 @ 20"});
}

TEST_F(ImmediateInvoices, TakesArrearsIntoInvoicesAndCreditNotesWithTheirSigns) {
    // direct-debit customers carry no arrears on their documents
    const long slip = addCustomer("5005", "Pichler", {{"Rechnungsformular", 1}});
    // The open item of 5000 is in cents and appears on the document as 50.00.
    addItem(slip, "RR", both(5000, 68802), QDate(2026, 10, 1));
    addItem(huber, "RR", both(7000, 96322), QDate(2026, 10, 1));
    const long maier = addCustomer("2002", "Maier", {{"Rechnungsformular", 1}});
    // The sign follows the kind: the same open 50.00 is added to an invoice and taken off a credit
    // note. The customer without open items gets 0, and so does the one who has 70.00 open but
    // pays by direct debit.
    const struct {
        long customer;
        Kind kind;
        double rueckGut;
    } cases[] = {{slip, Kind::Rechnung, 50.0},
                 {slip, Kind::Gutschrift, -50.0},
                 {maier, Kind::Rechnung, 0.0},
                 {huber, Kind::Rechnung, 0.0}};
    for (const auto& c : cases) {
        const qint64 id = addDocument(c.customer, 10);
        clsAR documents;
        ASSERT_TRUE(documents.MoveToId(id));
        // The failed print also keeps the document from being booked, so it adds no open item of
        // its own; the second case for the same customer still finds just the 50.00.
        printResult = -1; // the numbers and arrears stay all the same
        InvoicePrinting::Run(documents, {.kind = c.kind, .arrearsUntil = kDate});
        EXPECT_DOUBLE_EQ(document(id, "RueckGutEUR").toDouble(), c.rueckGut) << c.customer;
    }
}

TEST_F(ImmediateInvoices, ReprintsTheDummyCustomersAddressOfTheDocument) {
    // Without the tool that reads PDFs this test fails instead of being skipped, so its checks
    // cannot drop out of a run unnoticed.
    if (!PdfText::available())
        GTEST_FAIL() << "poppler-utils missing";
    InvoicePrinting::Install(previousPrinter); // the report engine
    const long dummy = addCustomer("99999", "Barverkauf", {{"Str", "Hauptplatz 1"}});
    // The document carries its own name and address besides the customer's. After the customer row
    // is changed below, the two differ in each field checked, and the print shows which one was
    // used.
    const qint64 id = addDocument(dummy, 12, {{"BelegName1", "Gruber"}, {"BelegVorname", "Paul"},
                                              {"BelegStr", "Seeweg 4"}, {"BelegPLZ", "6020"}, {"BelegOrt", "Innsbruck"}});
    addInvoiceLine(id, 1, "A1");
    addInvoiceLine(id, 2, "", 0); // a text line: no quantity, price or rate
    // Lines appear only on the kinds whose flag is set, and the three kinds printed here are not
    // the two that go through a counter.
    exec("UPDATE ARDetail SET DruckAngebot = True, DruckKV = True, DruckLS = True");
    exec("UPDATE DS SET Name1 = 'Umbenannt', Str = 'Neuweg 9' WHERE ID = " + QString::number(dummy));
    // every form of an unnumbered kind prints without a layout error
    for (const Kind kind : {Kind::Angebot, Kind::Kostenvoranschlag, Kind::Lieferschein}) {
        const QString title = InvoicePrinting::Formularart(kind);
        SCOPED_TRACE(title.toStdString());
        interaction().clear();
        QTemporaryDir folder;
        const QString pdf = folder.filePath("beleg.pdf");
        answerPrintToPdf(pdf);
        clsAR documents;
        ASSERT_TRUE(documents.MoveToId(id));
        EXPECT_EQ(InvoicePrinting::Run(documents, {.kind = kind}), Outcome::Printed);
        EXPECT_TRUE(interaction().messageTexts().isEmpty()) << interaction().messageTexts().join('\n').toStdString();
        const QString printed = PdfText::text(pdf);
        EXPECT_TRUE(printed.contains("Gruber Paul")) << printed.toStdString();
        EXPECT_TRUE(printed.contains("Seeweg 4")) << printed.toStdString();
        EXPECT_FALSE(printed.contains("Umbenannt")) << printed.toStdString();
        // These kinds have no number, so the title must not be followed by an empty "Nr.".
        EXPECT_FALSE(printed.contains(title + " Nr.")) << printed.toStdString();
        EXPECT_TRUE(printed.contains("Zeile 1")) << printed.toStdString();
        // The text line must be printed once and alone: anything beside it, such as 0,00 for its
        // missing amounts, would make the simplified row differ.
        const QStringList textLine = printed.split('\n').filter("Zeile 2");
        ASSERT_EQ(textLine.size(), 1) << printed.toStdString();
        EXPECT_EQ(textLine.first().simplified(), "Zeile 2");
    }
}

// Every kind names the issuer with its UID, and each line carries its amount
// (after its discount) and its long description; each VAT group is shown.
TEST_F(ImmediateInvoices, EveryKindPrintsTheFirmItsUidAndEachLinesAmount) {
    if (!PdfText::available())
        GTEST_FAIL() << "poppler-utils missing";
    InvoicePrinting::Install(previousPrinter); // the report engine
    setFirm(
        QString::fromUtf8("Firmenkopf1 = 'Rauchfangkehrer Berger GmbH', Firmenkopf2 = 'Hauptstraße 1, 6020 "
                          "Innsbruck', Steuernummer = 'ATU12345678'"));
    // The three tax groups are stored in the header, each with its rate, its net amount and its
    // tax. The net amounts fit the lines added below: 2 x 50 less 10 % is 90, 1 x 30 is 30 and 3 x
    // 10 is 30.
    const qint64 id = addDocument(huber, 155.3,
                                  {{"WarenwertEUR", 150.0},
                                   {"Mwst1", 20.0},
                                   {"Mwst1BetragEUR", 90.0},
                                   {"Mwst1MwstEUR", 18.0},
                                   {"Mwst2", 10.0},
                                   {"Mwst2BetragEUR", 30.0},
                                   {"Mwst2MwstEUR", 3.0},
                                   {"Mwst3", 13.0},
                                   {"Mwst3BetragEUR", 30.0},
                                   {"Mwst3MwstEUR", 3.9},
                                   {"Fusstext", "Vielen Dank für Ihren Auftrag."}});
    addLine(id, 1, 2, 50, 20);
    addLine(id, 2, 1, 30, 10);
    addLine(id, 3, 3, 10, 13);
    // The long description holds a line break, so the two halves are looked for separately in the
    // printed text.
    exec(QString::fromUtf8("UPDATE ARDetail SET Rabatt = 10, Bezeichnung = 'Kehrung des Kamins' & Chr(10) & "
                           "'mit Kehrprotokoll' WHERE Zeile = 1"));
    exec("UPDATE ARDetail SET DruckAngebot = True, DruckKV = True, DruckLS = True");
    for (const Kind kind :
         {Kind::Rechnung, Kind::Gutschrift, Kind::Lieferschein, Kind::Kostenvoranschlag, Kind::Angebot}) {
        SCOPED_TRACE(InvoicePrinting::Formularart(kind).toStdString());
        const QString printed = printedText(id, kind);
        // The same texts are expected on all five kinds, amounts included, so a delivery note or
        // an offer is no exception here.
        for (const char* expected :
             {"Rauchfangkehrer Berger GmbH", "Hauptstraße 1, 6020 Innsbruck", "UID-Nr.: ATU12345678",
              "Betrag", "Kehrung des Kamins", "mit Kehrprotokoll", "Vielen Dank für Ihren Auftrag.",
              "MwSt 20 % von 90,00", "MwSt 10 % von 30,00", "MwSt 13 % von 30,00", "155,30"})
            EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                       << printed.toStdString();
        // each line: quantity, price, discount, rate and its amount
        const QStringList rows = printed.split('\n');
        // Read from left to right: number, short text, quantity, price, discount, rate and amount.
        // The lines without a discount show nothing in its place, so their rows have one value
        // less. value(0) gives an empty string where no row matches, which fails the comparison
        // instead of reading past the list.
        EXPECT_EQ(rows.filter("Zeile 1").value(0).simplified(), "A1 Zeile 1 2,00 50,00 10 20 90,00");
        EXPECT_EQ(rows.filter("Zeile 2").value(0).simplified(), "A2 Zeile 2 1,00 30,00 10 30,00");
        EXPECT_EQ(rows.filter("Zeile 3").value(0).simplified(), "A3 Zeile 3 3,00 10,00 13 30,00");
    }
}

// Each kind names the firm's bank by what was entered for it: a bank known
// only by IBAN and BIC shows no empty bank code or account.
TEST_F(ImmediateInvoices, EveryKindShowsTheBankAsEntered) {
    if (!PdfText::available())
        GTEST_FAIL() << "poppler-utils missing";
    InvoicePrinting::Install(previousPrinter); // the report engine
    const qint64 id = addPricedDocument();
    // bank holds the assignments for the bank's row, line the text expected from them, and absent
    // the captions that must not be printed when their values are Null.
    const struct {
        const char* bank;
        QString line;
        QStringList absent;
    } banks[] = {
        {"BankBLZ = Null, BankKontonummer = Null, BankIBAN = 'AT483200000000001234', BankBIC = 'RLNWATWW'",
         "Bankverbindung: Raiffeisen, IBAN AT483200000000001234, BIC RLNWATWW",
         {"BLZ", "Konto"}},
        {"BankIBAN = Null, BankBIC = Null, BankBLZ = 32000, BankKontonummer = '1234'",
         "Bankverbindung: Raiffeisen, BLZ 32000, Konto 1234",
         {"IBAN", "BIC"}},
    };
    for (const auto& c : banks) {
        exec(QStringLiteral("UPDATE Banken SET ") + c.bank);
        for (const Kind kind :
             {Kind::Rechnung, Kind::Gutschrift, Kind::Lieferschein, Kind::Kostenvoranschlag, Kind::Angebot}) {
            SCOPED_TRACE(InvoicePrinting::Formularart(kind).toStdString() + ": " + c.bank);
            // The text is simplified, so line breaks and runs of blanks from the layout do not
            // matter when the bank's line is looked for.
            const QString printed = printedText(id, kind).simplified();
            EXPECT_TRUE(printed.contains(c.line)) << printed.toStdString();
            for (const QString& unexpected : c.absent)
                EXPECT_FALSE(printed.contains(unexpected))
                    << unexpected.toStdString() << " in " << printed.toStdString();
        }
    }
}

// --- Document operations -----------------------------------------------------

TEST_F(ImmediateInvoices, CheckAngebotCopyTextAndLoeschen) {
    // The last two documents are newer than the one expected, but one is printed and the other
    // cancelled. CheckAngebot() has to pass over both and give the newest still open, that of 1
    // December.
    const qint64 older = addDocument(huber, 10, {{"Datum", QDate(2026, 11, 1)}, {"Kopftext", "Alt"}});
    const qint64 newest = addDocument(huber, 10, {{"Datum", QDate(2026, 12, 1)}, {"Fusstext", "Gruß"}});
    addDocument(huber, 10, {{"Datum", QDate(2026, 12, 5)}, {"Gedruckt", true}});
    addDocument(huber, 10, {{"Datum", QDate(2026, 12, 6)}, {"Storniert", true}});
    clsAR documents;
    documents.KundenNr("1001");
    EXPECT_EQ(documents.CheckAngebot(), newest);
    // The quotes belong to the value searched for. No customer has such a number, so the answer is
    // 0 and not the open document of another customer.
    documents.KundenNr("1001' OR '1'='1");
    EXPECT_EQ(documents.CheckAngebot(), 0);

    // texts: an empty source text keeps the target's
    ASSERT_TRUE(documents.MoveToId(older));
    // The source comes first and the target second. The source has only a foot text, so the target
    // gets that and keeps its own head text.
    ASSERT_TRUE(documents.CopyText(newest, older));
    EXPECT_EQ(document(older, "Kopftext").toString(), "Alt");
    EXPECT_EQ(document(older, "Fusstext").toString(), QString::fromUtf8("Gruß"));

    // deleting takes the lines with the header; a numbered one is logged
    exec(QStringLiteral("UPDATE AR SET BelegNr = 17 WHERE ID = %1").arg(older));
    addInvoiceLine(older, 1, "A1");
    addInvoiceLine(older, 2, "A2");
    addInvoiceLine(newest, 1, "B1");
    ASSERT_TRUE(documents.LoeschenID(older));
    EXPECT_EQ(count("AR", QStringLiteral("ID = %1").arg(older)), 0);
    // Only the line of the other document is left, so the deletion was limited to the lines of its
    // own header.
    EXPECT_EQ(column("SELECT Artikelnummer FROM ARDetail"), QStringList({"B1"}));
}

constexpr char kBookingWorkstation[] = "RUVOL_IMMEDIATE_INVOICE_TO_BOOK";

// Runs only as the other workstation of the test below: books the document.
TEST_F(ImmediateInvoices, OtherWorkstationBooks) {
    const QString what = qEnvironmentVariable(kBookingWorkstation);
    if (what.isEmpty())
        GTEST_SKIP() << "runs only as the other workstation of ADocumentBookedMeanwhileIsNotDeleted";
    // Two parts here, the database file and the document's ID; this process is not held, it books
    // and ends.
    const QStringList fileAndId = what.split('|');
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"),
                       fileAndId.at(0));
    clsAR documents;
    ASSERT_TRUE(documents.MoveToId(fileAndId.at(1).toLongLong()));
    ASSERT_TRUE(documents.Verbuchen(true));
}

// The list was read before another workstation booked the document: F6
// keeps it with its ledger lines.
TEST_F(ImmediateInvoices, ADocumentBookedMeanwhileIsNotDeleted) {
    const qint64 id = addPricedDocument();
    FilterRowGrid grid;
    clsAR documents;
    documents.Container(&grid);
    documents.FillContainer();
    ASSERT_EQ(documents.RecordCount(), 1);
    // Row 0 is the search row, so row 1 is the document just listed, and Loeschen() works on this
    // selection.
    grid.selectRow(1);

    QProcess other;
    SecondProcess::start(other, kBookingWorkstation, db->FileName() + '|' + QString::number(id),
                         "ImmediateInvoices.OtherWorkstationBooks");
    // Waits until the booking is done, so the list here is out of date from this point on, while
    // its selection still names the document.
    ASSERT_TRUE(SecondProcess::passed(other));

    EXPECT_FALSE(documents.Loeschen());
    EXPECT_EQ(
        interaction().messageTexts(),
        QStringList{"Diese Sofortfaktura wurde inzwischen verbucht und kann nicht mehr gelöscht werden."});
    EXPECT_EQ(count("AR", QStringLiteral("ID = %1").arg(id)), 1);
    EXPECT_EQ(storedLines(id), QStringList{"1 x 100 @ 20"});
    // The open item written by the other workstation is still there, along with its document and
    // line.
    EXPECT_EQ(count("OP"), 1);
    expectConsistent();
    // an unbooked one still goes, lines and all
    const qint64 open = addPricedDocument();
    EXPECT_TRUE(documents.LoeschenID(open));
    // The same object deletes an unbooked document after the refusal, so the refusal depends on
    // the document and does not stay with the object.
    EXPECT_EQ(count("ARDetail", QStringLiteral("ARID = %1").arg(open)), 0);
}

// An editor opened before another workstation booked its document: the save
// says so once and the editor shows the document as booked there.
TEST_F(ImmediateInvoices, AnEditorSavingADocumentBookedElsewhereShowsTheBookedOne) {
    const qint64 id = addPricedDocument();
    clsAR documents;
    ASSERT_TRUE(documents.MoveToId(id));
    frmARDetail editor(documents, false);
    ASSERT_TRUE(editor.Ready());
    // Read before the line is edited, to show afterwards that the typed quantity is gone from the
    // editor.
    const QVariant stored = editor.lines().Lines()->index(0, InvoiceLineModel::ColMenge).data();
    ASSERT_TRUE(typeCell(editor, 0, InvoiceLineModel::ColMenge, "2"));

    QProcess other;
    SecondProcess::start(other, kBookingWorkstation, db->FileName() + '|' + QString::number(id),
                         "ImmediateInvoices.OtherWorkstationBooks");
    ASSERT_TRUE(SecondProcess::passed(other));

    interaction().clear();
    EXPECT_FALSE(editor.Speichern(false, true));
    EXPECT_EQ(
        interaction().messageTexts(),
        QStringList{QString::fromUtf8("Diese Sofortfaktura wurde inzwischen an einem anderen Arbeitsplatz "
                                      "verbucht; sie wird nicht mehr geändert.")});
    EXPECT_EQ(storedLines(id), QStringList{"1 x 100 @ 20"});
    // The failed save switched the open editor over: it is locked, and its lines were loaded again
    // with the stored quantity in place of the typed 2.
    EXPECT_TRUE(editor.ReadOnly());
    EXPECT_EQ(editor.lines().Lines()->index(0, InvoiceLineModel::ColMenge).data(), stored);
    expectConsistent();
}

// --- Lists and searches ------------------------------------------------------

struct RowFilterCase {
    // column is the cell of the search row, text what is typed there, and found the number of
    // documents left in the list.
    int column;
    const char* text;
    int found;
};

TEST_F(ImmediateInvoices, FiltersTheOpenListByEachSearchCell) {
    const long maier = addCustomer("2002", "Ma%_'ier", {{"Str", "Hof"}, {"PLZ", "6020"}, {"Ort", "Innsbruck"}});
    const qint64 first = addDocument(huber, 12, {{"BelegNr", 5}});
    addDocument(maier, 24, {{"Datum", QDate(2026, 12, 1)}});
    addDocument(maier, 36, {{"Gedruckt", true}});
    FilterRowGrid grid;
    clsAR documents;
    documents.Container(&grid);
    documents.FillContainer();
    EXPECT_EQ(documents.RecordCount(), 2);
    // Two documents are open; the printed one over 36 is never listed, so searching for 36 finds
    // nothing. Numbers and names match from their beginning, with % and _ taken as plain
    // characters: "100" finds 1001, "%" finds nothing. A text that is no number or no date in
    // columns 5 and 6 is ignored, which leaves both. Column 4 joins street, postal code and place,
    // so "Hof, 60" reaches across the comma.
    const RowFilterCase cases[] = {
        {1, "", 2},       {2, "100", 1},   {2, "%", 0},        {3, "Ma%_'", 1},    {3, "Ma%x", 0},
        {3, "'; DROP", 0}, {4, "Hof, 60", 1}, {5, "5", 1},       {5, "fünf", 2},     {6, "01.12.2026", 1},
        {6, "kein Datum", 2}, {10, "12", 1}, {10, "36", 0},     {10, "24,00", 1}};
    for (const RowFilterCase& c : cases) {
        // Each case starts with empty cells, so one filter is tried at a time and none is left
        // over from the case before.
        QStringList cells(InvoiceListColumns::Count);
        cells[c.column] = QString::fromUtf8(c.text);
        documents.SearchRowChanged(cells);
        EXPECT_EQ(documents.RecordCount(), c.found) << c.column << " " << c.text;
    }
    // All three documents are still stored, so the text with the quote and the semicolon was
    // searched for and not run as a statement.
    EXPECT_EQ(count("AR"), 3);
    QStringList byId(InvoiceListColumns::Count);
    byId[1] = QString::number(first);
    documents.SearchRowChanged(byId);
    EXPECT_EQ(documents.RecordCount(), 1);
    // The result tells whether there was a filter to take away: true the first time, false when
    // the list already shows everything. Esc in the list window relies on this difference.
    EXPECT_TRUE(documents.ClearSelection());
    EXPECT_EQ(documents.RecordCount(), 2);
    EXPECT_FALSE(documents.ClearSelection());
}

TEST_F(ImmediateInvoices, PickListSearchShortensTheTextUntilSomethingIsFound) {
    addDocument(huber, 10);
    addDocument(addCustomer("2002", "Maier"), 10);
    clsAR documents;
    // The text loses characters from the end until something matches: "Hux" becomes "Hu" and finds
    // Huber, "10019" becomes "1001". "Zzz" shrinks to nothing, and the empty text finds both
    // documents. "M%" becomes "M", because the % is no wildcard.
    const struct {
        int column;
        const char* text;
        const char* found;
        int rows;
    } cases[] = {{3, "Hux", "Hu", 1}, {3, "Zzz", "", 2}, {2, "10019", "1001", 1}, {3, "M%", "M", 1}};
    for (const auto& c : cases) {
        documents.ListeSearch(QString::fromUtf8(c.text), c.column);
        EXPECT_EQ(documents.SuchbegriffGefunden(), QString::fromUtf8(c.found)) << c.text;
        EXPECT_EQ(documents.RecordCount(), c.rows) << c.text;
    }
}

TEST_F(ImmediateInvoices, SearchesTheLinesByTextPrintedStateAndCustomerRange) {
    // Customer numbers are compared as text in a range, so 10000 comes before 5000 and 6 after it;
    // these two customers make that visible.
    const long big = addCustomer("10000", "Zehntausend");
    const long small = addCustomer("6", "Sechs");
    const qint64 open = addDocument(huber, 10);
    const qint64 booked = addDocument(big, 10, {{"Gedruckt", true}});
    const qint64 other = addDocument(small, 10);
    const qint64 cancelled = addDocument(huber, 10, {{"Storniert", true}});
    addDocument(huber, 10); // without lines: never found
    for (qint64 id : {open, booked, other, cancelled}) {
        addInvoiceLine(id, 1, "K1");
        addInvoiceLine(id, 2, "K2"); // two matching lines list the document once
    }
    exec("UPDATE ARDetail SET Bezeichnung = 'Kaminkehrung 50%'");
    frmARSuche search;
    // printed chooses by state: 0 finds only printed documents, 1 only unprinted ones and 2 both.
    // Of the four documents with lines the cancelled one is never found, so 2 gives 3, which
    // splits into 1 and 2. The words in square brackets stand for an open end of the range in any
    // spelling of upper and lower case. "50%" is found as written, "5_%" is not.
    const struct {
        const char* text;
        int printed;
        const char* von;
        const char* bis;
        int found;
    } cases[] = {{"kehrung", 2, "[Erster]", "[Letzter]", 3},
                 {"kehrung", 0, "[Erster]", "[Letzter]", 1},
                 {"kehrung", 1, "[erster]", "[LETZTER]", 2},
                 {"kehrung", 2, "[Erster]", "5000", 2}, // 10000 sorts before 5000, 6 after
                 {"50%", 2, "[Erster]", "[Letzter]", 3},
                 {"5_%", 2, "[Erster]", "[Letzter]", 0},
                 {"Zeile 2", 2, "1001", "1001", 1}};
    for (const auto& c : cases) {
        search.textBox()->setText(QString::fromUtf8(c.text));
        search.SetGedruckt(c.printed);
        search.range().txtKNRVon->setText(c.von);
        search.range().txtKNRBis->setText(c.bis);
        search.Suchen();
        EXPECT_EQ(search.documents().RecordCount(), c.found) << c.text << " " << c.printed << " " << c.bis;
    }
    // an empty text does nothing
    search.textBox()->clear();
    search.SetGedruckt(2);
    search.range().txtKNRBis->setText("[Letzter]");
    search.Suchen();
    // The last search found 1; a new search over all customers would give another count, so the
    // old result has to stand.
    EXPECT_EQ(search.documents().RecordCount(), 1);
}

TEST_F(ImmediateInvoices, EscClearsTheFilterBeforeClosingTheList) {
    addDocument(huber, 10);
    // The window is made with new and not deleted here, as it deletes itself when closed; the
    // guard turns null at that moment.
    auto* list = new frmAR;
    QPointer<frmAR> guard(list);
    list->show();
    QStringList cells(InvoiceListColumns::Count);
    // No customer number begins with 9, so the list is empty until the filter goes.
    cells[2] = "9";
    list->documents().SearchRowChanged(cells);
    EXPECT_EQ(list->documents().RecordCount(), 0);
    list->Command("ESC");
    EXPECT_EQ(list->documents().RecordCount(), 1);
    // The first Esc only cleared the filter, so the window must still exist before the second one
    // is sent.
    ASSERT_TRUE(guard);
    list->Command("ESC");
    // No event loop runs in the test, so the delayed deletion has to be carried out by hand before
    // the guard is looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
}

// --- Text blocks -------------------------------------------------------------

TEST_F(ImmediateInvoices, TextBlocksReadWithAndWithoutDeclaration) {
    QTemporaryDir folder;
    // nullopt means that the file is no text block, either because its root element has another
    // name or because it is no XML at all. That differs from an empty string, which would be a
    // valid block without text.
    const struct {
        const char* content;
        std::optional<QString> text;
    } cases[] = {{"<Textbaustein><Text>Danke!</Text></Textbaustein>", QString("Danke!")},
                 {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Textbaustein>\n <Text>Grüße</Text>\n</Textbaustein>",
                  QString::fromUtf8("Grüße")},
                 {"<Andere><Text>x</Text></Andere>", std::nullopt},
                 {"kein XML", std::nullopt}};
    int n = 0;
    for (const auto& c : cases) {
        const QString path = folder.filePath(QStringLiteral("t%1.xml").arg(n++));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        EXPECT_EQ(TextBlockFile::Read(path), c.text) << c.content;
    }
    const QString written = folder.filePath("neu.xml");
    // Line break, umlaut, ampersand and angle brackets have to come back unchanged, so Write()
    // must escape what XML reserves and Read() must undo it.
    ASSERT_TRUE(TextBlockFile::Write(written, QString::fromUtf8("Zeile 1\nÄrger & <Spaß>")));
    EXPECT_EQ(TextBlockFile::Read(written), QString::fromUtf8("Zeile 1\nÄrger & <Spaß>"));
}

// A text block is written whatever its text holds; only the characters XML
// cannot carry are left out.
TEST(TextBlockFiles, AreWrittenAsXmlCanCarryTheirText) {
    QTemporaryDir folder;
    const QString path = folder.filePath("Baustein.xml");
    // The same path is written in each turn, so Write() also has to replace a longer text from the
    // turn before completely.
    for (const XmlTextCase& c : XmlTextCases()) {
        ASSERT_TRUE(TextBlockFile::Write(path, c.text)) << c.what;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The file is read by the test's own XML reader and not by TextBlockFile::Read(), so an
        // error made alike in writing and reading would still be seen.
        const XmlValues read = ReadXmlValues(file.readAll(), "Text");
        EXPECT_TRUE(read.error.isEmpty()) << c.what << ": " << read.error.toStdString();
        EXPECT_EQ(read.values, QStringList{AsElementText(c.readBack)}) << c.what;
    }
}

// A text block from outside that is nested deep or holds far too much text
// is refused with a message naming the file, and the box keeps its text.
TEST_F(ImmediateInvoices, HostileTextBlocksAreRefusedAndInsertNothing) {
    QTemporaryDir folder;
    // Three files past a limit: one nested far beyond it, one with nine levels where eight are
    // allowed, and one with 1,000,001 characters where 1,000,000 are. The last two are one step
    // over, so they fix where each limit lies.
    const QByteArray deep = QByteArray("<Textbaustein><Text>") + QByteArray("<b>").repeated(200000) + "x" +
                            QByteArray("</b>").repeated(200000) + "</Text></Textbaustein>";
    const QByteArray nine = QByteArray("<Textbaustein><Text>") + QByteArray("<b>").repeated(9) + "x" +
                            QByteArray("</b>").repeated(9) + "</Text></Textbaustein>";
    const QByteArray huge = "<Textbaustein><Text>" + QByteArray(1000001, 'x') + "</Text></Textbaustein>";
    const struct {
        const char* name;
        QByteArray content;
        const char* reason;
    } cases[] = {{"tief.xml", deep, "mehr als 8 Ebenen"},
                 {"neun.xml", nine, "mehr als 8 Ebenen"},
                 {"lang.xml", huge, "mehr als 1000000 Zeichen"}};
    clsAR documents;
    documents.KundenNr("1001");
    frmARDetail editor(documents, true);
    ASSERT_TRUE(editor.Ready());
    auto* box = qobject_cast<QPlainTextEdit*>(editor.control("Text2"));
    ASSERT_TRUE(box);
    // A known text in the box before loading; it has to be there unchanged after each refusal.
    box->setPlainText(QStringLiteral("Kopf"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        interaction().clear();
        // Answers the file dialog that loading opens, so it has to be queued before the call.
        interaction().answerFile(path);
        editor.TextbausteinLaden(1);
        EXPECT_EQ(box->toPlainText(), QStringLiteral("Kopf"));
        ASSERT_EQ(interaction().messageTexts().size(), 1);
        EXPECT_TRUE(interaction().messageTexts().first().contains(path));
        EXPECT_TRUE(interaction().messageTexts().first().contains(QString::fromLatin1(c.reason)))
            << interaction().messageTexts().first().toStdString();
    }
    // Eight levels of mark-up still read, as the text of their elements.
    const QString marked = folder.filePath(QStringLiteral("acht.xml"));
    QFile file(marked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Eight levels are the most that is accepted. The text before, inside and after the nested
    // elements is joined in order: "a", "x" and "z" give "axz".
    file.write(QByteArray("<Textbaustein><Text>a") + QByteArray("<b>").repeated(8) + "x" +
               QByteArray("</b>").repeated(8) + "z</Text></Textbaustein>");
    file.close();
    EXPECT_EQ(TextBlockFile::Read(marked), QStringLiteral("axz"));
}

// --- The editor --------------------------------------------------------------

TEST(UnitList, ReplacesTheEntriesByTheUnitsInOrder) {
    QComboBox units;
    // An entry from before the call: if the list were only added to, there would be 22 entries and
    // "alt" would stand first.
    units.addItem("alt");
    Globales::EinheitenListeFuellen(&units);
    ASSERT_EQ(units.count(), 21);
    EXPECT_EQ(units.itemText(0), "EH");
    EXPECT_EQ(units.itemText(12), QString::fromUtf8("m²"));
    EXPECT_EQ(units.itemText(20), "X");
}

TEST_F(ImmediateInvoices, TheEditorPrintsOnlyStoredDocumentsAndShowsBookedOnesReadOnly) {
    const long slip = addCustomer("4004", "Zahlschein", {{"Rechnungsformular", 1}});
    clsAR documents;
    documents.KundenNr("4004");
    frmARDetail editor(documents, true);
    ASSERT_TRUE(editor.Ready());
    // Nothing is stored yet, so there is nothing to print; the menu opens only after the first
    // save.
    EXPECT_FALSE(editor.printMenu()->isEnabled());
    auto* debit = static_cast<QCheckBox*>(editor.control("chkBankeinzug"));
    EXPECT_FALSE(debit->isChecked());
    EXPECT_FALSE(debit->isEnabled());
    bool cancel = false;
    // The direct-debit box follows the customer: 1001 uses form 0 and gets it checked and enabled,
    // 4004 uses form 1 and has it off and locked.
    editor.NeuerKunde(cancel, "1001");
    EXPECT_TRUE(debit->isChecked() && debit->isEnabled());
    // An unknown customer number is refused through the cancel argument, which is how the caller
    // learns that the change must not go ahead.
    editor.NeuerKunde(cancel, "nix");
    EXPECT_TRUE(cancel);
    editor.NeuerKunde(cancel, "4004");
    // the lines wait for the first store, and the window says so
    EXPECT_TRUE(editor.control("lblPositionenHinweis")->isVisibleTo(&editor));
    interaction().answerMessage(1); // "Das Speichern war erfolgreich!"
    ASSERT_TRUE(editor.Speichern(false, true));
    EXPECT_TRUE(editor.printMenu()->isEnabled());
    EXPECT_FALSE(editor.control("lblPositionenHinweis")->isVisibleTo(&editor));
    // The first save has made the new document the current one of the object, so its ID can be
    // asked here.
    const qint64 id = documents.ID();
    EXPECT_EQ(document(id, "KundenID").toLongLong(), slip);
    EXPECT_EQ(document(id, "BelegNr"), QVariant(0)) << "a new document has no number yet";

    // Marks the document as printed in the table only; a second editor opened on the same object
    // has to notice it while loading.
    exec(QStringLiteral("UPDATE AR SET Gedruckt = True WHERE ID = %1").arg(id));
    frmARDetail booked(documents, false);
    EXPECT_TRUE(booked.ReadOnly());
    // A booked document is closed to the two kinds that draw a number and book, while the offer,
    // which does neither, can still be printed.
    EXPECT_FALSE(booked.action("RECH")->isEnabled());
    EXPECT_FALSE(booked.action("GUT")->isEnabled());
    EXPECT_TRUE(booked.action("ANBO")->isEnabled());
    EXPECT_FALSE(booked.Speichern(false, false));
}

TEST_F(ImmediateInvoices, TheCustomerEditorsRoutineOpensTheCustomersOpenDocument) {
    articles::install();
    const WindowCatalog::Target* target = WindowCatalog::find("frmAR");
    // The catalog entry needs a routine besides the window, since the customer editor calls it
    // with the customer's number.
    ASSERT_TRUE(target && target->routine);
    const qint64 open = addDocument(huber, 10, {{"Kopftext", "offen"}});
    // 6 accepts the offer to go on with the open document. The editor that opens must then show
    // that one and not a new one, which the dialog's answer below checks before it closes it.
    interaction().answerMessage(6);
    interaction().answerDialog([](QDialog& dialog) {
        auto* editor = qobject_cast<frmARDetail*>(&dialog);
        EXPECT_TRUE(editor && !editor->Neu());
        return int(QDialog::Rejected);
    });
    target->routine(int(huber));
    EXPECT_EQ(interaction().messageTexts(), QStringList({QString::fromUtf8(
                                                "Für diesen Kunden gibt es eine noch nicht gedruckte Sofortfaktur. "
                                                "Möchten Sie diese Sofortfaktur verwenden?")}));
    EXPECT_EQ(count("AR", QStringLiteral("ID = %1").arg(open)), 1);
}

} // namespace
