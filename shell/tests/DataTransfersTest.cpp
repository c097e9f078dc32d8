/*
 * Runs the transfers out of the customer data and the information pane against a real company
 * database. The tests put rows into the fixture's tables, start the transfer or build the pane,
 * then read the outcome back with SQL or from the pane's texts. Two of the tests are only the far
 * end of another: they skip themselves unless an environment variable names a database file, and
 * otherwise play a second workstation in a process of their own. The pane tests also depend on the
 * fixed Clock and on whether a frmKalender exists, so both are set up before the figures are read
 * and put back afterwards.
 */
#include "shell/DataTransfers.h"

#include "calendar/CalendarStore.h"
#include "calendar/frmKalender.h"
#include "core/base/Clock.h"
#include "core/base/Registry.h"
#include "core/db/clsDatabase.h"
#include "core/tools/DatabaseSnapshot.h"
#include "core/ui/Interaction.h"
#include "core/ui/WindowCatalog.h"
#include "core/util/AppError.h"
#include "customers/tests/support/CustomerFixture.h"
#include "shell/frmPanelInfo.h"
#include "testsupport/SecondProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <sqlite3.h>

using DataTransfers::BoilerResult;
using DataTransfers::ReminderResult;

namespace {

// Serves as switch and message at once: unset, the workstation test skips; set, its value is the
// path of the database the child process opens.
constexpr char kKilledTransfer[] = "RUVOL_TEST_KILLED_REMINDER_TRANSFER";

} // namespace

// Gives the reminder tests two customers, a writer for DI lines and a way back from a line's text
// to its appointment. Texts must differ in their beginnings, because that is how an appointment is
// found again.
class ReminderTransferTest : public CustomerFixture {
protected:
    void SetUp() override {
        huber = addCustomer(QStringLiteral("1001"), QStringLiteral("Huber"));
        maier = addCustomer(QStringLiteral("1002"), QStringLiteral("Maier"));
    }
    // Writes one DI line. The kind of repetition lies in two flags: with repeats set, days means
    // daily, months means monthly, and neither of them means yearly; every is the number of days,
    // months or years between. The defaults give a line that reminds once.
    void reminderLine(long customer, int nr, const QString& text, const QVariant& date, bool repeats = false,
                      bool days = false, bool months = false, int every = 0, bool remind = true) {
        addInfoLine(customer, nr, text,
                    {{QStringLiteral("DIDatum"), date},
                     {QStringLiteral("DIErinnern"), remind},
                     {QStringLiteral("DIIntervall"), repeats},
                     {QStringLiteral("DIIntTag"), days},
                     {QStringLiteral("DIIntMonat"), months},
                     {QStringLiteral("DIIntervallZahl"), every}});
    }
    // The stored appointment whose body begins with the text.
    std::optional<CalendarEvent> appointment(CalendarStore& store, const QString& text) {
        // Compares only the beginning of Body, since the transfer may add a line of its own behind
        // the text. The text goes into the SQL as it is, so it must hold no quote and no LIKE
        // wildcard.
        auto rows = store.database().GetConnection().Execute(
            QStringLiteral("SELECT EventID FROM CalendarEvents WHERE Body LIKE '") + text + QStringLiteral("%'"));
        if (rows->Eof())
            return std::nullopt;
        return store.event(rows->Value(0).toInt());
    }
    // Counts over the lines of both customers, so a test has to reckon with every line it wrote.
    int reminding() { return scalar(QStringLiteral("SELECT Count(*) FROM DI WHERE DIErinnern = True")).toInt(); }

    long huber = 0, maier = 0;
};

// Six lines cover the cases: four with a date become appointments, one without a date is counted
// apart, and one that does not remind appears in neither figure. The second run at the end must
// find nothing left to do.
TEST_F(ReminderTransferTest, EachReminderBecomesItsAppointmentOnce) {
    reminderLine(huber, 1, QStringLiteral("Jährlich"), QDate(2024, 5, 15), true, false, false, 3);
    reminderLine(huber, 2, QStringLiteral("Einmal"), QDate(2024, 3, 1));
    reminderLine(maier, 1, QStringLiteral("Monatlich"), QDate(2024, 1, 31), true, false, true, 2);
    reminderLine(maier, 2, QStringLiteral("Täglich"), QDate(2024, 2, 5), true, true, false, 3);
    reminderLine(maier, 3, QStringLiteral("Ohne Datum"), QVariant());
    reminderLine(maier, 4, QStringLiteral("Keine Erinnerung"), QDate(2024, 2, 5), false, false, false, 0, false);

    CalendarStore store;
    const ReminderResult first = DataTransfers::RemindersIntoCalendar(store);
    EXPECT_EQ(first.transferred, 4);
    EXPECT_EQ(first.withoutDate, 1);
    EXPECT_FALSE(first.failed);

    const auto yearly = appointment(store, QStringLiteral("Jährlich"));
    ASSERT_TRUE(yearly && yearly->hasPattern());
    EXPECT_EQ(yearly->Subject, QStringLiteral("Termin 1001 Huber"));
    // The interval of three years is told in the body, with the start date, and not by the
    // pattern, which is checked below only for month and day.
    EXPECT_EQ(yearly->Body, QStringLiteral("Jährlich\r\nNur alle 3 Jahre, beginnend mit 15.05.2024!"));
    EXPECT_EQ(yearly->pattern().Type, RecursYearly);
    EXPECT_EQ(yearly->pattern().MonthOfYear, 5);
    EXPECT_EQ(yearly->pattern().DayOfMonth, 15);
    EXPECT_EQ(yearly->pattern().EventStartTime, QTime(8, 0));
    EXPECT_EQ(yearly->pattern().EventDuration, 60);
    EXPECT_EQ(yearly->pattern().PatternEndMethod, EndNever);
    // 2025 is not a third year counted from 2024, yet the appointment shows: the series comes back
    // every year, and the added sentence in the body tells the user which years count. The count
    // of 1 also rules out a doubled entry.
    const auto may15 = store.RetrieveDayEvents(QDate(2025, 5, 15));
    EXPECT_EQ(std::count_if(may15.begin(), may15.end(),
                            [](const CalendarEvent& e) { return e.Body.startsWith(QStringLiteral("Jährlich")); }),
              1);

    const auto once = appointment(store, QStringLiteral("Einmal"));
    // Has to be an ASSERT: the lines below dereference the optional, which must not happen when it
    // is empty.
    ASSERT_TRUE(once);
    EXPECT_FALSE(once->hasPattern());
    // A DI line carries a day without a time; the appointment gets 08:00 to 09:00, the same hour
    // the yearly pattern holds as start time and a duration of 60.
    EXPECT_EQ(once->StartDateTime, Clock::wallClock(QDate(2024, 3, 1), QTime(8, 0)));
    EXPECT_EQ(once->EndDateTime, Clock::wallClock(QDate(2024, 3, 1), QTime(9, 0)));
    EXPECT_FALSE(once->IsAllDayEvent);
    EXPECT_TRUE(once->IsReminder);
    EXPECT_EQ(once->ReminderMinutesBeforeStart, 15);
    EXPECT_TRUE(once->RemainderSoundFile.endsWith(QStringLiteral("reminder.wav")));

    struct Series {
        const char* text;
        qint32 type, interval;
    };
    // The monthly and daily series carry their interval in the pattern itself, unlike the yearly
    // one: every 2 months and every 3 days.
    for (const Series& s : {Series{"Monatlich", RecursMonthly, 2}, Series{"Täglich", RecursDaily, 3}}) {
        const auto e = appointment(store, QString::fromUtf8(s.text));
        ASSERT_TRUE(e && e->hasPattern()) << s.text;
        EXPECT_EQ(e->pattern().Type, s.type) << s.text;
        EXPECT_EQ(e->pattern().Interval, s.interval) << s.text;
        EXPECT_FALSE(e->pattern().EveryWorkday) << s.text;
    }
    // The day comes from the line's date, 31 January, and stays 31 although shorter months follow.
    EXPECT_EQ(appointment(store, QStringLiteral("Monatlich"))->pattern().DayOfMonth, 31);

    // The line without a date still reminds; the transferred ones no longer do.
    EXPECT_EQ(reminding(), 1);
    // The repetition mark goes together with the reminder mark. The line without a date does not
    // disturb the count, as it was written without repetition.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM DI WHERE DIIntervall = True")).toInt(), 0);
    // The number is taken before the second run and compared with itself afterwards, so rows the
    // calendar may have held from the start do not matter.
    const int stored = scalar(QStringLiteral("SELECT Count(*) FROM CalendarEvents")).toInt();
    const ReminderResult second = DataTransfers::RemindersIntoCalendar(store);
    EXPECT_EQ(second.transferred, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM CalendarEvents")).toInt(), stored);
}

// The lines are carried over one by one, each whole or not at all. With a failure in the second of
// three, the first stays transferred, the second is undone and the third is not begun.
TEST_F(ReminderTransferTest, AFailedLineKeepsItsMarksAndStopsTheRun) {
    for (int nr = 1; nr <= 3; ++nr)
        reminderLine(huber, nr, QStringLiteral("Zeile %1").arg(nr), QDate(2024, 3, nr));
    CalendarStore store;
    int lines = 0;
    const ReminderResult result = DataTransfers::RemindersIntoCalendar(store, [&lines] {
        if (++lines == 2)
            throw AppError(-1, QStringLiteral("Platte voll"));
    });
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.transferred, 1);
    EXPECT_TRUE(appointment(store, QStringLiteral("Zeile 1")));
    EXPECT_FALSE(appointment(store, QStringLiteral("Zeile 2")));
    EXPECT_EQ(reminding(), 2);
    // A transaction left open here would keep later work on this connection from being committed
    // on its own.
    EXPECT_FALSE(store.database().TransactionInProgress());
}

// The workstation of the next test: transfers until the third line's
// transaction is open, and is killed there.
TEST_F(ReminderTransferTest, TransfersUntilKilledAsAnotherWorkstation) {
    const QString file = qEnvironmentVariable(kKilledTransfer);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the workstation of AKilledTransferLeavesEveryLineWholeOrUntouched";
    // Opens the file handed over by the starting test, not the database this process's own fixture
    // has set up.
    CalendarStore store(file);
    int lines = 0;
    DataTransfers::RemindersIntoCalendar(store, [&lines] {
        if (++lines == 3) {
            // Output into a pipe is buffered; without the flush the word would stay in this
            // process and the waiting test would never read it.
            std::printf("mitten\n");
            std::fflush(stdout);
            std::getchar(); // killed here
        }
    });
}

// A process killed while working must leave no half line: of five lines, two are complete, the
// third is open at the kill and the last two are not reached.
TEST_F(ReminderTransferTest, AKilledTransferLeavesEveryLineWholeOrUntouched) {
    for (int nr = 1; nr <= 5; ++nr)
        reminderLine(huber, nr, QStringLiteral("Zeile %1").arg(nr), QDate(2024, 3, nr));
    const QString file = clsDatabase::CurrentCompanyDatabasePath();
    QProcess workstation;
    SecondProcess::start(workstation, kKilledTransfer, file,
                         "ReminderTransferTest.TransfersUntilKilledAsAnotherWorkstation");
    QByteArray said;
    // The output may come in pieces and has the test runner's own lines around the word, so it is
    // gathered until the word appears. The loop also ends when the process stops or stays silent
    // for 30 seconds; the ASSERT then shows what was said.
    while (!said.contains("mitten") && workstation.waitForReadyRead(30000))
        said += workstation.readAllStandardOutput();
    ASSERT_TRUE(said.contains("mitten")) << said.constData();
    workstation.kill();
    // The dead process must be gone before the file is opened again, so that its hold on the
    // database has ended.
    workstation.waitForFinished();

    CalendarStore store(file);
    int transferred = 0;
    for (int nr = 1; nr <= 5; ++nr) {
        const bool hasAppointment = appointment(store, QStringLiteral("Zeile %1").arg(nr)).has_value();
        auto mark = store.database().GetConnection().Execute(
            QStringLiteral("SELECT DIErinnern FROM DI WHERE NR = %1").arg(nr));
        const bool stillReminds = mark->Value(0).toBool();
        // Exactly one of the two must be true. Both together would transfer the reminder a second
        // time at the next run; neither would mean that the reminder is lost.
        EXPECT_NE(hasAppointment, stillReminds) << "line " << nr;
        transferred += hasAppointment;
    }
    // Two lines were committed before the third was stopped. One transaction around the whole run
    // would pass the check above with 0, and is caught here.
    EXPECT_EQ(transferred, 2);
}

// ---- boilers into the findings --------------------------------------------------

class BoilerTransferTest : public CustomerFixture {
protected:
    // Builds the starting point of the boiler tests: a row of number 1 in every list a boiler
    // refers to, then three boilers of one customer. The first is fully filled, the second lacks
    // chimney number and usable sizes, the third points to a burner type that does not exist.
    void SetUp() override {
        for (const char* sql :
             {"INSERT INTO KDBrennerarten (Brennernummer, Brennerart) VALUES (1, 'Gebläse')",
              "INSERT INTO KDBrennstoffarten (Brennstoffnummer, Brennstoffname) VALUES (1, 'Heizöl')",
              "INSERT INTO KDKesselbauarten (Kesselartnummer, Kesselbauart) VALUES (1, 'Stahlkessel')",
              "INSERT INTO KDTankarten (Tankartennummer, Tankbezeichnung) VALUES (1, 'Erdtank')",
              "INSERT INTO KDSituierung (Situierungsnummer, Situierungsbezeichung) VALUES (1, 'Keller')",
              "INSERT INTO KDZusHeizungen (HeizungenZusatz, HeizngenZusatzBezeichnung) VALUES (1, 'keine')",
              "INSERT INTO KDAnlagenarten (Anlagenartnummer, Anlagenbezeichnung) VALUES (1, 'Ölfeuerung')",
              "INSERT INTO KDMessgeraete ([Messgerätenummer], [Messgerätebezeichnung]) VALUES (1, 'Testo')",
              "INSERT INTO KDAnlass (AnlassNummer, AnlassText) VALUES (1, 'Überprüfung')"})
        {
            // The firm's own list rows of number 1 give way to the test's.
            const QString insert = QString::fromUtf8(sql);
            // Table and key are cut out of the statement itself: the third word is the table, the
            // first name behind the bracket is the key. From the first statement come
            // KDBrennerarten and Brennernummer. A new statement must therefore keep single spaces
            // and name its number column first.
            const QString table = insert.section(QLatin1Char(' '), 2, 2);
            const QString key = insert.section(QLatin1Char('('), 1, 1).section(QLatin1Char(','), 0, 0);
            // Without this the insert could meet a row that already has number 1, or the test
            // would read the firm's text instead of its own.
            exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 1").arg(table, key));
            exec(insert);
        }
        customer = addCustomer(QStringLiteral("2001"), QStringLiteral("Gruber"));
        boilerA = boiler(1, 2, 1,
                         {{"PRDat", QDate(2023, 1, 31)},
                          {"Prf", 1},
                          {"DichtDatum", QDate(2023, 2, 10)},
                          {"Dicht", 12},
                          {"Rqu", "18"},
                          {"VQ", "13"},
                          {"VL", 150},
                          {"KFabNr", "K-77"},
                          {"IntMess", 12},
                          {"Erstmessung", QDate(2020, 5, 4)}});
        // No chimney number and sizes given as words: the boiler is still transferred, under
        // chimney number 0.
        boiler(2, QVariant(), 1, {{"Rqu", "rund"}, {"VQ", "oval"}});
        boiler(3, 1, 99, {}); // a burner type without its row
        // Two measurements with different values, so the result shows which one was taken: 400
        // belongs to the older, 200 to the newer.
        measurement(boilerA, QDate(2024, 4, 2), 400);
        measurement(boilerA, QDate(2025, 4, 2), 200);
    }
    // Starts from a boiler whose list references are all 1 and lays the given columns over it; a
    // name that is already there gets the new value. Returns the ID, which a measurement needs to
    // refer to its boiler.
    qint64 boiler(int number, const QVariant& chimney, int burnerType, const QList<std::pair<const char*, QVariant>>& more) {
        QVariantMap values{{QStringLiteral("KundenID"), qint64(customer)}, {QStringLiteral("KeNr"), number},
                           {QStringLiteral("Fang"), chimney},         {QStringLiteral("Art"), 1},
                           {QStringLiteral("BAR"), burnerType},      {QStringLiteral("Kar"), 1},
                           {QStringLiteral("HAR"), 1},               {QStringLiteral("Tar"), 1},
                           {QStringLiteral("Ort"), 1},               {QStringLiteral("SON"), 1}};
        for (const auto& [name, value] : more)
            values.insert(QString::fromLatin1(name), value);
        return addRow(QStringLiteral("KDKesseldaten"), QStringLiteral("ID"), values).toLongLong();
    }
    // Only the day and the CO value vary; the rest is fixed, so a test can tell measurements apart
    // by these two alone.
    void measurement(qint64 boilerId, const QDate& day, int co) {
        addRow(QStringLiteral("KDMessdaten"), QStringLiteral("ID"),
               {{QStringLiteral("KDID"), boilerId}, {QStringLiteral("MDDat"), day}, {QStringLiteral("Mes"), 1},
                {QStringLiteral("Gerät"), 1}, {QStringLiteral("CO"), co}, {QStringLiteral("Mvt"), 180.5},
                {QStringLiteral("RZ"), 1}});
    }
    // Looks the row up by its number alone, without the customer. That is enough as long as one
    // customer has boilers in these tests.
    QVariant installation(int number, const char* column) {
        return scalar(QStringLiteral("SELECT %1 FROM BefundAnlage WHERE AnlageNummer = %2")
                          .arg(QString::fromUtf8(column))
                          .arg(number));
    }
    // Number 0 finds the chimney of the boiler that was entered without one.
    QVariant chimney(int number, const char* column) {
        return scalar(QStringLiteral("SELECT %1 FROM BefundFang WHERE Fangnummer = %2")
                          .arg(QString::fromUtf8(column))
                          .arg(number));
    }
    int rows(const char* table) { return scalar(QStringLiteral("SELECT Count(*) FROM ") + QString::fromLatin1(table)).toInt(); }

    long customer = 0;
    qint64 boilerA = 0;
};

// Of three boilers two arrive. The third is left out whole: no chimney row is made for its number
// 1 either, hence two chimneys and two installations.
TEST_F(BoilerTransferTest, BoilersAndTheirLatestMeasurementBecomeFindings) {
    const BoilerResult result = DataTransfers::BoilersIntoFindings();
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.boilers, 2);
    EXPECT_EQ(result.leftOut, 1);
    EXPECT_EQ(rows("BefundFang"), 2);
    EXPECT_EQ(rows("BefundAnlage"), 2);

    EXPECT_EQ(chimney(2, "Hoehe").isNull(), true);
    EXPECT_DOUBLE_EQ(chimney(2, "LichteWeite").toDouble(), 18.0);
    // The last tightness test of 10 February 2023 plus the 12 months held in Dicht.
    EXPECT_EQ(chimney(2, "DatumNaechsteDichtheitspruefung").toDate(), QDate(2024, 2, 10));
    EXPECT_EQ(chimney(2, "Zusatzinformation1").toString(), QStringLiteral("Dichteprüfung: 10.02.2023"));
    EXPECT_TRUE(chimney(0, "LichteWeite").isNull()); // "rund" is no width

    // One month after 31 January 2023 would be 31 February. The days beyond the end of the month
    // run on: February has 28, so 3 are left over and the date is 3 March, not 28 February.
    EXPECT_EQ(installation(1, "DatumNaechsteUeberpruefung").toDate(), QDate(2023, 3, 3));
    EXPECT_EQ(installation(1, "Bezeichnung1").toString(), QStringLiteral("K-77"));
    EXPECT_EQ(installation(1, "Bezeichnung3").toString(), QStringLiteral("Stahlkessel"));
    EXPECT_EQ(installation(1, "Bezeichnung6").toString(), QStringLiteral("Gebläse"));
    EXPECT_EQ(installation(1, "Kategorie").toString(), QStringLiteral("Ölfeuerung"));
    EXPECT_EQ(installation(1, "LagerungAufstellungsOrt").toString(), QStringLiteral("Keller"));
    // Length and diameter are divided by 100: 150 becomes 1.5 and the text "13" becomes 0.13.
    EXPECT_DOUBLE_EQ(installation(1, "RauchrohrLaenge").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(installation(1, "RauchrohrDurch").toDouble(), 0.13);
    // A diameter that is no number, here "oval", gives 0, whereas the chimney width "rund" above
    // stays null.
    EXPECT_DOUBLE_EQ(installation(2, "RauchrohrDurch").toDouble(), 0.0);
    EXPECT_EQ(installation(1, "Fangnummer").toInt(), 2);
    EXPECT_EQ(installation(2, "Fangnummer").toInt(), 0);
    // The latest measurement.
    EXPECT_EQ(installation(1, "DatumLetzteMessung").toDate(), QDate(2025, 4, 2));
    // Counted from the latest measurement, not from the first one: 2 April 2025 plus the 12 months
    // in IntMess.
    EXPECT_EQ(installation(1, "DatumNaechsteMessung").toDate(), QDate(2026, 4, 2));
    // The value is divided by 10000, as from ppm to percent: 200 gives 0.02. The older measurement
    // would have given 0.04.
    EXPECT_DOUBLE_EQ(installation(1, "KohlenMonoxidProz").toDouble(), 0.02);
    EXPECT_DOUBLE_EQ(installation(1, "VerbrennungsgasTemp").toDouble(), 180.5);
    EXPECT_TRUE(installation(2, "DatumLetzteMessung").isNull());
}

// A second run updates the rows of the first instead of adding new ones. What the boiler data
// holds is written afresh, as K-77 becoming K-78 shows; what it does not hold stays as the user
// left it.
TEST_F(BoilerTransferTest, ARerunFindsItsRowsAndKeepsWhatTheUserEntered) {
    DataTransfers::BoilersIntoFindings();
    exec(QStringLiteral("UPDATE BefundAnlage SET IDHersteller = 7, IDFabrikat = 8, Bezeichnung4 = 'Handeintrag' "
                        "WHERE AnlageNummer = 1"));
    // The second boiler has no first measurement and no pipe diameter.
    exec(QStringLiteral("UPDATE BefundAnlage SET Zusatzinformation1 = 'Notiz', RauchrohrDurch = 0.15 "
                        "WHERE AnlageNummer = 2"));
    exec(QStringLiteral("UPDATE KDKesseldaten SET KFabNr = 'K-78' WHERE KeNr = 1"));
    const BoilerResult again = DataTransfers::BoilersIntoFindings();
    EXPECT_EQ(again.chimneysAdded, 0);
    EXPECT_EQ(again.installationsAdded, 0);
    EXPECT_EQ(rows("BefundFang"), 2); // also the boiler without chimney number
    EXPECT_EQ(rows("BefundAnlage"), 2);
    EXPECT_EQ(installation(1, "IDHersteller").toInt(), 7);
    EXPECT_EQ(installation(1, "IDFabrikat").toInt(), 8);
    EXPECT_EQ(installation(1, "Bezeichnung4").toString(), QStringLiteral("Handeintrag"));
    EXPECT_EQ(installation(1, "Bezeichnung1").toString(), QStringLiteral("K-78"));
    EXPECT_EQ(installation(1, "Zusatzinformation1").toString(), QStringLiteral("Erstmessung: 04.05.2020"));
    EXPECT_EQ(installation(2, "Zusatzinformation1").toString(), QStringLiteral("Notiz"));
    // The first run had put 0 here for want of a number. The rerun again has nothing to offer and
    // must not write that 0 over the 0.15 entered since.
    EXPECT_DOUBLE_EQ(installation(2, "RauchrohrDurch").toDouble(), 0.15);
}

// Answers are laid down before the command runs and used up in order. No ends it before anything
// is written; Yes lets it run, and the OK is for the closing report.
TEST_F(BoilerTransferTest, TheCommandAsksFirstAndTellsWhatItDid) {
    interaction().answerMessage(MsgResult::No);
    DataTransfers::KesseldatenInBefunde();
    EXPECT_EQ(rows("BefundAnlage"), 0);
    // Drops the question of the first round, so that the texts counted below are those of the
    // second only: the question at 0, the report at 1.
    interaction().clear();
    interaction().answerMessage(MsgResult::Yes);
    interaction().answerMessage(MsgResult::OK);
    DataTransfers::KesseldatenInBefunde();
    EXPECT_EQ(rows("BefundAnlage"), 2);
    // An ASSERT, because the next lines reach for the text at index 1.
    ASSERT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_TRUE(interaction().messageTexts().at(1).contains(QStringLiteral("2 Kessel wurden in die Befunddaten kopiert")));
    EXPECT_TRUE(interaction().messageTexts().at(1).contains(QStringLiteral("1 Kessel wurden nicht kopiert")));
}

// ---- the information pane ------------------------------------------------------------

class PanelInfoTest : public CustomerFixture {
protected:
    // The pane starts without a calendar: one an earlier walk over the
    // windows left (the month overview makes the one calendar of the run)
    // is not this test's.
    PanelInfoTest() { delete calendarPane(false); }

    // On 11 March 2026 at 07:00, with the calendar pane loaded: one open
    // item of the amount, unpaid.
    void calendarAndOneOpenItem(const char* amount) {
        // The clock stands still before the calendar and, in the tests, the pane are made, so both
        // agree on what today is.
        Clock::fix(Clock::wallClock(QDate(2026, 3, 11), QTime(7, 0)));
        calendar = std::make_unique<frmKalender>();
        const long c = addCustomer(QStringLiteral("3001"), QStringLiteral("Pichler"));
        exec(
            QStringLiteral(
                "INSERT INTO OP (KundenNr, Betrag, Zahlungsbetrag, Inkasso, AusgleichsKZ, FaelligDatumnetto) "
                "VALUES (%1, %2, 0, False, False, #01/10/2020#)")
                .arg(c)
                .arg(QString::fromLatin1(amount)));
    }
    // The calendar goes while the clock is still fixed; only then does real time return for the
    // tests that follow.
    void TearDown() override {
        calendar.reset();
        Clock::release();
    }

    std::unique_ptr<frmKalender> calendar;
};

// Checks the number formats first, then the six rows of the pane without a calendar, and finally
// the two calendar rows once there is one.
TEST_F(PanelInfoTest, FiguresAndTheirFormats) {
    struct Amount {
        double value;
        const char* text;
    };
    // An exact zero is written without decimals, but 0.004 is not zero and becomes 0,00 by
    // rounding. The long negative amount is rounded from ,891 to ,89.
    for (const Amount& a : {Amount{0, "0"}, Amount{1234.5, "1.234,50"}, Amount{-1234567.891, "-1.234.567,89"},
                            Amount{0.004, "0,00"}})
        EXPECT_EQ(frmPanelInfo::amountText(a.value), QString::fromUtf8(a.text)) << a.value;
    EXPECT_EQ(frmPanelInfo::countText(0), QStringLiteral("0"));
    EXPECT_EQ(frmPanelInfo::countText(12345), QStringLiteral("12.345"));

    const long c = addCustomer(QStringLiteral("3001"), QStringLiteral("Pichler"));
    // The values are amount, payment and the Inkasso mark. Open are 1500.25 without the mark and
    // 300 - 100 = 200 with it, which gives rows 1 and 2 and their sum of 1700.25 in row 0.
    for (const char* values : {"1500.25, 0, False", "300, 100, True"})
        exec(QStringLiteral("INSERT INTO OP (KundenNr, Betrag, Zahlungsbetrag, Inkasso, AusgleichsKZ, "
                            "FaelligDatumnetto) VALUES (%1, %2, False, #01/10/2020#)")
                 .arg(c)
                 .arg(QString::fromLatin1(values)));
    frmPanelInfo pane;
    EXPECT_EQ(pane.valueText(0), QStringLiteral("1.700,25"));
    EXPECT_EQ(pane.valueText(1), QStringLiteral("1.500,25"));
    EXPECT_EQ(pane.valueText(2), QStringLiteral("200,00"));
    // With no calendar pane loaded there is nothing to count, and the row says so instead of
    // showing a misleading 0.
    EXPECT_EQ(pane.valueText(3), QStringLiteral("- (Kalender ausgeblendet!)"));
    EXPECT_EQ(pane.valueText(4), QStringLiteral("- (Kalender ausgeblendet!)"));
    EXPECT_EQ(pane.valueText(5), QStringLiteral("0"));
    EXPECT_EQ(pane.tmrAktualisieren.interval(), 60000);

    // With the calendar pane loaded the rows count its appointments.
    Clock::fix(Clock::wallClock(QDate(2026, 3, 11), QTime(7, 0)));
    {
        frmKalender calendar;
        CalendarEvent e = calendar.store().CreateEvent();
        e.Subject = QStringLiteral("Morgen");
        e.StartDateTime = Clock::wallClock(QDate(2026, 3, 12), QTime(9, 0));
        e.EndDateTime = e.StartDateTime.addSecs(3600);
        ASSERT_TRUE(calendar.store().AddEvent(e));
        // The pane was built before the calendar existed, so the button makes it read again. The
        // appointment lies on the next day: row 3, for today, stays at 0 and row 4 counts it.
        pane.cmdAktualisieren->click();
        EXPECT_EQ(pane.valueText(3), QStringLiteral("0"));
        EXPECT_EQ(pane.valueText(4), QStringLiteral("1"));
    }
    Clock::release();
}

// In a pane as narrow as its dock the captions show whole and the figures
// beside them.
TEST_F(PanelInfoTest, CaptionsAndFiguresShowWholeInANarrowPane) {
    // A seven-digit amount makes the figure column wide, which is the hard case for a narrow pane.
    calendarAndOneOpenItem("1234567.25");
    frmPanelInfo pane;
    pane.resize(243, 220);
    pane.show();
    QTreeWidget& list = *pane.ReportControl1;
    // The size hint is protected in the tree classes but public in QAbstractItemView, so it is
    // asked for through the base class.
    const QAbstractItemView& view = list;
    for (int column = 0; column < 2; ++column)
        EXPECT_GE(list.columnWidth(column), view.sizeHintForColumn(column)) << column;
    // Both columns together must fit the visible width, or the figures could only be reached by
    // scrolling sideways.
    EXPECT_LE(list.columnWidth(0) + list.columnWidth(1), list.viewport()->width());
}

namespace {

const char* const kPayingWorkstation = "RUVOL_INFO_PANE_PAYING_FILE";

} // namespace

// Runs only as the other workstation of the test below: books a payment of
// 500 on every open item.
TEST_F(PanelInfoTest, PayingWorkstation) {
    const QString file = qEnvironmentVariable(kPayingWorkstation);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the other workstation of FiguresFollowChangesUnasked";
    // Must come before the database object is made, since this setting is what leads it to the
    // file of the other process.
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"), file);
    clsDatabase other;
    other.GetConnection().Execute(QStringLiteral("UPDATE OP SET Zahlungsbetrag = 500"));
}

// A payment booked at another workstation and an appointment added here
// show in the pane within seconds, without "Werte aktualisieren".
TEST_F(PanelInfoTest, FiguresFollowChangesUnasked) {
    calendarAndOneOpenItem("1500.25");
    frmPanelInfo pane;
    pane.show();
    // The old figures are asserted first; otherwise the wait below could end at once without any
    // change having been followed.
    ASSERT_EQ(pane.valueText(0), QStringLiteral("1.500,25"));
    ASSERT_EQ(pane.valueText(3), QStringLiteral("0"));

    QProcess other;
    SecondProcess::start(other, kPayingWorkstation, db->FileName(), "PanelInfoTest.PayingWorkstation");
    ASSERT_TRUE(SecondProcess::passed(other));
    CalendarEvent e = calendar->store().CreateEvent();
    e.Subject = QStringLiteral("Heute");
    // Two hours after the fixed time of 07:00, so the appointment is still ahead on the same day
    // and belongs to row 3.
    e.StartDateTime = Clock::wallClock(QDate(2026, 3, 11), QTime(9, 0));
    e.EndDateTime = e.StartDateTime.addSecs(3600);
    ASSERT_TRUE(calendar->store().AddEvent(e));

    QElapsedTimer waited;
    waited.start();
    // Goes on while either figure is still old, for 15 seconds at most. qWait keeps the event loop
    // running, which the pane needs to notice anything; a plain sleep would stop it too.
    while ((pane.valueText(0) != QStringLiteral("1.000,25") || pane.valueText(3) != QStringLiteral("1")) &&
           waited.elapsed() < 15000)
        QTest::qWait(50);
    EXPECT_EQ(pane.valueText(0), QStringLiteral("1.000,25"));
    EXPECT_EQ(pane.valueText(3), QStringLiteral("1"));
}

// A company file put in place of the open one from outside (another file
// renamed over it) shows in the pane within seconds, as a change does: the
// pane follows the file at the path, not the one it had opened.
TEST_F(PanelInfoTest, ACompanyFileReplacedFromOutsideIsFollowedUnasked) {
    calendarAndOneOpenItem("1500.25");
    const QString company = db->FileName();
    const QString replacement = company + QStringLiteral(".ersatz");
    // The payment is booked, copied and taken back again. The copy thus shows 1500.25 - 500 =
    // 1000.25 while the open file shows 1500.25, and the figure tells which of the two the pane
    // reads.
    exec(QStringLiteral("UPDATE OP SET Zahlungsbetrag = 500"));
    QString why;
    ASSERT_TRUE(DatabaseSnapshot::copy(company, replacement, &why)) << why.toStdString();
    exec(QStringLiteral("UPDATE OP SET Zahlungsbetrag = 0"));
    frmPanelInfo pane;
    pane.show();
    ASSERT_EQ(pane.valueText(0), QStringLiteral("1.500,25"));

    // What the open file's journal holds goes into it first, so that the
    // other file does not meet it.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(company).constData(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    // std::rename puts the file over the existing one in a single step on POSIX systems;
    // QFile::rename refuses when the target exists. The copy lies in the same folder, so no file
    // system border is crossed.
    ASSERT_EQ(std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(company).constData()),
              0);

    QElapsedTimer waited;
    waited.start();
    while (pane.valueText(0) != QStringLiteral("1.000,25") && waited.elapsed() < 15000)
        QTest::qWait(50);
    EXPECT_EQ(pane.valueText(0), QStringLiteral("1.000,25"));
}

// Activates all six rows with plain widgets registered in place of the two windows. Four windows
// open, so two rows open neither of them; the list proves the order, not which rows stayed silent.
TEST_F(PanelInfoTest, RowsOpenTheDunningListAndTheInvoiceOutput) {
    QStringList opened;
    const auto target = [&opened](const char* name) {
        // The factory runs later, when a row is activated, so it takes the name by value. The list
        // is held by reference and must outlive the registration.
        WindowCatalog::registerWindow(QString::fromLatin1(name), WindowPresentation::MdiChild, [&opened, name] {
            auto* w = new QWidget;
            w->setObjectName(QString::fromLatin1(name));
            opened << w->objectName();
            return w;
        });
    };
    target("frmMahnliste");
    target("frmFakturaAusgabe");
    QWidget main;
    auto* pane = new frmPanelInfo(&main);
    for (int row = 0; row < 6; ++row)
        pane->rowActivated(row);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("frmMahnliste"), QStringLiteral("frmMahnliste"),
                                   QStringLiteral("frmMahnliste"), QStringLiteral("frmFakturaAusgabe")}));
    // Although registered as an MDI child, the dunning list opened from the pane blocks the rest
    // of the program until it is closed.
    for (QWidget* w : main.findChildren<QWidget*>(QStringLiteral("frmMahnliste")))
        EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    // The factories point to the local list, so they must leave the catalog before this test
    // returns.
    WindowCatalog::unregister(QStringLiteral("frmMahnliste"));
    WindowCatalog::unregister(QStringLiteral("frmFakturaAusgabe"));
}
