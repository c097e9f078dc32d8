/*
 * Tests list printing from the request to the finished document. A PrintRequest names the project
 * file, the query, the dataset and the caller's variables; DruckListe lays out the rows and sends
 * them to a PDF file, the preview, a printer or a mail. The dialogs open inside that call, so the
 * tests queue their answers beforehand, in the order in which they will be asked. Afterwards they
 * check the returned code, the messages and the output: PDF prints through the text of the file,
 * previewed prints through the pages kept in LastReport.
 */
#include "PrintFixture.h"
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "reports/PrintOptionsDialog.h"
#include "reports/PrintRequest.h"
#include "reports/clsLLDesign.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportOutput.h"
#include "reports/engine/ReportPreview.h"
#include "testsupport/PdfText.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QStandardPaths>
#include <functional>

using namespace ReportEngine;

namespace {

// Six rows of 10 mm fit on a page between its 10 mm header and footer.
const QByteArray kCustomerList = R"({
  "format": "ruvol-report", "version": 1, "kind": "list", "title": "Kunden",
  "page": {"width": 150, "height": 100, "margins": [10, 10, 10, 10]},
  "bands": [
    {"kind": "pageHeader", "height": 10, "objects": [
      {"type": "text", "x": 0, "y": 0, "w": 100, "h": 6, "expr": "Firmenstamm.Firmenkopf1"},
      {"type": "text", "x": 100, "y": 0, "w": 30, "h": 6, "expr": "Firmenstamm.AngezeigteWaehrung"}]},
    {"kind": "detail", "height": 10, "columns": [
      {"title": "KNR", "expr": "Kunden.KNR", "width": 25},
      {"title": "Name", "expr": "Kunden.Name & \" (\" & Kunden.Ort & \")\"", "width": 60},
      {"title": "Stichtag", "expr": "Kunden.Stichtag", "width": 25},
      {"title": "Betrag", "expr": "Kunden.Betrag", "format": "#,##0.00", "width": 20, "align": "right"}]},
    {"kind": "pageFooter", "height": 10, "objects": [
      {"type": "text", "x": 0, "y": 0, "w": 60, "h": 6, "expr": "\"Seite \" & Seite & \" \" & Kopfzeile"}]},
    {"kind": "reportFooter", "height": 10, "objects": [
      {"type": "text", "x": 0, "y": 0, "w": 60, "h": 6, "expr": "Kunden.Betrag", "aggregate": "sum",
       "format": "0.00"}]}
  ]})";

// Ordered so that Kunde 1 comes first and Kunde 20 last, on which the page checks rely.
const QString kAll = QStringLiteral("SELECT * FROM DS ORDER BY KNR");

} // namespace

// Follows one complete print to a PDF file: result, subject, file name, permissions, encryption
// and finally the text. The checks that need no extra program come first, so they still count
// where pdftotext is not installed.
TEST_F(PrintTest, ListPrintWritesAProtectedPdfWithAllRowsAndPages) {
    const QString project = writeProject("kunden.lst", kCustomerList);
    clsLLVariablen items;
    items.Add("Kopfzeile", "Stand Dezember", 0x10000000);
    clsLLDesign print;
    printToPdfOnly(print);
    PrintRequest request{
        .project = project, .sql = kAll, .dataset = "Kunden", .variables = &items, .year = 2003};
    EXPECT_EQ(print.DruckListe(request), 0);
    // The request works in both directions: DruckListe fills in the subject, here with the
    // dataset's name since the request gave none.
    EXPECT_EQ(request.mailSubject, "Kunden");
    EXPECT_TRUE(interaction().messageTexts().isEmpty())
        << interaction().messageTexts().join("\n").toStdString();

    // The name is made of the project file's base name and a time stamp, 13 December 2026 at
    // 10:00:00 in the test environment.
    const QString pdf = QDir(env.file("PDFDateien")).filePath("kunden_20261213_100000.pdf");
    ASSERT_EQ(print.LastPdfFile(), pdf);
    EXPECT_FALSE(print.LastReport()); // the pages went to the file as they were laid out
    // Hidden files are listed too, so a temporary file left behind would be noticed. This has to
    // run before the comparison file is created in the same folder.
    EXPECT_EQ(QDir(env.file("PDFDateien")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"kunden_20261213_100000.pdf"});
    ASSERT_TRUE(QFile::exists(pdf));
    // A new ordinary file serves as the measure for the permissions. The archive is written under
    // another name first, and a file created for its owner alone would keep those narrow rights
    // after being renamed.
    QFile plain(env.file("PDFDateien/neu.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    EXPECT_EQ(QFileInfo(pdf).permissions(), plain.permissions())
        << "as open to the firm's users as any new file";
    plain.remove();
    QFile raw(pdf);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The /Encrypt entry in the raw file is the sign that the PDF is protected.
    EXPECT_TRUE(raw.readAll().contains("/Encrypt"));
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    // The page is 100 mm high, less 20 for the margins and 20 for header and footer, which leaves
    // 60 mm or six rows. Twenty rows make 6 + 6 + 6 + 2, so four pages, and the total still fits
    // under the last two rows.
    EXPECT_EQ(PdfText::pageCount(pdf), 4);
    const QString text = PdfText::text(pdf);
    // The amounts rise by 1,50 from row to row: row 20 has 30,00, and the total is 1,5 times 210,
    // which is 315,00. "Seite 4 Stand Dezember" joins the page number with the caller's variable
    // in the footer.
    for (const char* expected : {"Rauchfangkehrer Muster", "ATS", "1001", "Kunde 1 (Graz)", "Kunde 20 (Linz)",
                                 "13.12.2026", "30,00", "315,00", "Seite 4 Stand Dezember"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

// A caller's field named like a column of the rows wins on every row, not
// only on the first.
TEST_F(PrintTest, CallersFieldWinsOverAColumnOfTheSameNameOnEveryRow) {
    const QString project = writeProject("kunden.lst", kCustomerList);
    clsLLVariablen items;
    // Named like the dataset and its column together, exactly as the layout's expression refers to
    // it.
    items.Add("Kunden.Ort", QString::fromUtf8("Überall"), 0x10000000, QString(), true, true);
    clsLLDesign print;
    printToPdfOnly(print);
    PrintRequest request{
        .project = project, .sql = kAll, .dataset = "Kunden", .variables = &items, .year = 2003};
    // Asserted, because the text below is read from the file this print leaves.
    ASSERT_EQ(print.DruckListe(request), 0);
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString text = PdfText::text(print.LastPdfFile());
    // The first row, the one after it and the last, so a value replaced when the next row is read
    // would be noticed.
    for (const char* expected : {"Kunde 1 (Überall)", "Kunde 2 (Überall)", "Kunde 20 (Überall)"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(text.contains("(Graz)"));
}

// Two prints run on the same clsLLDesign. The first asks for medium and copies, the second has its
// options dialog switched off and must use what was kept.
TEST_F(PrintTest, ChosenMediumAndCopiesServeTheNextJobWithoutDialog) {
    const QString project = writeProject("kunden.lst", kCustomerList);
    interaction().answerDialog([](QDialog& dialog) {
        auto* options = qobject_cast<PrintOptionsDialog*>(&dialog);
        EXPECT_NE(options, nullptr);
        if (!options)
            return int(QDialog::Rejected);
        options->setMedium("PRV");
        options->setCopies(3);
        return int(QDialog::Accepted);
    });
    // Filled by the preview's answer while DruckListe runs and read after the second print.
    QString shownPng;
    auto exportPreview = [&shownPng](QDialog& dialog) {
        auto* preview = qobject_cast<ReportPreview*>(&dialog);
        EXPECT_NE(preview, nullptr);
        if (!preview)
            return int(QDialog::Rejected);
        // Pages count from 0, so this is the second page.
        preview->showPage(1);
        shownPng = PrintTest::outputFile("preview-page2.png");
        EXPECT_TRUE(preview->exportTo(shownPng));
        return int(QDialog::Accepted);
    };
    // Queued twice, once for each print, behind the answer for the options dialog.
    interaction().answerDialog(exportPreview);
    interaction().answerDialog(exportPreview);

    clsLLDesign print;
    print.SetPreview(false); // the dialog's choice wins
    PrintRequest request{.project = project, .sql = kAll, .dataset = "Kunden", .year = 2003};
    EXPECT_EQ(print.DruckListe(request), 0);
    // Set to false above; choosing "PRV" in the dialog has changed the property itself and not
    // just this one job.
    EXPECT_TRUE(print.Preview());
    EXPECT_EQ(print.KeptMedium(), "PRV");
    EXPECT_EQ(print.KeptCopies(), 3);
    print.SetOptionenDialog(false);
    EXPECT_EQ(print.DruckListe(request), 0);
    // A second options dialog would make this four.
    EXPECT_EQ(dialogRequests(), 3); // options, preview, preview
    EXPECT_EQ(print.KeptCopies(), 3);
    // An export that failed or wrote something other than an image loads as a null QImage.
    const QImage page(shownPng);
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), 500);
}

// A print tells its caller whether the document reached its medium; every
// failure it reports gives a code other than 0.
TEST_F(PrintTest, ListPrintResultTellsWhetherTheDocumentReachedItsMedium) {
    const QString project = writeProject("kunden.lst", kCustomerList);
    // Asked once up front, since the case without a printer makes sense only on a machine that has
    // none.
    const bool printerInstalled = !QPrinterInfo::availablePrinters().isEmpty();
    enum class Medium { Preview, Printer, PdfChosen, PdfArchive, Mail };
    struct Case {
        const char* name;
        QString file;
        QString sql;
        Medium medium;
        // An empty script also means that the options dialog stays off for the case. One that is
        // set has to queue an answer for that dialog, except in the mail case.
        std::function<void()> script; // answers and settings of the case
        qint32 result;
        const char* message; // shown; empty: nothing shown
    };
    // Queues an answer for the options dialog. A dialog of another type is rejected, so a wrong
    // order of dialogs ends as a cancelled print and fails on the result.
    const auto chooseMedium = [this](const char* medium) {
        interaction().answerDialog([medium](QDialog& dialog) {
            auto* options = qobject_cast<PrintOptionsDialog*>(&dialog);
            if (!options)
                return int(QDialog::Rejected);
            options->setMedium(medium);
            return int(QDialog::Accepted);
        });
    };
    const auto acceptPreview = [this] {
        interaction().answerDialog([](QDialog&) { return int(QDialog::Accepted); });
    };
    // The folder itself exists, but the PDF is asked for in a subfolder "fehlt" that does not, so
    // the file cannot be created.
    const QString blocked = env.file("gesperrt");
    ASSERT_TRUE(QDir().mkpath(blocked));
    // The codes tell the causes apart: -77 for a request that cannot be served, -22 for a missing
    // project file, -99 for a cancel, -12 for a PDF that cannot be written and -11 for a missing
    // printer. Cancelling the options shows a message, cancelling the file dialog shows none. The
    // last two cases belong together in this order: the second removes the first one's PDF and
    // puts a folder in its place, so the print has to take the name ending in "_2".
    const Case cases[] = {
        {"empty file name", QString(), kAll, Medium::Preview, {}, -77, "Leerer Dateiname angegeben!"},
        {"no rows",
         project,
         "SELECT * FROM DS WHERE KNR = 'fehlt'",
         Medium::Preview,
         {},
         -77,
         "Für den Druck sind keine Datensätze vorhanden!"},
        {"missing project",
         env.file("fehlt.lst"),
         kAll,
         Medium::Preview,
         {},
         -22,
         "Die Projektdatei wurde nicht gefunden."},
        {"options cancelled", project, kAll, Medium::Preview,
         [this] { interaction().answerDialog([](QDialog&) { return int(QDialog::Rejected); }); }, -99,
         "Der Ausdruck wurde vom Benutzer abgebrochen!"},
        {"file dialog cancelled", project, kAll, Medium::PdfChosen,
         [&] {
             chooseMedium("PDF");
             interaction().answerFile(QString());
         },
         -99, ""},
        {"PDF not writable", project, kAll, Medium::PdfChosen,
         [&] {
             chooseMedium("PDF");
             interaction().answerFile(blocked + "/fehlt/liste.pdf");
         },
         -12, "Beim Drucken ist ein Fehler aufgetreten.\r\nAuslöser: Druck Liste\r\n"},
        {"no printer", project, kAll, Medium::Printer, [&] { chooseMedium("PRN"); }, -11, "Drucker"},
        {"mail refused", project, kAll, Medium::Mail,
         [] { Registry::setValue("Options\\CheckBox_Values", "optionSMTP", "1"); }, -77, "SMTP"},
        {"preview", project, kAll, Medium::Preview,
         [&] {
             chooseMedium("PRV");
             acceptPreview();
         },
         0, ""},
        {"chosen PDF file", project, kAll, Medium::PdfChosen,
         [&] {
             chooseMedium("PDF");
             interaction().answerFile(env.file("liste.pdf"));
         },
         0, ""},
        {"archived PDF", project, kAll, Medium::PdfArchive, {}, 0, ""},
        // A list names no document: a name already taken, here by a
        // folder, leaves it alone and takes the one beside it.
        {"archived PDF beside a taken name", project, kAll, Medium::PdfArchive,
         [&] {
             const QString name = QDir(env.file("PDFDateien")).filePath("kunden_20261213_100000.pdf");
             QFile::remove(name);
             QDir().mkpath(name);
         },
         0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.medium == Medium::Printer && printerInstalled)
            continue; // this machine has a printer: nothing here may print on it
        interaction().clear();
        // Set back in every round, because the mail case turns it on. This has to stand before the
        // script, which would otherwise lose its setting.
        Registry::setValue("Options\\CheckBox_Values", "optionSMTP", "0");
        clsLLVariablen items;
        items.Add("Kopfzeile", "Stand Dezember", 0x10000000);
        clsLLDesign print;
        // The mail case has a script, but that one sets an option and queues no answer, so its
        // dialog must stay off.
        print.SetOptionenDialog(c.script != nullptr && c.medium != Medium::Mail);
        if (c.medium == Medium::PdfArchive)
            printToPdfOnly(print);
        if (c.script)
            c.script();
        // Built anew for each case, as DruckListe writes into the request and one case must not
        // see what another left there.
        PrintRequest request{.project = c.file,
                             .sql = c.sql,
                             .dataset = "Kunden",
                             .variables = &items,
                             .year = 2003,
                             .mail = c.medium == Medium::Mail,
                             .mailDialog = false};
        // An EXPECT, so the remaining cases still run when one gives the wrong code.
        EXPECT_EQ(print.DruckListe(request), c.result);
        // A PDF file the user names is proposed where his documents are.
        for (const auto& asked : interaction().requests()) {
            // Applies to the cases that choose "PDF". The proposed name comes from the dataset,
            // "Kunden", and not from the project file "kunden.lst".
            if (asked.kind == "save") {
                EXPECT_EQ(asked.arguments.value(0),
                          QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                              .filePath("Kunden.pdf"));
            }
        }
        const QString shown = interaction().messageTexts().join("\n");
        // An empty text in the table demands that nothing at all was shown, which is stricter than
        // leaving the message unchecked.
        if (*c.message)
            EXPECT_TRUE(shown.contains(QString::fromUtf8(c.message))) << shown.toStdString();
        else
            EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
    }
    // An archived PDF is written under a hidden name until it is complete.
    EXPECT_EQ(QDir(env.file("PDFDateien")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"kunden_20261213_100000_2.pdf"})
        << "beside the blocking folder";
}

// A run that writes one PDF file per document into a folder names a file
// it cannot create there in the firm's language.
TEST_F(PrintTest, APdfFileTheFolderCannotTakeIsNamedInTheFirmsLanguage) {
    const QString project = writeProject("kunden.lst", kCustomerList);
    const QString missing = env.file("fehlt");
    // Indexed by the language number: 0 is German, 1 is Italian.
    const char* const refusals[] = {"kann nicht angelegt werden", "non può essere creato"};
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        // A global setting that outlives the test. The loop uses no assertion that would leave the
        // test early, so the reset at the end is reached.
        Globales::AktuelleSprache = language;
        interaction().clear();
        clsLLDesign print;
        print.SetOptionenDialog(true);
        interaction().answerDialog([](QDialog& dialog) {
            auto* options = qobject_cast<PrintOptionsDialog*>(&dialog);
            if (!options)
                return int(QDialog::Rejected);
            options->setMedium("PDF");
            return int(QDialog::Accepted);
        });
        interaction().answerFile(missing); // the folder, which does not exist
        // Put between the queued answers and the print: from here to EndPdfFolder the answer to
        // the file dialog stands for a folder, and the file takes its name from the request.
        print.BeginPdfFolder();
        PrintRequest request{.project = project, .sql = kAll, .dataset = "Kunden", .fileName = "Rechnung 1"};
        // A refused file in folder mode gives -77, unlike the -12 for a single PDF file the user
        // chose.
        EXPECT_EQ(print.DruckListe(request), -77);
        const QString shown = interaction().messageTexts().join("\n");
        EXPECT_TRUE(shown.contains(QString::fromUtf8(refusals[language]))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(missing))) << shown.toStdString();
        print.EndPdfFolder();
    }
    Globales::AktuelleSprache = 0;
}

// The check sits in the preview's answer because that is the one moment when both windows could
// exist together; after DruckListe has returned it would show nothing.
TEST_F(PrintTest, ProgressIsClosedBeforeThePreviewOpens) {
    const QString project = writeProject("kunden.lst", kCustomerList);
    clsLLDesign print;
    print.SetOptionenDialog(false);
    // With the options dialog off, this property alone sends the print to the preview.
    print.SetPreview(true);
    interaction().answerDialog([](QDialog& dialog) {
        EXPECT_NE(qobject_cast<ReportPreview*>(&dialog), nullptr);
        // A progress dialog left open would come up over the preview once its delay ran out.
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<QProgressDialog*>(widget), nullptr) << widget->windowTitle().toStdString();
        return int(QDialog::Accepted);
    });
    PrintRequest request{.project = project, .sql = kAll, .dataset = "Kunden", .year = 2003};
    EXPECT_EQ(print.DruckListe(request), 0);
}

// Prints with the form file that is shipped, so it also notices when that form no longer fits the
// names the print defines, such as SQLText.
TEST_F(PrintTest, SqlResultFormShowsColumnNamesAndValues) {
    clsLLDesign print;
    print.SetOptionenDialog(false);
    print.SetPreview(true); // the preview keeps the pages to look at
    interaction().answerDialog([](QDialog& dialog) {
        EXPECT_NE(qobject_cast<ReportPreview*>(&dialog), nullptr);
        return int(QDialog::Accepted);
    });
    clsLLVariablen items;
    // Differs from the query by the missing ORDER BY. The page must show this text, so it comes
    // from the variable and not from the request.
    items.Add("SQLText", "SELECT KNR, Name, Betrag FROM DS", 0x10000000);
    PrintRequest request{.project = shippedForm("SQLErgebnis.lst"),
                         .sql = "SELECT KNR, Name, Betrag FROM DS ORDER BY KNR",
                         .dataset = "SQLErgebnis",
                         .variables = &items,
                         .year = 2003};
    ASSERT_EQ(print.DruckListe(request), 0);
    // Kept here because the print went to the preview; a print to a PDF file leaves no report.
    ASSERT_TRUE(print.LastReport());
    const QStringList first = print.LastReport()->pageTexts(0);
    // These are whole entries of the page's text list, not parts of one long text: "1,5" must be a
    // cell of its own, the amount without trailing zeros because this form sets no amount format.
    for (const char* expected : {"KNR", "Name", "Betrag", "1001", "Kunde 1", "1,5", "SQL Ergebnis"})
        EXPECT_TRUE(first.contains(expected)) << expected;
    EXPECT_TRUE(first.contains("SELECT KNR, Name, Betrag FROM DS"));
    // The number of rows is printed at the end, so it is looked for on the last page, whatever its
    // number.
    EXPECT_TRUE(print.LastReport()->pageTexts(print.LastReport()->pageCount() - 1).contains("20 Datensätze"));
    EXPECT_TRUE(ReportOutput::writePng(*print.LastReport(), 0, outputFile("sql-ergebnis.png"), 80));
}

// Starts on the preview medium. Cancelling the printer dialog leaves it there, and only a
// confirmed printer changes it to "PRN".
TEST_F(PrintTest, PrinterChosenInThePrintOptionsSendsThePrintToPaper) {
    PrintOptionsDialog options("Druckeinstellungen", "PRV", 1);
    interaction().answerPrint(false);
    options.choosePrinter();
    EXPECT_EQ(options.medium(), "PRV");
    interaction().answerPrint(true);
    options.choosePrinter();
    EXPECT_EQ(options.medium(), "PRN");
    EXPECT_EQ(interaction().requests().last().kind, "print");
}

// A list of seven fields over a join, grouped by town with a total per
// town: what the rows print (record fields, firm settings, the caller's
// variable, group keys and totals, page numbers) does not depend on which
// names a print defines or how it reads its rows.
TEST_F(PrintTest, ALayoutOfSevenFieldsPrintsTheSameText) {
    // Nord gets ID 1 and Süd ID 2. Mod binds before the plus, so odd IDs get tour 2 and even ones
    // tour 1: Kunde 11 goes to Süd, Kunde 14 to Nord. IDs divisible by 3 are left without a tour,
    // which gives the join rows that have no partner.
    execute({"CREATE TABLE Tour (ID AUTOINCREMENT, Kurz TEXT(10))", "ALTER TABLE DS ADD COLUMN TourID LONG",
             "INSERT INTO Tour (Kurz) VALUES ('Nord')", "INSERT INTO Tour (Kurz) VALUES ('Süd')",
             "UPDATE DS SET TourID = 1 + ID Mod 2 WHERE ID Mod 3 <> 0"});
    // The delimiter json is needed because the Tour expression ends in a parenthesis followed by a
    // quote, which would end a plain raw string.
    const QString project = writeProject("sieben.lst", R"json({
      "format": "ruvol-report", "version": 1, "kind": "list", "title": "Sieben",
      "page": {"width": 210, "height": 120, "margins": [10, 10, 10, 10]},
      "bands": [
        {"kind": "pageHeader", "height": 8, "objects": [
          {"type": "text", "x": 0, "y": 0, "w": 120, "h": 6, "expr": "Firmenstamm.Firmenkopf1"}]},
        {"kind": "groupHeader", "height": 7, "groupBy": "Kunden.Ort", "objects": [
          {"type": "text", "x": 0, "y": 0, "w": 80, "h": 6, "expr": "\"Ort: \" & Kunden.Ort"}]},
        {"kind": "detail", "height": 6, "columnTitles": true, "columns": [
          {"title": "KNR", "expr": "Kunden.KNR", "width": 18},
          {"title": "Name", "expr": "Kunden.Name", "width": 30},
          {"title": "Stichtag", "expr": "Kunden.Stichtag", "width": 25},
          {"title": "Betrag", "expr": "Kunden.Betrag", "format": "#,##0.00", "width": 20, "align": "right"},
          {"title": "Mail", "expr": "Kunden.EMail", "width": 55},
          {"title": "Tour", "expr": "IIf(IsNull(Kunden.Kurz), \"-\", Kunden.Kurz)", "width": 20}]},
        {"kind": "groupFooter", "height": 7, "groupBy": "Kunden.Ort", "objects": [
          {"type": "text", "x": 0, "y": 0, "w": 80, "h": 6, "expr": "\"Summe \" & Kunden.Ort"},
          {"type": "text", "x": 80, "y": 0, "w": 30, "h": 6, "expr": "Kunden.Betrag", "aggregate": "sum",
           "format": "0.00"}]},
        {"kind": "pageFooter", "height": 8, "objects": [
          {"type": "text", "x": 0, "y": 0, "w": 100, "h": 6, "expr": "\"Seite \" & Seite & \" \" & Kopfzeile"}]}
      ]})json");
    clsLLVariablen items;
    items.Add("Kopfzeile", "Stand Dezember", 0x10000000);
    clsLLDesign print;
    printToPdfOnly(print);
    // The LEFT JOIN keeps the customers without a tour; an inner join would drop rows such as 1003
    // and 1012 and change the totals. Sorting by town in descending order puts Linz before Graz,
    // with the customer numbers rising within each town.
    PrintRequest request{.project = project,
                         .sql =
                             "SELECT DS.*, Tour.Kurz FROM DS LEFT JOIN Tour ON DS.TourID = Tour.ID ORDER BY "
                             "DS.Ort DESC, DS.KNR",
                         .dataset = "Kunden",
                         .variables = &items,
                         .year = 2003};
    // Asserted like the other PDF prints, as the comparison reads the file named by this run.
    ASSERT_EQ(print.DruckListe(request), 0);
    EXPECT_TRUE(interaction().messageTexts().isEmpty())
        << interaction().messageTexts().join("\n").toStdString();
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    // The text this print gave before names were defined by use and rows streamed.
    const QString expected =
        QString::fromUtf8("Rauchfangkehrer Muster\n"
                          "\n"
                          "KNR         Name         Stichtag     Betrag Mail                 Tour\n"
                          "Ort: Linz\n"
                          "\n"
                          "1011        Kunde 11     11.12.2026    16,50 kunde11@example.at   Süd\n"
                          "1012        Kunde 12     12.12.2026    18,00 kunde12@example.at\n"
                          "1013        Kunde 13     13.12.2026    19,50 kunde13@example.at   Süd\n"
                          "1014        Kunde 14     14.12.2026    21,00 kunde14@example.at   Nord\n"
                          "1015        Kunde 15     15.12.2026    22,50 kunde15@example.at\n"
                          "1016        Kunde 16     16.12.2026    24,00 kunde16@example.at   Nord\n"
                          "1017        Kunde 17     17.12.2026    25,50 kunde17@example.at   Süd\n"
                          "1018        Kunde 18     18.12.2026    27,00 kunde18@example.at\n"
                          "1019        Kunde 19     19.12.2026    28,50 kunde19@example.at   Süd\n"
                          "1020        Kunde 20     20.12.2026    30,00 kunde20@example.at   Nord\n"
                          "\n"
                          "\n"
                          "\n"
                          "Seite 1 Stand Dezember\n"
                          "\fRauchfangkehrer Muster\n"
                          "\n"
                          "KNR         Name         Stichtag     Betrag Mail                 Tour\n"
                          "Summe Linz                            232,50\n"
                          "Ort: Graz\n"
                          "\n"
                          "1001        Kunde 1      01.12.2026     1,50 kunde1@example.at    Süd\n"
                          "1002        Kunde 2      02.12.2026     3,00 kunde2@example.at    Nord\n"
                          "1003        Kunde 3      03.12.2026     4,50 kunde3@example.at\n"
                          "1004        Kunde 4      04.12.2026     6,00 kunde4@example.at    Nord\n"
                          "1005        Kunde 5      05.12.2026     7,50 kunde5@example.at    Süd\n"
                          "1006        Kunde 6      06.12.2026     9,00 kunde6@example.at\n"
                          "1007        Kunde 7      07.12.2026    10,50 kunde7@example.at    Süd\n"
                          "1008        Kunde 8      08.12.2026    12,00 kunde8@example.at    Nord\n"
                          "1009        Kunde 9      09.12.2026    13,50 kunde9@example.at\n"
                          "1010        Kunde 10     10.12.2026    15,00 kunde10@example.at   Nord\n"
                          "\n"
                          "Seite 2 Stand Dezember\n"
                          "\fRauchfangkehrer Muster\n"
                          "\n"
                          "KNR      Name            Stichtag   Betrag Mail   Tour\n"
                          "Summe Graz                          82,50\n"
                          "\n"
                          "\n"
                          "\n"
                          "\n"
                          "Seite 3 Stand Dezember\n"
                          "\f");
    const QString text = PdfText::text(print.LastPdfFile());
    // Compares the whole text with its spaces, blank lines and the form feed after each page. The
    // totals are 1,5 times 155 for Linz, 232,50, and 1,5 times 55 for Graz, 82,50; both fall on
    // the page after their rows. The spacing comes from pdftotext, which is why the titles of page
    // 3, with no rows beneath them, stand closer together. Any change to the layout, the test rows
    // or the page breaks needs the expected text renewed.
    EXPECT_EQ(text, expected) << text.toStdString();
}
