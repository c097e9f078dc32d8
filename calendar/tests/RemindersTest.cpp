/*
 * Follows a reminder from a stored appointment to the user: appointments with a lead time go into
 * the store, a watcher built on that store is ticked, and its list of due reminders is read back.
 * The later tests go through CalendarReminders, which owns such a watcher and opens the window
 * where reminders are snoozed or dismissed. The tests tick by hand after each move of the clock,
 * since the list is brought up to date by a tick. Limits are checked from both sides, a minute
 * before a reminder is due and at the very minute.
 */
#include "CalendarFixture.h"

#include "calendar/CalendarContext.h"
#include "calendar/CalendarReminders.h"
#include "calendar/ReminderSound.h"
#include "calendar/ReminderWatcher.h"
#include "calendar/frmReminders.h"

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

// The watcher on the test clock (fixed at 13 December 2026, 10:00), the
// sound recorded instead of played.
class ReminderTest : public CalendarFixture {
protected:
    void SetUp() override {
        CalendarFixture::SetUp();
        // The lambda holds this fixture, so it must not stay installed beyond the test. The player
        // it replaces is kept for TearDown to put back.
        previousPlayer = ReminderSound::install([this](const QString& file) { played << file; });
    }
    void TearDown() override { ReminderSound::install(previousPlayer); }

    // Stores a 30-minute appointment whose reminder falls due minutesBefore its begin. A failed
    // save is reported with EXPECT, because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    CalendarEvent remind(const QString& subject, const QDateTime& begin, int minutesBefore) {
        CalendarEvent e = single(subject, begin, 30);
        e.IsReminder = true;
        e.ReminderMinutesBeforeStart = minutesBefore;
        EXPECT_TRUE(store->AddEvent(e));
        return e;
    }

    // Ticks first, so the answer fits the clock at the moment of the call. The subjects keep the
    // watcher's order.
    QStringList dueSubjects(ReminderWatcher& watcher) {
        watcher.tick();
        QStringList out;
        for (const DueReminder& r : watcher.Reminders())
            out << r.Event.Subject;
        return out;
    }

    // One entry for each sound asked for, in order.
    QStringList played;
    ReminderSound::Player previousPlayer;
};

TEST_F(ReminderTest, FallsDueSnoozesAndDismissesAcrossAReopenedStore) {
    remind(QStringLiteral("Kehrung"), at(2026, 12, 13, 10, 10), 15); // due 9:55
    remind(QStringLiteral("Später"), at(2026, 12, 13, 12), 15);      // due 11:45
    ReminderWatcher watcher(*store);
    EXPECT_EQ(dueSubjects(watcher), QStringList{QStringLiteral("Kehrung")});
    // One reminder due means one sound. ASSERT stops here on an empty list, which the next line
    // would read past.
    ASSERT_EQ(played.size(), 1);
    EXPECT_TRUE(played[0].endsWith(QStringLiteral("sounds/reminder.wav")));

    // Five minutes count from the clock, not from the due time: 10:00 plus 5 gives 10:05, so 10:04
    // is still silent.
    watcher.snooze(0, 5);
    EXPECT_TRUE(dueSubjects(watcher).isEmpty());
    Clock::fix(at(2026, 12, 13, 10, 4));
    EXPECT_TRUE(dueSubjects(watcher).isEmpty());

    // The snooze is kept in the store: a new store (a restart, another
    // workstation) sees it end at 10:05.
    store = std::make_unique<CalendarStore>();
    // The first watcher was built on the store just replaced, so it is not asked again.
    ReminderWatcher afterRestart(*store);
    Clock::fix(at(2026, 12, 13, 10, 5));
    EXPECT_EQ(dueSubjects(afterRestart), QStringList{QStringLiteral("Kehrung")});
    afterRestart.dismiss(0);
    Clock::fix(at(2026, 12, 14, 10));
    EXPECT_EQ(dueSubjects(afterRestart), QStringList{QStringLiteral("Später")});
    // A watcher that never saw the dismissal leaves the dismissed appointment out too, so the
    // dismissal must come from the store.
    ReminderWatcher fresh(*store);
    EXPECT_EQ(dueSubjects(fresh), QStringList{QStringLiteral("Später")});
}

TEST_F(ReminderTest, ASeriesRemindsOfEachOccurrenceAndADismissalMovesOn) {
    RecurrencePattern p;
    p.Type = RecursDaily;
    p.PatternStartDate = QDate(2026, 12, 13);
    p.EventStartTime = QTime(10, 30);
    p.EventDuration = 30;
    CalendarEvent master = single(QStringLiteral("Tagesbesprechung"), at(2026, 12, 13, 10, 30), 30);
    master.IsReminder = true;
    master.ReminderMinutesBeforeStart = 60; // 9:30 each day
    master.setPattern(p);
    ASSERT_TRUE(store->AddEvent(master));

    ReminderWatcher watcher(*store);
    // At 10:00 today's reminder (9:30) has passed and tomorrow's has not, so exactly one entry is
    // expected although the series goes on.
    watcher.tick();
    ASSERT_EQ(watcher.Reminders().size(), 1);
    EXPECT_EQ(watcher.Reminders()[0].Event.StartDateTime, at(2026, 12, 13, 10, 30));
    // The list holds the single occurrence with its own begin, not the master of the series.
    EXPECT_EQ(watcher.Reminders()[0].Event.RecurrenceState, RecurrenceOccurrence);
    watcher.dismiss(0);
    // Dismissing today's occurrence leaves the series alive: its next reminder is due on 14
    // December at 10:30 less 60 minutes, which is 9:30.
    Clock::fix(at(2026, 12, 14, 9, 29));
    EXPECT_TRUE(dueSubjects(watcher).isEmpty());
    Clock::fix(at(2026, 12, 14, 9, 30));
    watcher.tick();
    ASSERT_EQ(watcher.Reminders().size(), 1);
    EXPECT_EQ(watcher.Reminders()[0].Event.StartDateTime, at(2026, 12, 14, 10, 30));
}

TEST_F(ReminderTest, WindowListsTimeLeftAndClosesWithTheLastDismissal) {
    // Due times are 8:15, 10:00 and 9:57, so the list order differs from the order of adding. At
    // 10:00 the first began 90 minutes ago, which the window shows rounded up as 2 hours.
    remind(QStringLiteral("Vor 90 Minuten"), at(2026, 12, 13, 8, 30), 15);
    remind(QStringLiteral("In 30 Minuten"), at(2026, 12, 13, 10, 30), 30);
    remind(QStringLiteral("Jetzt"), at(2026, 12, 13, 10), 3);
    // Declared before the reminders that use it as owner, so it is destroyed after them.
    QWidget owner;
    CalendarReminders reminders(*store, &owner);
    reminders.watcher().tick();
    frmReminders* window = reminders.window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("3 Erinnerungen"));
    QStringList left;
    for (int i = 0; i < window->ctrlReminders->topLevelItemCount(); ++i)
        left << window->ctrlReminders->topLevelItem(i)->text(1);
    // In the order they fell due.
    EXPECT_EQ(left, (QStringList{QStringLiteral("2 Stunden überfällig"), QStringLiteral("0 Minute überfällig"),
                                 QStringLiteral("30 Minuten")}));

    // A reminder 3 minutes before the start presets "5 Minuten", one 30
    // minutes before presets its own time.
    window->ctrlReminders->setCurrentItem(window->ctrlReminders->topLevelItem(1));
    EXPECT_EQ(window->cmbSnooze->currentText(), QStringLiteral("5 Minuten"));
    window->ctrlReminders->setCurrentItem(window->ctrlReminders->topLevelItem(2));
    EXPECT_EQ(window->cmbSnooze->currentText(), QStringLiteral("30 Minuten"));
    // The text is typed, not picked from the list. The third row is still current, so that one is
    // snoozed: half a day from 10:00.
    window->cmbSnooze->setEditText(QStringLiteral("1/2 Tag"));
    window->btnSnooze->click();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("2 Erinnerungen"));
    // No row is chosen between the clicks, so the window has to move its selection to a remaining
    // row by itself.
    window->btnDismiss->click();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("1 Erinnerung"));
    window->btnDismiss->click();
    EXPECT_FALSE(window->isVisible());

    // The half day's snooze ends at 22:00.
    Clock::fix(at(2026, 12, 13, 21, 59));
    reminders.watcher().tick();
    EXPECT_TRUE(reminders.watcher().Reminders().isEmpty());
    Clock::fix(at(2026, 12, 13, 22, 0));
    reminders.watcher().tick();
    EXPECT_EQ(reminders.watcher().Reminders().size(), 1);
}

// A snooze time below a minute or beyond a year is refused and keeps the
// reminder; a decimal comma counts.
TEST_F(ReminderTest, SnoozeTimesOutOfBoundsAreRefused) {
    remind(QStringLiteral("Kehrung"), at(2026, 12, 13, 10, 10), 15);
    QWidget owner;
    CalendarReminders reminders(*store, &owner);
    reminders.watcher().tick();
    frmReminders* window = reminders.window();
    ASSERT_TRUE(window);
    for (const char* refused : {"-5 Minuten", "999999 Wochen"}) {
        // Messages of the previous round must go, or the count of one below would be wrong.
        interaction().clear();
        window->cmbSnooze->setEditText(QString::fromUtf8(refused));
        window->Snooze();
        ASSERT_EQ(interaction().messageTexts().size(), 1) << refused;
        EXPECT_TRUE(interaction().messageTexts().first().contains(QString::fromUtf8(refused)));
        EXPECT_EQ(reminders.watcher().Reminders().size(), 1) << refused;
    }
    interaction().clear();
    // One and a half hours are 90 minutes, so from 10:00 the snooze ends at 11:30.
    window->cmbSnooze->setEditText(QStringLiteral("1,5 Stunden"));
    window->Snooze();
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
    EXPECT_TRUE(reminders.watcher().Reminders().isEmpty());
    Clock::fix(at(2026, 12, 13, 11, 29));
    reminders.watcher().tick();
    EXPECT_TRUE(reminders.watcher().Reminders().isEmpty());
    Clock::fix(at(2026, 12, 13, 11, 30));
    reminders.watcher().tick();
    EXPECT_EQ(reminders.watcher().Reminders().size(), 1);
}

TEST_F(ReminderTest, AReminderDueWhileACalendarDialogIsOpenWaitsForIt) {
    remind(QStringLiteral("Kehrung"), at(2026, 12, 13, 10, 10), 15);
    QWidget owner;
    CalendarReminders reminders(*store, &owner);
    // The dialog counts as open for as long as this object exists; it is never shown.
    auto dialog = std::make_unique<ModalCalendarDialog>();
    reminders.watcher().tick();
    EXPECT_TRUE(reminders.timerRMDForm.isActive());
    // No window yet and a hidden window are both accepted.
    EXPECT_FALSE(reminders.window() && reminders.window()->isVisible());
    // The timer's handler is called directly, so the test needs no waiting. With the dialog still
    // open it must leave the window hidden, and the first call after the dialog is gone shows it
    // and stops the timer.
    reminders.timerRMDFormTick();
    EXPECT_FALSE(reminders.window() && reminders.window()->isVisible());
    dialog.reset();
    reminders.timerRMDFormTick();
    EXPECT_FALSE(reminders.timerRMDForm.isActive());
    ASSERT_TRUE(reminders.window());
    EXPECT_TRUE(reminders.window()->isVisible());
}
