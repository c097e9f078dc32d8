/*
 * Tests two ways of carrying tour dates forward: copying the dates of one service year into
 * another, with shifts for holidays and weekdays, and handing a tour's dates on to the planned
 * months of its customers. Both are run through their windows, the second also through
 * PlannedDatesFromTours directly, and the tables are compared afterwards. Refused and failed runs
 * must leave the data as it was and tell the user so. One test starts a second process on the same
 * database and keeps the two in step through small files in a shared folder. Service year and
 * calendar year are separate values, and several cases depend on the difference.
 */
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "core/ui/DateInput.h"
#include "services/HolidayPanel.h"
#include "services/tests/support/RawSql.h"
#include "testsupport/SecondProcess.h"
#include "tours/PlannedDatesFromTours.h"
#include "tours/TourDates.h"
#include "tours/clsKehrtourDatum.h"
#include "tours/frmPlanTermineKopieren.h"
#include "tours/frmTermineKopierenPlan.h"
#include "tours/frmTerminplan.h"
#include "tours/tests/support/TourFixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>

namespace {

class TourYearCopying : public TourFixture {
protected:
    // The source dates of service year 2026 of tour "T1 Nord", in their
    // order; one of 2025 and one of the next January.
    qint64 addSourceDates() {
        // Ten dates are stored, nine of them in service year 2026. The last of the nine lies in
        // January 2027 and is still copied, because the service year decides and not the date. The
        // counts of 9, 10 and 19 further down come from here.
        const qint64 tour = addTour("T1", "Nord");
        for (const auto& [monat, datum] : std::initializer_list<std::pair<int, QDate>>{
                 {3, {2026, 3, 3}},
                 {3, {2026, 3, 7}},   // onto a Saturday
                 {3, {2026, 3, 8}},   // onto a Sunday
                 {3, {2026, 3, 29}},  // onto Easter Sunday
                 {5, {2026, 5, 2}},   // onto Staatsfeiertag, a Saturday, and on to a Sunday
                 {10, {2026, 10, 27}}, // onto Nationalfeiertag
                 {12, {2026, 12, 9}},  // onto Maria Empfängnis
                 {12, {2026, 12, 26}}, // onto Christtag, a Saturday
                 {12, {2027, 1, 7}}})  // into January 2028, whose holidays are not read
            addTourDate(tour, 2026, monat, datum);
        addTourDate(tour, 2025, 1, QDate(2026, 1, 14)); // of service year 2025
        return tour;
    }
};

TEST_F(TourYearCopying, MovesByTheDistanceThenByHolidaysAndWeekdays) {
    const qint64 tour = addSourceDates();
    frmTermineKopierenPlan window;
    EXPECT_TRUE(window.chkWochentag->isChecked());
    EXPECT_EQ(window.Feiertage->List1->item(0)->text(), "2027-01-01 Neujahr (+1)");
    window.dtpVon->setDate(QDate(2026, 1, 5));
    // 364 days are 52 full weeks, so a Monday stays a Monday. What moves after that is due to the
    // rules alone: 7 March 2026 lands on Saturday, 6 March 2027, and goes back one day to Friday.
    window.dtpDatumZiel->setDate(QDate(2027, 1, 4)); // 364 days: the same weekday
    interaction().answerMessage(MsgResult::Yes);
    // Nine and not ten: the date of service year 2025 is left out, although it lies in January
    // 2026.
    EXPECT_EQ(window.TermineKopieren(), 9);
    EXPECT_EQ(interaction().messageTexts().value(0),
              QString::fromUtf8("Es werden 9 Plan-Termine hinzugefügt. Wollen Sie das wirklich? Sie können diese "
                                "Änderung nicht mehr rückgängig machen!"));
    // The report lists seven dates but counts 2 + 6 = 8 moves, since the May date is moved twice:
    // from Saturday, 1 May to Sunday, 2 May because of the holiday, and on to Monday because of
    // the weekday. Easter Sunday, 28 March 2027, takes two days, as the Monday after it is a
    // holiday too.
    EXPECT_EQ(interaction().messageTexts().value(1),
              "Es wurden 9 Termine geändert. Davon wurden 2 Termine durch die Feiertags-/Wochentagsregel nach vorne "
              "verlegt und 6 Termin auf einen späteren Tag verlegt:\r\n"
              "\r\nT1 Nord von 07.03.2026 auf 05.03.2027 (-1)"
              "\r\nT1 Nord von 08.03.2026 auf 08.03.2027 (+1)"
              "\r\nT1 Nord von 29.03.2026 auf 30.03.2027 (2)"
              "\r\nT1 Nord von 02.05.2026 auf 02.05.2027 (1)"
              "\r\nT1 Nord von 27.10.2026 auf 27.10.2027 (1)"
              "\r\nT1 Nord von 09.12.2026 auf 07.12.2027 (-1)"
              "\r\nT1 Nord von 26.12.2026 auf 27.12.2027 (2)");
    const QString copies = tourDates(tour);
    // The text begins with the source dates, so only its end is compared. The last copy has
    // service year 2027 and a date in 2028; it stays on 6 January, exactly 364 days after its
    // source.
    EXPECT_TRUE(copies.endsWith(" 2027/3:02.03.2027 2027/3:05.03.2027 2027/3:08.03.2027 2027/3:30.03.2027 "
                                "2027/5:03.05.2027 2027/10:27.10.2027 2027/12:07.12.2027 2027/12:27.12.2027 "
                                "2027/12:06.01.2028"))
        << qPrintable(copies);
    // The literal means 3 May. The weekday is stored beside the date and has to fit the day after
    // both moves, not the day first computed.
    EXPECT_EQ(scalar("SELECT Wochentag FROM KehrtourDatum WHERE Datum = #05/03/2027#").toString(), "Montag");

    // A second run asks first; No adds nothing.
    interaction().clear();
    // Answering No ends the run at the first question, so the question about the number of dates
    // does not follow and -1 is returned.
    interaction().answerMessage(MsgResult::No);
    EXPECT_EQ(window.TermineKopieren(), -1);
    EXPECT_EQ(interaction().messageTexts(),
              QStringList{QString::fromUtf8("Im Jahr 2027 sind bereits 9 Termine dieser Kehrtouren vorhanden. "
                                            "Wollen Sie die Termine trotzdem noch einmal hinzufügen?")});
    EXPECT_EQ(count("KehrtourDatum", "Jahr = 2027"), 9);
}

TEST_F(TourYearCopying, TheDefaultDatesMoveEveryCopyOneWeekdayOn) {
    const qint64 tour = addTour("T1", "Nord");
    addTourDate(tour, 2026, 3, QDate(2026, 3, 3));
    frmTermineKopierenPlan window;
    // With the weekday rule off and 365 days between the two dates, the copy keeps its day and
    // month but falls one weekday later: Tuesday, 3 March 2026 becomes Wednesday, 3 March 2027. No
    // rule moves it, so the report has no list.
    window.chkWochentag->setChecked(false);
    window.dtpVon->setDate(QDate(2026, 1, 1));
    window.dtpDatumZiel->setDate(QDate(2027, 1, 1));
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_EQ(window.TermineKopieren(), 1);
    EXPECT_EQ(interaction().messageTexts().value(1), "Es wurden 1 Termine geändert.");
    EXPECT_EQ(tourDates(tour), "2026/3:03.03.2026 2027/3:03.03.2027");
}

// A copy that cannot be written leaves no copy behind and says why.
TEST_F(TourYearCopying, AFailedInsertWritesNothing) {
    const qint64 tour = addSourceDates();
    // The October date comes sixth in the source order, so rows before it can already have been
    // inserted when the trigger stops the run. None of them may remain.
    RunRawSql("CREATE TRIGGER FailCopy BEFORE INSERT ON KehrtourDatum WHEN NEW.Monat = 10 BEGIN "
              "SELECT RAISE(ABORT, 'Schreibfehler'); END;");
    frmTermineKopierenPlan window;
    window.dtpVon->setDate(QDate(2026, 1, 5));
    window.dtpDatumZiel->setDate(QDate(2027, 1, 4));
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_EQ(window.TermineKopieren(), -1);
    ASSERT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_TRUE(interaction().messageTexts()[1].contains("Schreibfehler")) << qPrintable(interaction().messageTexts()[1]);
    EXPECT_EQ(count("KehrtourDatum", "Jahr = 2027"), 0);
    // The ten source dates are still there: undoing the copies does not touch them.
    EXPECT_EQ(count("KehrtourDatum", QStringLiteral("ID_Kehrtour = %1").arg(tour)), 10);
}

// A date computed from far-off or hostile input is never stored: the copy
// into another year, the adoption of a tour's computed dates and the
// assignments of the appointment plan refuse it and say so. `says` is the
// refusal where only that guard can speak (a typed year 9999 may already be
// refused by the date field itself).
TEST_F(TourYearCopying, DatesOutsideTheOfficeYearsAreNeverStored) {
    const qint64 tour = addSourceDates();
    const qint64 max = addRow("GS", "ID", {{"Geselle_Nummer", 1}, {"Geselle_Rufname", "Max"}}).toLongLong();
    // Gives the appointment plan one customer with a planned month, so that the cases with a typed
    // date have a row they could write to.
    addPlan(addCustomer("100", {{"KehrtourID", tour}, {"Stammgeselle", max}}), "1010", {{3, "K"}});
    // Builds a case to be run later. The inner function captures by value, because the dates
    // passed in are gone by the time it is called. The count of questions says how many
    // confirmations the case gets to see before it is refused.
    const auto copy = [this](const QDate& from, const QDate& to, int questions) {
        return [=, this] {
            frmTermineKopierenPlan window;
            window.dtpVon->setDate(from);
            window.dtpDatumZiel->setDate(to);
            for (int i = 0; i < questions; ++i)
                interaction().answerMessage(MsgResult::Yes);
            EXPECT_EQ(window.TermineKopieren(), -1);
        };
    };
    // A new tour has no dates yet, hence the false from Initialize(). The computed dates are
    // handed over first and would be stored by NeueTermine(), which is where the refusal is
    // expected.
    const auto adopt = [this](int billingYear) {
        return [=, this] {
            auto dates = std::make_shared<clsKehrtourDatum>();
            dates->KehrtourID(addTour("T9", "Neu"));
            EXPECT_FALSE(dates->Initialize());
            dates->Termine(TourDates::BerechneTourTermine(billingYear, 1, 4, 1, 1));
            dates->NeueTermine();
        };
    };
    // Selects customer 100 first, so that the date would have a target. No answer is queued,
    // because the refusal has to come before any question.
    const auto planDate = [](const char* typed) {
        return [=] {
            frmTerminplan window;
            window.FeldWaehlen(0);
            window.txtVon->setText("100");
            window.KriteriumHinzufuegen(TerminplanAuswahl::Und);
            window.AnzeigeAktualisieren();
            window.chkUhrzeit->setChecked(true);
            window.dtpSollDatum->setText(QString::fromLatin1(typed));
            window.SollDatumZuweisen();
        };
    };
    // The move from 2026 to 2100 shows that one date is enough to stop the copy: 26 December 2026
    // would still fall in 2100, but 7 January 2027 lands on 6 January 2101. Both years given by
    // the user are within the limits, so the guard has to look at the computed dates as well.
    const struct {
        const char* name;
        std::function<void()> run;
        const char* says;
    } cases[] = {
        {"Kopie auf den 31.12.9999", copy({2026, 1, 5}, {9999, 12, 31}, 0), nullptr},
        {"Kopie auf den 01.01.1899", copy({2026, 1, 5}, {1899, 1, 1}, 0), nullptr},
        {"Kopie von 2026 auf 2100: Termine im Jahr 2101", copy({2026, 1, 5}, {2100, 1, 4}, 1),
         "Es wurde nichts kopiert: Der Termin der Kehrtour T1 Nord vom 07.01.2027 fiele auf den 06.01.2101, "
         "außerhalb der Jahre 1900 bis 2100. Bitte prüfen Sie Ursprungs- und Zieldatum."},
        {"Termine für das Abrechnungsjahr 2100", adopt(2100),
         "Der errechnete Termin 03.01.2101 liegt außerhalb der Jahre 1900 bis 2100; es wurden keine Termine "
         "übernommen. Bitte prüfen Sie das Abrechnungsjahr im Firmenstamm."},
        {"Termine für das Abrechnungsjahr 1", adopt(1), nullptr},
        {"Soll-Datum 15.09.9999", planDate("15.09.9999 09:00"), nullptr},
        {"Soll-Datum 15.09.1850", planDate("15.09.1850 09:00"), nullptr},
    };
    // A fingerprint of all that the cases could write: the dates of the tour, the number of tour
    // dates of any tour and the number of planned months with a date. The middle number catches
    // rows for the new tours, which the first part does not contain.
    const auto stored = [this, tour]() -> QString {
        return tourDates(tour) + QStringLiteral(" | %1 | %2")
                                     .arg(count("KehrtourDatum"))
                                     .arg(count("DLSollDetail", "NOT Datum IS NULL"));
    };
    const QString before = stored();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the messages checked below belong to it alone.
        interaction().clear();
        c.run();
        EXPECT_EQ(stored(), before);
        const QStringList told = interaction().messageTexts();
        ASSERT_FALSE(told.isEmpty());
        // Neither a report of success nor a question to confirm the assignment may appear. The
        // question of the year copy begins with "Es werden" and is let through, since one case
        // gets as far as that.
        for (const QString& text : told)
            EXPECT_FALSE(text.startsWith("Es wurden") || text.startsWith("Wollen Sie")) << text.toStdString();
        if (c.says) {
            EXPECT_EQ(told.last(), QString::fromUtf8(c.says));
        }
    }
}

// ---------------------------------------------------------------- two workstations

const char* const kCopyingWorkstation = "RUVOL_TOUR_COPY_WORKSTATION";

// Creates an empty file as a signal to the other process; its existence is the whole message.
void touch(const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

// Looks for the file every 10 milliseconds for up to 30 seconds. The result comes from a last look
// and not from the clock, so a file that appears just at the end still counts.
bool waitFor(const QString& path) {
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(path) && waited.elapsed() < 30000)
        QThread::msleep(10);
    return QFile::exists(path);
}

// Runs only as the second workstation of the test below: copies 2026 into
// 2027 on the given database, holding at its question until told to go on.
// The first workstation has copied meanwhile, so this one writes nothing.
TEST_F(TourYearCopying, SecondWorkstationCopies) {
    // The variable holds the database file and the shared folder, separated by "|". In a normal
    // test run it is not set, the split gives one empty part and the test is skipped.
    const QStringList arguments = qEnvironmentVariable(kCopyingWorkstation).split('|');
    if (arguments.size() != 2)
        GTEST_SKIP() << "runs only as the second workstation of the year copy test";
    const QString database = arguments[0], folder = arguments[1];
    // Set before the window is built, so that the copy works on the first process's database and
    // not on one of its own.
    Registry::setValue("Options\\TextBox_Values", "DBDatenquelle01", database);
    frmTermineKopierenPlan window;
    window.dtpVon->setDate(QDate(2026, 1, 5));
    window.dtpDatumZiel->setDate(QDate(2027, 1, 4));
    // The answer is given in the middle of the run: by then this process has counted and is
    // asking, and it reports that through the file. It says Yes only after the other process has
    // finished, so its count is out of date by then.
    interaction().answerMessageWith([folder](const QString&) {
        touch(folder + "/asked");
        waitFor(folder + "/go");
        return int(MsgResult::Yes);
    });
    // Despite the Yes nothing is written. The copy has to look again after the question, and the
    // second message tells the user that another workstation was faster.
    EXPECT_EQ(window.TermineKopieren(), -1);
    ASSERT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_TRUE(interaction().messageTexts()[1].startsWith(
        "Inzwischen hat ein anderer Arbeitsplatz Plan-Termine der Jahre 2026 und 2027"))
        << qPrintable(interaction().messageTexts()[1]);
}

TEST_F(TourYearCopying, TwoWorkstationsCopyingAtOnceLeaveEachDateOnce) {
    const qint64 tour = addSourceDates();
    QTemporaryDir folder;
    QProcess second;
    // Starts one named test in a second process and passes it the database and folder through the
    // environment variable.
    SecondProcess::start(second, kCopyingWorkstation, db->FileName() + "|" + folder.path(),
                         "TourYearCopying.SecondWorkstationCopies");
    ASSERT_TRUE(second.waitForStarted());
    // Without this wait the first copy could be finished before the second process has counted. It
    // would then meet existing dates at once and ask the other question, and the overlap would not
    // be tested.
    ASSERT_TRUE(waitFor(folder.path() + "/asked")); // it has counted and asks

    frmTermineKopierenPlan window;
    window.dtpVon->setDate(QDate(2026, 1, 5));
    window.dtpDatumZiel->setDate(QDate(2027, 1, 4));
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_EQ(window.TermineKopieren(), 9);
    // Given only after the first copy has returned, so its nine rows are in place when the second
    // process goes on.
    touch(folder.path() + "/go");
    ASSERT_TRUE(SecondProcess::passed(second));

    // Nine and not eighteen: each date was copied once. With the ten source dates the tour has 19.
    EXPECT_EQ(count("KehrtourDatum", "Jahr = 2027"), 9);
    EXPECT_EQ(count("KehrtourDatum", QStringLiteral("ID_Kehrtour = %1").arg(tour)), 19);
}

class PlannedDatesCopying : public TourFixture {
protected:
    // Holds the ids of the planned months, not of the plan lines, so that a single date can be set
    // and read directly.
    struct Plan {
        qint64 january, march, july, december, otherCustomer, otherTour;
    };
    // The tour dates differ from their service month in telling ways: month 3 is dated 2 April
    // 2025, and month 12 of 2026 falls in January 2027. The last two customers have nothing to
    // receive, one without a tour and one with a tour that has no dates.
    Plan addPlans() {
        const qint64 tour = addTour("T1", "Nord");
        addTourDate(tour, 2025, 1, QDate(2025, 1, 15));
        addTourDate(tour, 2025, 3, QDate(2025, 4, 2)); // service month 3, dated in April
        addTourDate(tour, 2025, 7, QDate(2025, 7, 30));
        addTourDate(tour, 2025, 7, QDate(2025, 7, 2)); // two in one month: the earlier counts
        addTourDate(tour, 2025, 12, QDate(2025, 12, 17));
        addTourDate(tour, 2026, 1, QDate(2026, 1, 14));
        addTourDate(tour, 2026, 12, QDate(2027, 1, 12)); // service year 2026, in January 2027
        const qint64 line = addPlan(addCustomer("100", {{"KehrtourID", tour}}), "1010", {});
        Plan plan{};
        plan.january = addPlannedMonth(line, 1, "K");
        plan.march = addPlannedMonth(line, 3, "K");
        plan.july = addPlannedMonth(line, 7, "K");
        plan.december = addPlannedMonth(line, 12, "K");
        plan.otherCustomer = addPlannedMonth(addPlan(addCustomer("101"), "1010", {}), 1, "K");
        const qint64 lonelyTour = addTour("T2", "Leer");
        plan.otherTour = addPlannedMonth(addPlan(addCustomer("102", {{"KehrtourID", lonelyTour}}), "1010", {}), 1, "K");
        return plan;
    }
    // Brings the months back to a known state before a case, because the copy before it has
    // written to them. January and July are empty, March holds 15.12.2025 and December 10.01.2026,
    // one on each side of the limit 01.01.2026 used below.
    void setDates(const Plan& plan) {
        exec("UPDATE DLSollDetail SET Datum = Null");
        exec(QStringLiteral("UPDATE DLSollDetail SET Datum = #12/15/2025# WHERE ID_DLSollDetail = %1").arg(plan.march));
        exec(QStringLiteral("UPDATE DLSollDetail SET Datum = #01/10/2026# WHERE ID_DLSollDetail = %1")
                 .arg(plan.december));
    }
    QString dates(const Plan& plan) {
        QStringList texts;
        // The same order as in the expected texts of the cases; a change here has to be made there
        // too.
        for (qint64 month : {plan.january, plan.march, plan.july, plan.december, plan.otherCustomer, plan.otherTour}) {
            const QVariant datum =
                scalar(QStringLiteral("SELECT Datum FROM DLSollDetail WHERE ID_DLSollDetail = %1").arg(month));
            texts << (datum.isNull() ? QStringLiteral("-") : datum.toDate().toString("dd.MM.yyyy"));
        }
        return texts.join(' ');
    }
};

TEST_F(PlannedDatesCopying, GivesEachPlannedMonthTheEarliestTourDateTheChoiceAllows) {
    using PlannedDatesFromTours::Overwrite;
    const Plan plan = addPlans();
    const QDate from2025(2025, 1, 1), to2025(2025, 12, 31);
    // A request names the service year, the range of dates, the overwrite rule and the limit for
    // older dates. With IfOlder, January and July are filled because they are empty and March
    // because 15.12.2025 lies before the limit, while December stays: 3 changes. The range looks
    // at the date and not at the service month, so "bis März" leaves March alone, whose tour date
    // is 2 April.
    const struct {
        const char* name;
        PlannedDatesFromTours::Request request;
        long changed;
        const char* dates; // January, March, July, December; the customer without tour; the tour without dates
    } cases[] = {
        {"nicht überschreiben", {2025, from2025, to2025, Overwrite::Never, {}}, 2,
         "15.01.2025 15.12.2025 02.07.2025 10.01.2026 - -"},
        {"älter als 01.01.2026", {2025, from2025, to2025, Overwrite::IfOlder, {2026, 1, 1}}, 3,
         "15.01.2025 02.04.2025 02.07.2025 10.01.2026 - -"},
        {"überschreiben", {2025, from2025, to2025, Overwrite::All, {}}, 4,
         "15.01.2025 02.04.2025 02.07.2025 17.12.2025 - -"},
        {"bis März", {2025, from2025, {2025, 3, 31}, Overwrite::All, {}}, 1,
         "15.01.2025 15.12.2025 - 10.01.2026 - -"},
        {"Jahr 2026 bis in den Jänner 2027", {2026, {2026, 1, 1}, {2027, 1, 31}, Overwrite::All, {}}, 2,
         "14.01.2026 15.12.2025 - 12.01.2027 - -"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setDates(plan);
        // Count() runs first and must announce exactly what Copy() then changes, since the window
        // shows this number to the user beforehand.
        EXPECT_EQ(PlannedDatesFromTours::Count(c.request), c.changed);
        EXPECT_EQ(PlannedDatesFromTours::Copy(c.request), c.changed);
        EXPECT_EQ(dates(plan), c.dates);
    }
    // Only empty dates: a second run finds nothing left.
    EXPECT_EQ(PlannedDatesFromTours::Copy({2026, {2026, 1, 1}, {2027, 1, 31}, Overwrite::Never, {}}), 0);
}

TEST_F(PlannedDatesCopying, WindowCountsCopiesAndKeepsItsSettings) {
    const Plan plan = addPlans();
    setDates(plan);
    {
        frmPlanTermineKopieren window;
        EXPECT_TRUE(window.optUeberschreiben[2]->isChecked());
        EXPECT_EQ(window.dtpVonDatum->date(), QDate(2026, 1, 1)); // nothing saved yet: this year
        EXPECT_EQ(window.dtpBisDatum->date(), QDate(2026, 12, 31));
        // Changing the start date sets the tour year along with it. The year can still be changed
        // on its own afterwards, which the end of this test uses.
        window.dtpVonDatum->setDate(QDate(2025, 1, 1));
        EXPECT_EQ(window.txtKehrtourJahr->value(), 2025);
        window.dtpBisDatum->setDate(QDate(2025, 12, 31));
        // The second option overwrites dates older than the day in DTPicker3. With the same data
        // as in the test above this again gives 3.
        window.optUeberschreiben[1]->setChecked(true);
        window.DTPicker3->setDate(QDate(2026, 1, 1));
        EXPECT_EQ(window.AnzahlErmitteln(), 3);
        EXPECT_EQ(window.TermineKopieren(), 3);
        EXPECT_EQ(interaction().messageTexts(),
                  (QStringList{QString::fromUtf8("Mit den aktuellen Einstellungen werden 3 Soll-Leistungen geändert."),
                               QString::fromUtf8("Es wurden 3 Soll-Leistungen geändert!")}));
        interaction().clear();
        window.optUeberschreiben[2]->setChecked(true);
        EXPECT_EQ(window.AnzahlErmitteln(), 0); // no empty date left: nothing said
        EXPECT_TRUE(interaction().messageTexts().isEmpty());
        window.optUeberschreiben[1]->setChecked(true);
        // Year and start date now disagree on purpose. If the next window took the year from the
        // start date, it would show 2025 and the saved value would be lost.
        window.txtKehrtourJahr->setValue(2026);
        window.press("F11");
    }
    // Built after the first window has been closed and destroyed, so the values can only come from
    // the saved settings.
    frmPlanTermineKopieren again;
    EXPECT_EQ(again.txtKehrtourJahr->value(), 2026); // not the year of the date from
    EXPECT_EQ(again.dtpVonDatum->date(), QDate(2025, 1, 1));
    EXPECT_EQ(again.dtpBisDatum->date(), QDate(2025, 12, 31));
    EXPECT_TRUE(again.optUeberschreiben[1]->isChecked());
    EXPECT_EQ(again.DTPicker3->date(), QDate(2026, 1, 1));
}

// A statement that fails says the database's error, not "0 geändert".
TEST_F(PlannedDatesCopying, AFailedCountOrCopyShowsTheError) {
    addPlans();
    // All planned months are empty at this point, so the copy has rows to update and the trigger
    // fires. Counting does not write and would not be stopped by it.
    RunRawSql("CREATE TRIGGER FailDate BEFORE UPDATE ON DLSollDetail BEGIN SELECT RAISE(ABORT, 'Schreibfehler'); END;");
    frmPlanTermineKopieren window;
    window.dtpVonDatum->setDate(QDate(2025, 1, 1));
    window.dtpBisDatum->setDate(QDate(2025, 12, 31));
    EXPECT_EQ(window.TermineKopieren(), -1);
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts()[0].contains("Schreibfehler")) << qPrintable(interaction().messageTexts()[0]);
    EXPECT_EQ(count("DLSollDetail", "NOT Datum IS NULL"), 0);

    interaction().clear();
    // With the table gone under its name, even the query behind the count fails. The result is -1
    // with a message, which keeps an error apart from a true count of 0, where nothing is said.
    RunRawSql("ALTER TABLE KehrtourDatum RENAME TO KehrtourDatumWeg;");
    EXPECT_EQ(window.AnzahlErmitteln(), -1);
    EXPECT_EQ(interaction().messageTexts().size(), 1);
}

} // namespace
