#include "CalendarFixture.h"

#include "calendar/RecurrenceRule.h"

namespace {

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
    for (CalendarEvent* e : {&a, &b, &allDay})
        ASSERT_TRUE(store->AddEvent(*e));
    EXPECT_GT(a.EventID, 0);

    EXPECT_EQ(startsOf(store->RetrieveDayEvents(QDate(2026, 12, 14))), (QList{a.StartDateTime, b.StartDateTime}));
    // An all-day appointment ends at midnight after its day: not on the next.
    EXPECT_EQ(startsOf(store->RetrieveDayEvents(QDate(2026, 12, 15))), (QList{b.StartDateTime, allDay.StartDateTime}));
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
    deleted.RExceptionStartTimeOrig = at(2026, 1, 30, 9);
    deleted.RExceptionEndTimeOrig = at(2026, 1, 30, 10);
    moved.Subject = QStringLiteral("verschoben");
    moved.RExceptionStartTimeOrig = at(2026, 1, 31, 9);
    moved.RExceptionEndTimeOrig = at(2026, 1, 31, 10);
    moved.StartDateTime = at(2026, 2, 3, 14);
    moved.EndDateTime = at(2026, 2, 3, 15);
    p.Exceptions = {deleted, moved};
    CalendarEvent master = series(QStringLiteral("Messung"), p);
    ASSERT_GT(master.pattern().RecurrencePatternID, 0);

    EXPECT_EQ(startsOf(store->RetrieveEvents(at(2026, 1, 1), at(2026, 2, 1))), (QList{at(2026, 1, 29, 9)}));
    const auto february = store->RetrieveEvents(at(2026, 2, 1), at(2026, 3, 1));
    ASSERT_EQ(startsOf(february), (QList{at(2026, 2, 1, 9), at(2026, 2, 3, 14)}));
    EXPECT_EQ(february[0].RecurrenceState, RecurrenceOccurrence);
    EXPECT_EQ(february[1].Subject, QStringLiteral("verschoben"));

    const auto reread = store->event(master.EventID);
    ASSERT_TRUE(reread && reread->hasPattern());
    EXPECT_EQ(reread->pattern().Exceptions.size(), 2u);
    EXPECT_EQ(RecurrenceRule::ruleText(reread->pattern()), RecurrenceRule::ruleText(p));

    ASSERT_TRUE(store->DeleteEvent(*reread));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM CalendarEvents")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM CalendarRecurrencePatterns")), 0);
}

TEST_F(CalendarStoreTest, DeletingAnOccurrenceKeepsTheRestAndRemovingTheSeriesLeavesASingle) {
    CalendarEvent master = series(QStringLiteral("Kehrung"), daily(QDate(2026, 3, 2), 3));
    const auto march = store->RetrieveEvents(at(2026, 3, 1), at(2026, 4, 1));
    ASSERT_EQ(march.size(), 3);
    ASSERT_TRUE(store->DeleteEvent(march[1]));
    EXPECT_EQ(startsOf(store->RetrieveEvents(at(2026, 3, 1), at(2026, 4, 1))),
              (QList{at(2026, 3, 2, 9), at(2026, 3, 4, 9)}));

    CalendarEvent plain = *store->event(master.EventID);
    plain.clearPattern();
    plain.RecurrenceState = RecurrenceSingle;
    ASSERT_TRUE(store->ChangeEvent(plain));
    EXPECT_EQ(startsOf(store->RetrieveEvents(at(2026, 3, 1), at(2026, 4, 1))), (QList{at(2026, 3, 2, 9)}));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM CalendarEvents")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM CalendarRecurrencePatterns")), 0);
}

TEST_F(CalendarStoreTest, OptionsPackAndUnpackForEveryType) {
    for (qint32 type = RecursDaily; type <= RecursYearNth; ++type) {
        RecurrencePattern p;
        p.Type = type;
        p.Interval = 3;
        p.EveryWorkday = type == RecursDaily;
        p.Mask = type == RecursDaily ? 0 : DayMask::Weekend;
        p.DayOfMonth = 28;
        p.Which = 4;
        p.MonthOfYear = 11;
        RecurrencePattern back;
        ASSERT_TRUE(CalendarStore::unpackOptions(CalendarStore::packOptions(p), back)) << type;
        p.PatternStartDate = back.PatternStartDate = QDate(2026, 1, 1);
        EXPECT_EQ(RecurrenceRule::ruleText(back), RecurrenceRule::ruleText(p)) << type;
    }
    RecurrencePattern p;
    const CalendarStore::Options bad[] = {{0, 1, 0, 1}, {7, 1, 0, 1}, {3, 1, 0, 32}, {4, 1, 0, 101}, {5, 0, 0, 20230}};
    for (const auto& o : bad)
        EXPECT_FALSE(CalendarStore::unpackOptions(o, p)) << o.Data1 << ' ' << o.Data4;
    // An interval of 0 is read as 1.
    ASSERT_TRUE(CalendarStore::unpackOptions({2, 0, DayMask::Monday, 0}, p));
    EXPECT_EQ(p.Interval, 1);
}

TEST_F(CalendarStoreTest, ASeriesWhoseOptionsDoNotUnpackShowsItsMasterAlone) {
    CalendarEvent master = series(QStringLiteral("Serie"), daily(QDate(2026, 5, 4), 5));
    store->database().GetConnection().Execute(
        QStringLiteral("UPDATE CalendarRecurrencePatterns SET OptionsData1 = 99"));
    const auto may = store->RetrieveEvents(at(2026, 5, 1), at(2026, 6, 1));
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
        ex.RExceptionStartTimeOrig = at(2026, 1, 1, 9).addDays(i * 2);
        ex.RExceptionEndTimeOrig = ex.RExceptionStartTimeOrig.addSecs(3600);
        ex.StartDateTime = ex.RExceptionStartTimeOrig.addSecs(1800);
        ex.EndDateTime = ex.StartDateTime.addSecs(3600);
        p.Exceptions.push_back(ex);
    }
    CalendarEvent master = series(QStringLiteral("Serie"), p);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM CalendarEvents WHERE RecurrenceState = 3")), 50);
    // A write that fails half-way (an exception another workstation deleted)
    // leaves the series as it was.
    CalendarEvent failing = master;
    failing.Subject = QStringLiteral("geändert");
    failing.pattern().Exceptions.resize(10);
    failing.pattern().Exceptions.back().EventID = 999999;
    EXPECT_FALSE(store->ChangeEvent(failing));
    EXPECT_EQ(store->event(master.EventID)->Subject, QStringLiteral("Serie"));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM CalendarEvents WHERE RecurrenceState = 3")), 50);

    master.pattern().Exceptions.resize(10);
    ASSERT_TRUE(store->ChangeEvent(master));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM CalendarEvents WHERE RecurrenceState = 3")), 10);
    EXPECT_EQ(store->RetrieveEvents(at(2026, 1, 1), at(2026, 1, 11)).size(), 10); // 5 moved, 5 plain
}
