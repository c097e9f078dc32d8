/*
 * Tests what can be started from a customer's detail window: address texts, child windows, the
 * findings menu, letters, linked files, prints, the sketch tab and dropped files. The first two
 * tests call plain functions; the others share a fixture with two customers and, except for the
 * linked-file test, open frmDSDetail on the first one and drive it by commands, button clicks or
 * sent events. Answers to messages, dialogs, starts and prints are queued on interaction() before
 * the step that asks for them, and the same object is read afterwards to see what was shown.
 * Results are checked in the window, in the database and in files below env.
 */
#include "customers/CustomerDetailActions.h"

#include "core/settings/clsOption.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/WindowCatalog.h"
#include "customers/CustomerDetailHooks.h"
#include "customers/CustomerFileLinks.h"
#include "customers/CustomerHooks.h"
#include "customers/CustomerSketchView.h"
#include "customers/Install.h"
#include "customers/clsDS.h"
#include "customers/clsDatei.h"
#include "customers/frmDIDetail.h"
#include "customers/frmDSDetail.h"
#include "customers/tests/support/CustomerFixture.h"
#include "reports/clsFormulare.h"
#include "reports/designer/ReportDesigner.h"
#include "testsupport/PdfText.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>

namespace {

// Titles are recognised in any case shown here ("FRAU", "dr.") and come out in their proper
// spelling. An unknown title such as "Ing." is kept as typed behind the neutral "geehrte(r)". The
// empty title takes the same way, which leaves two blanks in front of the name.
TEST(CustomerDetailActionRules, LetterSalutationFollowsTheTitle) {
    const struct {
        const char* title;
        const char* expected;
    } cases[] = {
        {"Herr", "Sehr geehrter Herr Maier!"},      {"dr.", "Sehr geehrter Herr Dr. Maier!"},
        {"Mag.", "Sehr geehrter Herr Mag. Maier!"}, {"FRAU", "Sehr geehrte Frau Maier!"},
        {"Fam", "Sehr geehrte Familie Maier!"},     {"Familie", "Sehr geehrte Familie Maier!"},
        {"Ing.", "Sehr geehrte(r) Ing. Maier!"},    {"", "Sehr geehrte(r)  Maier!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomerDetailActions::LetterSalutation(c.title, "Maier"), c.expected) << c.title;
}

TEST(CustomerDetailActionRules, AddressTextsForClipboardMapAndChildWindows) {
    using namespace CustomerDetailActions;
    // An empty field gives no line of its own: the empty fourth field vanishes between "Anna
    // Maier" and "Tischlerei". The last line ends with a line break too.
    EXPECT_EQ(ClipboardAddress({"Herr", "Anna", "Maier", "", "Tischlerei", "Gasse 2", "8010", "Graz"}),
              "Herr\r\nAnna Maier\r\nTischlerei\r\nGasse 2\r\n8010 Graz\r\n");
    // Without a first name there is no stray blank before "Maier", but postcode and town are
    // joined by a blank even when the postcode is empty, hence " Graz".
    EXPECT_EQ(ClipboardAddress({"", "", "Maier", "", "", "", "", "Graz"}), "Maier\r\n Graz\r\n");

    // The last argument selects the country that is appended, 0 for Austria and 1 for Italy.
    EXPECT_EQ(MapAddress("Gasse 2", "8010", "Graz", 0), "Gasse 2,8010 Graz, Austria");
    EXPECT_EQ(MapAddress("Via Roma 1", "39100", "Bozen", 1), "Via Roma 1,39100 Bozen, Italy");
    // A country prefix on the postcode wins over the 0 in the last argument and is cut off:
    // "d-80331" becomes "80331" with Deutschland behind the town. The prefix counts in lower case
    // too.
    EXPECT_EQ(MapAddress("Marienplatz 1", "d-80331", QString::fromUtf8("München"), 0),
              QString::fromUtf8("Marienplatz 1,80331 München, Deutschland"));

    // The number is text and keeps its leading zeros. The flag at the end only leaves out the
    // street together with its comma.
    EXPECT_EQ(CustomerText("00120", "Maier Anna", "Gasse 2", false), "00120 Maier Anna, Gasse 2");
    EXPECT_EQ(CustomerText("00120", "Maier Anna", "Gasse 2", true), "00120 Maier Anna");
    // The two leading blanks belong to the result; the child window test below looks for the same
    // beginning. The fifth argument appends the warning after four more blanks.
    EXPECT_EQ(ProcessingText("12", "2009", "11", "2009", false, true), "  VKZ: (F/T) 12/2009 - 11/2009");
    EXPECT_EQ(ProcessingText("12", "2009", "11", "2009", true, true),
              "  VKZ: (F/T) 12/2009 - 11/2009    NICHT ABRECHNEN!");
}

// Holds the two customers and the clsDS behind the window, and clears the hooks and catalog
// entries that would otherwise reach into the next test.
class CustomerDetailActionsTest : public CustomerFixture {
protected:
    CustomerDetailActionsTest() {
        // The hooks live outside the fixture object, so leftovers are removed before install()
        // runs. With the order reversed, the resets would also wipe out anything install() puts
        // there.
        CustomerHooks::Reset();
        CustomerDetailHooks::Reset();
        customers::install();
        // The invoice name and the invoice postcode differ from the customer's own data, so the
        // letter test can tell which address was used. The second customer's number follows this
        // one, so paging forward from 00120 arrives at 00130.
        maier = addCustomer("00120", "Maier",
                            {{"Vorname", "Anna"},
                             {"STR", "Hauptplatz 1"},
                             {"PLZ", "8010"},
                             {"ORT", "Graz"},
                             {"Titel", "Frau"},
                             {"RechName1", "Hausverwaltung"},
                             {"RPLZ", "8020"},
                             {"RechORT", "Graz"}});
        huber = addCustomer("00130", "Huber", {{"STR", "Gasse 2"}});
    }
    ~CustomerDetailActionsTest() override {
        // The three names are unregistered whichever test ran. This matters most for frmOP: its
        // routine writes to a local variable of the test by reference, and a leftover entry would
        // write to a variable that is gone.
        for (const char* target : {"frmKT", "frmOP", "frmMap"})
            WindowCatalog::unregister(target);
        CustomerHooks::Reset();
        CustomerDetailHooks::Reset();
    }

    // Opens the window on one customer. The data object and the customer must be set before
    // Load(). A second call replaces the clsDS, so a window from an earlier call has to be
    // destroyed first.
    std::unique_ptr<frmDSDetail> open(long id) {
        auto window = std::make_unique<frmDSDetail>();
        customers = std::make_unique<clsDS>(); // sees the customers added by the fixture
        window->BaseObject(customers.get());
        customers->KundeID(id);
        window->Load();
        return window;
    }

    // Creates missing folders and replaces an existing file; the QFile closes on leaving, so the
    // content is on disk when the call returns. The ASSERT leaves only this helper: the test is
    // marked as failed, but the caller runs on.
    void writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The window gets a plain pointer to this object. The tests keep the window in a local
    // variable, so it is destroyed before the fixture and its members.
    std::unique_ptr<clsDS> customers;
    long maier = 0, huber = 0;
};

TEST_F(CustomerDetailActionsTest, ChildWindowsOpenThroughTheCatalogOrAreNotAvailable) {
    auto window = open(maier);
    // Nothing is registered for frmOP yet, so the command ends in a message. The same command is
    // repeated below with an entry in the catalog.
    window->Command("F6");
    EXPECT_EQ(
        interaction().messageTexts().value(0),
        QString::fromUtf8("Die Funktion \"Offene Posten\" ist in dieser Version noch nicht verfügbar."));

    long routineCustomer = 0;
    // A routine receives the row ID of the customer, not the customer number 00120.
    WindowCatalog::registerRoutine("frmOP", [&routineCustomer](int id) { routineCustomer = id; });
    window->Command("F6");
    EXPECT_EQ(routineCustomer, maier);

    WindowCatalog::registerWindow("frmKT", WindowPresentation::Modal, [] { return new QDialog; });
    QVariantHash seen;
    // The window gets its context as dynamic properties of the dialog. They are copied while the
    // dialog is running, because the dialog need not exist any more once Command() has returned.
    interaction().answerDialog([&seen](QDialog& dialog) {
        for (const char* name : {"KundenID", "KundeText", "VKZText"})
            seen.insert(name, dialog.property(name));
        return int(QDialog::Accepted);
    });
    window->Command("F8");
    EXPECT_EQ(seen.value("KundenID").toLongLong(), maier);
    // Beginning and end are checked separately, which leaves open how the name is put together in
    // between.
    EXPECT_TRUE(seen.value("KundeText").toString().startsWith("00120 Maier"));
    EXPECT_TRUE(seen.value("KundeText").toString().endsWith(", Hauptplatz 1"));
    EXPECT_TRUE(seen.value("VKZText").toString().startsWith("  VKZ: (F/T) "));
}

TEST_F(CustomerDetailActionsTest, InfoLinesPageTheEditorAlong) {
    // The line belongs to the second customer, while the window is opened on the first. It can
    // only be seen if paging in the dialog really changes the customer.
    addInfoLine(huber, 1, "Hund im Hof");
    auto window = open(maier);
    QString linesShown;
    interaction().answerDialog([&linesShown](QDialog& dialog) {
        // The cast to a reference throws if another kind of dialog was opened, so a wrong window
        // cannot pass unnoticed.
        auto& lines = dynamic_cast<frmDIDetail&>(dialog);
        lines.Naechster();
        linesShown = lines.cgInfoZeilen->rowCount() > 0 ? lines.cgInfoZeilen->item(0, 2)->text() : QString();
        return int(QDialog::Accepted);
    });
    window->Command("F9");
    // Paging took place in the dialog, yet the editor behind it must have moved along from 00120
    // to 00130.
    EXPECT_EQ(window->box("txtKNR")->text(), "00130");
    EXPECT_EQ(linesShown, "Hund im Hof");
}

TEST_F(CustomerDetailActionsTest, AddressToolsUseTheBoxesAsTyped) {
    auto window = open(maier);
    // The changed name is not saved. "Mayr" in the salutation and in the copied address therefore
    // proves that the boxes are read and not the stored row.
    window->box("txtName")->setText("Mayr");
    window->findChild<QPushButton*>("BRIEFANREDE")->click();
    EXPECT_EQ(window->box("txtBriefanrede")->text(), "Sehr geehrte Frau Mayr!");

    window->findChild<QPushButton*>("ADRESSEKOPIEREN")->click();
    EXPECT_EQ(interaction().messageTexts().last(), "Frau\r\nAnna Mayr\r\nHauptplatz 1\r\n8010 Graz\r\n");

    window->box("txtEMail")->setText("anna@example.org");
    // One answer is queued per start: the mail program starts, the browser fails. Only the failure
    // leads to the message checked below.
    interaction().answerStart(true);
    window->findChild<QPushButton*>("EMAIL")->click();
    interaction().answerStart(false);
    window->findChild<QPushButton*>("WWW")->click();
    QList<QStringList> started;
    for (const auto& request : interaction().requests())
        if (request.kind == "start")
            started << request.arguments;
    EXPECT_EQ(started, QList<QStringList>({{"mailto:anna@example.org"}, {"http://"}}));
    EXPECT_EQ(interaction().messageTexts().last(), "Fehler beim Starten der Internet-Applikation");

    WindowCatalog::registerWindow("frmMap", WindowPresentation::Modal, [] { return new QDialog; });
    QString shown;
    interaction().answerDialog([&shown](QDialog& dialog) {
        shown = dialog.property("Adressinfo").toString();
        return int(QDialog::Accepted);
    });
    window->findChild<QPushButton*>("KARTE")->click();
    // The map window gets the customer's own address as one text, in the form MapAddress() gives
    // for country 0.
    EXPECT_EQ(shown, "Hauptplatz 1,8010 Graz, Austria");
}

TEST_F(CustomerDetailActionsTest, FindingsMenuComesFromTheFileAndOnlyBefuKeysAct) {
    // Both entries get into the menu, in the order of the file. Whether a key begins with BEFU_
    // matters only when its entry is triggered.
    writeFile(env.file("Befunde.xml"), "<?xml version=\"1.0\"?><Befunde>"
                                       "<Befund><Key>BEFU_BAUBEF</Key><Menue>Baubefund</Menue></Befund>"
                                       "<Befund><Key>XYZ</Key><Menue>Anderes</Menue></Befund>"
                                       "</Befunde>");
    auto window = open(maier);
    QMenu* menu = window->button("F5")->menu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(0)->text(), "Baubefund");

    menu->actions().at(1)->trigger(); // not a findings key: nothing happens
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
    // The message about the unavailable function shows that this key got through to its action.
    // The other entry had to be triggered first, while the list of messages was still empty.
    menu->actions().at(0)->trigger();
    EXPECT_EQ(interaction().messageTexts().value(0),
              QString::fromUtf8("Die Funktion \"Befundung\" ist in dieser Version noch nicht verfügbar."));

    window->NaechsterKunde(); // paging does not read the file twice
    EXPECT_EQ(menu->actions().size(), 2);
}

TEST_F(CustomerDetailActionsTest, LetterOnTheInvoiceTabGoesToTheInvoiceAddressAndIsLinked) {
    const QString templateFile = env.file("Vorlagen/Brief.docx");
    // QFile::copy() does not create folders, so the target folder has to exist. The template comes
    // from the source tree, found relative to __FILE__, which must therefore still be reachable
    // when the test runs.
    QDir().mkpath(QFileInfo(templateFile).absolutePath());
    ASSERT_TRUE(QFile::copy(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms/Brief.docx"),
                            templateFile));
    clsOption().LetTextBoxRegistryValue(templateFile, "WordBriefTemplate");
    auto window = open(maier);
    // The command takes the address from the tab that is in front, so the tab has to be changed
    // before the command is given.
    window->SSTabDS->setCurrentIndex(2);
    interaction().answerMessage(MsgResult::Yes);
    window->Command("STAN");

    const QString name =
        scalar("SELECT Dateiname FROM Dateien WHERE KundenNr = " + QString::number(maier)).toString();
    // Only the fixed beginning and the customer number are compared; the rest of the file name is
    // left open.
    EXPECT_TRUE(name.startsWith("Brief 00120 ")) << qPrintable(name);
    const QString path =
        scalar("SELECT Pfad FROM Dateien WHERE KundenNr = " + QString::number(maier)).toString();
    QProcess unzip;
    // A .docx file is a zip archive with its text in word/document.xml, and -p writes that part to
    // standard output. If unzip cannot be started, the text stays empty and the check for
    // "Hausverwaltung" fails.
    unzip.start("unzip", {"-p", path, "word/document.xml"});
    unzip.waitForFinished();
    const QString text = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Hausverwaltung")) << qPrintable(path);
    // "Hauptplatz" occurs only in the customer's own address. The town would prove nothing, as
    // Graz stands in both addresses.
    EXPECT_FALSE(text.contains("Hauptplatz"));
    EXPECT_EQ(window->lvDateien->topLevelItemCount(), 1);
}

TEST_F(CustomerDetailActionsTest, LinkedFilesAreStoredRestoredAndWrittenBack) {
    const QString path = env.file("Dokumente/Plan.txt");
    writeFile(path, "erste Fassung");
    clsDatei files;
    files.Initialize(maier);
    // Links the file to the customer and returns the ID of its row in Dateien. The content is
    // stored as well, which is what the steps below live on.
    const long id = CustomerFileLinks::DateiHinzufuegen(files, maier, path);
    ASSERT_GT(id, 0);
    EXPECT_EQ(scalar("SELECT Dateiname FROM Dateien WHERE ID = " + QString::number(id)).toString(),
              "Plan.txt");
    // The name is cut at the backslash, also when the test runs on a system that uses another
    // separator.
    EXPECT_EQ(CustomerFileLinks::FileNameOf("C:\\Daten\\Plan.txt"), "Plan.txt");

    // Missing here: the stored copy is restored and opened; the changes go back on Yes.
    const auto lastOpened = [this] {
        // The log still contains earlier requests, so the loop runs to its end and keeps the last
        // document opened.
        QString path;
        for (const auto& request : interaction().requests())
            if (request.kind == "open document")
                path = request.text;
        return path;
    };
    // With the original gone, the content can only come from the stored copy. Where the copy is
    // put is not fixed here, so its path is taken from the open request.
    ASSERT_TRUE(QFile::remove(path));
    interaction().answerMessage(MsgResult::Yes);
    ASSERT_TRUE(CustomerFileLinks::DateiOeffnen(maier, path));
    const QString restoredPath = lastOpened();
    QFile restored(restoredPath);
    ASSERT_TRUE(restored.open(QIODevice::ReadOnly));
    EXPECT_EQ(restored.readAll(), "erste Fassung");
    restored.close();
    writeFile(restoredPath, "zweite Fassung");
    ASSERT_TRUE(CustomerFileLinks::DateiZurueckschreiben(maier, restoredPath));
    // The local copy is removed after it has been written back, so the second opening has to fetch
    // the new text from the store.
    ASSERT_TRUE(QFile::remove(restoredPath));
    interaction().answerMessage(MsgResult::No);
    ASSERT_TRUE(CustomerFileLinks::DateiOeffnen(maier, path));
    QFile again(lastOpened());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "zweite Fassung");

    // Neither here nor stored: reported, the link stays.
    interaction().clear();
    // The second customer has no linked files, and the path does not exist on disk either, so
    // neither source can supply the file. The log was cleared to make this message the first one.
    EXPECT_FALSE(CustomerFileLinks::DateiOeffnen(huber, env.file("Dokumente/Fehlt.txt")));
    EXPECT_TRUE(interaction().messageTexts().value(0).contains("konnte nicht gefunden werden"));
}

// The notes of the handheld signatures, and the designer chord that turns
// this print and the envelope and label prints into the report designer.
TEST_F(CustomerDetailActionsTest, NotesPrintAndTheDesignerChord) {
    // Two notes belong to the first customer and one to the second, whose note must not be
    // printed. The first arg() fills both places marked %1, the second fills %2.
    exec(QStringLiteral("INSERT INTO SIGNATUR (ID, KundenID, Jahr, Monat, Timestamp, Anmerkung) VALUES "
                        "(1, %1, 2025, 2, '2025-02-03', 'Hund im Hof'), "
                        "(2, %1, 2025, 3, '2025-03-14', 'Schlüssel beim Nachbarn'), "
                        "(3, %2, 2025, 3, '2025-03-15', 'Fremde Anmerkung')")
             .arg(maier)
             .arg(huber));
    QFile seed(env.file("Formulare.txt")); // the form registry's seed, empty here
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.close();
    auto window = open(maier);
    window->Command("ANMERKUNGENDRUCKEN");
    EXPECT_TRUE(interaction().messageTexts().value(0).startsWith(
        "Es wurde kein Formular für den Druck 'EKK Anmerkung Kunde' gefunden."));

    const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms"));
    {
        clsFormulare registry; // written back when it ends
        // The block has to end before the next print command; until then the added forms are not
        // written back, and the print would still find none.
        registry.Add("EKK Anmerkung Kunde", forms.filePath("EKKAnmerkungKunde.lst"));
        registry.Add("Kunden Einzeldruck Kuvert", forms.filePath("KundenEinzeldruckKuvert.crd"));
    }
    // Shift+Ctrl+Alt arms the designer for the next print only; the prefix
    // survives caption changes until then.
    const QString caption = window->windowTitle();
    QKeyEvent chord(QEvent::KeyPress, Qt::Key_D, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // The key goes to a text box and not to the window, so this also covers the chord pressed
    // while typing. sendEvent() returns after the event is handled, which allows the caption to be
    // checked at once.
    QCoreApplication::sendEvent(window->box("txtName"), &chord);
    EXPECT_EQ(window->windowTitle(), "FORMULARDESIGNER! " + caption);
    window->box("txtName2")->setText("Hinterhaus");
    EXPECT_TRUE(window->windowTitle().startsWith("FORMULARDESIGNER! "));
    // Emptied again so that the caption can be compared with the remembered one below.
    window->box("txtName2")->clear();
    for (const char* command : {"ANMERKUNGENDRUCKEN", "KUVERT2"}) {
        // Each print uses up the arming. In the first round the chord has armed the designer
        // already, and the caption must still come back exactly, so arming twice may not leave a
        // second prefix behind.
        window->designer().Arm();
        QString designed;
        interaction().answerDialog([&designed](QDialog& dialog) {
            // The text stays empty if no dialog appears, so "no dialog" and "wrong dialog" can be
            // told apart in the failure output.
            designed = qobject_cast<ReportEngine::ReportDesigner*>(&dialog) ? "designer" : "other";
            return int(QDialog::Rejected);
        });
        window->Command(command);
        EXPECT_EQ(designed, "designer") << command;
        EXPECT_FALSE(window->designer().Armed()) << command;
        EXPECT_EQ(window->windowTitle(), caption) << command;
    }

    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString pdf = env.file("anmerkungen.pdf");
    answerPrintToPdf(pdf);
    // The designer was disarmed by the loop, so the same command now really prints.
    window->Command("ANMERKUNGENDRUCKEN");
    const QString text = PdfText::text(pdf);
    // The dates are checked in their printed form: 2025-02-03 becomes 03.02.2025, and year 2025
    // with month 3 becomes 03/2025.
    for (const char* shown : {"00120", "Frau Anna Maier", "8010 Graz", "Hund im Hof",
                              "Schlüssel beim Nachbarn", "03.02.2025", "03/2025"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << qPrintable(text);
    EXPECT_FALSE(text.contains("Fremde Anmerkung"));
    // February must come before March.
    EXPECT_LT(text.indexOf("Hund im Hof"), text.indexOf(QString::fromUtf8("Schlüssel")));
}

TEST_F(CustomerDetailActionsTest, SketchTabShowsTheDrawingOrThePlaceholderAndPrintsIt) {
    auto window = open(maier);
    CustomerSketchView* view = window->sketchView;
    EXPECT_TRUE(view->ShownFile().isEmpty()); // neither a sketch nor the page
    EXPECT_FALSE(view->ShowsSketch());

    writeFile(env.file("Skizzen/keineskizze.html"), "<html><body><p>Noch keine Skizze</p></body></html>");
    // The view looks for its files again on a refresh, so each newly written file is followed by
    // one.
    window->KundeRefresh(false);
    EXPECT_EQ(view->ShownFile(), env.file("Skizzen/keineskizze.html"));
    EXPECT_TRUE(view->page()->toPlainText().contains("Noch keine Skizze"));

    // The sketch is found by the customer number and takes precedence over the placeholder page,
    // which still exists. Its frame runs from 10 to 190 of 200 units, close enough to both edges
    // for the width check below.
    writeFile(
        env.file("Skizzen/00120.svg"),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" viewBox=\"0 0 200 100\">"
        "<rect x=\"10\" y=\"10\" width=\"180\" height=\"80\" fill=\"none\" stroke=\"black\"/>"
        "<text x=\"20\" y=\"55\" font-family=\"DejaVu Sans\" font-size=\"16\">Heizraum</text></svg>");
    writeFile(env.file("Skizzen/00130.svg"), "kein SVG");
    window->KundeRefresh(false);
    EXPECT_TRUE(view->ShowsSketch());
    EXPECT_EQ(view->ShownFile(), env.file("Skizzen/00120.svg"));

    // "Skizze drucken" asks for the printer first; cancelled, nothing prints.
    interaction().answerPrint(false);
    window->findChild<QPushButton*>("SKIZZEDRUCKEN")->click();
    // last() must not be called on an empty list, hence the ASSERT in front of it.
    ASSERT_FALSE(interaction().requests().isEmpty());
    EXPECT_EQ(interaction().requests().last().kind, "print");
    const QString pdf = env.file("skizze.pdf");
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    interaction().answerPrint(true);
    ASSERT_TRUE(view->Print(printer));
    ASSERT_GT(QFileInfo(pdf).size(), 0);
    if (PdfText::available()) {
        // The frame of the drawing spans the page's printable width.
        QProcess raster;
        // At 20 dots per inch the image stays small enough to look at every pixel. With
        // -singlefile the output is named skizze.png, without a page number.
        raster.start("pdftoppm", {"-r", "20", "-gray", "-png", "-singlefile", pdf, env.file("skizze")});
        ASSERT_TRUE(raster.waitForFinished());
        const QImage page(env.file("skizze.png"));
        ASSERT_FALSE(page.isNull());
        // The start values lie outside the page on the wrong sides. If nothing dark is found, both
        // checks below fail instead of passing by chance.
        int left = page.width(), right = -1;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // On a page 165 pixels wide, for example, the frame must begin left of 33 and end right of
        // 132.
        EXPECT_LT(left, page.width() / 5);
        EXPECT_GT(right, page.width() * 4 / 5);
    }

    // A file that is no drawing is named instead of shown.
    window->NaechsterKunde();
    EXPECT_FALSE(view->ShowsSketch());
    EXPECT_TRUE(view->page()->toPlainText().contains("kann nicht gelesen werden"));
}

TEST_F(CustomerDetailActionsTest, FilesDraggedOntoTheListAreLinkedOtherDataIsRefused) {
    auto window = open(maier);
    // In a Qt item view, drag and drop events arrive at the viewport, not at the view itself.
    QWidget* target = window->lvDateien->viewport();
    const QString plan = env.file("Dokumente/Plan.txt"), photo = env.file("Dokumente/Foto.png");
    writeFile(plan, "Plan");
    writeFile(photo, "Foto");
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(plan), QUrl::fromLocalFile(photo)});
    QMimeData text;
    // The same path as plain text: it must be refused for its format, although the file exists.
    text.setText(plan);

    const struct {
        const char* what;
        QMimeData* data;
        bool accepted;
    } drags[] = {{"files", &files, true}, {"text", &text, false}};
    for (const auto& drag : drags) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, drag.data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        EXPECT_EQ(enter.isAccepted(), drag.accepted) << drag.what;
        if (drag.accepted) {
            // The drag offers copying and moving. Copying must be chosen, because the file stays
            // where it is and is only linked.
            EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        }
        // The drop is sent even after a refused enter event, so the drop handler has to refuse the
        // text by itself.
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, drag.data, Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        EXPECT_EQ(drop.isAccepted(), drag.accepted) << drag.what;
    }
    // Two rows for two files; the refused text has added none.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Dateien WHERE KundenNr = " + QString::number(maier)).toInt(), 2);
    EXPECT_EQ(window->lvDateien->topLevelItemCount(), 2);
    EXPECT_TRUE(window->button("DATEIEN")->isEnabled());
    // each dropped file got its stored copy
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DateiUpload WHERE KundenID = " + QString::number(maier)).toInt(),
              2);
}

} // namespace
