#include "customers/CustomerDetailActions.h"

#include "core/settings/clsOption.h"
#include "core/ui/WindowCatalog.h"
#include "customers/CustomerDetailHooks.h"
#include "customers/CustomerFileLinks.h"
#include "customers/CustomerHooks.h"
#include "customers/Install.h"
#include "customers/clsDS.h"
#include "customers/clsDatei.h"
#include "customers/frmDIDetail.h"
#include "customers/frmDSDetail.h"
#include "customers/tests/support/CustomerFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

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
    EXPECT_EQ(ClipboardAddress({"Herr", "Anna", "Maier", "", "Tischlerei", "Gasse 2", "8010", "Graz"}),
              "Herr\r\nAnna Maier\r\nTischlerei\r\nGasse 2\r\n8010 Graz\r\n");
    EXPECT_EQ(ClipboardAddress({"", "", "Maier", "", "", "", "", "Graz"}), "Maier\r\n Graz\r\n");

    EXPECT_EQ(MapAddress("Gasse 2", "8010", "Graz", 0), "Gasse 2,8010 Graz, Austria");
    EXPECT_EQ(MapAddress("Via Roma 1", "39100", "Bozen", 1), "Via Roma 1,39100 Bozen, Italy");
    EXPECT_EQ(MapAddress("Marienplatz 1", "d-80331", QString::fromUtf8("München"), 0),
              QString::fromUtf8("Marienplatz 1,80331 München, Deutschland"));

    EXPECT_EQ(CustomerText("00120", "Maier Anna", "Gasse 2", false), "00120 Maier Anna, Gasse 2");
    EXPECT_EQ(CustomerText("00120", "Maier Anna", "Gasse 2", true), "00120 Maier Anna");
    EXPECT_EQ(ProcessingText("12", "2009", "11", "2009", false, true), "  VKZ: (F/T) 12/2009 - 11/2009");
    EXPECT_EQ(ProcessingText("12", "2009", "11", "2009", true, true),
              "  VKZ: (F/T) 12/2009 - 11/2009    NICHT ABRECHNEN!");
}

class CustomerDetailActionsTest : public CustomerFixture {
protected:
    CustomerDetailActionsTest() {
        CustomerHooks::Reset();
        CustomerDetailHooks::Reset();
        customers::install();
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
        for (const char* target : {"frmKT", "frmOP", "frmMap"})
            WindowCatalog::unregister(target);
        CustomerHooks::Reset();
        CustomerDetailHooks::Reset();
    }

    std::unique_ptr<frmDSDetail> open(long id) {
        auto window = std::make_unique<frmDSDetail>();
        customers = std::make_unique<clsDS>(); // sees the customers added by the fixture
        window->BaseObject(customers.get());
        customers->KundeID(id);
        window->Load();
        return window;
    }

    void writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    std::unique_ptr<clsDS> customers;
    long maier = 0, huber = 0;
};

TEST_F(CustomerDetailActionsTest, ChildWindowsOpenThroughTheCatalogOrAreNotAvailable) {
    auto window = open(maier);
    window->Command("F6");
    EXPECT_EQ(
        interaction().messageTexts().value(0),
        QString::fromUtf8("Die Funktion \"Offene Posten\" ist in dieser Version noch nicht verfügbar."));

    long routineCustomer = 0;
    WindowCatalog::registerRoutine("frmOP", [&routineCustomer](int id) { routineCustomer = id; });
    window->Command("F6");
    EXPECT_EQ(routineCustomer, maier);

    WindowCatalog::registerWindow("frmKT", WindowPresentation::Modal, [] { return new QDialog; });
    QVariantHash seen;
    interaction().answerDialog([&seen](QDialog& dialog) {
        for (const char* name : {"KundenID", "KundeText", "VKZText"})
            seen.insert(name, dialog.property(name));
        return int(QDialog::Accepted);
    });
    window->Command("F8");
    EXPECT_EQ(seen.value("KundenID").toLongLong(), maier);
    EXPECT_TRUE(seen.value("KundeText").toString().startsWith("00120 Maier"));
    EXPECT_TRUE(seen.value("KundeText").toString().endsWith(", Hauptplatz 1"));
    EXPECT_TRUE(seen.value("VKZText").toString().startsWith("  VKZ: (F/T) "));
}

TEST_F(CustomerDetailActionsTest, InfoLinesPageTheEditorAlong) {
    addInfoLine(huber, 1, "Hund im Hof");
    auto window = open(maier);
    QString linesShown;
    interaction().answerDialog([&linesShown](QDialog& dialog) {
        auto& lines = dynamic_cast<frmDIDetail&>(dialog);
        lines.Naechster();
        linesShown = lines.cgInfoZeilen->rowCount() > 0 ? lines.cgInfoZeilen->item(0, 2)->text() : QString();
        return int(QDialog::Accepted);
    });
    window->Command("F9");
    EXPECT_EQ(window->box("txtKNR")->text(), "00130");
    EXPECT_EQ(linesShown, "Hund im Hof");
}

TEST_F(CustomerDetailActionsTest, AddressToolsUseTheBoxesAsTyped) {
    auto window = open(maier);
    window->box("txtName")->setText("Mayr");
    window->findChild<QPushButton*>("BRIEFANREDE")->click();
    EXPECT_EQ(window->box("txtBriefanrede")->text(), "Sehr geehrte Frau Mayr!");

    window->findChild<QPushButton*>("ADRESSEKOPIEREN")->click();
    EXPECT_EQ(interaction().messageTexts().last(), "Frau\r\nAnna Mayr\r\nHauptplatz 1\r\n8010 Graz\r\n");

    window->box("txtEMail")->setText("anna@example.org");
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
    EXPECT_EQ(shown, "Hauptplatz 1,8010 Graz, Austria");
}

TEST_F(CustomerDetailActionsTest, FindingsMenuComesFromTheFileAndOnlyBefuKeysAct) {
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
    menu->actions().at(0)->trigger();
    EXPECT_EQ(interaction().messageTexts().value(0),
              QString::fromUtf8("Die Funktion \"Befundung\" ist in dieser Version noch nicht verfügbar."));

    window->NaechsterKunde(); // paging does not read the file twice
    EXPECT_EQ(menu->actions().size(), 2);
}

TEST_F(CustomerDetailActionsTest, LetterOnTheInvoiceTabGoesToTheInvoiceAddressAndIsLinked) {
    const QString templateFile = env.file("Vorlagen/Brief.docx");
    QDir().mkpath(QFileInfo(templateFile).absolutePath());
    ASSERT_TRUE(QFile::copy(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms/Brief.docx"),
                            templateFile));
    clsOption().LetTextBoxRegistryValue(templateFile, "WordBriefTemplate");
    auto window = open(maier);
    window->SSTabDS->setCurrentIndex(2);
    interaction().answerMessage(MsgResult::Yes);
    window->Command("STAN");

    const QString name =
        scalar("SELECT Dateiname FROM Dateien WHERE KundenNr = " + QString::number(maier)).toString();
    EXPECT_TRUE(name.startsWith("Brief 00120 ")) << qPrintable(name);
    const QString path =
        scalar("SELECT Pfad FROM Dateien WHERE KundenNr = " + QString::number(maier)).toString();
    QProcess unzip;
    unzip.start("unzip", {"-p", path, "word/document.xml"});
    unzip.waitForFinished();
    const QString text = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Hausverwaltung")) << qPrintable(path);
    EXPECT_FALSE(text.contains("Hauptplatz"));
    EXPECT_EQ(window->lvDateien->topLevelItemCount(), 1);
}

TEST_F(CustomerDetailActionsTest, LinkedFilesAreStoredRestoredAndWrittenBack) {
    const QString path = env.file("Dokumente/Plan.txt");
    writeFile(path, "erste Fassung");
    clsDatei files;
    files.Initialize(maier);
    const long id = CustomerFileLinks::DateiHinzufuegen(files, maier, path);
    ASSERT_GT(id, 0);
    EXPECT_EQ(scalar("SELECT Dateiname FROM Dateien WHERE ID = " + QString::number(id)).toString(),
              "Plan.txt");
    EXPECT_EQ(CustomerFileLinks::FileNameOf("C:\\Daten\\Plan.txt"), "Plan.txt");

    // Missing here: the stored copy is restored and opened; the changes go back on Yes.
    const auto lastOpened = [this] {
        QString path;
        for (const auto& request : interaction().requests())
            if (request.kind == "open document")
                path = request.text;
        return path;
    };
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
    ASSERT_TRUE(QFile::remove(restoredPath));
    interaction().answerMessage(MsgResult::No);
    ASSERT_TRUE(CustomerFileLinks::DateiOeffnen(maier, path));
    QFile again(lastOpened());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "zweite Fassung");

    // Neither here nor stored: reported, the link stays.
    interaction().clear();
    EXPECT_FALSE(CustomerFileLinks::DateiOeffnen(huber, env.file("Dokumente/Fehlt.txt")));
    EXPECT_TRUE(interaction().messageTexts().value(0).contains("konnte nicht gefunden werden"));
}

} // namespace
