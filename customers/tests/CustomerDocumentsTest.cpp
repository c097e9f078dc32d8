/*
 * These tests check the paperwork made for one customer: the list of findings forms read from XML,
 * letters and inspection forms filled from the database, a printed envelope, files handed to
 * outside programs, and sketches. Bookmarks are pairs of name and text; they are collected from
 * the database, passed to WriteDocument with a template, and looked for again in the unzipped
 * result. Paths handed out by env keep the output of a test in its own surroundings. Messages and
 * program starts are read back from interaction(), so the order of calls decides which entry
 * value(0) or last() means.
 */
#include "customers/CustomerDocuments.h"

#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "customers/CountryCodes.h"
#include "customers/clsDS.h"
#include "customers/tests/support/CustomerFixture.h"
#include "reports/clsFormulare.h"
#include "testsupport/PdfText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>

namespace {

// Creates the parent folders first, so a test can name a path such as hue/hue.bin straight away. A
// failed ASSERT_TRUE leaves only this helper, and the calling test runs on. The bytes are on disk
// once the QFile goes out of scope at the return.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns the text of the first pair with that name. The marker for an absent name keeps two
// results apart: a bookmark that exists with an empty text, and a name that is not in the list,
// such as LNR_11.
QString lookUp(const CustomerDocuments::Bookmarks& bookmarks, const QString& name) {
    for (const auto& [key, text] : bookmarks)
        if (key == name)
            return text;
    return "<none>";
}

class CustomerDocumentsTest : public CustomerFixture {
protected:
    // GoogleTest builds a new fixture object for each test, so these rows are in place before
    // every test body. EXPECT is used here because the fatal ASSERT macros cannot be used in a
    // constructor.
    CustomerDocumentsTest() {
        // The postal and the invoice address differ in town and postcode prefix, so a result shows
        // which of the two was used: I-39100 Bozen or D-80331 München.
        maier = addCustomer("100", "Maier",
                            {{"Vorname", "Anna"},
                             {"STR", "Hauptplatz 1"},
                             {"PLZ", "I-39100"},
                             {"ORT", "Bozen"},
                             {"RechName1", "Verwaltung"},
                             {"RPLZ", "D-80331"},
                             {"RechORT", QString::fromUtf8("München")},
                             {"TEL", "0471 1"}});
        // A DLSoll row with Bauart 1 is expected to show this row's text, "Fang", in its bookmark.
        exec("INSERT INTO BA (ID, BANummer, BAText) VALUES (1, '001', 'Fang')");
        QFile seed(env.file("Formulare.txt")); // the form registry's seed, empty here
        EXPECT_TRUE(seed.open(QIODevice::WriteOnly));
    }
    // A docx file is a ZIP archive with its body text in word/document.xml, and "unzip -p" writes
    // that part to standard output. The result is raw XML, so a searched text is found only where
    // no tag interrupts it. If unzip cannot be started, the text is empty and the checks on it
    // fail.
    QString docxText(const QString& path) {
        QProcess unzip;
        unzip.start("unzip", {"-p", path, "word/document.xml"});
        unzip.waitForFinished();
        return QString::fromUtf8(unzip.readAllStandardOutput());
    }
    // The key from addCustomer, which DLSoll rows carry in KundenNr. It is not the customer number
    // "100" that FindeKNR takes.
    long maier = 0;
};

// The second entry has neither Menue nor Fenster. With true it keeps the values of the entry
// before it, "Baubefund" and "DS"; with false its menu is empty. Its own Druckart still replaces
// "LL" by "Word", and the foreign element between the two adds no entry.
TEST_F(CustomerDocumentsTest, FindingsFormsKeepOrClearMissingElements) {
    const QString path = env.file("Befunde.xml");
    writeFile(path,
              "<?xml version=\"1.0\"?><Befunde>"
              "<Befund><Key>BEFU_BAUBEF</Key><Menue>Baubefund</Menue><Druckdatei>bau.lst</Druckdatei>"
              "<Druckart>LL</Druckart><Fenster>DS</Fenster></Befund>"
              "<Anderes/>"
              "<Befund><Key>BEFU_HUE_BLANKO</Key><Druckdatei>hue.docx</Druckdatei><Druckart>Word</Druckart>"
              "</Befund></Befunde>");
    const auto kept = CustomerDocuments::ReadFindingsForms(path, true);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[1].menu, "Baubefund");
    EXPECT_EQ(kept[1].window, "DS");
    EXPECT_EQ(kept[1].printKind, "Word");
    const auto cleared = CustomerDocuments::ReadFindingsForms(path, false);
    EXPECT_EQ(cleared[1].menu, QString());

}

// A fault ends the reading: the entries before it stay, and the message
// names the file and, for a key given twice, the key. An entry nested deep
// or far too long is such a fault.
TEST_F(CustomerDocumentsTest, FindingsFormsStopAtTheFirstFault) {
    const QString path = env.file("Befunde.xml");
    // A null inMessage marks a case that must be read to its end with no error text.
    struct Case {
        QByteArray xml;
        QStringList keys;
        const char* inMessage;
    };
    // Entry A is complete, while B is left open inside its Menue. A case appends the faulty
    // content and the closing tags, so the fault lies in B and only A may be returned.
    const QByteArray before = "<Befunde><Befund><Key>A</Key></Befund><Befund><Key>B</Key><Menue>";
    // In order: nesting beyond the limit of 8, a text of 40000 characters against a limit of
    // 32768, harmless comments and processing instructions, a file that breaks off, and a repeated
    // key. In the last case the second A ends the reading, so C is not returned although it is
    // well formed.
    const Case cases[] = {
        {before + QByteArray("<i>").repeated(200000) + QByteArray("</i>").repeated(200000) +
             "</Menue></Befund></Befunde>",
         {"A"},
         "mehr als 8 Ebenen"},
        {before + QByteArray(40000, 'x') + "</Menue></Befund></Befunde>", {"A"}, "mehr als 32768 Zeichen"},
        {"<?xml version=\"1.0\"?><!-- Formulare --><?ruvol x?><Befunde><Befund><Key>A</Key></Befund>"
         "<Befund><Key>B</Key></Befund></Befunde>",
         {"A", "B"},
         nullptr},
        {"<Befunde><Befund><Key>BEFU_A</Key></Befund><Befund>", {"BEFU_A"}, "Befunde.xml"},
        {"<Befunde><Befund><Key>A</Key></Befund><Befund><Key>B</Key></Befund><Befund><Key>A</Key></Befund>"
         "<Befund><Key>C</Key></Befund></Befunde>",
         {"A", "B"},
         "'A'"},
    };
    for (const Case& c : cases) {
        writeFile(path, c.xml);
        QString error;
        QStringList keys;
        for (const auto& form : CustomerDocuments::ReadFindingsForms(path, false, &error))
            keys << form.key;
        // The output is cut to 100 bytes because the first case alone is over a megabyte of nested
        // tags.
        EXPECT_EQ(keys, c.keys) << c.xml.left(100).constData();
        if (c.inMessage) {
            EXPECT_TRUE(error.contains(path)) << error.toStdString();
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.inMessage))) << error.toStdString();
        } else {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        }
    }
}

// Eleven services meet a form with ten rows. They are inserted from 11 down to 1, so LNR_1 being
// "1001" shows that the rows are sorted and not taken in the order of insertion. The eleventh,
// 1011, gets no bookmark.
TEST_F(CustomerDocumentsTest, MainInspectionFormFillsTenServiceRows) {
    const long empty = addCustomer("200", "Leer");
    for (int i = 11; i >= 1; --i)
        exec(QStringLiteral("INSERT INTO DLSoll (KundenNr, LNR, Z1, Bauart) VALUES (%1, '%2', %3, 1)")
                 .arg(maier)
                 .arg(1000 + i)
                 .arg(i));
    const auto bookmarks = CustomerDocuments::MainInspectionBookmarks(*db, maier);
    EXPECT_EQ(lookUp(bookmarks, "Name"), "Maier Anna");
    EXPECT_EQ(lookUp(bookmarks, "PLZOrt"), "I-39100 Bozen");
    EXPECT_EQ(lookUp(bookmarks, "LNR_1"), "1001");
    // The quantity comes from Z1, which is 1 in the row with LNR 1001.
    EXPECT_EQ(lookUp(bookmarks, "Menge_1"), QString::fromUtf8("1 Stück"));
    EXPECT_EQ(lookUp(bookmarks, "Bauart_1"), "Fang");
    EXPECT_EQ(lookUp(bookmarks, "LNR_10"), "1010");
    EXPECT_EQ(lookUp(bookmarks, "LNR_11"), "<none>");

    // A customer without services still gets the row bookmarks, with empty texts, so the
    // template's places are cleared. The first quantity keeps its unit and reads " Stück", while
    // the second is empty.
    const auto none = CustomerDocuments::MainInspectionBookmarks(*db, empty);
    EXPECT_EQ(lookUp(none, "Menge_1"), QString::fromUtf8(" Stück"));
    EXPECT_EQ(lookUp(none, "LNR_1"), QString());
    EXPECT_EQ(lookUp(none, "Menge_2"), QString());
    // A key that belongs to no customer gives an empty list, unlike a customer who merely has no
    // services.
    EXPECT_TRUE(CustomerDocuments::MainInspectionBookmarks(*db, 4711).isEmpty());
}

// The program folder comes with the findings forms the customer windows
// name, and the blank main-inspection form fills from the customer at once.
TEST_F(CustomerDocumentsTest, ShippedFindingsFormsWorkOutOfTheBox) {
    // The forms folder is found relative to this source file, so the test needs the source tree
    // where it was compiled.
    const QDir shipped(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms"));
    QString error;
    const auto forms = CustomerDocuments::ReadFindingsForms(shipped.filePath("Befunde.xml"), true, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    QStringList keys;
    for (const auto& form : forms)
        keys << form.key;
    // The list stands in parentheses because the preprocessor would otherwise split it at its
    // commas into further macro arguments.
    EXPECT_EQ(keys, (QStringList{"BEFU_BAUBEF", "BEFU_HUE_BLANKO", "BEFU_EXPORT"}));
    const auto blank = std::find_if(forms.begin(), forms.end(),
                                    [](const auto& form) { return form.key == "BEFU_HUE_BLANKO"; });
    ASSERT_NE(blank, forms.end());
    EXPECT_EQ(blank->printKind, "Word");
    ASSERT_TRUE(shipped.exists(blank->printFile));

    // Z1 = 2 and Bauart = 1 lead to the "2 Stück" and "Fang" looked for in the finished document.
    exec(QStringLiteral("INSERT INTO DLSoll (KundenNr, LNR, Z1, Bauart) VALUES (%1, '1010', 2, 1)")
             .arg(maier));
    // The document is written beside its template, so the template is copied into the test's
    // folder first and the shipped folder stays unchanged.
    const QString templateFile = env.file(blank->printFile);
    ASSERT_TRUE(QFile::copy(shipped.filePath(blank->printFile), templateFile));
    const QString document = CustomerDocuments::DocumentFileName(templateFile, "Maier", "100",
                                                                 QDateTime(QDate(2026, 3, 1), QTime(9, 5)));
    ASSERT_TRUE(CustomerDocuments::WriteDocument(templateFile, document,
                                                 CustomerDocuments::MainInspectionBookmarks(*db, maier)));
    // DocumentFileName gives a name ending in .doc, but the written file is found under the same
    // base name with .docx.
    const QString text =
        docxText(QFileInfo(document).dir().filePath(QFileInfo(document).completeBaseName() + ".docx"));
    for (const char* filled : {"Maier Anna", "Hauptplatz 1", "I-39100 Bozen", "2 Stück", "Fang", "1010"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(filled))) << filled;
}

TEST_F(CustomerDocumentsTest, LettersCarryThePlannedDatesAndGoBesideTheTemplate) {
    exec(QStringLiteral("INSERT INTO DLSoll (ID, KundenNr, LNR) VALUES (7, %1, '1000')").arg(maier));
    // Both dates fall in month 3, and the literals put the month first. The bookmark shows the
    // earlier one, 05.03.2025, although it is inserted second. A month without a date gets a
    // single space, not an empty text.
    exec("INSERT INTO DLSollDetail (ID_DLSOLL, Monat, Datum) VALUES (7, 3, #03/20/2025#), (7, 3, "
         "#03/05/2025#)");
    const auto dates = CustomerDocuments::PlannedDates(*db, maier);
    EXPECT_EQ(lookUp(dates, "Solldatum03"), "05.03.2025");
    EXPECT_EQ(lookUp(dates, "Solldatum04"), " ");

    const QString templateFile = env.file("Vorlagen/Brief.docx");
    QDir().mkpath(QFileInfo(templateFile).absolutePath());
    ASSERT_TRUE(QFile::copy(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms/Brief.docx"),
                            templateFile));
    // The slash in the name would act as a folder separator, so it becomes an underscore. Number,
    // date and time follow, with 9:05 written as 0905.
    const QString document = CustomerDocuments::DocumentFileName(templateFile, "Mai/er", "100",
                                                                 QDateTime(QDate(2025, 3, 1), QTime(9, 5)));
    EXPECT_EQ(QFileInfo(document).fileName(), "Mai_er 100 20250301 0905.doc");
    EXPECT_EQ(QFileInfo(document).absolutePath(), QFileInfo(templateFile).absolutePath());
    ASSERT_TRUE(CustomerDocuments::WriteDocument(templateFile, document,
                                                 CustomerDocuments::MainInspectionBookmarks(*db, maier)));
    const QString written =
        QFileInfo(document).dir().filePath(QFileInfo(document).completeBaseName() + ".docx");
    EXPECT_TRUE(docxText(written).contains("Maier Anna")) << qPrintable(written);

    // A template that does not exist makes the call return false and show a message with the full
    // path.
    EXPECT_FALSE(CustomerDocuments::WriteDocument(env.file("fehlt.docx"), document, {}));
    EXPECT_EQ(interaction().messageTexts().last(),
              "Die Datei '" + env.file("fehlt.docx") + "' konnte nicht gefunden werden!");
}

TEST_F(CustomerDocumentsTest, EnvelopeShowsTheCountryOfThePostcodePrefix) {
    clsDS customer;
    customer.FindeKNR("100");
    // The argument 2 selects the invoice address, hence the name from RechName1 and not "Maier".
    const auto invoice = CustomerDocuments::AddressOf(customer, 2);
    EXPECT_EQ(invoice.name, "Verwaltung");
    // No form is registered yet, because the seed file is empty. The print is refused, and the
    // message gives the name under which a template has to be added.
    EXPECT_FALSE(CustomerDocuments::AddressPrint("kuvert", invoice, false));
    EXPECT_EQ(interaction().messageTexts().value(0),
              "Für das Formular 'Kunden Einzeldruck Kuvert' wurde noch keine Druckvorlage hinterlegt!");
    // Only the part that reads the PDF is skipped; the checks above have already run.
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    clsFormulare().Add(
        "Kunden Einzeldruck Kuvert",
        QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms/KundenEinzeldruckKuvert.crd"));
    const QString pdf = env.file("kuvert.pdf");
    // The answer must be set before AddressPrint is called, since the print asks for it. The kind
    // is then passed in capitals and must work like "kuvert" above.
    answerPrintToPdf(pdf);
    EXPECT_TRUE(CustomerDocuments::AddressPrint("KUVERT", invoice, false));
    const QString text = PdfText::text(pdf);
    // The prefix of D-80331 is taken off the postcode and printed as the country's name instead.
    EXPECT_TRUE(text.contains(QString::fromUtf8("80331 München"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(Globales::CountryNameFromPrefix("D")));
    EXPECT_FALSE(text.contains("D-80331"));
}

TEST_F(CustomerDocumentsTest, OutsidePrograms) {
    clsDS customer;
    customer.FindeKNR("100");
    // Main-inspection export: the XML is written; without the program a message.
    EXPECT_FALSE(CustomerDocuments::MainInspectionExport(customer));
    // The XML is written even though the call returns false; only the start of the program fails.
    EXPECT_TRUE(QFileInfo::exists(env.file("ExportXML.xml")));
    EXPECT_TRUE(interaction().messageTexts().value(0).contains("konnte nicht gefunden werden"));
    // The program only has to exist as a file, as the test looks at the recorded start request.
    // Once its path is set, the XML goes into the program's folder, hue.
    const QString program = env.file("hue/hue.bin");
    writeFile(program, "x");
    clsOption().LetTextBoxRegistryValue(program, "PfadHauptueberpruefung");
    EXPECT_TRUE(CustomerDocuments::MainInspectionExport(customer));
    EXPECT_EQ(interaction().requests().last().kind, "start");
    EXPECT_EQ(interaction().requests().last().arguments, QStringList{env.file("hue/ExportXML.xml")});

    // Heating-program exchange.
    interaction().clear();
    // An empty file name reports the failure. The recorded messages were cleared just before, so
    // value(0) is the first one of this export.
    EXPECT_EQ(CustomerDocuments::KesaExport(customer, QDate(2025, 3, 1)), QString());
    EXPECT_TRUE(
        interaction().messageTexts().value(0).startsWith("kesa aladin konnte nicht gefunden werden!"));
    clsOption().LetTextBoxRegistryValue(program, "KesaProgramm");
    const QString result = CustomerDocuments::KesaExport(customer, QDate(2025, 3, 1));
    // The name is built from the date and the customer number. The program receives the ini file
    // first and then this path, under which the result is expected.
    EXPECT_EQ(QFileInfo(result).fileName(), "20250301-100.alp");
    const QString ini = env.file("kesa/export.ini");
    EXPECT_EQ(interaction().requests().last().arguments, (QStringList{"RUVOL", ini, result}));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Splitting at the line feed leaves the carriage return on each line, and 31 pieces mean 30
    // line ends. Name2 stands at 2, 12 and 22, so the address blocks are ten lines apart. The
    // second block also says Maier, not the invoice name.
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 31);
    EXPECT_EQ(lines[0], "[Adresse1]\r");
    EXPECT_EQ(lines[2], "Name2 = Maier\r");
    EXPECT_EQ(lines[6], "Ort = Bozen\r");
    EXPECT_EQ(lines[12], "Name2 = Maier\r");
    EXPECT_EQ(lines[22], "Name2 = Tester\r");
    EXPECT_EQ(lines[29], "eMail = \r");
}

TEST_F(CustomerDocumentsTest, SketchesComeFromTheTemplate) {
    // Without a sketch of its own the customer gets the placeholder page. A new sketch needs
    // vorlage.svg, so EditSketch fails until that file exists; afterwards 100.svg is there and
    // SketchPage returns it.
    EXPECT_EQ(CustomerDocuments::SketchPage("100"), env.file("Skizzen/keineskizze.html"));
    EXPECT_FALSE(CustomerDocuments::EditSketch("100"));
    EXPECT_TRUE(interaction().messageTexts().value(0).startsWith("Für die Erstellung von neuen Skizzen"));
    writeFile(env.file("Skizzen/vorlage.svg"), "<svg/>");
    EXPECT_TRUE(CustomerDocuments::EditSketch("100"));
    EXPECT_EQ(CustomerDocuments::SketchPage("100"), env.file("Skizzen/100.svg"));
    EXPECT_EQ(interaction().requests().last().kind, "open document");
    // A customer number never reaches outside the sketch folder.
    EXPECT_EQ(QFileInfo(CustomerDocuments::SketchFile("../x")).absolutePath(), env.file("Skizzen"));
}

} // namespace
