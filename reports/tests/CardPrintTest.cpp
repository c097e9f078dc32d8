/*
 * Prints payment slips, labels and a long RTF text through clsLLDesign and compares the texts on
 * the rendered pages. A print stops at its dialogs, so each test prepares the answers first, in
 * the order in which the dialogs will open. The report is then read from LastReport, by page and
 * by position of the text on the page. The last test leaves out the record loop and drives a
 * ReportJob directly.
 */
#include "PrintFixture.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportJob.h"
#include "reports/engine/ReportPreview.h"
#include "reports/engine/ReportProject.h"

using namespace ReportEngine;

namespace {

// The order of the objects matters to the tests: the first text of a page is the customer, the
// second the amount and the last the code line. The code line joins its four variables with "+",
// ">" and "+", so those three signs remain even when the variables are empty.
const QByteArray kSlip = R"({
  "format": "ruvol-report", "version": 1, "kind": "card", "title": "Zahlschein",
  "page": {"width": 210, "height": 99},
  "objects": [
    {"type": "text", "x": 10, "y": 10, "w": 80, "h": 6, "expr": "\"Kunde \" & KNR"},
    {"type": "text", "x": 10, "y": 20, "w": 80, "h": 6, "expr": "EndBetragEUR", "format": "0.00"},
    {"type": "text", "x": 10, "y": 30, "w": 80, "h": 6, "expr": "BankBLZKonto"},
    {"type": "codeline", "x": 10, "y": 80, "w": 190, "h": 6,
     "expr": "TruncKundenDetail & \"+\" & TruncKTONr & \">\" & TruncBLZEUR & \"+\" & TruncBruttoEUR"}]})";

// Two columns of 100 mm and two rows of 50 mm give four labels to a sheet.
const QByteArray kLabels = R"({
  "format": "ruvol-report", "version": 1, "kind": "label", "title": "Etiketten",
  "labels": {"columns": 2, "rows": 2, "width": 100, "height": 50},
  "objects": [{"type": "text", "x": 5, "y": 5, "w": 80, "h": 6, "expr": "Name & \", \" & Ort"}]})";

} // namespace

class CardPrintTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        // The three invoices differ in their bank: the first has none, the second has a bank code
        // and account typed with a point and a hyphen, and the third has an IBAN beside a
        // different code and account. The tests sort by ID, so the order of insertion is the order
        // of the pages.
        execute({"CREATE TABLE AR (ID AUTOINCREMENT, KNR TEXT(10), EndBetragEUR DOUBLE, EndBetragATS DOUBLE, "
                 "RueckGutEUR DOUBLE, RueckGutATS DOUBLE, BankText TEXT(25), BankBLZ TEXT(10), "
                 "BankKontonummer TEXT(20), BankIBAN TEXT(30))",
                 "INSERT INTO AR (KNR, EndBetragEUR, EndBetragATS, BankBLZ, BankKontonummer) "
                 "VALUES ('12345', 0, 0, NULL, NULL)",
                 "INSERT INTO AR (KNR, EndBetragEUR, EndBetragATS, BankBLZ, BankKontonummer) "
                 "VALUES ('815', 1234.5, 16986.87, '32.000', '123-456')",
                 "INSERT INTO AR (KNR, EndBetragEUR, EndBetragATS, BankBLZ, BankKontonummer, BankIBAN) "
                 "VALUES ('7', 10, 137.6, '20111', '1', 'AT733800000012345678')"});
    }
    // Answers the print options with the preview and the copies, then keeps the preview's pages.
    void answerOptionsAndPreview(int copies) {
        // The first dialog must be the print options. Any other is rejected, which keeps a print
        // that opens its dialogs in another order from passing unnoticed.
        interaction().answerDialog([copies](QDialog& dialog) {
            auto* options = qobject_cast<PrintOptionsDialog*>(&dialog);
            if (!options)
                return int(QDialog::Rejected);
            options->setMedium("PRV");
            options->setCopies(copies);
            return int(QDialog::Accepted);
        });
        // Accepts the dialog even if it is not the preview, so that the print can finish; the
        // expectation still fails the test.
        interaction().answerDialog([](QDialog& dialog) {
            EXPECT_NE(qobject_cast<ReportPreview*>(&dialog), nullptr);
            return int(QDialog::Accepted);
        });
    }
    // The immediate invoices' slips of the project with their code lines,
    // each card as often as copies are asked, to the preview; its pages.
    std::shared_ptr<const RenderedReport> printSlipsWithCodeLine(const QString& project, int copies) {
        clsLLVariablen items;
        // This item switches the code line on. The type 0x10000000 is ValueType::Text, so the "T"
        // is handed over as text and not as a Boolean.
        items.Add("GutschriftTruncation", "T", 0x10000000, "", true, false, "GutschriftTruncation");
        answerOptionsAndPreview(copies);
        clsLLDesign print;
        // An EXPECT and not an ASSERT, because ASSERT macros can only be used in functions that
        // return void.
        EXPECT_EQ(print.DruckCard(PrintRequest{.project = project,
                                               .sql = "SELECT * FROM AR ORDER BY ID",
                                               .dataset = "ARZahlschein",
                                               .variables = &items}),
                  0)
            << interaction().messageTexts().join("\n").toStdString();
        // The shared pointer keeps the report alive after print is destroyed at the end of this
        // function.
        return print.LastReport();
    }
};

TEST_F(CardPrintTest, OneCardPerRecordAndCopyWithTheCodeLine) {
    const std::shared_ptr<const RenderedReport> printed =
        printSlipsWithCodeLine(writeProject("zahlschein.crd", kSlip), 2);
    EXPECT_TRUE(interaction().messageTexts().isEmpty())
        << interaction().messageTexts().join("\n").toStdString();
    ASSERT_TRUE(printed);
    const RenderedReport& report = *printed;
    // Two copies put customer 12345 on pages 0 and 1, 815 on pages 2 and 3, and 7 on pages 4 and
    // 5. The checks below read the first page of each pair.
    ASSERT_EQ(report.pageCount(), 6); // three records, each twice in a row
    EXPECT_EQ(report.pageTexts(0), report.pageTexts(1));
    // Customer 12345 has neither bank code nor account: a code line of zeros
    // would name nothing to pay to, so its variables stay empty.
    EXPECT_EQ(report.pageTexts(0).last(), "+>+0");
    // 815 (length 3), account 123456, bank 32000, 1234,50: the check digit is the weighted sum mod 10.
    EXPECT_EQ(report.pageTexts(2).first(), "Kunde 815");
    EXPECT_EQ(report.pageTexts(2)[1], "1234,50");
    // The start is the length 03, the number 815 filled to ten digits, "+", and the account filled
    // to eleven. The end is the bank code filled with zeros, "+", and 1234.50 in cents. What
    // stands between the two is not compared.
    EXPECT_TRUE(report.pageTexts(2).last().startsWith("030000000815+00000123456>"));
    EXPECT_TRUE(report.pageTexts(2).last().endsWith("0032000+123450"));
    // Customer 7's bank holds an Austrian IBAN: the line pays into its
    // account, not into the one typed beside it.
    EXPECT_TRUE(report.pageTexts(4).last().startsWith("010000000007+00012345678>"))
        << report.pageTexts(4).last().toStdString();
    // AT733800000012345678 splits into AT, the check digits 73, the bank code 38000 and the
    // account 00012345678. The typed 20111 and 1 must not appear; 10 EUR gives 1000 cents.
    EXPECT_TRUE(report.pageTexts(4).last().endsWith("0038000+1000")) << report.pageTexts(4).last().toStdString();
    // The bank code and account printed beside the line name that account too.
    EXPECT_TRUE(report.pageTexts(4).contains("BLZ 38000, Konto 12345678"))
        << report.pageTexts(4).join(" | ").toStdString();
    // Without an IBAN the typed notation is printed unchanged, point and hyphen included, although
    // the code line holds digits only.
    EXPECT_TRUE(report.pageTexts(2).contains("BLZ 32.000, Konto 123-456"))
        << report.pageTexts(2).join(" | ").toStdString();
}

// The code line asks what the slip's box shows, the total with the arrears
// or credit beside it, and pays into the account a sound Austrian IBAN
// holds, whatever is typed beside it. A slip that asks for nothing, and a
// bank whose IBAN fails its check, get none; that bank is named once.
TEST_F(CardPrintTest, TheCodeLineAsksTheSlipsAmountOfTheIbansAccount) {
    // The amount asked is end plus rueckGut, where a credit is negative: 100 - 25 gives 7500
    // cents, 100 + 30 gives 13000, and 100 - 100 leaves nothing to ask for. The limit lies at ten
    // digits: 99999999.99 becomes 9999999999, while 100000000 would need eleven. The bank fields
    // are put into the SQL as they stand, so text carries its own quotes and NULL has none.
    const struct {
        const char* what;
        double end, rueckGut;
        const char* bankCode; // SQL literals
        const char* account;
        const char* iban;
        const char* lineStart; // null: no code line
        const char* lineEnd;
        const char* printed; // the bank code and account printed beside the IBAN
    } cases[] = {
        {"a sound IBAN alone", 100, 0, "NULL", "NULL", "'AT733800000012345678'", "010000000007+00012345678>",
         "0038000+10000", ""},
        {"a sound IBAN beside its bank code alone", 100, 0, "'38000'", "NULL", "'AT733800000012345678'",
         "010000000007+00012345678>", "0038000+10000", "BLZ 38000"},
        {"a sound IBAN beside an old pair of another account", 100, 0, "'20815'", "'99'",
         "'AT733800000012345678'", "010000000007+00012345678>", "0038000+10000", "BLZ 38000, Konto 12345678"},
        {"an IBAN with two digits swapped beside the right account", 100, 0, "'38000'", "'12345678'",
         "'AT733800000012345687'", nullptr, nullptr, "BLZ 38000, Konto 12345678"},
        {"the same bank again", 50, 0, "'38000'", "'12345678'", "'AT733800000012345687'", nullptr, nullptr,
         "BLZ 38000, Konto 12345678"},
        {"a credit of 25,00", 100, -25, "'20111'", "'1'", "NULL", "010000000007+00000000001>", "0020111+7500",
         "BLZ 20111, Konto 1"},
        {"arrears of 30,00", 100, 30, "'20111'", "'1'", "NULL", "010000000007+00000000001>", "0020111+13000",
         "BLZ 20111, Konto 1"},
        {"a credit as large as the invoice", 100, -100, "'20111'", "'1'", "NULL", nullptr, nullptr,
         "BLZ 20111, Konto 1"},
        {"a credit larger than the invoice", 100, -120, "'20111'", "'1'", "NULL", nullptr, nullptr,
         "BLZ 20111, Konto 1"},
        // An old row: the bank code and account of another account beside
        // another country's IBAN; the slip names neither, the bank is named.
        {"another country's IBAN beside an Austrian bank code and account", 100, 0, "'19043'", "'234573201'",
         "'DE89370400440532013000'", nullptr, nullptr, ""},
        {"an Austrian IBAN of account 0", 100, 0, "NULL", "NULL", "'AT041904300000000000'", nullptr, nullptr,
         ""},
        {"the largest amount the line holds", 99999999.99, 0, "'20111'", "'1'", "NULL",
         "010000000007+00000000001>", "0020111+9999999999", "BLZ 20111, Konto 1"},
        {"an amount too large for the line", 100000000, 0, "'20111'", "'1'", "NULL", nullptr, nullptr,
         "BLZ 20111, Konto 1"},
    };
    // The rows from SetUp go first, so that each page belongs to one case.
    QStringList rows{"DELETE FROM AR"};
    // All rows belong to customer 7, so the start of the code line varies only with the account.
    // The invoice amount is written with 'f' and two decimals, because the default format would
    // turn 99999999.99 into 1e+08.
    for (const auto& c : cases)
        rows << QStringLiteral(
                    "INSERT INTO AR (KNR, EndBetragEUR, EndBetragATS, RueckGutEUR, RueckGutATS, BankText, "
                    "BankBLZ, BankKontonummer, BankIBAN) VALUES ('7', %1, %2, %3, %4, 'Hausbank', %5, %6, "
                    "%7)")
                    .arg(c.end, 0, 'f', 2)
                    .arg(c.end * 13.7603, 0, 'f', 2)
                    .arg(c.rueckGut)
                    .arg(c.rueckGut * 13.7603)
                    .arg(c.bankCode, c.account, c.iban);
    execute(rows);
    // The literal "Bank: " gives the bank line a text even where code and account are empty. Each
    // page therefore has exactly two texts.
    const QString project = writeProject("zahlschein.crd", R"({
      "format": "ruvol-report", "version": 1, "kind": "card", "title": "Zahlschein",
      "page": {"width": 210, "height": 99},
      "objects": [
        {"type": "text", "x": 10, "y": 30, "w": 80, "h": 6, "expr": "\"Bank: \" & BankBLZKonto"},
        {"type": "codeline", "x": 10, "y": 80, "w": 190, "h": 6,
         "expr": "TruncKundenDetail & \"+\" & TruncKTONr & \">\" & TruncBLZEUR & \"+\" & TruncBruttoEUR"}]})");
    const std::shared_ptr<const RenderedReport> printed = printSlipsWithCodeLine(project, 1);
    ASSERT_TRUE(printed);
    const RenderedReport& report = *printed;
    // Must be an ASSERT: the page number is used below as an index into cases.
    ASSERT_EQ(report.pageCount(), int(std::size(cases)));
    for (int page = 0; page < report.pageCount(); ++page) {
        const auto& c = cases[page];
        SCOPED_TRACE(c.what);
        const QStringList texts = report.pageTexts(page);
        ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
        // Trimmed on both sides, since an empty bank would otherwise leave only the blank after
        // the colon to compare.
        EXPECT_EQ(texts.first().trimmed(), QString("Bank: " + QString(c.printed)).trimmed());
        const QString line = texts.last();
        // Without a code line the signs of the expression remain, and the empty amount prints as
        // 0: "+>+0".
        if (c.lineStart) {
            EXPECT_TRUE(line.startsWith(c.lineStart)) << line.toStdString();
            EXPECT_TRUE(line.endsWith(c.lineEnd)) << line.toStdString();
        } else
            EXPECT_EQ(line, "+>+0");
    }
    // The comparison covers number and order: one message for each faulty bank and one for the
    // amount that is too large. The IBAN ending in 87 is used by two cases but appears once, and
    // the two credit cases that leave nothing to pay add no message.
    EXPECT_EQ(interaction().messageTexts(),
              (QStringList{
                  "Die IBAN „AT733800000012345687“ der Bank „Hausbank“ kann nicht stimmen: die Prüfziffern "
                  "passen nicht zur Nummer (ein Tippfehler oder vertauschte Ziffern?). Ihre Zahlscheine "
                  "werden ohne Codezeile gedruckt. Bitte korrigieren Sie die IBAN unter Extras - "
                  "Stammdaten - Banken.",
                  "Die IBAN „DE89370400440532013000“ der Bank „Hausbank“ ist keine österreichische: Ihre "
                  "Zahlscheine werden ohne Codezeile und ohne das daneben eingetragene „BLZ 19043, Konto "
                  "234573201“ gedruckt. Bitte prüfen Sie die Bank unter Extras - Stammdaten - Banken.",
                  "Die IBAN „AT041904300000000000“ der Bank „Hausbank“ kann nicht stimmen: sie nennt das "
                  "Konto 0. Ihre Zahlscheine werden ohne Codezeile gedruckt. Bitte korrigieren Sie die IBAN "
                  "unter Extras - Stammdaten - Banken.",
                  "Kunde 7 verlangt 100.000.000,00 EUR; so viel hat in der Codezeile keinen Platz (höchstens "
                  "99.999.999,99). Ihr Zahlschein wird ohne Codezeile gedruckt."}));
}

TEST_F(CardPrintTest, CardsWithoutTheSwitchKeepEmptyCodeLineAndCancelledOptionsPrintNothing) {
    const QString project = writeProject("zahlschein.crd", kSlip);
    clsLLVariablen items;
    // The item list stays empty, so the switch "GutschriftTruncation" is missing.
    answerOptionsAndPreview(1);
    clsLLDesign print;
    ASSERT_EQ(print.DruckCard(PrintRequest{.project = project,
                                           .sql = "SELECT * FROM AR ORDER BY ID",
                                           .dataset = "ARZahlschein",
                                           .variables = &items}),
              0);
    ASSERT_EQ(print.LastReport()->pageCount(), 3);
    // Page 1 is customer 815, whose bank and amount are complete. The empty code line can thus
    // come only from the missing switch.
    EXPECT_EQ(print.LastReport()->pageTexts(1).last(), "+>+0");

    // Rejecting the print options gives -99 and leaves no report behind.
    interaction().answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    clsLLDesign cancelled;
    EXPECT_EQ(cancelled.DruckCard(
                  PrintRequest{.project = project, .sql = "SELECT * FROM AR", .dataset = "ARZahlschein"}),
              -99);
    EXPECT_FALSE(cancelled.LastReport());

    clsLLDesign noName;
    EXPECT_EQ(noName.DruckCard(
                  PrintRequest{.project = QString(), .sql = "SELECT * FROM AR", .dataset = "ARZahlschein"}),
              -77);
    EXPECT_TRUE(interaction().messageTexts().join("\n").contains("Leerer Dateiname angegeben!"));
}

TEST_F(CardPrintTest, LabelsFillTheSheetsInRows) {
    const QString project = writeProject("kunden.lbl", kLabels);
    answerOptionsAndPreview(1);
    clsLLDesign print;
    ASSERT_EQ(print.DruckEtikett(PrintRequest{
                  .project = project, .sql = "SELECT Name, Ort FROM DS ORDER BY KNR", .dataset = "Kunden"}),
              0);
    // The last label is the fourth on the fifth sheet, so the check also shows that the sheets are
    // filled without gaps.
    ASSERT_EQ(print.LastReport()->pageCount(), 5); // 20 labels, four to a sheet
    EXPECT_EQ(print.LastReport()->pageTexts(4).last(), "Kunde 20, Linz");
}

TEST_F(CardPrintTest, LongRtfTextPrintsOverSeveralPages) {
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines.append(QStringLiteral("Abweichung Kunde %1").arg(i));
    clsLLDesign print;
    print.SetPreview(true);
    interaction().answerDialog([](QDialog&) { return int(QDialog::Accepted); });
    // The "\par" between the entries makes 150 paragraphs, more than two pages can hold.
    print.DruckRTF(shippedForm("RTFDokument.lst"), "{\\rtf1\\ansi " + lines.join("\\par ") + "}");
    ASSERT_TRUE(print.LastReport());
    EXPECT_GE(print.LastReport()->pageCount(), 3);
    // The number is taken from the report itself, so the check does not depend on how many lines
    // fit on a page.
    EXPECT_TRUE(print.LastReport()
                    ->pageTexts(print.LastReport()->pageCount() - 1)
                    .contains(QStringLiteral("Seite %1").arg(print.LastReport()->pageCount())));
}

TEST_F(CardPrintTest, CallersDrivingTheJobPrintOneCardPerCall) {
    const QString project = writeProject("zahlschein.crd", kSlip);
    answerOptionsAndPreview(1);
    clsLLDesign print;
    // Starts at -1, so the 0 expected below must have been written by OpenPrintJob.
    qint32 result = -1;
    std::unique_ptr<ReportJob> job = print.OpenPrintJob(project, ProjectKind::Card, "Kehrkartei", result);
    ASSERT_EQ(result, 0);
    ASSERT_TRUE(job);
    // Variables are set before each print call. The second value replaces the first, so the last
    // page must show 4712.
    for (const char* customer : {"4711", "4712"}) {
        job->defineVariable("KNR", customer, ValueType::Text);
        EXPECT_EQ(job->print(), 0);
    }
    // The report is read only after the job is closed, as LastReport belongs to clsLLDesign and
    // not to the job.
    print.ClosePrintJob(*job, "Kehrkartei");
    ASSERT_EQ(print.LastReport()->pageCount(), 2);
    EXPECT_EQ(print.LastReport()->pageTexts(1).first(), "Kunde 4712");

    clsLLDesign wrongKind;
    // A card project opened as a list gives no job and the code -3, so callers must check the
    // pointer before using it.
    EXPECT_FALSE(wrongKind.OpenPrintJob(project, ProjectKind::List, "Liste", result));
    EXPECT_EQ(result, -3);
}
