/*
 * Checks the rules for what is due, the statements and print variables built from a Choice, and
 * the window that prints the list or sends it to a measuring device. NextDue, PowerRange and
 * AddVariables are tested without a database. The fixture then stores nine installations whose
 * dates are set around March 2025, so each kind of list has a known answer. The window tests take
 * the same data further, to the text of a printed PDF and to the lines of the device's customer
 * file.
 */
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "customers/Install.h"
#include "installations/DeviceSettings.h"
#include "installations/InstallationListsDue.h"
#include "installations/frmKDEvidenz.h"
#include "installations/tests/support/InstallationFixture.h"
#include "reports/clsFormulare.h"
#include "reports/clsLLVariablen.h"
#include "testsupport/PdfText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include "core/ui/DateInput.h"
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

using InstallationDueLists::Choice;

// The day number is kept and days beyond the end of the month run over into the next one. 31
// January 2025 plus one month is 31 February, three days past the 28th, so 3 March; in the leap
// year 2024 it is 2 March. Negative steps follow the same rule. Zero months or a missing date give
// an invalid date, meaning nothing is due.
TEST(InstallationDueRule, MonthsAddedWithTheSameDayNumber) {
    const struct {
        QDate last;
        int months;
        QDate due;
    } cases[] = {
        {QDate(2025, 1, 31), 1, QDate(2025, 3, 3)},
        {QDate(2024, 1, 31), 1, QDate(2024, 3, 2)},
        {QDate(2024, 11, 15), 3, QDate(2025, 2, 15)},
        {QDate(2025, 3, 31), -1, QDate(2025, 3, 3)},
        {QDate(2025, 3, 1), 0, QDate()},
        {QDate(), 12, QDate()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstallationDueLists::NextDue(c.last, c.months), c.due) << qPrintable(c.last.toString());
}

TEST(InstallationDueConditions, PowerRanges) {
    // The decimal comma becomes a point, as SQL needs it, and installations without a stored power
    // stay in the list.
    EXPECT_EQ(InstallationDueLists::PowerRange(true, "12,5", "40"),
              " ((KDKesseldaten.KKW) between 12.5 AND 40 or (KDKesseldaten.KKW IS NULL)) ");
    // A bound that is not a number gives no condition at all, so its text never becomes part of a
    // statement. PrintStatement passes this on: with "viel" as upper bound it returns no
    // statement.
    EXPECT_FALSE(InstallationDueLists::PowerRange(false, "0", "99 OR 1=1"));
    Choice choice;
    choice.kwBis = "viel";
    EXPECT_FALSE(InstallationDueLists::PrintStatement(choice));
}

// One customer's installations, numbered by what they show: 1 due for a
// measurement in March 2025, 2 overdue since 2024, 3 never measured, 4 with
// no measurement interval, 5 due for an inspection in March, 6 inspected in
// March, 7 never inspected, 8 due for a tightness test, 9 never tested.
class InstallationDueListsTest : public InstallationFixture {
protected:
    // Builds the rows the tests rely on by number. The intervals are in months, and a zero or
    // missing interval keeps an installation out of the lists for that kind of check.
    InstallationDueListsTest() {
        addLookupRows();
        const long customer = addCustomer("7", "Gruber", {{"Ort", "Wels"}});
        // Takes a copy of the columns, so the common value can be added without changing the
        // caller's map, and returns the new ID for the measurement that follows.
        const auto add = [&](int keNr, const QVariantMap& columns) {
            QVariantMap all = columns;
            all.insert("Art", 1);
            return addInstallation(customer, keNr, all);
        };
        // One month after 31 January runs over to 3 March 2025, so this row depends on the rule
        // for short months. The next one was due on 10 February 2024 and shows up only with the
        // overdue ones.
        measurement(add(1, {{"IntMess", 1}}), "2025-01-31");
        measurement(add(2, {{"IntMess", 12}}), "2023-02-10");
        add(3, {{"IntMess", 12}});
        add(4, {{"IntMess", 0}});
        // Due on 15 March 2025. Installation 6 is next due in 2027 and is listed for March because
        // its last inspection was on the 5th.
        add(5, {{"Prf", 12}, {"PRDat", QDate(2024, 3, 15)}});
        add(6, {{"Prf", 24}, {"PRDat", QDate(2025, 3, 5)}});
        add(7, {{"Prf", 12}});
        add(8, {{"Dicht", 12}, {"DichtDatum", QDate(2024, 3, 20)}});
        add(9, {{"Dicht", 12}});
        customers::install();
        // Creates an empty file by opening it for writing. No print form is registered at first,
        // which the window test needs for its message.
        QFile seed(env.file("Formulare.txt"));
        EXPECT_TRUE(seed.open(QIODevice::WriteOnly));
    }

    // Stores a measurement with a positive result. The date is passed as ISO text, year first.
    void measurement(long installation, const char* date) {
        exec(QStringLiteral("INSERT INTO KDMessdaten (KDID, MDDat, OK) VALUES (%1, '%2', True)")
                 .arg(installation)
                 .arg(QString::fromLatin1(date)));
    }

    // Returns the installation numbers in the order of the statement. The text "no statement"
    // keeps a refused choice apart from a list that is merely empty.
    QStringList listed(const Choice& choice) {
        const auto sql = InstallationDueLists::PrintStatement(choice);
        if (!sql)
            return {"no statement"};
        QStringList numbers;
        RecordsetPtr rs = db->GetConnection().OpenRecordset(*sql);
        for (; !rs->Eof(); rs->MoveNext())
            numbers << rs->Value("KeNr").toString();
        return numbers;
    }

    // The period covers the whole of March 2025. The flag adds what fell due before the period
    // starts.
    static Choice march(int kind, bool overdue = false) {
        Choice choice;
        choice.kind = kind;
        choice.von = QDate(2025, 3, 1);
        choice.bis = QDate(2025, 3, 31);
        choice.ueberfaellige = overdue;
        return choice;
    }
};

TEST_F(InstallationDueListsTest, KindsListTheirInstallations) {
    using namespace InstallationDueLists;
    // Installation 4 appears in none of the results: its interval is 0, so it is neither due nor
    // counted as never measured.
    const struct {
        Choice choice;
        QStringList numbers;
    } cases[] = {
        {march(Messung), {"1"}},    {march(Messung, true), {"1", "2"}}, {march(Pruefung), {"5", "6"}},
        {march(Dichtheit), {"8"}},  {march(NochNieGemessen), {"3"}},    {march(NichtGeprueft), {"7"}},
        {march(NichtDicht), {"9"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listed(c.choice), c.numbers) << c.choice.kind << (c.choice.ueberfaellige ? " overdue" : "");

    // the customer range and the criteria narrow every kind
    Choice other = march(NochNieGemessen);
    // The only customer has number 7, so a range from 8 leaves an empty list, though still a valid
    // statement.
    other.knrVon = "8";
    EXPECT_EQ(listed(other), QStringList());
    Choice criterion = march(Pruefung);
    // Criteria are ready SQL conditions. Installations 5 and 6 match the kind, and the interval of
    // 24 leaves just 6.
    criterion.criteria = {"KDKesseldaten.Prf = 24"};
    EXPECT_EQ(listed(criterion), QStringList({"6"}));
}

TEST(InstallationDueVariables, PrintVariablesFollowTheChoice) {
    Choice choice;
    choice.kind = InstallationDueLists::Pruefung;
    choice.befund = 1;
    choice.einzeilig = true;
    choice.von = QDate(2025, 3, 1);
    // Ten criteria for nine places: Selektion01 to Selektion09 are filled and the tenth is
    // dropped.
    for (int i = 1; i <= 10; ++i)
        choice.criteriaTexts << QStringLiteral("Kriterium %1").arg(i);
    clsLLVariablen variables;
    InstallationDueLists::AddVariables(variables, choice);
    QStringList values;
    for (const auto& item : variables.items())
        values << item->Feldname + '=' + item->Feldinhalt.toString();
    EXPECT_TRUE(variables.IsSet("Einzeilig"));
    EXPECT_TRUE(values.contains("Selektion09=Kriterium 9"));
    EXPECT_FALSE(values.join('|').contains("Kriterium 10"));
    EXPECT_TRUE(values.contains(QString::fromUtf8("Listenart=Prüfung")));
    EXPECT_TRUE(values.contains("Entsprochen=Beide")) << "the result filter is for measurements only";
    EXPECT_TRUE(values.contains("Kessel.Messergebnis=T"));
    // The date is passed as a date value; its text form here is the ISO one.
    EXPECT_TRUE(values.contains("DatumVon=2025-03-01"));

    // The same choice as a measurement list: result 1 now takes effect as "Nicht Entsprochen", and
    // the variable Kessel.Messergebnis is missing altogether.
    choice.kind = InstallationDueLists::Messung;
    choice.criteriaTexts.clear();
    clsLLVariablen measured;
    InstallationDueLists::AddVariables(measured, choice);
    EXPECT_FALSE(measured.Item("Kessel.Messergebnis"));
    EXPECT_EQ(measured.Item("Entsprochen")->Feldinhalt.toString(), "Nicht Entsprochen");
    // Without criteria the places are still defined and hold a single blank.
    EXPECT_EQ(measured.Item("Selektion01")->Feldinhalt.toString(), " ");
}

TEST_F(InstallationDueListsTest, WindowPrintsTheDueList) {
    frmKDEvidenz window;
    EXPECT_TRUE(window.cmbBefund->isEnabled()) << "kind 0 enables the result";
    // A list of installations never measured has neither a result nor a date to filter by, so both
    // inputs are disabled.
    window.cmbListenart->setCurrentIndex(3); // "Noch nie gemessen"
    window.ListenartGewaehlt();
    EXPECT_FALSE(window.cmbBefund->isEnabled());
    EXPECT_FALSE(window.dtpVon->isEnabled());
    EXPECT_EQ(window.Auswahl().kind, InstallationDueLists::NochNieGemessen);

    // No form is registered yet, so printing stops with its message before anything is written.
    EXPECT_FALSE(window.Drucken());
    EXPECT_EQ(interaction().messageTexts().value(0),
              "Für den Druck des Formulars 'KDMD Evidenzliste' ist noch kein Formular hinterlegt!");
    interaction().clear();
    // The checks above need no external program and run in any case; the rest reads the PDF back
    // as text.
    if (!PdfText::available())
        GTEST_SKIP() << "pdftotext is not installed";
    // Starts from the path of this source file: installations/tests and two levels up leads to the
    // forms folder at the top. The source tree therefore has to be present where the test runs.
    const QDir forms(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../forms"));
    clsFormulare().Add("KDMD Evidenzliste", forms.filePath("KDMDEvidenzliste.lst"));
    const QString pdf = env.file("evidenz.pdf");
    // Queued before the print, which would otherwise ask where its output should go.
    answerPrintToPdf(pdf);
    EXPECT_TRUE(window.Drucken()) << qPrintable(interaction().messageTexts().join("\n"));
    // Runs of blanks and line breaks are reduced to single blanks, so the checks do not depend on
    // the layout.
    const QString text = PdfText::text(pdf).simplified();
    EXPECT_TRUE(text.contains("Evidenzliste Noch nicht gemessen")) << qPrintable(text);
    EXPECT_TRUE(text.contains("Gruber")) << qPrintable(text);
    EXPECT_TRUE(text.contains("Heizkessel")) << qPrintable(text);
}

// The customer file's name, customer and installation lines, without their
// check characters.
QStringList uploadedCustomerLines() {
    // A missing file gives a marker text instead of an empty list, so a failed upload cannot pass
    // for one without customers.
    QFile file(DeviceSettings::customerFile());
    if (!file.open(QIODevice::ReadOnly))
        return {"no customer file"};
    QStringList lines;
    // Records end with a carriage return, and the character before it is the check character. The
    // piece after the last return is empty, where there is nothing to cut off.
    for (const QByteArray& line : file.readAll().split('\r')) {
        const QString text = QString::fromLatin1(line.chopped(line.isEmpty() ? 0 : 1));
        // Keeps the three record kinds the tests compare: 24G with the name, 25G with the customer
        // number and 26G with the installation number padded to two places.
        if (text.startsWith(" 24G") || text.startsWith(" 25G") || text.startsWith(" 26G"))
            lines << text;
    }
    return lines;
}

// The upload sends the installations due in the period and those measured in
// it; the F9 key takes the ZIV path even when the MRU link is set.
TEST_F(InstallationDueListsTest, F9SendsTheUploadSelectionToTheDevice) {
    const long customer = scalar("SELECT ID FROM DS WHERE KNR = '7'").toLongLong();
    // Measured on 10 March 2025 with an interval of 24 months, so it is not due before 2027. It is
    // sent because its measurement falls in the period; installation 1 is sent because it is due
    // on 3 March.
    measurement(addInstallation(customer, 10, {{"Art", 1}, {"IntMess", 24}}), "2025-03-10");
    Registry::setValue("Options\\TextBox_Values", "MessGeraet", "MRU");
    frmKDEvidenz window;
    window.dtpVon->setDate(QDate(2025, 3, 1));
    window.dtpBis->setDate(QDate(2025, 3, 31));
    // Two answers are queued in the order they are needed: the question whether to go on, then the
    // start of the device's program.
    interaction().answerMessage(MsgResult::Yes);
    interaction().answerStart(true);
    QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    // sendEvent delivers the key at once, so the upload has finished when the checks below run.
    QApplication::sendEvent(&window, &f9);
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QString::fromUtf8(
                  "Wenn Sie fortfahren werden 2 Kunden an das Messgerät übergeben. Wollen Sie fortfahren?")});
    // Each installation brings its own block of three lines, so Gruber appears twice. The 2 in the
    // question likewise counts installations.
    EXPECT_EQ(uploadedCustomerLines(),
              QStringList({" 24GGruber, ", " 25G7", " 26G 1", " 24GGruber, ", " 25G7", " 26G 10"}));
    ASSERT_FALSE(interaction().requests().isEmpty());
    EXPECT_EQ(interaction().requests().last().kind, "start");

    // by kind: inspections due or done in March, never measured, never inspected
    const struct {
        int index;
        QStringList lines;
    } kinds[] = {
        {1, {" 24GGruber, ", " 25G7", " 26G 5", " 24GGruber, ", " 25G7", " 26G 6"}},
        {3, {" 24GGruber, ", " 25G7", " 26G 3"}},
        {4, {" 24GGruber, ", " 25G7", " 26G 7"}},
    };
    for (const auto& kind : kinds) {
        interaction().clear();
        // Without removing the file, lines from the round before could satisfy the comparison.
        QFile::remove(DeviceSettings::customerFile());
        window.cmbListenart->setCurrentIndex(kind.index);
        interaction().answerMessage(MsgResult::Yes);
        interaction().answerStart(true);
        EXPECT_TRUE(window.AnZIVUebertragen()) << kind.index;
        EXPECT_EQ(uploadedCustomerLines(), kind.lines) << kind.index;
    }

    // tightness tests have no upload: reported at once, nothing asked or sent
    interaction().clear();
    QFile::remove(DeviceSettings::customerFile());
    window.cmbListenart->setCurrentIndex(2); // "Dichtheitsprüfung"
    // No answer is queued, as the call has to return false with its one message before it asks
    // anything.
    EXPECT_FALSE(window.AnZIVUebertragen());
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains(
        QString::fromUtf8("keine Übertragung an das Messgerät")))
        << qPrintable(interaction().messageTexts().first());
    EXPECT_FALSE(QFile::exists(DeviceSettings::customerFile()));

    // a power bound that is not a number sends nothing either
    interaction().clear();
    window.cmbListenart->setCurrentIndex(0);
    window.txtKWBis->setText("viel");
    EXPECT_FALSE(window.AnZIVUebertragen());
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains("Kilowatt"));
    EXPECT_FALSE(QFile::exists(DeviceSettings::customerFile()));

    // the toolbar button follows the device setting; an unknown one does nothing
    interaction().clear();
    // Puts a valid bound back, so that from here on the device setting alone decides what the
    // button does.
    window.txtKWBis->setText("9999");
    Registry::setValue("Options\\TextBox_Values", "MessGeraet", "Testo");
    QAction* button = window.findChild<QAction*>("F9");
    ASSERT_NE(button, nullptr);
    button->trigger();
    EXPECT_TRUE(interaction().requests().isEmpty());
    // With this setting the button takes the same path as the key and asks first. No ends it
    // before a file is written.
    Registry::setValue("Options\\TextBox_Values", "MessGeraet", "ZIV98");
    interaction().answerMessage(MsgResult::No);
    button->trigger();
    EXPECT_EQ(interaction().messageTexts().size(), 1) << "asked, and nothing sent on No";
    EXPECT_FALSE(QFile::exists(DeviceSettings::customerFile()));
}

} // namespace
