/*
 * Checks which appointments the plan prints and exports select, and how their windows behave. Most
 * cases store a few customers, plans and tours, run a statement against the test database and
 * compare one column of the result as a single string, so the order of the rows is checked along
 * with their number. The window cases press buttons or call the print methods while a
 * RecordedPrints object collects form key, data set, SQL and variables; it is created before the
 * print it should catch. Questions to the user are answered from a queue filled in advance, and
 * the messages stay readable until they are cleared.
 */
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/settings/frmOptions.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/GuiInteraction.h"
#include "core/ui/frmMsgBox.h"
#include "core/util/AppError.h"
#include "services/tests/support/RecordedPrints.h"
#include "tours/AppointmentExport.h"
#include "tours/PlanPrintStatements.h"
#include "tours/SweepPlanLists.h"
#include "tours/frmTerminplanDruck.h"
#include "tours/frmTerminplanMonatDruck.h"
#include "tours/tests/support/TourFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

using namespace PlanPrintStatements;

// Holds the shorthand the cases share. The helpers write straight to the test database or build a
// selection; none of them opens a window or prints.
class PlanPrintTest : public TourFixture {
protected:
    // The values of a column of every row of a statement, in its order.
    QString column(const QString& sql, const QString& name) {
        // Joins the values with blanks, so customers 100 and 200 give "100 200" and a duplicate
        // row would show as "100 100 200". No rows give an empty string. Values that contain
        // blanks themselves could not be told apart.
        QStringList values;
        RecordsetPtr rows = db->GetConnection().Execute(sql);
        for (; !rows->Eof(); rows->MoveNext())
            values << rows->Value(name).toString();
        return values.join(' ');
    }
    // A planned service of the customer in one month with its appointment.
    qint64 appointment(qint64 customer, int monat, const QVariant& datum, const QString& code = "K",
                       const QString& lnr = "1010") {
        // Creates a new planned service per call, even for the same customer and service number,
        // and returns its id. The month is independent of the date, and a null date makes an
        // undated appointment. The entry's own year is 2020 while the dates lie elsewhere, so a
        // statement has to go by the date to find it in 2025.
        const qint64 soll = addPlanned(customer, lnr, {{"Gruppe", 0}, {"lfdNr", 0}, {"Z1", 1}});
        addPlannedMonth(soll, monat, code, {{"Datum", datum}, {"Jahr", 2020}, {"Intervall", 1}});
        return soll;
    }
    // Sets only the year and the check box; customer range and criteria keep their defaults, which
    // restrict nothing.
    Selection year(int jahr, bool nurKehrplan = false) {
        Selection selection;
        selection.jahr = jahr;
        selection.nurKehrplan = nurKehrplan;
        return selection;
    }
    void setUserCodes(const QList<int>& codes) {
        // Writes the single column and all ten numbered ones, so no code of an earlier call
        // survives. The number is padded to two digits: {65} sets UserCode01 to 65 and UserCode02
        // to UserCode10 to NULL. An eleventh code would be dropped.
        QStringList set{QStringLiteral("UserCode = NULL")};
        for (int n = 1; n <= 10; ++n)
            set << QStringLiteral("UserCode%1 = %2")
                       .arg(n, 2, 10, QLatin1Char('0'))
                       .arg(n <= codes.size() ? QString::number(codes[n - 1]) : QStringLiteral("NULL"));
        exec(QStringLiteral("UPDATE FS SET ") + set.join(QStringLiteral(", ")));
    }
    const QDateTime march10{QDate(2025, 3, 10), QTime(8, 0)};
};

TEST_F(PlanPrintTest, CustomerRangeTakesMarkersInAnyCaseAndComparesAsText) {
    for (const char* knr : {"100", "1050", "200", "300", "5'5"})
        appointment(addCustomer(knr), 3, march10);
    // Numbers are compared character by character: "1050" lies between "100" and "200" because its
    // first character is smaller than "2", and "5'5" sorts after "300". The apostrophe also checks
    // that a limit is quoted correctly in the SQL.
    const struct {
        const char *von, *bis, *expected;
    } cases[] = {
        {"[erster]", "[LETZTER]", "100 1050 200 300 5'5"},
        {"[Erster]", "200", "100 1050 200"},
        {"100", "200", "100 1050 200"},
        {"300", "[letzter]", "300 5'5"},
        {"5'5", "5'5", "5'5"},
    };
    for (const auto& c : cases) {
        Selection selection = year(2025);
        selection.knrVon = c.von;
        selection.knrBis = c.bis;
        EXPECT_EQ(column(PlannedDates(selection), "KundenNr"), c.expected) << c.von << " " << c.bis;
    }
    // The list by customer number follows the same rule.
    const QDate day = march10.date();
    // The day range covers just the one date the customers share, so the customer limits alone
    // decide the result.
    EXPECT_EQ(column(SweepListByCustomer({}, "[erster]", "200", day, day), "KNR"), "100 1050 200");
}

TEST_F(PlanPrintTest, NoticeVariantFollowsTheUserCodes) {
    // The rows fix the precedence. 52 wins even when 64 is set. 65 counts only while 70 is absent;
    // with 70 the choice falls through to 64 if that is set, and otherwise to the planned dates.
    const struct {
        QList<int> codes;
        NoticeVariant expected;
    } cases[] = {
        {{}, NoticeVariant::PlannedDates},
        {{52}, NoticeVariant::TourDatesByMatchcode},
        {{52, 64}, NoticeVariant::TourDatesByMatchcode},
        {{65}, NoticeVariant::TourDatesByNumber},
        {{65, 70}, NoticeVariant::PlannedDates},
        {{65, 70, 64}, NoticeVariant::AddressNotices},
        {{64}, NoticeVariant::AddressNotices},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseNoticeVariant([&c](int code) { return c.codes.contains(code); }), c.expected)
            << c.codes.size();
}

TEST_F(PlanPrintTest, TourDatesAreThoseOfDueMonths) {
    const qint64 tour = addTour("T1");
    const qint64 customer = addCustomer("100", {{"KehrtourID", tour}});
    for (int y : {2021, 2024, 2025})
        addTourDate(tour, y, 3, QDate(y, 3, 10));
    // No service is due in June, so this date must not appear for 2025 although it belongs to the
    // customer's tour.
    addTourDate(tour, 2025, 6, QDate(2025, 6, 10));
    // Two services due in March: still one row per tour date.
    addPlan(customer, "1010", {{3, "K"}}, 2, 2023);
    addPlan(customer, "1020", {{3, "K"}}, 2, 2023);
    // With an interval of 2 from 2023 the year 2025 is due and 2024 is not. 2021 is expected as
    // well: it is two years before the start, so the rhythm is counted backwards too.
    for (const auto& [jahr, expected] : {std::pair{2025, "2025-03-10"}, {2021, "2021-03-10"}, {2024, ""}}) {
        QStringList dates;
        RecordsetPtr rows = db->GetConnection().Execute(TourDates(year(jahr), true));
        // Each date is collected as it comes, so a row per service instead of per tour date would
        // show the same day twice.
        for (; !rows->Eof(); rows->MoveNext())
            dates << rows->Value("Datum").toDate().toString(Qt::ISODate);
        EXPECT_EQ(dates.join(' '), expected) << jahr;
    }
}

TEST_F(PlanPrintTest, SweepPlanCheckBoxFiltersWhereTheFirmsVariantSaysSo) {
    const qint64 tour = addTour("T1");
    addTourDate(tour, 2025, 3, march10.date());
    const qint64 yes =
        addCustomer("100", {{"KehrtourID", tour}, {"KehrplanZuschicken", true}, {"STR", "Gasse"}});
    const qint64 no =
        addCustomer("200", {{"KehrtourID", tour}, {"KehrplanZuschicken", false}, {"STR", "Weg"}});
    // Both customers get the same appointments and the same tour; they differ only in whether they
    // want the sweep plan sent, apart from number and street.
    for (qint64 customer : {yes, no}) {
        appointment(customer, 3, march10);
        appointment(customer, 3, march10, "K", "1020"); // two services on one date: one row
    }
    // The check box works for the variants of code 65 and of no code, and has no effect for those
    // of 52 and 64. The column differs because the statements name the customer number
    // differently.
    const struct {
        QList<int> codes;
        const char* column;
        const char* filtered; // the rows with the check box on
    } cases[] = {
        {{52}, "KNR", "100 200"},
        {{65}, "KNR", "100"},
        {{64}, "KundenNr", "100 200"},
        {{}, "KundenNr", "100"},
    };
    for (const auto& c : cases) {
        // The variant is picked from the codes, as a window would get it, so the table stays tied
        // to the codes and not to the enumerators.
        const NoticeVariant variant = ChooseNoticeVariant([&c](int code) { return c.codes.contains(code); });
        EXPECT_EQ(column(NoticeStatement(variant, year(2025, true)), c.column), c.filtered) << c.column;
        // With the check box off, both customers appear in each variant.
        EXPECT_EQ(column(NoticeStatement(variant, year(2025, false)), c.column), "100 200") << c.column;
    }
}

TEST_F(PlanPrintTest, CriteriaNarrowEveryStatementOfTheWindow) {
    const qint64 tour = addTour("T1");
    addTourDate(tour, 2025, 3, march10.date());
    const qint64 graz = addCustomer("100", {{"KehrtourID", tour}, {"ORT", "Graz"}, {"STR", "Gasse"}});
    const qint64 linz = addCustomer("200", {{"KehrtourID", tour}, {"ORT", "Linz"}, {"STR", "Weg"}});
    appointment(graz, 3, march10);
    appointment(graz, 3, march10, "K", "1020");
    appointment(linz, 3, march10);
    // Criteria are SQL conditions on the customer table under its alias DS, joined with AND. Each
    // statement must therefore offer that alias. The subquery finds customer 100 through service
    // 1020; the last pair contradicts itself, as no customer has both Graz and the street "Weg",
    // and must give no rows.
    const struct {
        QStringList kriterien;
        const char* expected;
    } criteria[] = {
        {{}, "100 200"},
        {{"DS.ORT = 'Graz'"}, "100"},
        {{"DS.ID IN (SELECT KundenNr FROM DLSoll WHERE LNR = '1020')"}, "100"},
        {{"DS.ORT = 'Graz'", "DS.STR = 'Weg'"}, ""},
    };
    for (const auto& c : criteria) {
        Selection selection = year(2025);
        selection.kriterien = c.kriterien;
        // Statements of the window built from one selection, each with the name its customer
        // number column has. All have to react to the same criteria in the same way.
        const std::pair<QString, const char*> statements[] = {
            {PlannedDates(selection), "KundenNr"},      {ExportRows(selection, true), "KundenNr"},
            {TourDates(selection, true), "KNR"},        {TourDates(selection, false), "KNR"},
            {AddressNotices(selection), "KundenNr"},    {MonthPlan(selection, 1, 12, false), "KNR"},
        };
        // Two services on one date still make one row.
        for (const auto& [sql, knr] : statements)
            EXPECT_EQ(column(sql, knr), c.expected)
                << c.kriterien.join(" AND ").toStdString() << "\n" << sql.toStdString();
    }
}

TEST_F(PlanPrintTest, AddressNoticesIgnoreTheYearAndUndatedAppointments) {
    const qint64 a = addCustomer("100", {{"STR", "Gasse 1"}, {"PLZ", "5020"}});
    const qint64 b = addCustomer("101", {{"STR", "Gasse 1"}, {"PLZ", "5020"}});
    appointment(a, 3, march10);
    appointment(b, 3, march10); // same address and date: one notice
    appointment(a, 5, QDateTime(QDate(2023, 5, 2), QTime(9, 0)));
    appointment(a, 6, QVariant());
    // Two notices remain from four entries: the shared one of 10 March, shown under 100, and the
    // one of May 2023. The undated entry gives none, and asking for 1999 changes nothing.
    EXPECT_EQ(column(AddressNotices(year(1999)), "KundenNr"), "100 100");
}

// Codes differing in letter case only fall into one notice; it shows the
// customer number and code of the first planned month of the address and
// date, whichever of a customer's months come first or repeat.
TEST_F(PlanPrintTest, AddressNoticesShowTheFirstMonthOfMixedCaseCodes) {
    const qint64 a = addCustomer("100", {{"STR", "Gasse 1"}, {"PLZ", "5020"}});
    const qint64 b = addCustomer("101", {{"STR", "Gasse 1"}, {"PLZ", "5020"}});
    const qint64 c = addCustomer("102", {{"STR", "Weg 2"}, {"PLZ", "5020"}});
    // Customer 300 is stored before 200 at the same address. A statement that took the lowest
    // customer number would show 200 for the shared notice, where the first planned month belongs
    // to 300.
    const qint64 d = addCustomer("300", {{"STR", "Platz 3"}, {"PLZ", "5020"}});
    const qint64 e = addCustomer("200", {{"STR", "Platz 3"}, {"PLZ", "5020"}});
    appointment(a, 3, march10, "k", "1010");
    appointment(a, 3, march10, "K", "1020");
    appointment(b, 3, march10, "K", "1010");
    appointment(c, 3, march10, "K", "1010");
    appointment(c, 3, march10, "k", "1020");
    appointment(c, 3, march10, "K", "1030");
    appointment(d, 3, march10, "k", "1010");
    appointment(e, 3, march10, "K", "1010");
    // Code G differs by more than letter case, so it makes a second notice for the same address
    // and date.
    appointment(e, 3, march10, "G", "1020");
    QStringList rows;
    RecordsetPtr r = db->GetConnection().Execute(AddressNotices(year(2025)));
    for (; !r->Eof(); r->MoveNext())
        rows << r->Value("KundenNr").toString() + '/' + r->Value("SollVorgabe").toString();
    // Sorted by customer number. Three entries at "Gasse 1" make 100/k, three at "Weg 2" make
    // 102/K, and "Platz 3" gives 300/k for the mixed-case pair and 200/G for the other code.
    EXPECT_EQ(rows, (QStringList{"100/k", "102/K", "200/G", "300/k"}));
}

TEST_F(PlanPrintTest, NoticeWindowPrintsTheFirmsVariantWithItsVariables) {
    RecordedPrints recorded;
    // Must be in the database before the print, which derives the variant from it; 65 on its own
    // means tour dates by number.
    setUserCodes({65});
    frmTerminplanDruck window;
    window.DTPicker1->setDate(QDate(2025, 1, 1));
    window.chkRechnungsadresse->setChecked(true);
    EXPECT_TRUE(window.DruckeTerminplan("Termin-/Kehrplan Postkarte"));
    ASSERT_EQ(recorded.prints.size(), 1);
    // Refers into the list of recorded prints. It is not used after the next print, since a
    // growing list may move its entries.
    const RecordedPrints::Print& print = recorded.prints.first();
    EXPECT_EQ(print.formKey, "Termin-/Kehrplan Postkarte");
    EXPECT_EQ(print.dataset, "Terminplan");
    EXPECT_TRUE(print.msDate);
    // Compares with the statement for the window's own selection, so the print has to use what the
    // fields show, including the year.
    EXPECT_EQ(print.sql, NoticeStatement(NoticeVariant::TourDatesByNumber, window.Auswahl()));
    EXPECT_EQ(print.variables.value("KehrtourJahr").toInt(), 2025);
    EXPECT_EQ(print.variables.value("RechnungsadresseDrucken"), "T");
    // Arming turns the next print into a call of the form designer. It holds for one print:
    // afterwards the window is no longer armed.
    window.designer()->Arm();
    EXPECT_TRUE(window.DruckeTerminplan("Termin-/Kehrplan"));
    EXPECT_TRUE(recorded.prints.last().design);
    EXPECT_FALSE(window.designer()->Armed());
}

TEST_F(PlanPrintTest, UnregisteredFormKeyPrintsNothing) {
    QFile seed(env.file("Formulare.txt")); // the form registry's seed, empty here
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.close();
    frmTerminplanDruck window;
    EXPECT_FALSE(window.DruckeTerminplan("Kein Formular"));
    // Comparing the whole list also proves that the refusal is reported once and that no other
    // message comes with it.
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{"Für den Druck von 'Kein Formular' wurde noch kein Formular hinterlegt!"});
}

TEST_F(PlanPrintTest, TextExportWritesOneLinePerAppointment) {
    // Tab and line break separate columns and rows in the text format, so they must not get
    // through from a name. Each of the characters becomes one blank: the tab gives one, carriage
    // return and line feed give the two in "Meier und  Sohn".
    const qint64 c = addCustomer(
        "100",
        {{"Name1", "Meier\tund\r\nSohn"}, {"Vorname", "Jörg"}, {"KehrplanREADR", true}, {"STR", "Gasse 1"}});
    appointment(c, 3, march10);
    appointment(c, 4, QDateTime(QDate(2025, 4, 1), QTime(0, 0)));
    appointment(c, 5, QDateTime(QDate(2024, 5, 1), QTime(0, 0))); // another year
    QTemporaryDir dir;
    // The name is made of the exported year and the day of the export: 2025 and 15 March 2025 give
    // Termine_2025_20250315.txt.
    const QString path = dir.filePath(AppointmentExport::TextFileName(2025, QDate(2025, 3, 15)));
    EXPECT_TRUE(path.endsWith("/Termine_2025_20250315.txt"));
    clsDatabase database;
    // The columns stand in a fixed order with tabs between them; a row keeps a tab for each empty
    // column, so the date is the fourteenth field in each line.
    const QByteArray header =
        "KundenNr\tTitel\tVorname\tNAME1\tNAME2\tNAME3\tSTR\tPLZ\tORT\tEMAIL\tTEL\tTEL2\tTEL3\t"
        "Datum\tRechTitel\tKehrplanREADR\tRechVorname\tRechNAME1\tRechNAME2\tRechNAME3\t"
        "RechSTR\tRPLZ\tRechORT\r\n";
    // Reads raw bytes so that line ends and encoding are compared as written. The marker tells a
    // missing file from an empty one.
    const auto written = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    };
    EXPECT_EQ(AppointmentExport::WriteText(database.GetConnection(), year(2025), path), 2);
    // The umlaut is the single byte F6, a truth value is written as "Wahr", and an appointment at
    // midnight gets a date without a time. Of the three appointments the one of 2024 is left out.
    EXPECT_EQ(written(),
              header +
                  "100\t\tJ\xF6rg\tMeier und  Sohn\t\t\tGasse 1\t\t\t\t\t\t\t10.03.2025 08:00:00\t\tWahr\t"
                  "\t\t\t\t\t\t\r\n"
                  "100\t\tJ\xF6rg\tMeier und  Sohn\t\t\tGasse 1\t\t\t\t\t\t\t01.04.2025\t\tWahr\t"
                  "\t\t\t\t\t\t\r\n");
    // Writing again replaces the file: the two rows of 2025 are gone and the heading remains.
    EXPECT_EQ(AppointmentExport::WriteText(database.GetConnection(), year(2026), path), 0);
    EXPECT_EQ(written(), header);

    // A year without appointments is not reported as a successful export.
    interaction().answerFile(path);
    interaction().answerMessage(MsgResult::Yes); // replace the file
    // The path is returned even though no row was exported, because the file was written; the
    // message has to tell the user that it holds only the headings.
    EXPECT_EQ(AppointmentExport::ExportTermineText(database.GetConnection(), year(2026)), path);
    EXPECT_EQ(interaction().messageTexts().last(),
              QString::fromUtf8(
                  "Es wurde kein Termin exportiert: Im Jahr 2026 hat keine Soll-Leistung der Auswahl ein "
                  "Datum. Die Datei '%1' enthält nur die Spaltenüberschriften.")
                  .arg(QDir::toNativeSeparators(path)));
}

TEST_F(PlanPrintTest, TextExportAsksBeforeReplacingAFile) {
    appointment(addCustomer("100"), 3, march10);
    QTemporaryDir dir;
    const QString path = dir.filePath("Termine.txt");
    // The three bytes serve as a mark: as long as they can be read back, the file was not touched.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();
    clsDatabase database;
    interaction().answerFile(path);
    interaction().answerMessage(MsgResult::No);
    // An empty path means that nothing was exported.
    EXPECT_EQ(AppointmentExport::ExportTermineText(database.GetConnection(), year(2025)), QString());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "alt");
    // Closed again so that the export does not meet a file that is still open here.
    old.close();
    interaction().answerFile(path);
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_EQ(AppointmentExport::ExportTermineText(database.GetConnection(), year(2025)), path);
    EXPECT_TRUE(interaction().messageTexts().last().endsWith("' wurde erfolgreich erzeugt."));

    // On screen the file dialog asked as well: two questions for one file.
    // Every window that comes up is answered, and Qt's own question is
    // counted apart from the program's.
    QStringList programMessages;
    int dialogQuestions = 0;
    QObject answering;
    QTimer answer;
    // The export blocks in the event loops of its dialogs, and a repeating timer goes on firing
    // inside them. Each tick looks at the modal window on top and answers it according to its
    // type; a tick without such a window does nothing.
    QObject::connect(&answer, &QTimer::timeout, &answering, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            files->selectFile(path); // the folder; the name box keeps its text while it has the focus
            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(path).fileName());
            // Later: a question it opens runs inside, where this timer would not fire.
            QTimer::singleShot(0, files, [files] { static_cast<QDialog*>(files)->accept(); });
        } else if (auto* question = qobject_cast<QMessageBox*>(modal)) {
            // Counted and answered with Yes, so a surplus question lets the run finish and fails
            // the expectation below instead of leaving the test hanging.
            ++dialogQuestions;
            question->button(QMessageBox::Yes)->click();
        } else if (auto* box = qobject_cast<frmMsgBox*>(modal)) {
            programMessages << box->findChild<QPlainTextEdit*>()->toPlainText();
            box->placedButtons().first()->click(); // "Ja", or "OK" of the report
        }
    });
    answer.start(20);
    // Real dialogs replace the queued answers for this one export. install() hands back the
    // previous object, which must be kept, because it holds the messages and answers of the
    // fixture.
    std::unique_ptr<Interaction> scripted = Interaction::install(std::make_unique<GuiInteraction>());
    const QString written = AppointmentExport::ExportTermineText(database.GetConnection(), year(2025));
    // Put back before the expectations, so that a failing one cannot leave the real dialogs
    // installed for what follows.
    Interaction::install(std::move(scripted));
    EXPECT_EQ(dialogQuestions, 0);
    // The two messages are the question about replacing the file and the report of success.
    ASSERT_EQ(programMessages.size(), 2) << programMessages.join(" | ").toStdString();
    EXPECT_TRUE(programMessages[0].endsWith("' besteht bereits. Soll sie ersetzt werden?"));
    EXPECT_EQ(written, path);
}

TEST_F(PlanPrintTest, MySqlExportRefusesWithoutConfiguredServer) {
    clsDatabase database;
    EXPECT_EQ(AppointmentExport::ExportTermineMySQL(database.GetConnection(), year(2025),
                                                    AppointmentExport::ConfiguredTarget()),
              -1);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    // The message leads to the options dialog's page that holds the server.
    const frmOptions options;
    const QString refusal = interaction().messageTexts().first();
    const auto* tabs = options.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    QString page;
    // Finds the page by the group box it contains and not by its position, so tabs may be
    // reordered. The "&" that marks a shortcut is removed because the message shows the plain
    // caption. If no page has the group, the name stays empty and the case stops.
    for (int i = 0; i < tabs->count(); ++i)
        for (const QGroupBox* group : tabs->widget(i)->findChildren<QGroupBox*>())
            if (group->title() == "mySQL-Server (Terminplanung)")
                page = tabs->tabText(i).remove('&');
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(refusal.contains("'Extras' - '" + options.windowTitle() + "'")) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains("'" + page + "'")) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains("'mySQL-Server (Terminplanung)'"));
    // Names that would change what the statements do are refused before anything is sent.
    const struct {
        const char *database, *table, *refusal;
    } names[] = {
        {"termine", "t; DROP TABLE x", "Der Tabellen-Name 't; DROP TABLE x' ist ungültig"},
        {"termine", "tblTermine\n", "Der Tabellen-Name 'tblTermine\n' ist ungültig"},
        {"termine\n", "tblTermine", "Der Datenbank-Name 'termine\n' ist ungültig"},
        {"ter`mine", "tblTermine", "Der Datenbank-Name 'ter`mine' ist ungültig"},
    };
    for (const auto& n : names) {
        interaction().clear();
        // Server, user and password are filled in, so the name is the one thing left to refuse.
        AppointmentExport::MySqlTarget bad{
            {.server = "127.0.0.1", .user = "u", .password = "p", .database = n.database, .table = n.table}};
        EXPECT_EQ(AppointmentExport::ExportTermineMySQL(database.GetConnection(), year(2025), bad), -1);
        // A single message shows that the name is checked before the user is asked about sending
        // personal data.
        ASSERT_EQ(interaction().messageTexts().size(), 1) << n.database;
        EXPECT_TRUE(interaction().messageTexts()[0].startsWith(QString::fromUtf8(n.refusal)))
            << interaction().messageTexts()[0].toStdString();
    }
}

TEST_F(PlanPrintTest, MonthPlanListsEntriesDueInTheMonthRange) {
    const qint64 tour = addTour("T1");
    const qint64 a = addCustomer("100", {{"KehrtourID", tour}});
    const qint64 b = addCustomer("200"); // no tour: still listed
    // Every third year from 2022: due in 2025 and 2028, but not in 2026.
    addPlan(a, "1010", {{3, "K"}, {7, "K"}}, 3, 2022);
    addPlan(a, "1020", {{3, "K"}}, 1, 2026); // starts after the year
    addPlan(b, "1010", {{4, "K"}}, 1, 2020);
    // Rows come by customer and then by month. The range 3 to 4 drops the July entry. In 2026 the
    // three-year plan pauses, and 100/3 comes from service 1020, which starts in that year; in
    // 2025 that service must not add a row.
    const struct {
        int jahr, von, bis;
        bool services;
        const char* expected; // customer/month of each row
    } cases[] = {
        {2025, 1, 12, true, "100/3 100/7 200/4"},
        {2025, 3, 4, false, "100/3 200/4"},
        {2028, 1, 12, false, "100/3 100/7 200/4"},
        {2026, 1, 12, true, "100/3 200/4"},
    };
    for (const auto& c : cases) {
        QStringList rows;
        RecordsetPtr r = db->GetConnection().Execute(MonthPlan(year(c.jahr), c.von, c.bis, c.services));
        for (; !r->Eof(); r->MoveNext())
            rows << r->Value("KNR").toString() + '/' + r->Value("Monat").toString();
        EXPECT_EQ(rows.join(' '), c.expected) << c.jahr;
    }
}

// One entry with interval 0 stops no plan of the firm: it counts as due
// every year from its first year on.
TEST_F(PlanPrintTest, AnIntervalOfZeroCountsAsEveryYear) {
    // The tour and its date are there for the two tour statements; the month plan does not need
    // them.
    const qint64 tour = addTour("T1");
    addTourDate(tour, 2025, 3, march10.date());
    addPlan(addCustomer("100", {{"KehrtourID", tour}}), "1010", {{3, "K"}}, 0, 2023);
    addPlan(addCustomer("200", {{"KehrtourID", tour}}), "1010", {{3, "K"}}, 1, 2024);
    // Customer 200 has an ordinary yearly plan. It must stay in the list beside the entry with
    // interval 0, since an error in one row would otherwise take the whole plan down.
    const struct {
        const char* name;
        QString sql, column;
    } cases[] = {
        {"Monatsplan", MonthPlan(year(2025), 1, 12, false), "KNR"},
        {"Monatsplan mit Leistungen", MonthPlan(year(2025), 1, 12, true), "KNR"},
        {"Kehrtourtermine nach Matchcode", TourDates(year(2025), true), "KNR"},
        {"Kehrtourtermine nach Nummer", TourDates(year(2025), false), "KNR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A statement that the database rejects throws. Catching the error here records it under
        // the name of the case and lets the remaining statements run.
        try {
            EXPECT_EQ(column(c.sql, c.column), "100 200");
        } catch (const AppError& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

TEST_F(PlanPrintTest, DayPlanTakesTheChosenDaysOfTheYear) {
    const qint64 gs = addRow("GS", "ID", {{"Geselle_Nummer", 1}, {"Geselle_Rufname", "Max"}}).toLongLong();
    // The two customers differ in journeyman, place and street, so that a missing journeyman and
    // the sorting by place can be seen in the result.
    const qint64 a = addCustomer("100", {{"Ort", "Wels"}, {"STR", "B"}, {"Stammgeselle", gs}});
    const qint64 b = addCustomer("200", {{"Ort", "Enns"}, {"STR", "A"}}); // no journeyman
    appointment(a, 3, QDateTime(QDate(2025, 3, 5), QTime(8, 0)));
    appointment(b, 3, QDateTime(QDate(2025, 3, 5), QTime(8, 0)));
    appointment(b, 3, QDateTime(QDate(2025, 3, 20), QTime(8, 0)));
    appointment(a, 3, QDateTime(QDate(2024, 3, 6), QTime(8, 0))); // another year
    // Performed: chosen by the entry's year, not by its date's.
    addPerformedMonth(addPerformed(a, "1010"), 2025, 3, "K",
                      {{"Datum", QDateTime(QDate(2024, 3, 7), QTime(9, 0))}});
    // The counterpart: the date lies in 2025 but the entry belongs to 2024, so it must stay out.
    addPerformedMonth(addPerformed(b, "1010"), 2024, 3, "K",
                      {{"Datum", QDateTime(QDate(2025, 3, 8), QTime(9, 0))}});
    // Members not named in a choice keep their defaults. The second case stops at day 10 and so
    // loses 200/20, and sorting by place puts Enns before Wels, which turns the customers round.
    // Among the performed services only 100/7 belongs to 2025. April has no entries.
    const struct {
        DayPlanChoice choice;
        const char* expected; // customer/day of each row
    } cases[] = {
        {{.monat = 3, .tagVon = 1, .tagBis = 31, .geplant = true, .mitLeistungen = true},
         "100/5 200/5 200/20"},
        {{.monat = 3, .tagVon = 1, .tagBis = 10, .geplant = true, .nachOrtStrasse = true}, "200/5 100/5"},
        {{.monat = 3, .tagVon = 1, .tagBis = 31, .geplant = false, .mitLeistungen = true}, "100/7"},
        {{.monat = 3, .tagVon = 1, .tagBis = 31, .geplant = false}, "100/7"},
        {{.monat = 4, .tagVon = 1, .tagBis = 31, .geplant = true}, ""},
    };
    for (const auto& c : cases) {
        QStringList rows;
        RecordsetPtr r = db->GetConnection().Execute(DayPlan(year(2025), c.choice));
        for (; !r->Eof(); r->MoveNext())
            rows << r->Value("KNR").toString() + '/' + r->Value("PlanTag").toString();
        // PlanTag is the day of the month, so 200/20 stands for customer 200 on 20 March.
        EXPECT_EQ(rows.join(' '), c.expected) << c.choice.tagBis << c.choice.geplant;
    }
}

TEST_F(PlanPrintTest, PlanWindowsCheckTheirNumberBoxesAtThePrint) {
    RecordedPrints recorded;
    frmTerminplanMonatDruck month;
    // The end lies before the start. The print raises it to the start, and both the box and the
    // variable passed to the form must show 6 and not 4.
    month.txtMonatVon->setText("6");
    month.txtMonatBis->setText("4");
    EXPECT_TRUE(month.DruckeMonatsplan());
    EXPECT_EQ(month.txtMonatBis->text(), "6");
    EXPECT_EQ(recorded.prints.last().formKey, "Termin-Monatsplan ohne Leistungen");
    EXPECT_EQ(recorded.prints.last().variables.value("KehrtourMonatBis").toInt(), 6);
    // A text that is no number cannot be corrected, so the print is refused.
    month.txtMonatVon->setText("Mai");
    EXPECT_FALSE(month.DruckeMonatsplan());

    frmTerminplanTagDruck day;
    // A day beyond the end of a month is cut to 31 and the print goes ahead.
    day.txtTagBis->setText("40");
    day.chkLeistungen->setChecked(true);
    // Switches from planned to performed services, which the form learns through the variable "F".
    day.optIst->setChecked(true);
    EXPECT_TRUE(day.DruckeTagesplan());
    EXPECT_EQ(day.txtTagBis->text(), "31");
    EXPECT_EQ(recorded.prints.last().formKey, "Termin-Tagesplan");
    EXPECT_EQ(recorded.prints.last().variables.value("SollLeistungen"), "F");
    // Nothing entered, a number followed by SQL, and a fraction: none is taken as the number it
    // begins with, and each is refused.
    for (const char* text : {"", "1; DELETE FROM DS", "2.5"}) {
        day.txtTagVon->setText(text);
        EXPECT_FALSE(day.DruckeTagesplan()) << text;
    }
    // Two prints went out, one per window. The four messages come from the refused entries, "Mai"
    // and the three days; the corrected values 4 and 40 cause none.
    EXPECT_EQ(recorded.prints.size(), 2);
    EXPECT_EQ(interaction().messageTexts().size(), 4);
}

// The print button's second form (postcard, notice) lies in its drop-down;
// a menu that opens only while the button is held down is never found.
TEST_F(PlanPrintTest, PrintMenusOpenFromTheButtonsArrow) {
    frmTerminplanDruck notices;
    frmKehrplanDatum byDate;
    for (ServiceToolWindow* window : std::initializer_list<ServiceToolWindow*>{&notices, &byDate}) {
        QAction* print = window->button("F4");
        ASSERT_NE(print, nullptr);
        // The way a menu opens is a property of the button, not of the action, so the button that
        // the toolbar made for the action has to be looked up.
        auto* button = qobject_cast<QToolButton*>(window->findChild<QToolBar*>()->widgetForAction(print));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup) << window->objectName().toStdString();
        ASSERT_NE(print->menu(), nullptr);
        // The menu holds both forms, so the first one can be chosen there as well as by the button
        // itself.
        EXPECT_EQ(print->menu()->actions().size(), 2);
    }
}

// The plan prints' buttons name their keys, their tooltips the command.
TEST_F(PlanPrintTest, PlanPrintButtonsNameTheirKeys) {
    frmTerminplanDruck notices;
    // The caption carries the key in brackets and the tooltip leaves it out. The texts contain
    // umlauts and are UTF-8, hence the explicit conversion when they are compared.
    const struct {
        const char *key, *caption, *tip;
    } cases[] = {
        {"F1", "Hilfe (F1)", "Hilfe"},
        {"ESC", "Abbrechen (Esc)", "Abbrechen"},
        {"F4", "Drucken (F4)", "Drucken"},
        {"F5", "Erweiterte Selektion (F5)", "Erweiterte Selektion"},
        {"F8", "Export Termine ASCII (F8)", "Export Termine ASCII"},
        {"F9", "Export der gewählten Termine in die Webseite (F9)",
         "Export der gewählten Termine in die Webseite"},
        {"F11", "Einstellungen speichern (F11)", "Einstellungen speichern"},
    };
    for (const auto& c : cases) {
        QAction* button = notices.button(c.key);
        // Ends the case when no button answers to the key, because the next lines use the pointer.
        ASSERT_NE(button, nullptr) << c.key;
        EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.tip));
    }
}

// The flat label buttons that copy a range's start show no focus; as Tab
// stops a Space meant for the next control would overwrite the range's end
// unseen. A click still copies.
TEST_F(PlanPrintTest, LabelButtonsCopyOnClickAndAreNoTabStops) {
    frmTerminplanDruck notices;
    frmTerminplanTagDruck day;
    frmKehrplanDatum byDate;
    frmKehrplanKNR byNumber;
    for (QWidget* window : std::initializer_list<QWidget*>{&notices, &day, &byDate, &byNumber}) {
        // The label buttons are recognised by being flat, which covers new ones without a list of
        // names.
        QList<QPushButton*> labels;
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->isFlat())
                labels << button;
        // Without this check a window whose labels were no longer flat would pass with nothing
        // tested.
        ASSERT_FALSE(labels.isEmpty()) << window->objectName().toStdString();
        // Tests the tab bit alone, so a policy that takes focus by click would be allowed.
        for (const QPushButton* label : labels)
            EXPECT_FALSE(label->focusPolicy() & Qt::TabFocus)
                << window->objectName().toStdString() << " " << label->objectName().toStdString();
    }
    // Start and end differ at first, so the click is seen to overwrite 000003 with 000001.
    notices.txtKNRVon->setText("000001");
    notices.txtKNRBis->setText("000003");
    notices.findChild<QPushButton*>("lblKNRBis")->click();
    EXPECT_EQ(notices.txtKNRBis->text(), "000001");
}

TEST_F(PlanPrintTest, SweepPlanListsSelectByDateCustomerAndStreet) {
    const qint64 a = addCustomer("100", {{"STR", "Amselweg"}, {"PLZ", "4600"}, {"Ort", "Wels"}});
    const qint64 b = addCustomer("200", {{"STR", "Birkenweg"}, {"PLZ", "4020"}, {"Ort", "Linz"}});
    const qint64 c = addCustomer("300", {{"STR", "Zederweg"}, {"PLZ", "4600"}, {"Ort", "Wels"}});
    addCustomer("400", {{"STR", "Ahornweg"}}); // no planned services
    appointment(a, 3, march10, "K");
    appointment(a, 3, march10, "M", "1020"); // two month codes on one appointment: two rows
    appointment(b, 3, march10.addDays(1));
    addPlan(c, "1010", {{3, "K"}}); // no dates at all
    const QDate from = march10.date(), to = from.addDays(1);
    // Two rows on the 10th for customer 100 come before the one on the 11th for customer 200.
    // Customer 300 has no date and stays out.
    EXPECT_EQ(column(SweepListByDate({}, from, to, false), "SollVorgabe"), "K M K");
    EXPECT_EQ(column(SweepListByDate({"DS.KNR = '200'"}, from, to, false), "KNR"), "200");
    // Both limits are the same day and belong to the range, so the appointment of the 11th in Linz
    // is missing.
    EXPECT_EQ(column(SweepNoticeByDate({}, from, from, true), "ORT"), "Wels Wels");
    EXPECT_EQ(column(SweepListByCustomer({"DS.PLZ = '4020'"}, "[Erster]", "[Letzter]", from, to), "KNR"),
              "200");
    // Empty limits leave the range open. Customer 300 appears here without any date, because this
    // list needs only a planned service; 400 has none and is left out. Customer 100 is listed once
    // despite two services.
    EXPECT_EQ(column(SweepListByStreet({}, "", ""), "STR"), "Amselweg Birkenweg Zederweg");
    EXPECT_EQ(column(SweepListByStreet({}, "", "Birkenweg"), "STR"), "Amselweg Birkenweg");
    // "Amselweg" sorts before the limit "B" and "Birkenweg" has another postcode, which leaves one
    // street.
    EXPECT_EQ(column(SweepListByStreet({"DS.PLZ = '4600'"}, "B", ""), "STR"), "Zederweg");
    // The place comes first in the order: Linz before Wels, and within Wels by street.
    EXPECT_EQ(column(SweepListByPlaceAndStreet({}, "Amselweg", "Zederweg"), "STR"),
              "Birkenweg Amselweg Zederweg");

    RecordedPrints recorded;
    frmKehrplanKNR byNumber;
    EXPECT_TRUE(byNumber.DruckeKehrplanliste());
    frmKehrplanOrtStrasse byPlace;
    EXPECT_TRUE(byPlace.DruckeKehrplanliste());
    frmKehrplanStrasse byStreet;
    // Goes through the key and not the method, so the wiring of the print button is covered as
    // well.
    EXPECT_TRUE(byStreet.press("F4"));
    ASSERT_EQ(recorded.prints.size(), 3);
    // The list by number has no form of its own: it uses the form and the data set of the list by
    // date.
    EXPECT_EQ(recorded.prints[0].formKey, "Kehrliste Datum");
    EXPECT_EQ(recorded.prints[0].dataset, "KehrlisteDatum");
    EXPECT_EQ(recorded.prints[1].formKey, "Kehrliste Strasse");
    EXPECT_TRUE(recorded.prints[1].msDate);
    EXPECT_FALSE(recorded.prints[2].msDate);
    // An untouched window has to produce the statement for open limits and no criteria.
    EXPECT_EQ(recorded.prints[2].sql, SweepListByStreet({}, "", ""));
}

} // namespace
