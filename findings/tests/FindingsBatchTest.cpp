/*
 * Checks the batch print of due findings, from the due query and the moving of dates up to the
 * window and the customer list that start it. A choice of kind, dates, customers and interval
 * selects the rows; every row then gets a document, a start of the print program and, if that was
 * taken, its new dates. Starts and messages are recorded by the test's interaction object, which
 * also gives the prepared answers. One test runs a second process on the same database to show
 * that two workstations do not print the same reports twice.
 */
#include "core/base/Clock.h"
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "customers/CustomerHooks.h"
#include "customers/clsDS.h"
#include "customers/frmDS.h"
#include "findings/CustomerListReports.h"
#include "findings/DueFindingsPrint.h"
#include "findings/Install.h"
#include "findings/clsBefundung.h"
#include "findings/frmBefundDruck.h"
#include "findings/tests/DocumentFixture.h"
#include "testsupport/PdfText.h"
#include "testsupport/SecondProcess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QAction>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

using namespace DueFindingsPrint;

// "database|folder" of the second workstation of the batch test.
const char* const kBatchWorkstation = "RUVOL_FINDINGS_BATCH_WORKSTATION";

// Sets up the templates and a fixed time for the batch tests and gives them short ways to read a
// date, count the printed reports and fill in the window.
class FindingsBatch : public DocumentFixture {
protected:
    FindingsBatch() {
        installTemplates();
        // The fixed time reaches the results: today stands in for a missing due date, and date and
        // time are part of the documents' file names.
        Clock::fix(Clock::wallClock(QDate(2024, 2, 10), QTime(9, 0)));
    }
    ~FindingsBatch() override {
        // The hooks and the clock are static, so both are put back for the tests that follow.
        CustomerHooks::Reset();
        Clock::release();
    }

    Connection& connection() { return db->GetConnection(); }

    // A Null column gives an invalid date, which equals QDate(). The column name goes into the SQL
    // as it is and therefore has to be a literal of the test.
    QDate date(qint64 id, const char* column) {
        return scalar(QStringLiteral("SELECT %1 FROM BefundAnlage WHERE ID = %2").arg(QString::fromLatin1(column)).arg(id))
            .toDate();
    }

    // The reports this process printed.
    int printedReports() {
        int printed = 0;
        // Every recorded start of the print program counts as one report, whether it was answered
        // with success or not. Clearing the interaction sets the count back.
        for (const auto& request : interaction().requests())
            printed += request.kind == u"start" && request.text == u"soffice";
        return printed;
    }

    // A window choosing the inspections due in January 2024.
    void chooseJanuaryInspections(frmBefundDruck& window) {
        // With 24 months as the standard interval, a row due on 10.01.2024 without an interval of
        // its own moves to 10.01.2026. "In use" is switched off because most test rows do not set
        // that flag.
        window.optSelektion[Ueberpruefung]->setChecked(true);
        window.dtpVon[Ueberpruefung]->setDate(QDate(2024, 1, 1));
        window.dtpBis[Ueberpruefung]->setDate(QDate(2024, 1, 31));
        window.chkBenutzt->setChecked(false);
        window.chkFaelligVorsetzen->setChecked(true);
        window.txtIntervall->setText(QStringLiteral("24"));
    }
};

// The due date moves on from the old due date by the row's interval, or
// the standard one when the row has none; the day rolls over as a calendar
// date built from year, month and day; without a due date today is taken.
TEST_F(FindingsBatch, TheDueDateMovesOnByTheInterval) {
    struct Case {
        QVariant intervall;
        QVariant naechste;
        QDate letzteNeu;
        QDate naechsteNeu;
    };
    // An interval of 0 or Null takes the standard 24 months. One month after 31.01.2024 would be
    // 31 February; that month has 29 days, so the two days left over lead to 2 March. The last row
    // has no due date and counts from today, 10.02.2024.
    const Case cases[] = {
        {0, QDate(2024, 1, 31), QDate(2024, 1, 31), QDate(2026, 1, 31)},
        {QVariant(), QDate(2024, 1, 31), QDate(2024, 1, 31), QDate(2026, 1, 31)},
        {1, QDate(2024, 1, 31), QDate(2024, 1, 31), QDate(2024, 3, 2)},
        {12, QVariant(), QDate(2024, 2, 10), QDate(2025, 2, 10)},
    };
    Choice choice;
    choice.kind = Ueberpruefung;
    choice.standardIntervall = 24;
    for (const Case& c : cases) {
        const qint64 id = addInstallation(kunde, 1,
                                          {{"IntervallUeberpruefung", c.intervall},
                                           {"DatumNaechsteUeberpruefung", c.naechste}});
        // The row is built by hand as the due query would deliver it: a Null date becomes an
        // invalid one and a Null interval 0.
        DueRow row{id, kunde, 0, c.naechste.toDate(), c.intervall.toInt()};
        Advance(connection(), choice, row, Clock::today());
        // The old due date becomes the date of the last inspection, not the day of the print, so a
        // late print does not shift the rhythm.
        EXPECT_EQ(date(id, "DatumLetzteUeberpruefung"), c.letzteNeu) << c.intervall.toInt();
        EXPECT_EQ(date(id, "DatumNaechsteUeberpruefung"), c.naechsteNeu) << c.intervall.toInt();
    }
    // Without date check nothing moves.
    const qint64 id = addInstallation(kunde, 2, {{"DatumNaechsteUeberpruefung", QDate(2024, 1, 31)}});
    // The standard interval of 24 is still set in the choice, so it is the kind alone that keeps
    // the date in place.
    choice.kind = OhneDatum;
    Advance(connection(), choice, DueRow{id, kunde, 0, QDate(2024, 1, 31), 0}, Clock::today());
    EXPECT_EQ(date(id, "DatumNaechsteUeberpruefung"), QDate(2024, 1, 31));
}

// The due query: date bounds of the kind, customer range (open ends in any
// case, typed text never SQL), installations in use, and the interval
// filter; the tightness interval joins the chimney with every kind.
TEST_F(FindingsBatch, TheDueQuerySelectsByKindRangeAndInterval) {
    const long dritter = addCustomer(QStringLiteral("300"), QStringLiteral("Berger"));
    // The three installations differ in one respect at a time: the first is in use with 36 months,
    // the second is not in use and has 12, and the third is due in March and has no chimney.
    const qint64 a = addInstallation(kunde, 1, {{"Fangnummer", 1}, {"AnlageInBetrieb", true},
                                               {"DatumNaechsteMessung", QDate(2024, 1, 5)}, {"IntervallMessung", 36}});
    const qint64 b = addInstallation(andererKunde, 1, {{"Fangnummer", 1}, {"AnlageInBetrieb", false},
                                                      {"DatumNaechsteMessung", QDate(2024, 1, 6)}, {"IntervallMessung", 12}});
    const qint64 c = addInstallation(dritter, 1, {{"AnlageInBetrieb", true}, {"DatumNaechsteMessung", QDate(2024, 3, 1)}});
    addChimney(kunde, 1, {{"IntervallDichtheitspruefung", 60}, {"DatumNaechsteDichtheitspruefung", QDate(2024, 1, 9)}});
    addChimney(andererKunde, 1, {{"IntervallDichtheitspruefung", 12}});
    // Lists are compared with their order, so the expected values also fix the sequence of the
    // rows.
    const auto ids = [&](const Choice& choice) {
        QList<qint64> found;
        for (const DueRow& row : DueRows(connection(), choice))
            found << row.anlageId;
        return found;
    };
    Choice choice;
    choice.kind = Messung;
    // The bounds are kept per kind; those of the kind chosen are the ones that apply.
    choice.von[Messung] = QDate(2024, 1, 1);
    choice.bis[Messung] = QDate(2024, 1, 31);
    choice.nurBenutzt = false;
    // The two words in brackets stand for an open end. They are written here in small and capital
    // letters, and further down with a capital initial, with the same effect.
    choice.knrVon = QStringLiteral("[erster]");
    choice.knrBis = QStringLiteral("[LETZTER]");
    EXPECT_EQ(ids(choice), (QList<qint64>{a, b}));
    choice.nurBenutzt = true;
    EXPECT_EQ(ids(choice), QList<qint64>{a});
    choice.nurBenutzt = false;
    // The filter is given in years while the column holds months: 3 becomes 36.
    choice.intervalYears = 3;
    choice.intervalKind = Messung;
    EXPECT_TRUE(Filter(choice).contains(QStringLiteral(" AND IntervallMessung = 36 ")));
    EXPECT_EQ(ids(choice), QList<qint64>{a});
    // The kind of the dates and the kind of the interval are independent. The dates still come
    // from the measurement, but the interval now comes from the chimney: 12 months for the second
    // customer, 60 for the first.
    choice.intervalYears = 1;
    choice.intervalKind = Dichtheit;
    EXPECT_EQ(ids(choice), QList<qint64>{b}) << "the chimney's interval";
    choice.intervalYears = 0;
    // Customer 300 lies within this range as well, but its installation is due in March.
    choice.knrVon = QStringLiteral("200");
    EXPECT_EQ(ids(choice), QList<qint64>{b});
    // The whole input is compared as one customer number and matches nothing. Had it become part
    // of the SQL, its OR would have let rows through.
    choice.knrVon = QStringLiteral("9' OR '1'='1");
    EXPECT_TRUE(ids(choice).isEmpty());
    choice.knrVon = QStringLiteral("[Erster]");
    // The due date now comes from the chimney. The second customer's chimney has none and the
    // third customer has no chimney, so one row remains, with the chimney's 60 months and not the
    // installation's 36.
    choice.kind = Dichtheit;
    choice.von[Dichtheit] = QDate(2024, 1, 1);
    choice.bis[Dichtheit] = QDate(2024, 1, 31);
    const QList<DueRow> tight = DueRows(connection(), choice);
    ASSERT_EQ(tight.size(), 1);
    EXPECT_EQ(tight.first().anlageId, a);
    EXPECT_EQ(tight.first().intervall, 60);
    // Without date check the bounds fall away, and the row due in March and the one not in use
    // appear too.
    choice.kind = OhneDatum;
    EXPECT_EQ(ids(choice), (QList<qint64>{a, b, c}));
}

// The batch makes one report per due installation and moves its date on
// only once the report was made; the first report that cannot be made
// (its template is missing) ends the run with the message, and the rows
// after it keep their dates.
TEST_F(FindingsBatch, OnlyTheReportsMadeMoveTheirDatesOn) {
    QList<qint64> rows;
    for (int i = 1; i <= 40; ++i) {
        // The number is padded to three digits, so that the order as text, K001 to K040, is also
        // the order in which the customers were created.
        const long id = addCustomer(QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Kunde"));
        rows << addInstallation(id, 1, {{"DatumNaechsteUeberpruefung", QDate(2024, 1, 10)},
                                        {"OEFG", i == 20 ? 3 : 1}});
    }
    // Row 20 is the one with OEFG 3, and this is the template its report needs.
    ASSERT_TRUE(QFile::remove(env.file(QString::fromUtf8("Listen/Prüfbericht OÖ Gas Lang.dotx"))));
    frmBefundDruck window;
    chooseJanuaryInspections(window);
    // With 0 copies chosen a report is still started once, as the count of 19 at the end shows.
    window.cmbAnzahlKopien->setCurrentIndex(window.cmbAnzahlKopien->findText(QStringLiteral("0")));
    EXPECT_EQ(window.Auswahl().kopien, 0);
    // Answers the question about the 40 reports; the second message is the one about the missing
    // template.
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_FALSE(window.SerieDrucken(true));
    const QStringList messages = interaction().messageTexts();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.first(), QString::fromUtf8("Die aktuelle Abfrage ergibt 40 Feuerstätten. Sollen die "
                                                  "Prüfprotokolle für diese Feuerstätten ausgedruckt werden?"));
    EXPECT_TRUE(messages.last().contains(QString::fromUtf8("Prüfbericht OÖ Gas Lang.dotx")));
    // Index 18 is the 19th report, the last one made. The 20th fails, and it and the 20 rows
    // behind it keep their old date.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(date(rows[i], "DatumNaechsteUeberpruefung"), i < 19 ? QDate(2026, 1, 10) : QDate(2024, 1, 10))
            << i + 1;
    int printed = 0;
    for (const auto& request : interaction().requests())
        printed += request.kind == u"start" && request.text == u"soffice";
    EXPECT_EQ(printed, 19);
}

// F4 opens the print choices under the print button, as its arrow does.
TEST_F(FindingsBatch, F4OpensThePrintChoicesUnderTheButton) {
    frmBefundDruck window;
    window.show();
    // The button must really be on the screen, since its position there is compared below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_F4);
    auto* print = window.findChild<QAction*>(QStringLiteral("F4"));
    ASSERT_TRUE(print && print->menu());
    ASSERT_TRUE(print->menu()->isVisible());
    QToolButton* button = nullptr;
    // The button is found by the action it carries, and it has to be visible to count.
    for (QToolButton* shown : window.findChildren<QToolButton*>())
        if (shown->defaultAction() == print && shown->isVisible())
            button = shown;
    ASSERT_NE(button, nullptr);
    // The menu's upper left corner sits on the button's lower left corner, both in screen
    // coordinates.
    EXPECT_EQ(print->menu()->pos(), button->mapToGlobal(QPoint(0, button->height())));
    print->menu()->close();
}

// Both workstations count the same 40 due reports and are asked at the same
// time; then both say yes. One prints them and moves their dates on; the
// other is refused or finds nothing due any more: 40 reports, not 80.
TEST_F(FindingsBatch, SecondWorkstationPrintsTheDueReports) {
    // In a normal run the variable is not set. Splitting the empty text gives one part instead of
    // two, and the test is skipped.
    const QStringList arguments = qEnvironmentVariable(kBatchWorkstation).split('|');
    if (arguments.size() != 2)
        GTEST_SKIP() << "runs only as the second workstation of the batch test";
    const QString folder = arguments[1];
    // Points this process at the first workstation's database, before the window is created.
    Registry::setValue("Options\\TextBox_Values", "DBDatenquelle01", arguments[0]);
    frmBefundDruck window;
    chooseJanuaryInspections(window);
    // The question comes after the due rows were counted and before the first one is printed.
    // Waiting inside the answer therefore stops this process exactly between the two steps.
    interaction().answerMessageWith([&folder](const QString&) {
        SecondProcess::holdAt(folder);
        return MsgResult::Yes;
    });
    // The result is not checked, because being refused is a valid outcome here. The number of
    // printed reports is written down either way, and the first process adds it to its own.
    window.SerieDrucken(true);
    QFile printed(folder + "/printed");
    ASSERT_TRUE(printed.open(QIODevice::WriteOnly));
    printed.write(QByteArray::number(printedReports()));
}

// The first workstation and the judge of both. It starts the test above in a second process, lets
// both reach their question, and then compares the sum of the reports and the dates in the shared
// database.
TEST_F(FindingsBatch, TwoWorkstationsPrintTheDueReportsOnce) {
    QList<qint64> rows;
    for (int i = 1; i <= 40; ++i) {
        const long id =
            addCustomer(QStringLiteral("Z%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Kunde"));
        rows << addInstallation(id, 1, {{"DatumNaechsteUeberpruefung", QDate(2024, 1, 10)}, {"OEFG", 1}});
    }
    // The second process signals here that it is waiting, and leaves its count here.
    const QString folder = env.file(QStringLiteral("zweiter"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess second;
    // The database and the folder travel in one environment variable, parted by "|"; the last
    // argument names the test to run.
    SecondProcess::start(second, kBatchWorkstation, db->FileName() + "|" + folder,
                         "FindingsBatch.SecondWorkstationPrintsTheDueReports");
    ASSERT_TRUE(second.waitForStarted());
    frmBefundDruck window;
    chooseJanuaryInspections(window);
    interaction().answerMessageWith([&folder](const QString&) {
        // Both have counted and asked before either prints.
        const bool asked = SecondProcess::waitUntilHeld(folder);
        // The other process is released before this one answers, so that both go on to print at
        // nearly the same time. If the other was not seen waiting, this one answers no.
        SecondProcess::letGo(folder);
        return asked ? MsgResult::Yes : MsgResult::No;
    });
    window.SerieDrucken(true);
    // The count is read after this check, as writing it is the last thing the second process does.
    ASSERT_TRUE(SecondProcess::passed(second));
    QFile printed(folder + "/printed");
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const int here = printedReports();
    const int there = printed.readAll().toInt();
    // Which of the two wins is left to chance, so the sum is checked and not the single counts.
    EXPECT_EQ(here + there, 40) << "here " << here << ", there " << there;
    for (const qint64 row : std::as_const(rows)) {
        EXPECT_EQ(date(row, "DatumLetzteUeberpruefung"), QDate(2024, 1, 10));
        // Moved on by 24 months once. A row handled by both processes would stand at 2028.
        EXPECT_EQ(date(row, "DatumNaechsteUeberpruefung"), QDate(2026, 1, 10));
    }
}

// A report the print program does not take ends the run like a report not
// made: it is said (naming the document), and neither its row nor the rows
// after it move on.
TEST_F(FindingsBatch, AReportNotPrintedMovesNoDate) {
    QList<qint64> rows;
    for (int i = 1; i <= 3; ++i) {
        const long id = addCustomer(QStringLiteral("P%1").arg(i), QStringLiteral("Kunde"));
        rows << addInstallation(id, 1, {{"DatumNaechsteUeberpruefung", QDate(2024, 1, 10)}, {"OEFG", 1}});
    }
    frmBefundDruck window;
    chooseJanuaryInspections(window);
    interaction().answerMessage(MsgResult::Yes);
    // The answers are used up in order: the print program takes the first report and refuses the
    // second. The third is not started any more.
    interaction().answerStart(true);
    interaction().answerStart(false);
    EXPECT_FALSE(window.SerieDrucken(true));
    const QStringList messages = interaction().messageTexts();
    ASSERT_EQ(messages.size(), 2);
    // The document is named after the customer's number, which tells the user where the run
    // stopped.
    EXPECT_TRUE(messages.last().contains(QStringLiteral("_P2.docx"))) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("nicht gedruckt"))) << messages.last().toStdString();
    EXPECT_EQ(date(rows[0], "DatumNaechsteUeberpruefung"), QDate(2026, 1, 10));
    // The refused report's document exists, yet its date stays, so the row is still due in the
    // next run.
    EXPECT_EQ(date(rows[1], "DatumNaechsteUeberpruefung"), QDate(2024, 1, 10));
    EXPECT_EQ(date(rows[2], "DatumNaechsteUeberpruefung"), QDate(2024, 1, 10));
}

// Without date check every installation gets its report and no date moves.
TEST_F(FindingsBatch, WithoutDateCheckNothingMoves) {
    const qint64 id = addInstallation(kunde, 1, {{"DatumNaechsteUeberpruefung", QDate(2024, 1, 10)}});
    frmBefundDruck window;
    chooseJanuaryInspections(window);
    // Replaces the option chosen just before. The box for moving the dates on stays ticked, and
    // still nothing moves.
    window.optSelektion[OhneDatum]->setChecked(true);
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_TRUE(window.SerieDrucken(true));
    EXPECT_EQ(date(id, "DatumNaechsteUeberpruefung"), QDate(2024, 1, 10));
    EXPECT_EQ(date(id, "DatumLetzteUeberpruefung"), QDate());
}

// No due row: the message and nothing else, for both prints. The list
// needs its form; with it the rows and the selection reach the PDF.
TEST_F(FindingsBatch, TheListPrintsTheDueRowsThroughItsForm) {
    ASSERT_TRUE(PdfText::available());
    frmBefundDruck window;
    chooseJanuaryInspections(window);
    // No installation has been added yet, so both the reports and the list find nothing. The same
    // message is expected from each, without a question before it.
    for (const bool serie : {true, false}) {
        interaction().clear();
        EXPECT_FALSE(window.SerieDrucken(serie));
        EXPECT_EQ(interaction().messageTexts(),
                  QStringList{QString::fromUtf8("Die aktuelle Selektion ergibt keine fälligen Feuerstätten. Bitte "
                                                "ändern Sie die Datumsgrenzen und überprüfen Sie die Datumseingaben "
                                                "in den Befunddaten!")});
    }
    exec(QStringLiteral("UPDATE DS SET Ort = 'Wels', Vorname = 'Anna' WHERE ID = %1").arg(kunde));
    addInstallation(kunde, 7, {{"Bezeichnung1", "Therme"}, {"Fangnummer", 2}, {"IntervallUeberpruefung", 24},
                               {"DatumLetzteUeberpruefung", QDate(2022, 1, 20)},
                               {"DatumNaechsteUeberpruefung", QDate(2024, 1, 20)}});
    // The date of the tightness test is there to be left out: the list is about another kind of
    // inspection, and the last check looks for this date in vain.
    addChimney(kunde, 2, {{"DatumNaechsteDichtheitspruefung", QDate(2027, 5, 5)}});
    installForms({});
    interaction().clear();
    {
        // Empties the registry of forms that was just installed, so that the list's form is
        // unknown. The inner scope closes the file before the print reads it.
        QFile seed(env.file(QStringLiteral("Formulare.txt")));
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    EXPECT_FALSE(window.SerieDrucken(false));
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QString::fromUtf8("Für das Formular 'Befundübersicht' wurde noch keine Druckvorlage "
                                            "hinterlegt!")});

    // Installing again replaces the emptied registry, because the old file is removed before the
    // copy. The window already open then finds the form.
    installForms({QStringLiteral("Befunduebersicht.lst")});
    const QString pdf = env.file(QStringLiteral("befunde.pdf"));
    answerPrintToPdf(pdf);
    EXPECT_TRUE(window.SerieDrucken(false));
    const QString text = PdfText::text(pdf).simplified();
    // These come from three places: the heading from the window's choice, name and town from the
    // customer, and the rest from the installation.
    for (const char* expected : {"Befundübersicht: Überprüfung 01.01.2024 bis 31.01.2024", "100", "Anna Huber",
                                 "Wels", "Anl. 7", "Therme", "Fang 2",
                                 "Überprüfung: zuletzt 20.01.2022 / fällig 20.01.2024 (24 M.)"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in " << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("05.05.2027"))) << "only the relevant lines";
}

// The customer list's inspection reports: one short report per installation
// of the fuel, customer after customer in the list's order, each printed;
// without its template the first report ends the run with one message.
TEST_F(FindingsBatch, TheCustomerListPrintsAReportPerInstallationOfTheFuel) {
    // A slash cannot be part of a file name; the document is expected with "a_b" instead.
    exec(QStringLiteral("UPDATE DS SET KNR = 'a/b' WHERE ID = %1").arg(andererKunde));
    // The first customer has two installations with OEFG 2 and one with OEFG 1, so the two
    // commands below must pick different ones.
    addInstallation(kunde, 1, {{"OEFG", 2}});
    addInstallation(kunde, 2, {{"OEFG", 1}});
    addInstallation(kunde, 3, {{"OEFG", 2}});
    addInstallation(andererKunde, 1, {{"OEFG", 2}});
    findings::install();
    QPointer<frmDS> window = new frmDS;
    QStringList listed;
    // The order is read from the window itself, so the expected documents follow the list however
    // it is sorted.
    for (window->customers().MoveFirst(); !window->customers().Eof(); window->customers().MoveNext())
        listed << window->customers().KNR();
    ASSERT_EQ(listed.size(), 2);

    const auto printedDocuments = [this] {
        QStringList printed;
        for (const auto& request : interaction().requests())
            if (request.kind == u"start" && request.text == u"soffice")
                printed << QFileInfo(request.arguments.last()).fileName();
        return printed;
    };
    const QString stamp = QStringLiteral("_20240210_090000_");
    const QString fest = QString::fromUtf8("Prüfbericht OÖ Fest") + stamp;
    // The second report of a customer within the same second would get the same name, so it is
    // numbered: "100.docx", then "100_2.docx".
    const QHash<QString, QStringList> perCustomer{
        {QStringLiteral("100"), {fest + QStringLiteral("100.docx"), fest + QStringLiteral("100_2.docx")}},
        {QStringLiteral("a/b"), {fest + QStringLiteral("a_b.docx")}}};
    window->Command(QStringLiteral("F4PRPR"));
    EXPECT_EQ(printedDocuments(), perCustomer.value(listed[0]) + perCustomer.value(listed[1]));
    EXPECT_TRUE(interaction().messageTexts().isEmpty())
        << interaction().messageTexts().join('|').toStdString();

    interaction().clear();
    // The other command prints the reports for OEFG 1, which one installation has.
    window->Command(QStringLiteral("F4PRPF"));
    EXPECT_EQ(printedDocuments(),
              QStringList{QString::fromUtf8("Prüfbericht OÖ Flüssig") + stamp + QStringLiteral("100.docx")});

    interaction().clear();
    // The print is called directly from here on, to see its result: 0 reports. The second customer
    // would fail for the same reason, but the single message shows that the run ended with the
    // first.
    ASSERT_TRUE(QFile::remove(env.file(QString::fromUtf8("Listen/Prüfbericht OÖ Fest.dotx"))));
    clsBefundung reports;
    EXPECT_EQ(
        CustomerListReports::Print(connection(), {kunde, andererKunde}, QStringLiteral("FEST"), reports), 0);
    EXPECT_TRUE(printedDocuments().isEmpty());
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().contains(QString::fromUtf8("Prüfbericht OÖ Fest.dotx")));
    window->close();
}

} // namespace
