/*
 * Follows the findings print from the SQL statement to the finished card. The first test compares
 * the statement's text without a database; the fixture's tests then run it on four installations,
 * keep and restore the window's settings, and print to a PDF whose text is searched. A Choice
 * links the two halves: the window produces it with Auswahl, and Statement turns it into
 * conditions. The last test reaches the same window through the installation list's command.
 */
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "core/ui/DesignerChord.h"
#include "customers/Install.h"
#include "installations/Install.h"
#include "installations/InstallationFindingsPrint.h"
#include "installations/InstallationLists.h"
#include "installations/frmKD.h"
#include "installations/frmKDPruefbefund.h"
#include "installations/tests/support/InstallationFixture.h"
#include "reports/clsFormulare.h"
#include "testsupport/PdfText.h"

#include <QApplication>
#include <QCheckBox>
#include "core/ui/DateInput.h"
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

using InstallationFindingsPrint::Choice;

// The due date is the inspection date, or the installation's date when there is none, moved on by
// Prf months. DateSerial carries months above 12 into the next year. The literals are in
// month/day/year order and must agree with the range set in findingsChoice.
const QString kFindingsDue = QStringLiteral(
    "(DateSerial(Year(iif(KDKesseldaten.PRDat IS NULL,KDKesseldaten.Datum,KDKesseldaten.PRDat)), "
    "Month(iif(KDKesseldaten.PRDat IS NULL,KDKesseldaten.Datum,KDKesseldaten.PRDat)) + KDKesseldaten.Prf, "
    "day(iif(KDKesseldaten.PRDat IS NULL,KDKesseldaten.Datum,KDKesseldaten.PRDat))) between #03/01/2026# "
    "AND #03/31/2026#)");

// The March range is set even when due is false, so those cases also show that the dates are then
// left out of the statement.
Choice findingsChoice(const char* from, const char* to, bool due) {
    Choice choice;
    choice.knrVon = QString::fromUtf8(from);
    choice.knrBis = QString::fromUtf8(to);
    choice.nurFaellige = due;
    choice.von = QDate(2026, 3, 1);
    choice.bis = QDate(2026, 3, 31);
    return choice;
}

// What follows the installation list's columns and joins.
TEST(InstallationFindingsConditions, CustomerAndDueConditionsMakeTheWhereClause) {
    const QString order = QStringLiteral(" ORDER BY DS.KNR, KDKesseldaten.KeNr;");
    // "[Erster]" and "[Letzter]" leave their end of the range open in either case of letters, and
    // with both open and no due condition there is no WHERE at all. A quote within a number is
    // doubled so that it stays inside the SQL literal.
    const struct {
        Choice choice;
        QString tail;
    } cases[] = {
        {findingsChoice("[erster]", "[LETZTER]", false), order},
        {findingsChoice("[Erster]", "50", false), "WHERE  (DS.KNR <= '50')" + order},
        {findingsChoice("10", "[Letzter]", false), "WHERE  (DS.KNR >= '10')" + order},
        {findingsChoice("1'--", "9", false), "WHERE  (DS.KNR between '1''--' AND '9')" + order},
        {findingsChoice("[Erster]", "[Letzter]", true), "WHERE " + kFindingsDue + order},
        {findingsChoice("10", "20", true),
         "WHERE  (DS.KNR between '10' AND '20') AND " + kFindingsDue + order},
    };
    for (const auto& c : cases) {
        const QString sql = InstallationFindingsPrint::Statement(c.choice);
        // This has to hold before the tail is cut off by length, or the comparison below would
        // start at a meaningless place.
        ASSERT_TRUE(sql.startsWith(InstallationLists::InstallationQuery())) << qPrintable(sql);
        EXPECT_EQ(sql.mid(InstallationLists::InstallationQuery().size()), c.tail)
            << qPrintable(c.choice.knrVon + " " + c.choice.knrBis);
    }
}

// Customers 12, 120 and 5. Huber's first installation was inspected on
// 15.03.2025 every 12 months, so it falls due on 15.03.2026 (month 15 carries
// into the next year); his second was never inspected and falls due 24 months
// after its date, 10.10.2024; Maier's inspection of 20.11.2025 every 4 months
// falls due on 20.03.2026; Berger's installation has no interval.
class FindingsPrintTest : public InstallationFixture {
protected:
    FindingsPrintTest() {
        addLookupRows();
        const long huber = addCustomer("12", "Huber", {{"Ort", "Graz"}});
        const long maier = addCustomer("120", "Maier", {{"Ort", "Wien"}});
        const long berger = addCustomer("5", "Berger", {{"Ort", "Linz"}});
        addInstallation(huber, 1,
                        {{"HAR", 1},
                         {"Art", 1},
                         {"BFabr", "Weishaupt"},
                         {"BKW", 18.5},
                         {"Prf", 12},
                         {"PRDat", QDate(2025, 3, 15)}});
        addInstallation(huber, 2,
                        {{"HAR", 1}, {"BFabr", "Hoval"}, {"Prf", 24}, {"Datum", QDate(2024, 10, 10)}});
        addInstallation(maier, 1,
                        {{"HAR", 1}, {"BFabr", "Vaillant"}, {"Prf", 4}, {"PRDat", QDate(2025, 11, 20)}});
        // The inspection date lies inside March 2026, so this row would turn up among the due ones
        // if a missing interval counted as 0 months.
        addInstallation(berger, 1, {{"HAR", 1}, {"BFabr", "Buderus"}, {"PRDat", QDate(2026, 3, 10)}});
        customers::install();
        QFile seed(env.file("Formulare.txt")); // the form registry's seed, empty here
        // The ASSERT macros cannot be used in a constructor, so a failure is recorded and
        // construction goes on.
        EXPECT_TRUE(seed.open(QIODevice::WriteOnly));
    }

    // Runs the statement on the test database and returns "customer/installation" in the order of
    // the rows, so comparing the lists checks the sorting as well.
    QStringList listed(const Choice& choice) {
        QStringList result;
        RecordsetPtr rs = db->GetConnection().OpenRecordset(InstallationFindingsPrint::Statement(choice));
        for (; !rs->Eof(); rs->MoveNext())
            result << rs->Value("KNR").toString() + '/' + rs->Value("KeNr").toString();
        return result;
    }

    // The path starts from this source file, so the forms directory must still be there when the
    // test runs. It is called by the test itself and not by the constructor, because the first
    // print there needs the form to be absent.
    static void registerShippedForm() {
        const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms"));
        clsFormulare().Add(QString::fromUtf8("KDMD Prüfbefund"), forms.filePath("KDMDPruefbefund.crd"));
    }
};

TEST_F(FindingsPrintTest, DueInstallationsOfTheRange) {
    EXPECT_EQ(listed(findingsChoice("[Erster]", "[Letzter]", false)),
              QStringList({"12/1", "12/2", "120/1", "5/1"}))
        << "every installation, customer numbers compared as text";
    EXPECT_EQ(listed(findingsChoice("[Erster]", "[Letzter]", true)), QStringList({"12/1", "120/1"}));
    // Equal bounds select a single customer; 120 also begins with 12 but sorts after it.
    EXPECT_EQ(listed(findingsChoice("12", "12", true)), QStringList({"12/1"}));
    // As text "5" is greater than "120", so Berger belongs to this open range.
    EXPECT_EQ(listed(findingsChoice("120", "[Letzter]", false)), QStringList({"120/1", "5/1"}));
    Choice october = findingsChoice("[Erster]", "[Letzter]", true);
    // Both ends of the range count: the window is one day long and is exactly the due date,
    // 10.10.2024 plus 24 months.
    october.von = QDate(2026, 10, 10);
    october.bis = QDate(2026, 10, 10);
    EXPECT_EQ(listed(october), QStringList({"12/2"})) << "the installation's date without an inspection";
}

TEST_F(FindingsPrintTest, WindowKeepsItsSettingsAndEnablesTheDatesByTheCheckBox) {
    {
        // The block destroys this window before the second one is built, so the second can get the
        // values only from what was stored.
        frmKDPruefbefund window;
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Prüfbefund drucken"));
        EXPECT_EQ(window.txtKNRVon->text(), "[Erster]");
        EXPECT_EQ(window.txtKNRBis->text(), "[Letzter]");
        EXPECT_FALSE(window.chkNurFaellige->isChecked());
        EXPECT_FALSE(window.dtpVon->isEnabled());
        EXPECT_FALSE(window.lblDatum[2]->isEnabled());
        window.chkNurFaellige->setChecked(true);
        EXPECT_TRUE(window.dtpBis->isEnabled());
        EXPECT_TRUE(window.lblDatum[0]->isEnabled());
        window.txtKNRVon->setText("120");
        window.dtpVon->setDate(QDate(2026, 3, 1));
        window.dtpBis->setDate(QDate(2026, 3, 31));
        QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
        QApplication::sendEvent(&window, &f11);
    }
    // Reading the registry directly tells a fault in saving from a fault in restoring.
    EXPECT_EQ(Registry::value("Controls\\Pruefbefund", "KundeVon"), "120");
    frmKDPruefbefund restored;
    EXPECT_TRUE(restored.chkNurFaellige->isChecked());
    EXPECT_TRUE(restored.dtpVon->isEnabled()) << "a restored tick enables the dates";
    EXPECT_EQ(restored.dtpBis->date(), QDate(2026, 3, 31));
    const Choice choice = restored.Auswahl();
    EXPECT_EQ(choice.knrVon, "120");
    EXPECT_EQ(choice.knrBis, "[Letzter]");
    EXPECT_EQ(choice.von, QDate(2026, 3, 1));
}

TEST_F(FindingsPrintTest, WindowPrintsOneCardPerDueInstallation) {
    frmKDPruefbefund window;
    // No form is registered yet, so printing must stop with a message and return false.
    EXPECT_FALSE(window.Drucken());
    EXPECT_EQ(interaction().messageTexts().value(0),
              QString::fromUtf8(
                  "Für den Druck des Formulars 'KDMD Prüfbefund' ist noch kein Formular hinterlegt!"));
    // The message just checked has to go, because the later check expects an empty list.
    interaction().clear();
    // The skip leaves the whole test, including the designer part further down; the refusal above
    // is checked even without the tool.
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    registerShippedForm();
    window.chkNurFaellige->setChecked(true);
    window.dtpVon->setDate(QDate(2026, 3, 1));
    window.dtpBis->setDate(QDate(2026, 3, 31));
    const QString pdf = env.file("befund.pdf");
    // The answer has to be in place before Drucken asks for the printer.
    answerPrintToPdf(pdf);
    EXPECT_TRUE(window.Drucken()) << qPrintable(interaction().messageTexts().join("\n"));
    EXPECT_TRUE(interaction().messageTexts().isEmpty())
        << qPrintable(interaction().messageTexts().join("\n"));
    // Line breaks and runs of blanks become single blanks, so texts of several words are found
    // however the card lays them out.
    const QString text = PdfText::text(pdf).simplified();
    for (const char* shown :
         {"Prüfbefund", "Kunde 12 / Anlage 1", "Huber", "Graz", "Heizkessel", "Weishaupt", "18,5 kW",
          "12 Monate", "15.03.2025", "Kunde 120 / Anlage 1", "Maier", "20.11.2025", "Heizöl EL"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << ": " << qPrintable(text);
    // Hoval falls due in October 2026 and Berger's Buderus has no interval, so neither may be
    // printed for March.
    for (const char* hidden : {"Hoval", "Berger", "Buderus"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(hidden))) << hidden << ": " << qPrintable(text);
    interaction().clear();

    // the designer chord arms the next print only, which opens the card designer
    window.designer().Arm();
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("FORMULARDESIGNER! Prüfbefund drucken"));
    bool designerOpened = false;
    // The answer is given before the print because the dialog is modal. Rejecting it closes the
    // designer at once, and the flag proves that it was opened.
    interaction().answerDialog([&designerOpened](QDialog&) {
        designerOpened = true;
        return int(QDialog::Rejected);
    });
    window.Drucken();
    EXPECT_TRUE(designerOpened);
    // One print uses up the arming even though the designer was cancelled, and the window title
    // goes back with it.
    EXPECT_FALSE(window.designer().Armed());
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Prüfbefund drucken"));
}

// The installation list's print menu opens the findings print as a modal window.
TEST_F(FindingsPrintTest, InstallationListOpensTheFindingsPrint) {
    installations::install();
    frmKD list;
    QString opened;
    // The window is modal, so Command returns only after this answer; it notes the object name and
    // cancels, and nothing is printed.
    interaction().answerDialog([&opened](QDialog& dialog) {
        opened = dialog.objectName();
        return int(QDialog::Rejected);
    });
    list.Command("F4PRBE");
    EXPECT_EQ(opened, "frmKDPruefbefund");
    EXPECT_TRUE(interaction().messageTexts().isEmpty())
        << qPrintable(interaction().messageTexts().join("\n"));
}

} // namespace
