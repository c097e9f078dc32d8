/*
 * Writes appointments and series through CalendarStore, reads them back by day, range or ID, and
 * counts the rows underneath with SQL, so that both the calendar's view and the tables are
 * checked. A series is a master event with a pattern, and its deleted or moved occurrences travel
 * in the pattern's Exceptions. The tests of concurrent edits open further stores, or a second
 * process, on the same database file and save what was loaded before the other side wrote. Where a
 * save or deletion asks the user, the answer is queued on interaction() before the call, and the
 * messages are read from it afterwards.
 */
#include "CalendarFixture.h"
#include "calendar/RecurrenceRule.h"
#include "testsupport/SecondProcess.h"

#include <QProcess>

namespace {

// A one-hour series at 09:00 that ends after count occurrences: daily(2 March, 3) gives 2, 3 and 4
// March. Tests that need another end or rule change the returned pattern.
RecurrencePattern daily(const QDate& start, int count) {
    RecurrencePattern p;
    p.Type = RecursDaily;
    p.Interval = 1;
    p.PatternStartDate = start;
    p.EventStartTime = QTime(9, 0);
    p.EventDuration = 60;
    p.PatternEndMethod = EndAfterOccurrences;
    p.PatternEndAfterOccurrences = count;
    return p;
}

} // namespace

using CalendarStoreTest = CalendarFixture;

TEST_F(CalendarStoreTest, SinglesOfADayAndARange) {
    CalendarEvent a = single(QStringLiteral("Kehrung Huber"), at(2026, 12, 14, 8), 60);
    CalendarEvent b = single(QStringLiteral("Überprüfung"), at(2026, 12, 14, 23, 30), 60); // into the next day
    CalendarEvent allDay = single(QStringLiteral("Urlaub"), at(2026, 12, 15), 24 * 60);
    allDay.IsAllDayEvent = true;
    // Pointers, because AddEvent writes the new EventID into the event it is given and the checks
    // below use the originals.
    for (CalendarEvent* e : {&a, &b, &allDay})
        ASSERT_TRUE(store->AddEvent(*e));
    EXPECT_GT(a.EventID, 0);

    // Days are matched by overlap, not by begin: b runs from 23:30 to 00:30 and is therefore
    // listed on the 14th and again on the 15th, ahead of the all-day appointment because it began
    // earlier.
    EXPECT_EQ(startsOf(store->RetrieveDayEvents(QDate(2026, 12, 14))), (QList{a.StartDateTime, b.StartDateTime}));
    // An all-day appointment ends at midnight after its day: not on the next.
    EXPECT_EQ(startsOf(store->RetrieveDayEvents(QDate(2026, 12, 15))), (QList{b.StartDateTime, allDay.StartDateTime}));
    // Ends are exclusive: the all-day appointment stops at 00:00 on the 16th and does not touch
    // that day.
    EXPECT_TRUE(store->RetrieveDayEvents(QDate(2026, 12, 16)).isEmpty());

    const auto read = store->event(b.EventID);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Subject, QStringLiteral("Überprüfung"));
    EXPECT_EQ(read->EndDateTime, at(2026, 12, 15, 0, 30));
}

// A series with a deleted and a moved occurrence: COUNT counts the deleted
// one, the moved one shows in its new month, deleting the master removes all.
TEST_F(CalendarStoreTest, SeriesWithExceptionsRoundTripAndDelete) {
    RecurrencePattern p = daily(QDate(2026, 1, 29), 4); // 29, 30, 31 January, 1 February
    CalendarEvent deleted, moved;
    deleted.RecurrenceState = moved.RecurrenceState = RecurrenceException;
    deleted.IsExceptionDeleted = true;
    // An exception is tied to its occurrence by the original begin and end. A deleted one needs
    // nothing more than these and the flag, while a moved one also carries its new times and its
    // own subject.
    deleted.RExceptionStartTimeOrig = at(2026, 1, 30, 9);
    deleted.RExceptionEndTimeOrig = at(2026, 1, 30, 10);
    moved.Subject = QStringLiteral("verschoben");
    moved.RExceptionStartTimeOrig = at(2026, 1, 31, 9);
    moved.RExceptionEndTimeOrig = at(2026, 1, 31, 10);
    moved.StartDateTime = at(2026, 2, 3, 14);
    moved.EndDateTime = at(2026, 2, 3, 15);
    p.Exceptions = {deleted, moved};
    CalendarEvent master = series(QStringLiteral("Messung"), p);
    // Saving fills in the pattern's ID as well.
    ASSERT_GT(master.pattern().RecurrencePatternID, 0);

    // Of the three January dates only the 29th is left: the 30th is deleted and the 31st has moved
    // to 3 February.
    EXPECT_EQ(startsOf(store->RetrieveEvents(at(2026, 1, 1), at(2026, 2, 1))), (QList{at(2026, 1, 29, 9)}));
    const auto february = store->RetrieveEvents(at(2026, 2, 1), at(2026, 3, 1));
    // 1 February is the fourth and last occurrence. If the deleted one did not count, the series
    // would run on to 2 February.
    ASSERT_EQ(startsOf(february), (QList{at(2026, 2, 1, 9), at(2026, 2, 3, 14)}));
    EXPECT_EQ(february[0].RecurrenceState, RecurrenceOccurrence);
    EXPECT_EQ(february[1].Subject, QStringLiteral("verschoben"));

    const auto reread = store->event(master.EventID);
    ASSERT_TRUE(reread && reread->hasPattern());
    EXPECT_EQ(reread->pattern().Exceptions.size(), 2u);
    // The rule text stands in for a comparison field by field: equal texts mean the stored pattern
    // describes the same recurrence.
    EXPECT_EQ(RecurrenceRule::ruleText(reread->pattern()), RecurrenceRule::ruleText(p));

    // The event handed over is the master as read from the store. Its exceptions are rows in the
    // same table, so a count of 0 shows that they went with it.
    ASSERT_TRUE(store->DeleteEvent(*reread));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM CalendarEvents")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM CalendarRecurrencePatterns")), 0);
}

TEST_F(CalendarStoreTest, DeletingAnOccurrenceKeepsTheRestAndRemovingTheSeriesLeavesASingle) {
    CalendarEvent master = series(QStringLiteral("Kehrung"), daily(QDate(2026, 3, 2), 3));
    const auto march = store->RetrieveEvents(at(2026, 3, 1), at(2026, 4, 1));
    ASSERT_EQ(march.size(), 3);
    // march[1] is the occurrence of 3 March, worked out from the rule. Deleting it must change the
    // series without ending it.
    ASSERT_TRUE(store->DeleteEvent(march[1]));
    EXPECT_EQ(startsOf(store->RetrieveEvents(at(2026, 3, 1), at(2026, 4, 1))),
              (QList{at(2026, 3, 2, 9), at(2026, 3, 4, 9)}));

    // Read again after the deletion, so that the save starts from the current state of the series
    // and has nothing to ask about.
    CalendarEvent plain = *store->event(master.EventID);
    plain.clearPattern();
    plain.RecurrenceState = RecurrenceSingle;
    ASSERT_TRUE(store->ChangeEvent(plain));
    EXPECT_EQ(startsOf(store->RetrieveEvents(at(2026, 3, 1), at(2026, 4, 1))), (QList{at(2026, 3, 2, 9)}));
    // One row is left, the former master at its own begin. Neither the pattern nor a trace of the
    // deleted occurrence may stay behind.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM CalendarEvents")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM CalendarRecurrencePatterns")), 0);
}

TEST_F(CalendarStoreTest, OptionsPackAndUnpackForEveryType) {
    for (qint32 type = RecursDaily; type <= RecursYearNth; ++type) {
        RecurrencePattern p;
        p.Type = type;
        p.Interval = 3;
        // Only the daily type has the workday choice here, and the other types get a weekday mask
        // instead. The remaining fields are set for each type, whether its rule uses them or not.
        p.EveryWorkday = type == RecursDaily;
        p.Mask = type == RecursDaily ? 0 : DayMask::Weekend;
        p.DayOfMonth = 28;
        p.Which = 4;
        p.MonthOfYear = 11;
        RecurrencePattern back;
        ASSERT_TRUE(CalendarStore::unpackOptions(CalendarStore::packOptions(p), back)) << type;
        // The start date is not part of the packed options. Both sides get the same one, so the
        // rule texts can differ only through what was packed.
        p.PatternStartDate = back.PatternStartDate = QDate(2026, 1, 1);
        EXPECT_EQ(RecurrenceRule::ruleText(back), RecurrenceRule::ruleText(p)) << type;
    }
    RecurrencePattern p;
    const CalendarStore::Options bad[] = {{0, 1, 0, 1}, {7, 1, 0, 1}, {3, 1, 0, 32}, {4, 1, 0, 101}, {5, 0, 0, 20230}};
    // A refusal shows in the return value alone. The pattern is shared by all rows because its
    // content is not looked at here.
    for (const auto& o : bad)
        EXPECT_FALSE(CalendarStore::unpackOptions(o, p)) << o.Data1 << ' ' << o.Data4;
    // An interval of 0 is read as 1.
    ASSERT_TRUE(CalendarStore::unpackOptions({2, 0, DayMask::Monday, 0}, p));
    EXPECT_EQ(p.Interval, 1);
}

TEST_F(CalendarStoreTest, ASeriesWhoseOptionsDoNotUnpackShowsItsMasterAlone) {
    CalendarEvent master = series(QStringLiteral("Serie"), daily(QDate(2026, 5, 4), 5));
    // Changed by SQL behind the store's back, after a regular save, so that the row exists but its
    // options no longer unpack.
    store->database().GetConnection().Execute(
        QStringLiteral("UPDATE CalendarRecurrencePatterns SET OptionsData1 = 99"));
    const auto may = store->RetrieveEvents(at(2026, 5, 1), at(2026, 6, 1));
    // The series must not vanish from the calendar: in place of five occurrences the master
    // appears once, under its own ID and marked as master.
    ASSERT_EQ(may.size(), 1);
    EXPECT_EQ(may[0].EventID, master.EventID);
    EXPECT_EQ(may[0].RecurrenceState, RecurrenceMaster);
}

TEST_F(CalendarStoreTest, ASeriesWithFiftyExceptionsIsWrittenAtOnce) {
    RecurrencePattern p = daily(QDate(2026, 1, 1), 200);
    for (int i = 0; i < 50; ++i) {
        CalendarEvent ex;
        ex.RecurrenceState = RecurrenceException;
        ex.Subject = QStringLiteral("Ausnahme %1").arg(i);
        // Every second day has an exception, so the last one (i = 49) replaces the occurrence 98
        // days after the start, well within the 200. Each is moved by half an hour, from 09:00 to
        // 09:30.
        ex.RExceptionStartTimeOrig = at(2026, 1, 1, 9).addDays(i * 2);
        ex.RExceptionEndTimeOrig = ex.RExceptionStartTimeOrig.addSecs(3600);
        ex.StartDateTime = ex.RExceptionStartTimeOrig.addSecs(1800);
        ex.EndDateTime = ex.StartDateTime.addSecs(3600);
        p.Exceptions.push_back(ex);
    }
    CalendarEvent master = series(QStringLiteral("Serie"), p);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM CalendarEvents WHERE RecurrenceState = 3")), 50);
    // An exception the editor holds that another workstation deleted asks
    // first; "Nein" leaves the series as it was.
    CalendarEvent failing = master;
    failing.Subject = QStringLiteral("geändert");
    // Keeps 10 of the 50 and gives the last of them an ID that no row has, as if its row had been
    // deleted elsewhere.
    failing.pattern().Exceptions.resize(10);
    failing.pattern().Exceptions.back().EventID = 999999;
    interaction().answerMessage(MsgResult::No);
    EXPECT_FALSE(store->ChangeEvent(failing));
    EXPECT_EQ(interaction().messageTexts().size(), 1);
    // The change as a whole is given up: neither the new subject nor the removal of the 40 dropped
    // exceptions may have reached the tables.
    EXPECT_EQ(store->event(master.EventID)->Subject, QStringLiteral("Serie"));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM CalendarEvents WHERE RecurrenceState = 3")), 50);

    // Saving a shorter list deletes the rows of the exceptions no longer in it. The refused save
    // wrote nothing, so this one meets no question.
    master.pattern().Exceptions.resize(10);
    ASSERT_TRUE(store->ChangeEvent(master));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM CalendarEvents WHERE RecurrenceState = 3")), 10);
    EXPECT_EQ(store->RetrieveEvents(at(2026, 1, 1), at(2026, 1, 11)).size(), 10); // 5 moved, 5 plain
}

namespace {

using Load = std::function<CalendarEvent(CalendarStore&)>;
using Change = std::function<void(CalendarEvent&)>;

// Two workstations on one company file: A and B each load what they edit,
// B saves (or deletes) first, then A saves (or deletes) what it had loaded.
struct TwoWorkstationCase {
    const char* name;
    bool series; // stored: a daily series of three days from 8 June at 09:00, else one appointment then
    // Returns either the day's first entry, which in a series is one occurrence, or the master of
    // the series.
    Load loadA, loadB;
    Change changeB; // none: B deletes what it loaded
    Change changeA; // none: A deletes what it loaded
    const char* message; // what A's save or deletion meets (nullptr: nothing)
    // 0 queues no answer, for cases where no question is expected or the message needs no choice.
    int answer;
    // What A's call returns. Deleting something already deleted counts as success.
    bool stored;
    QStringList expected; // 8 and 9 June afterwards: subject, begin, place
    // Rows that hold an exception to a series, counted in the table itself.
    int exceptionRows;
};

} // namespace

TEST_F(CalendarStoreTest, ASaveNeverDropsWhatAnotherWorkstationSavedSinceItLoaded) {
    const QDate day(2026, 6, 8);
    const Load first = [day](CalendarStore& s) { return s.RetrieveDayEvents(day).first(); };
    // The day's entry is only an occurrence; masterOf leads from it to the series, which is what
    // an edit of all occurrences works on.
    const Load master = [day](CalendarStore& s) { return *s.masterOf(s.RetrieveDayEvents(day).first()); };
    const auto later = [](int hours) {
        return [hours](CalendarEvent& e) { e.StartDateTime = e.StartDateTime.addSecs(hours * 3600); };
    };
    const Change subjectB = [](CalendarEvent& e) { e.Subject = QStringLiteral("B"); };
    const Change placeA = [](CalendarEvent& e) { e.Location = QStringLiteral("A-Ort"); };
    const Change renameA = [](CalendarEvent& e) { e.Subject = QStringLiteral("Serie neu"); };
    const char* changed = "Der Termin wurde inzwischen an einem anderen Arbeitsplatz geändert.";
    // Yes writes the whole appointment as A holds it, without merging: B's subject is lost and
    // "Kehrung 09:00 A-Ort" remains. No leaves B's version. An occurrence that B moved is a row of
    // its own, so A can rename the series without a question: 8 June stays "Serie 11:00" and 9
    // June becomes "Serie neu 09:00". Deleting the series would take that moved occurrence along,
    // so there A is asked.
    const TwoWorkstationCase cases[] = {
        {"a field, A answers no",
         false,
         first,
         first,
         subjectB,
         placeA,
         changed,
         MsgResult::No,
         false,
         {"B 09:00 Linz"},
         0},
        {"a field, A answers yes",
         false,
         first,
         first,
         subjectB,
         placeA,
         changed,
         MsgResult::Yes,
         true,
         {"Kehrung 09:00 A-Ort"},
         0},
        {"a time moved at both",
         false,
         first,
         first,
         later(1),
         later(5),
         changed,
         MsgResult::No,
         false,
         {"Kehrung 10:00 Linz"},
         0},
        {"deleted meanwhile",
         false,
         first,
         first,
         {},
         renameA,
         "Der Termin wurde inzwischen gelöscht.",
         0,
         false,
         {},
         0},
        {"an occurrence B moved stays when A renames the series",
         true,
         master,
         first,
         later(2),
         renameA,
         nullptr,
         0,
         true,
         {"Serie 11:00 Linz", "Serie neu 09:00 Linz"},
         1},
        {"one occurrence moved at both",
         true,
         first,
         first,
         later(2),
         later(4),
         changed,
         MsgResult::No,
         false,
         {"Serie 11:00 Linz", "Serie 09:00 Linz"},
         1},
        {"the series moved at B, renamed at A",
         true,
         master,
         master,
         [](CalendarEvent& e) { e.pattern().EventStartTime = QTime(7, 0); },
         renameA,
         changed,
         MsgResult::No,
         false,
         {"Serie 07:00 Linz", "Serie 07:00 Linz"},
         0},
        {"a field changed at B, A deletes and answers no",
         false,
         first,
         first,
         subjectB,
         {},
         changed,
         MsgResult::No,
         false,
         {"B 09:00 Linz"},
         0},
        {"a field changed at B, A deletes and answers yes",
         false,
         first,
         first,
         subjectB,
         {},
         changed,
         MsgResult::Yes,
         true,
         {},
         0},
        {"deleted at both", false, first, first, {}, {}, nullptr, 0, true, {}, 0},
        {"an occurrence moved at B, A deletes it",
         true,
         first,
         first,
         later(2),
         {},
         changed,
         MsgResult::No,
         false,
         {"Serie 11:00 Linz", "Serie 09:00 Linz"},
         1},
        {"an occurrence moved at B, A deletes the series",
         true,
         master,
         first,
         later(2),
         {},
         changed,
         MsgResult::Yes,
         true,
         {},
         0},
    };
    for (const TwoWorkstationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database file, so each begins with empty tables.
        store->database().GetConnection().Execute(QStringLiteral("DELETE FROM CalendarEvents"));
        store->database().GetConnection().Execute(QStringLiteral("DELETE FROM CalendarRecurrencePatterns"));
        CalendarEvent stored =
            single(QString::fromLatin1(c.series ? "Serie" : "Kehrung"), at(2026, 6, 8, 9), 60);
        stored.Location = QStringLiteral("Linz");
        if (c.series)
            stored.setPattern(daily(day, 3));
        ASSERT_TRUE(store->AddEvent(stored));

        CalendarStore a(store->database().FileName()), b(store->database().FileName());
        // Both sides must load before B writes. If A loaded later, it would already hold B's
        // change and there would be no conflict to find.
        CalendarEvent atA = c.loadA(a);
        CalendarEvent atB = c.loadB(b);
        // An empty std::function tests as false, which is how a case says "delete" instead of
        // "change".
        if (c.changeB) {
            c.changeB(atB);
            ASSERT_TRUE(b.ChangeEvent(atB));
        } else {
            ASSERT_TRUE(b.DeleteEvent(atB));
        }
        if (c.changeA)
            c.changeA(atA);
        // Clears what came before, so that the messages counted below are those of A's call.
        interaction().clear();
        if (c.answer)
            interaction().answerMessage(c.answer);
        EXPECT_EQ(c.changeA ? a.ChangeEvent(atA) : a.DeleteEvent(atA), c.stored);
        const QStringList asked = interaction().messageTexts();
        if (c.message) {
            // EXPECT rather than ASSERT, so that one failing case does not end the loop. The next
            // check therefore guards against an empty list itself.
            EXPECT_EQ(asked.size(), 1);
            EXPECT_TRUE(!asked.isEmpty() && asked.first().startsWith(QString::fromUtf8(c.message)))
                << asked.join('|').toStdString();
        } else {
            EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
        }
        QStringList held;
        // Read through A's store, which must show B's changes too. The range ends at 00:00 on 10
        // June, so the third day of a series stays out.
        for (const CalendarEvent& e : a.RetrieveEvents(at(2026, 6, 8), at(2026, 6, 10)))
            held << e.Subject + ' ' + e.StartDateTime.toString(QStringLiteral("hh:mm")) + ' ' + e.Location;
        EXPECT_EQ(held, c.expected);
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM CalendarEvents WHERE RecurrenceState = 3")),
                  c.exceptionRows);
    }
}

namespace {

// Environment variable that hands the path of the database file to the second process.
const char* const kOtherWorkstation = "RUVOL_CALENDAR_OTHER_WORKSTATION";

} // namespace

// Runs only as the other workstation of the tests below: renames the day's
// appointment.
TEST_F(CalendarStoreTest, OtherWorkstation) {
    // In an ordinary run the variable is not set and the test skips itself. The process that
    // starts it must have stored an appointment on 8 June first, since first() needs one.
    const QString file = qEnvironmentVariable(kOtherWorkstation);
    if (file.isEmpty())
        GTEST_SKIP()
            << "runs only as the other workstation of the tests of an appointment changed in another process";
    // Opens the file of the calling test, not the database of this process's own fixture.
    CalendarStore other(file);
    CalendarEvent e = other.RetrieveDayEvents(QDate(2026, 6, 8)).first();
    e.Subject = QStringLiteral("anderer Arbeitsplatz");
    ASSERT_TRUE(other.ChangeEvent(e));
}

TEST_F(CalendarStoreTest, AnAppointmentChangedInAnotherProcessAsks) {
    CalendarEvent e = single(QStringLiteral("Kehrung"), at(2026, 6, 8, 9), 60);
    ASSERT_TRUE(store->AddEvent(e));
    // Loaded before the other process runs, so this copy is out of date once that process has
    // renamed the appointment.
    CalendarEvent loaded = store->RetrieveDayEvents(QDate(2026, 6, 8)).first();
    QProcess other;
    SecondProcess::start(other, kOtherWorkstation, store->database().FileName(),
                         "CalendarStoreTest.OtherWorkstation");
    // The rename must have succeeded before the test goes on, otherwise the save below would meet
    // no conflict.
    ASSERT_TRUE(SecondProcess::passed(other));
    // A time is changed here and the subject was changed there. Different fields still lead to the
    // question, since the comparison is for the appointment as a whole.
    loaded.StartDateTime = at(2026, 6, 8, 14);
    loaded.EndDateTime = at(2026, 6, 8, 15);
    interaction().answerMessage(MsgResult::No);
    EXPECT_FALSE(store->ChangeEvent(loaded));
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().startsWith(
        "Der Termin wurde inzwischen an einem anderen Arbeitsplatz geändert."));
    // After "Nein" the begin is still 09:00 and the other side's subject stands.
    EXPECT_EQ(startsOf(store->RetrieveDayEvents(QDate(2026, 6, 8))), QList{at(2026, 6, 8, 9)});
    EXPECT_EQ(store->event(e.EventID)->Subject, QStringLiteral("anderer Arbeitsplatz"));
}

// Deleting what another workstation changed since it was loaded asks as a
// save does; "Nein" keeps the other workstation's change.
TEST_F(CalendarStoreTest, AnAppointmentChangedInAnotherProcessAsksBeforeItIsDeleted) {
    CalendarEvent e = single(QStringLiteral("Kehrung"), at(2026, 6, 8, 9), 60);
    ASSERT_TRUE(store->AddEvent(e));
    // The same outdated copy is used for both attempts below.
    const CalendarEvent loaded = store->RetrieveDayEvents(QDate(2026, 6, 8)).first();
    QProcess other;
    SecondProcess::start(other, kOtherWorkstation, store->database().FileName(),
                         "CalendarStoreTest.OtherWorkstation");
    ASSERT_TRUE(SecondProcess::passed(other));

    interaction().answerMessage(MsgResult::No);
    EXPECT_FALSE(store->DeleteEvent(loaded));
    ASSERT_EQ(interaction().messageTexts().size(), 1);
    EXPECT_TRUE(interaction().messageTexts().first().startsWith(
        "Der Termin wurde inzwischen an einem anderen Arbeitsplatz geändert."));
    ASSERT_TRUE(store->event(e.EventID));
    EXPECT_EQ(store->event(e.EventID)->Subject, QStringLiteral("anderer Arbeitsplatz"));

    interaction().clear();
    // The first answer changed nothing, so the copy is still out of date and the question comes
    // again. This time "Ja" deletes the appointment together with the other side's change.
    interaction().answerMessage(MsgResult::Yes);
    EXPECT_TRUE(store->DeleteEvent(loaded));
    EXPECT_FALSE(store->event(e.EventID));
}

namespace {

// A series outside what the calendar keeps, or at its edges: refused when
// saved; when another tool or an older program stored it, read without
// counting from its start and without anything written.
struct HostileSeries {
    const char* name;
    // Alters a daily series from 1 June 2026 without an end, so a case sets only what differs from
    // that.
    std::function<void(RecurrencePattern&)> set;
    const char* refusal; // the message of the refused save; nullptr: stored
    // June 2026 afterwards: the first and last begin and how many.
    const char* first;
    const char* last;
    // 1 in the refused cases: a pattern out of bounds shows the master alone, at its own begin.
    int inJune;
    bool remindsToday; // of the occurrence at 09:00 on 10 June
};

} // namespace

TEST_F(CalendarStoreTest, HostileSeriesAreRefusedOrReadWithoutHarm) {
    // Builds the setter of a case from a type and, where given, further changes. An empty function
    // means that the type is all there is to set.
    const auto every = [](qint32 type, std::function<void(RecurrencePattern&)> more = {}) {
        return [type, more](RecurrencePattern& p) {
            p.Type = type;
            if (more)
                more(p);
        };
    };
    // The refused cases come first, then three that are stored. Every twelfth month from February
    // is always February, which has no 30th. From 1 October 2023 the 999th day is 998 days later,
    // 25 June 2026. The fortnightly Wednesdays fall on 3 and 17 June, so 10 June lies in a skipped
    // week and brings no reminder.
    const HostileSeries cases[] = {
        {"daily from the year 1, 2147483647 times",
         every(RecursDaily,
               [](RecurrencePattern& p) {
                   p.PatternStartDate = QDate(1, 1, 1);
                   p.PatternEndMethod = EndAfterOccurrences;
                   p.PatternEndAfterOccurrences = 2147483647;
               }),
         "Das Beginndatum der Terminserie muss in den Jahren 1900 bis 2100 liegen.", "06-01 09:00",
         "06-01 09:00", 1, false},
        {"every 2147483647 days", every(RecursDaily, [](RecurrencePattern& p) { p.Interval = 2147483647; }),
         "Das Intervall muss zwischen 1 und 999 liegen.", "06-01 09:00", "06-01 09:00", 1, false},
        {"yearly on 30 February",
         every(RecursYearly,
               [](RecurrencePattern& p) {
                   p.MonthOfYear = 2;
                   p.DayOfMonth = 30;
               }),
         "Diesen Tag hat der gewählte Monat nicht.", "06-01 09:00", "06-01 09:00", 1, false},
        {"the 30th of every twelfth month from February",
         every(RecursMonthly,
               [](RecurrencePattern& p) {
                   p.PatternStartDate = QDate(2026, 2, 1);
                   p.DayOfMonth = 30;
                   p.Interval = 12;
               }),
         "Den Tag 30 hat keiner der gewählten Monate.", "06-01 09:00", "06-01 09:00", 1, false},
        {"1000 times",
         every(RecursDaily,
               [](RecurrencePattern& p) {
                   p.PatternEndMethod = EndAfterOccurrences;
                   p.PatternEndAfterOccurrences = 1000;
               }),
         "Die Anzahl der Wiederholungen muss zwischen 1 und 999 liegen.", "06-01 09:00", "06-01 09:00", 1,
         false},
        {"until 31 December 9999",
         every(RecursDaily,
               [](RecurrencePattern& p) {
                   p.PatternEndMethod = EndByDate;
                   p.PatternEndDate = QDate(9999, 12, 31);
               }),
         "Das Enddatum der Terminserie muss in den Jahren 1900 bis 2100 liegen.", "06-01 09:00",
         "06-01 09:00", 1, false},
        {"each lasting 2147483647 minutes",
         every(RecursDaily, [](RecurrencePattern& p) { p.EventDuration = 2147483647; }),
         "Die Dauer muss zwischen 0 und 20160 Minuten (14 Tage) liegen.", "06-01 09:00", "06-01 09:00", 1,
         false},
        {"daily since 1900, no end",
         every(RecursDaily, [](RecurrencePattern& p) { p.PatternStartDate = QDate(1900, 1, 1); }), nullptr,
         "06-01 09:00", "06-30 09:00", 30, true},
        {"every second Wednesday since 1900",
         every(RecursWeekly,
               [](RecurrencePattern& p) {
                   p.PatternStartDate =
                       QDate(1900, 1, 1); // a Monday; 3 June 2026 lies an even number of weeks after it
                   p.Interval = 2;
                   p.Mask = DayMask::Wednesday;
               }),
         nullptr, "06-03 09:00", "06-17 09:00", 2, false},
        {"999 times from 1 October 2023",
         every(RecursDaily,
               [](RecurrencePattern& p) {
                   p.PatternStartDate = QDate(2023, 10, 1);
                   p.PatternEndMethod = EndAfterOccurrences;
                   p.PatternEndAfterOccurrences = 999; // the last on 25 June 2026
               }),
         nullptr, "06-01 09:00", "06-25 09:00", 25, true},
    };
    // Ten minutes before the occurrence at 09:00 on 10 June, the one a reminder may name.
    Clock::fix(at(2026, 6, 10, 8, 50));
    // Each column of both tables as text, in a fixed order, so that two calls can be compared to
    // show that nothing was written between them. The LEFT JOIN keeps events that have no pattern
    // row.
    const auto rows = [this] {
        QStringList out;
        auto r = store->database().GetConnection().Execute(QStringLiteral(
            "SELECT e.*, p.* FROM CalendarEvents AS e LEFT JOIN CalendarRecurrencePatterns AS p "
            "ON e.RecurrencePatternID = p.RecurrencePatternID ORDER BY e.EventID"));
        for (; !r->Eof(); r->MoveNext())
            for (int i = 0; i < r->FieldCount(); ++i)
                out << r->Value(i).toString();
        return out;
    };
    for (const HostileSeries& c : cases) {
        SCOPED_TRACE(c.name);
        store->database().GetConnection().Execute(QStringLiteral("DELETE FROM CalendarEvents"));
        store->database().GetConnection().Execute(QStringLiteral("DELETE FROM CalendarRecurrencePatterns"));
        RecurrencePattern hostile = daily(QDate(2026, 6, 1), 1);
        // Without this the series would end after the one occurrence passed to daily(). Cases that
        // need an end set it themselves.
        hostile.PatternEndMethod = EndNever;
        c.set(hostile);
        // The event's own begin is 1 June in every case, whatever start date the pattern gets.
        // That is why a master shown alone appears at "06-01 09:00".
        CalendarEvent e = single(QStringLiteral("Serie"), at(2026, 6, 1, 9), 60);
        e.IsReminder = true;
        e.setPattern(hostile);
        interaction().clear();
        EXPECT_EQ(store->AddEvent(e), c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_EQ(interaction().messageTexts(), QStringList{QString::fromUtf8(c.refusal)});
            // The refusal comes before anything is written, so the table is still empty.
            EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM CalendarEvents")), 0);
            // Stored all the same by another tool: a sane series whose
            // pattern row is then overwritten with the hostile values.
            CalendarEvent sane = single(QStringLiteral("Serie"), at(2026, 6, 1, 9), 60);
            sane.IsReminder = true;
            sane.setPattern(daily(QDate(2026, 6, 1), 5));
            ASSERT_TRUE(store->AddEvent(sane));
            // Packing does not judge the values, so even a refused pattern yields the numbers for
            // the row.
            const CalendarStore::Options o = CalendarStore::packOptions(hostile);
            // arg() fills the lowest-numbered marker still open, so the calls follow the numbers
            // %1 to %8, not the order in the SQL text. A pattern without an end date gets 5 June,
            // the last day of the sane series.
            store->database().GetConnection().Execute(
                QStringLiteral(
                    "UPDATE CalendarRecurrencePatterns SET PatternStartDate = '%1', PatternEndMethod = %2, "
                    "PatternEndDate = '%3', PatternEndAfterOccurrences = %4, EventDuration = %5, "
                    "OptionsData2 = %6, OptionsData4 = %7, OptionsData1 = %8")
                    .arg(hostile.PatternStartDate.toString(QStringLiteral("yyyy-MM-dd")))
                    .arg(hostile.PatternEndMethod)
                    .arg(hostile.PatternEndDate.isValid()
                             ? hostile.PatternEndDate.toString(QStringLiteral("yyyy-MM-dd"))
                             : QStringLiteral("2026-06-05"))
                    .arg(hostile.PatternEndAfterOccurrences)
                    .arg(hostile.EventDuration)
                    .arg(hostile.Interval)
                    .arg(o.Data4)
                    .arg(o.Data1));
            // 08:45 has passed at 08:50, so this column alone would make the reminder due. With a
            // pattern out of bounds it must still not appear.
            store->database().GetConnection().Execute(
                QStringLiteral("UPDATE CalendarEvents SET ReminderNextDue = '2026-06-10 08:45:00'"));
        }
        // Taken after the rows were altered and before the first read, so that a difference at the
        // end can come only from the reads.
        const QStringList before = rows();
        const auto june = store->RetrieveEvents(at(2026, 6, 1), at(2026, 7, 1));
        // ASSERT, because first() and last() below need an entry. A failure here ends the
        // remaining cases too.
        ASSERT_EQ(june.size(), c.inJune);
        EXPECT_EQ(june.first().StartDateTime.toString(QStringLiteral("MM-dd hh:mm")),
                  QString::fromLatin1(c.first));
        EXPECT_EQ(june.last().StartDateTime.toString(QStringLiteral("MM-dd hh:mm")),
                  QString::fromLatin1(c.last));
        // For an endless series since 1900 the reminder must name today's occurrence, not an early
        // one counted from the start.
        const auto due = store->dueReminders(Clock::now());
        EXPECT_EQ(due.size(), c.remindsToday ? 1 : 0);
        if (c.remindsToday && !due.isEmpty()) {
            EXPECT_EQ(due.first().Event.StartDateTime, at(2026, 6, 10, 9));
        }
        // Neither reading the month nor asking for reminders may repair or advance a stored row.
        EXPECT_EQ(rows(), before);
    }
}
