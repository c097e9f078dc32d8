/*
 * Drives the appointment editor, its recurrence dialog and the occurrence-or-series chooser
 * through their real controls, and checks the results in the widgets, in the store and in the
 * tables. Dialogs opened by a click are answered by callbacks that must be queued before that
 * click; messages and dialog requests are recorded for checking afterwards. An editor is first
 * given a selection or an event, then changed, then confirmed with OK. The last tests cover
 * keyboard access, the weekday mask conversion and the chooser's texts.
 */
#include "CalendarFixture.h"
#include "calendar/frmEditEvent.h"
#include "calendar/frmEditRecurrence.h"
#include "calendar/frmOccurrenceSeriesChooser.h"
#include "core/base/ProcessValues.h"
#include "core/ui/WindowHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QTest>

namespace {

// The end is exclusive: an all-day selection from the 14th to the 16th covers the 14th and the
// 15th.
CalendarSelection selection(const QDateTime& begin, const QDateTime& end, bool allDay = false) {
    return {.isValid = true, .Begin = begin, .End = end, .AllDay = allDay, .GroupIndex = 0};
}

} // namespace

class EditorTest : public CalendarFixture {
protected:
    // Answers the next recurrence editor with the action, then presses its button.
    void answerRecurrence(std::function<void(frmEditRecurrence&)> fill, const char* button = "OK") {
        // Both arguments are captured by value because the callback runs later, when a click opens
        // the dialog, and this function has returned by then.
        interaction().answerDialog([fill, button](QDialog& d) {
            // The cast to a reference throws if some other dialog opened, so the callback cannot
            // go on with the wrong window.
            auto& r = dynamic_cast<frmEditRecurrence&>(d);
            fill(r);
            // Any text other than "OK" and "Abbrechen" presses the button that removes the series,
            // so a misspelt name would remove it too.
            QPushButton* b = QString::fromLatin1(button) == QLatin1String("OK") ? r.btnOK
                             : QString::fromLatin1(button) == QLatin1String("Abbrechen") ? r.btnCancel
                                                                                         : r.btnRemoveRecurrence;
            b->click();
            return r.result();
        });
    }
};

TEST_F(EditorTest, NewTimedAndAllDayAppointments) {
    {
        frmEditEvent editor(*store);
        editor.NewEvent(selection(at(2026, 12, 14, 9), at(2026, 12, 14, 10)));
        EXPECT_EQ(editor.txtSubject->text(), QStringLiteral("Neuer Termin"));
        EXPECT_EQ(editor.cmbShowTimeAs->currentText(), QStringLiteral("Gebucht"));
        EXPECT_FALSE(editor.chkReminder->isChecked());
        EXPECT_FALSE(editor.cmbReminder->isEnabled());
        EXPECT_EQ(editor.cmbReminder->currentText(), QStringLiteral("15 Minuten"));
        EXPECT_EQ(editor.cmbStartTime->count(), 47);
        EXPECT_EQ(editor.cmbStartTime->currentText(), QStringLiteral("09:00:00"));
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Neuer Termin"));
    }
    frmEditEvent editor(*store);
    editor.NewEvent(selection(at(2026, 12, 14), at(2026, 12, 16), true));
    EXPECT_TRUE(editor.chkAllDayEvent->isChecked());
    EXPECT_TRUE(editor.cmbStartTime->isHidden());
    EXPECT_EQ(editor.cmbShowTimeAs->currentText(), QStringLiteral("Frei"));
    // The last day is shown; the stored end is midnight after it.
    EXPECT_EQ(editor.cmbEndDate->text(), QStringLiteral("15.12.2026"));
    editor.cmdOk->click();
    // Asking for the second day, not the first, shows that the stored appointment reaches over
    // both days of the selection.
    const auto stored = store->RetrieveDayEvents(QDate(2026, 12, 15));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].EndDateTime, at(2026, 12, 16));
    EXPECT_TRUE(stored[0].IsAllDayEvent);
}

// A label with an underlined letter must lead to its box; without one Qt
// shows the "&" itself.
TEST_F(EditorTest, SubjectAndLocationLabelsLeadToTheirBoxes) {
    frmEditEvent editor(*store);
    const std::pair<QString, QWidget*> labels[] = {{QStringLiteral("&Betreff"), editor.txtSubject},
                                                   {QStringLiteral("&Ort"), editor.txtLocation}};
    for (const auto& [text, box] : labels) {
        // The list is kept in a variable so that begin and end belong to the same list; two
        // separate searches would give iterators that must not be compared.
        const auto found = editor.findChildren<QLabel*>();
        const auto label = std::find_if(found.begin(), found.end(), [&](QLabel* l) { return l->text() == text; });
        // Must stop the test here: the next line reads through the iterator, which points to
        // nothing when no label has the text.
        ASSERT_NE(label, found.end()) << qPrintable(text);
        EXPECT_EQ((*label)->buddy(), box) << qPrintable(text);
    }
}

TEST_F(EditorTest, EndTimeListHasFortyEightEntriesAndPickingKeepsTheTime) {
    frmEditEvent editor(*store);
    editor.NewEvent(selection(at(2026, 12, 14, 9), at(2026, 12, 14, 10)));
    // The starts lie in the morning, just before midnight and at midnight, to show that the length
    // of the list does not depend on how much of the day is left. The order matters too: the last
    // start, 00:00, is the one the entries below are counted from.
    for (const char* start : {"09:00:00", "23:30:00", "00:00:00"}) {
        editor.cmbStartTime->setEditText(QString::fromLatin1(start));
        editor.FillEndTimeList();
        ASSERT_EQ(editor.cmbEndTime->count(), 48) << start;
    }
    // Entry n lies n half hours after the start. From 00:00, entry 3 is 90 minutes later, hence
    // 01:30 and 1,5 hours, and entry 47 is 23,5 hours later.
    EXPECT_EQ(editor.cmbEndTime->itemText(0), QStringLiteral("00:00:00 (0 Minuten)"));
    EXPECT_EQ(editor.cmbEndTime->itemText(2), QStringLiteral("01:00:00 (1 Stunde)"));
    EXPECT_EQ(editor.cmbEndTime->itemText(3), QStringLiteral("01:30:00 (1,5 Stunden)"));
    EXPECT_EQ(editor.cmbEndTime->itemText(47), QStringLiteral("23:30:00 (23,5 Stunden)"));
    // Sends the signal that a pick by the user would send. The box must then hold the bare time,
    // without the duration that the list entry carries in brackets.
    editor.cmbEndTime->activated(3);
    EXPECT_EQ(editor.cmbEndTime->currentText(), QStringLiteral("01:30:00"));
    // A start that cannot be read leaves no base to count from, so the list has to come out empty
    // and not keep the entries of the previous start.
    editor.cmbStartTime->setEditText(QStringLiteral("kein Wert"));
    editor.FillEndTimeList();
    EXPECT_EQ(editor.cmbEndTime->count(), 0);
}

// Bad entries are refused and nothing is stored.
TEST_F(EditorTest, RefusesBadEntries) {
    // Each case spoils one field of an otherwise good appointment. The last member tells whether
    // the refusal comes with a message: an impossible date or time is refused without one.
    const struct {
        const char* name;
        std::function<void(frmEditEvent&)> spoil;
        bool message;
    } cases[] = {
        {"impossible date", [](frmEditEvent& e) { e.cmbStartDate->setText(QStringLiteral("31.02.2026")); }, false},
        {"impossible time", [](frmEditEvent& e) { e.cmbEndTime->setEditText(QStringLiteral("25:61")); }, false},
        {"end before begin", [](frmEditEvent& e) { e.cmbEndDate->setText(QStringLiteral("13.12.2026")); }, true},
        {"reminder text", [](frmEditEvent& e) {
             e.chkReminder->setChecked(true);
             e.cmbReminder->setEditText(QStringLiteral("irgendwann"));
         }, true},
    };
    for (const auto& c : cases) {
        // The recorded messages outlive an editor, so they are cleared to make the count below
        // belong to this case alone.
        interaction().clear();
        frmEditEvent editor(*store);
        editor.NewEvent(selection(at(2026, 12, 14, 9), at(2026, 12, 14, 10)));
        c.spoil(editor);
        editor.cmdOk->click();
        // Rejected is also the result of a dialog that was never closed, so this shows that OK did
        // not accept, not that the window went away.
        EXPECT_EQ(editor.result(), QDialog::Rejected) << c.name;
        EXPECT_EQ(interaction().messageTexts().size(), c.message ? 1 : 0) << c.name;
        EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM CalendarEvents")), 0) << c.name;
    }
}

TEST_F(EditorTest, ReminderIsReadAndShownFromTheTable) {
    frmEditEvent editor(*store);
    editor.NewEvent(selection(at(2026, 12, 14, 9), at(2026, 12, 14, 10)));
    editor.chkReminder->setChecked(true);
    // A typed text, not a pick from the list: 20 minutes can be read and stored although the list
    // has no such entry, which is why the reopened editor below has nothing to show for it.
    editor.cmbReminder->setEditText(QStringLiteral("20 Minuten"));
    editor.cmdOk->click();
    // An empty list yields a default event here, so a failed save shows up as failed expectations
    // and not as a crash.
    const CalendarEvent stored = store->RetrieveDayEvents(QDate(2026, 12, 14)).value(0);
    EXPECT_TRUE(stored.IsReminder);
    EXPECT_EQ(stored.ReminderMinutesBeforeStart, 20);
    EXPECT_TRUE(stored.RemainderSoundFile.endsWith(QStringLiteral("reminder.wav")));

    frmEditEvent again(*store);
    again.ModifyEvent(stored);
    EXPECT_EQ(again.windowTitle(), QStringLiteral("Neuer Termin - Termin- und Ereignisdetails"));
    // Minutes outside the table show an empty text.
    EXPECT_EQ(again.cmbReminder->currentText(), QString());
}

// Moves the occurrence of Monday 14 December from 08:00 to 10:00 and checks both sides: the day
// itself and the rest of the series.
TEST_F(EditorTest, OneOccurrenceSavedBecomesAnException) {
    RecurrencePattern p;
    p.Type = RecursWeekly;
    p.Mask = DayMask::Monday;
    p.PatternStartDate = QDate(2026, 12, 7);
    p.EventStartTime = QTime(8, 0);
    p.EventDuration = 30;
    const CalendarEvent master = series(QStringLiteral("Montagsrunde"), p);
    const auto occurrence = store->RetrieveDayEvents(QDate(2026, 12, 14)).value(0);
    ASSERT_EQ(occurrence.RecurrenceState, RecurrenceOccurrence);

    frmEditEvent editor(*store);
    editor.ModifyEvent(occurrence);
    editor.txtSubject->setText(QStringLiteral("Montagsrunde später"));
    editor.cmbStartTime->setEditText(QStringLiteral("10:00:00"));
    editor.cmbEndTime->setEditText(QStringLiteral("10:30:00"));
    editor.cmdOk->click();

    const auto day = store->RetrieveDayEvents(QDate(2026, 12, 14));
    // One appointment, not two: the exception takes the place of the occurrence at 08:00 and does
    // not stand beside it.
    ASSERT_EQ(day.size(), 1);
    EXPECT_EQ(day[0].RecurrenceState, RecurrenceException);
    EXPECT_EQ(day[0].StartDateTime, at(2026, 12, 14, 10));
    // The original start stays at 08:00 after the move, as it tells which occurrence of the
    // pattern the exception replaces.
    EXPECT_EQ(day[0].RExceptionStartTimeOrig, at(2026, 12, 14, 8));
    // The following Monday keeps the old subject, so the edit did not reach the master.
    EXPECT_EQ(store->RetrieveDayEvents(QDate(2026, 12, 21)).value(0).Subject, QStringLiteral("Montagsrunde"));
    EXPECT_EQ(store->event(master.EventID)->pattern().Exceptions.size(), 1u);
}

TEST_F(EditorTest, RecurrenceEditorShowsANewSeriesOfASingleAppointment) {
    frmEditEvent editor(*store);
    editor.NewEvent(selection(at(2026, 12, 14, 9), at(2026, 12, 14, 10, 30)));
    // Queued before the click on the recurrence button, since that click opens the dialog and the
    // answer has to be waiting. The first expectations check what the dialog took over from the
    // selection: 09:00 to 10:30 gives 90 minutes.
    answerRecurrence([](frmEditRecurrence& r) {
        EXPECT_EQ(r.cmbEventStartTime->currentText(), QStringLiteral("09:00"));
        EXPECT_EQ(r.cmbEventDuration->currentText(), QStringLiteral("90 Minuten"));
        EXPECT_EQ(r.lblEventEnd->text(), QStringLiteral("10:30"));
        EXPECT_FALSE(r.btnRemoveRecurrence->isEnabled());
        EXPECT_EQ(r.cmbEventStartTime->count(), 49);
        r.optMonthly->setChecked(true);
        r.optMonthlyThe->setChecked(true);
        // Position 1 is the second of the month. 14 December 2026 is a second Monday, so the
        // series begins on the selected day and goes on with 11 January and 8 February 2027.
        r.cmbMonthlyWhich->setCurrentIndex(1);
        r.cmbMonthlyDayOfWeek->setCurrentIndex(4); // Montag
        r.txtMonthlyInterval2->setText(QStringLiteral("0"));
        r.optEndAfter->setChecked(true);
        r.txtOccurrences->setText(QStringLiteral("3"));
    });
    editor.btnRecurrence->click();
    // A master's times belong to the recurrence editor.
    EXPECT_TRUE(editor.cmbStartDate->isHidden());
    EXPECT_TRUE(editor.chkAllDayEvent->isHidden());
    editor.cmdOk->click();
    ASSERT_EQ(editor.result(), QDialog::Accepted);

    const auto stored = store->event(editor.event().EventID);
    // Guards the lines below, which read through the optional and its pattern.
    ASSERT_TRUE(stored && stored->hasPattern());
    EXPECT_EQ(stored->pattern().Type, RecursMonthNth);
    EXPECT_EQ(stored->pattern().Interval, 1); // "0" is stored as 1
    // The range spans a whole year, so that a series that ignored its end after three occurrences
    // would return more than three starts.
    EXPECT_EQ(startsOf(store->RetrieveEvents(at(2026, 12, 1), at(2027, 12, 1))),
              (QList{at(2026, 12, 14, 9), at(2027, 1, 11, 9), at(2027, 2, 8, 9)}));
}

TEST_F(EditorTest, RecurrenceEditorCancelRemoveAndTheExceptionsQuestion) {
    // Cancelling the recurrence of a single appointment leaves it single.
    {
        frmEditEvent editor(*store);
        editor.NewEvent(selection(at(2026, 12, 14, 9), at(2026, 12, 14, 10)));
        answerRecurrence([](frmEditRecurrence&) {}, "Abbrechen");
        editor.btnRecurrence->click();
        EXPECT_EQ(editor.event().RecurrenceState, RecurrenceSingle);
        EXPECT_FALSE(editor.cmbStartDate->isHidden());
    }
    RecurrencePattern p;
    // The first weekend day of each month from January 2026. The one exception deletes 1 February,
    // a Sunday; the occurrence opened below is Sunday 1 March.
    p.Type = RecursMonthNth;
    p.Which = 1;
    p.Mask = DayMask::Weekend;
    p.PatternStartDate = QDate(2026, 1, 1);
    CalendarEvent ex;
    ex.RecurrenceState = RecurrenceException;
    ex.IsExceptionDeleted = true;
    ex.RExceptionStartTimeOrig = at(2026, 2, 1, 9);
    p.Exceptions = {ex};
    const CalendarEvent master = series(QStringLiteral("Wochenende"), p);
    const CalendarEvent occurrence = store->RetrieveDayEvents(QDate(2026, 3, 1)).value(0);

    frmEditEvent editor(*store);
    editor.ModifyEvent(occurrence);
    // OK is pressed twice. The first press, inside this callback, has its question answered with
    // Cancel, so the dialog stays open and keeps the exception. The callback then queues the
    // answer OK, and the helper's own press after it closes the dialog. That makes the two
    // messages counted below.
    answerRecurrence([this](frmEditRecurrence& r) {
        EXPECT_EQ(r.cmbMonthlyDayOfWeek->currentText(), QStringLiteral("Wochenende"));
        EXPECT_TRUE(r.btnRemoveRecurrence->isEnabled());
        interaction().answerMessage(MsgResult::Cancel);
        r.btnOK->click();
        EXPECT_FALSE(r.result() == QDialog::Accepted); // still open
        EXPECT_EQ(r.m_pMasterEvent.pattern().Exceptions.size(), 1u);
        interaction().answerMessage(MsgResult::OK);
    });
    editor.btnRecurrence->click();
    EXPECT_EQ(interaction().messageTexts().size(), 2);
    EXPECT_EQ(interaction().messageTexts().value(0),
              QStringLiteral(
                  "Any exceptions associated with this recurring appointment will be lost. Is this OK?"));
    // The dialog requests are recorded in the same list, so only those of kind "message" are
    // checked for the language.
    for (const ScriptedInteraction::Request& request : interaction().requests()) {
        if (request.kind == QLatin1String("message")) {
            EXPECT_EQ(request.textLanguage, Globales::English) << "its buttons too";
        }
    }
    // The editor went on with the series' master, its exceptions gone.
    EXPECT_EQ(editor.event().EventID, master.EventID);
    EXPECT_TRUE(editor.event().pattern().Exceptions.empty());

    // Opens the recurrence dialog again on the master the editor now holds, this time to remove
    // the series.
    answerRecurrence([](frmEditRecurrence&) {}, "Serie entfernen");
    editor.btnRecurrence->click();
    EXPECT_EQ(editor.event().RecurrenceState, RecurrenceSingle);
    EXPECT_FALSE(editor.cmbStartDate->isHidden());
    editor.cmdOk->click();
    // The appointment itself survives as one row while its pattern row is gone: removing the
    // series turns the master into a single appointment and does not delete it.
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM CalendarEvents")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM CalendarRecurrencePatterns")), 0);
}

// Values the calendar does not keep are refused in the dialog, which stays
// open; nothing reaches the appointment.
TEST_F(EditorTest, RecurrenceEditorRefusesWhatTheCalendarCannotKeep) {
    // Each case sets one value outside its range and names the exact message. List positions count
    // from 0, so month 1 with day 29 is 30 February. The limit of 20160 minutes is 14 days of 1440
    // minutes, which 30000 exceeds.
    const struct {
        const char* name;
        std::function<void(frmEditRecurrence&)> spoil;
        const char* message;
    } cases[] = {
        {"interval", [](frmEditRecurrence& r) { r.txtDailyInterval->setText(QStringLiteral("2147483647")); },
         "Das Intervall muss zwischen 1 und 999 liegen."},
        {"occurrences",
         [](frmEditRecurrence& r) {
             r.optEndAfter->setChecked(true);
             r.txtOccurrences->setText(QStringLiteral("1000"));
         },
         "Die Anzahl der Wiederholungen muss zwischen 1 und 999 liegen."},
        {"30 February",
         [](frmEditRecurrence& r) {
             r.optYearly->setChecked(true);
             r.optYearlyDay->setChecked(true);
             r.cmbYearlyMonth->setCurrentIndex(1);
             r.cmbYearlyDay->setCurrentIndex(29);
         },
         "Diesen Tag hat der gewählte Monat nicht."},
        {"duration",
         [](frmEditRecurrence& r) { r.cmbEventDuration->setCurrentText(QStringLiteral("30000 Minuten")); },
         "Die Dauer muss zwischen 0 und 20160 Minuten (14 Tage) liegen."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        interaction().clear();
        frmEditEvent editor(*store);
        editor.NewEvent(selection(at(2026, 12, 14, 9), at(2026, 12, 14, 10)));
        answerRecurrence(
            [&c](frmEditRecurrence& r) {
                // Every case starts from a daily pattern; the February case then switches to the
                // yearly one itself.
                r.optDaily->setChecked(true);
                r.optDailyEvery->setChecked(true);
                c.spoil(r);
                // The callback presses OK itself to see the refusal while the dialog is open, then
                // cancels. "Abbrechen" is passed to the helper so that its closing press does not
                // try to accept the bad value again.
                r.btnOK->click();
                EXPECT_NE(r.result(), QDialog::Accepted);
                r.btnCancel->click();
            },
            "Abbrechen");
        editor.btnRecurrence->click();
        // Comparing the whole list also proves that the refusal was reported once and that
        // cancelling added no message.
        EXPECT_EQ(interaction().messageTexts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(editor.event().RecurrenceState, RecurrenceSingle);
    }
}

namespace {

// Shows the dialog as the active window and presses Alt with the letter
// where the cursor stands, as a user would; waits for the click a button's
// access key makes.
void pressAlt(QDialog& dialog, QWidget* focus, Qt::Key letter) {
    dialog.show();
    // Qt gives the keyboard focus to a widget of the active window only, so without this the
    // application might report no focus widget at all.
    QApplication::setActiveWindow(&dialog);
    focus->setFocus();
    QApplication::processEvents();
    // The key goes to the widget that really has the focus, which may be an inner one such as the
    // line edit of a combo box; the requested widget serves only when none has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : focus, letter,
                    Qt::AltModifier);
    // A button's access key makes an animated click that takes effect about a tenth of a second
    // later, so the wait has to be longer than that.
    QTest::qWait(200);
}

// An editable combo box may pass the focus to its inner line edit, so a focused descendant counts
// as well. With no focus at all the answer is false.
bool holdsFocus(const QWidget* control) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == control || control->isAncestorOf(focus));
}

} // namespace

// "Serien&typ..." opens the series dialog from wherever the cursor stands;
// the key is no letter typed into the subject.
// Enter in the start box closes the dialog through its default button, so
// the series keeps the time the box shows, as a click on OK does, also with
// the box's text selected (as Tab or Alt+B leave it): the list's completion
// of nothing typed must not put its first entry, 00:00, in its place.
TEST_F(EditorTest, EnterInTheStartBoxKeepsTheShownTime) {
    frmEditEvent editor(*store);
    editor.NewEvent(selection(at(2026, 12, 14, 12), at(2026, 12, 14, 12, 30)));
    // Answered without the helper because the helper would close the dialog with a button, and
    // here the Enter key has to do it.
    interaction().answerDialog([](QDialog& d) {
        auto& r = dynamic_cast<frmEditRecurrence&>(d);
        // The dialog has to be shown before its start box can take the focus.
        r.show();
        EXPECT_EQ(r.cmbEventStartTime->currentText(), QStringLiteral("12:00"));
        r.cmbEventStartTime->setFocus();
        r.cmbEventStartTime->lineEdit()->selectAll();
        QTest::keyClick(r.cmbEventStartTime, Qt::Key_Return);
        EXPECT_EQ(r.cmbEventStartTime->currentText(), QStringLiteral("12:00"));
        return r.result();
    });
    editor.btnRecurrence->click();
    editor.cmdOk->click();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    const auto stored = store->event(editor.event().EventID);
    ASSERT_TRUE(stored && stored->hasPattern());
    EXPECT_EQ(stored->pattern().EventStartTime, QTime(12, 0));
    EXPECT_EQ(stored->pattern().EventDuration, 30);
    EXPECT_EQ(stored->pattern().PatternStartDate, QDate(2026, 12, 14));
}

TEST_F(EditorTest, AltWithTheSeriesKeyOpensTheSeriesDialog) {
    frmEditEvent editor(*store);
    editor.NewEvent(selection(at(2026, 12, 14, 9), at(2026, 12, 14, 10)));
    // Makes sure that the caption still carries the letter pressed below; if the caption changes,
    // the test stops here and not at a missing dialog.
    ASSERT_EQ(Globales::AccessKeyOf(editor.btnRecurrence->text()), QStringLiteral("t"));
    answerRecurrence([](frmEditRecurrence&) {}, "Abbrechen");
    pressAlt(editor, editor.txtSubject, Qt::Key_T);
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_EQ(interaction().requests().value(0).title, QStringLiteral("Terminserie"));
    // The subject had the focus, so a key press taken as typing would have changed its text.
    EXPECT_EQ(editor.txtSubject->text(), QStringLiteral("Neuer Termin"));
}

// Every option, box and list of the series dialog is reached with Alt and
// its underlined letter, and no two captions shown together share a letter
// (the four pattern pages lie at one place, one shown at a time).
TEST_F(EditorTest, RecurrenceEditorAccessKeysReachTheirControls) {
    // The dialog is used directly, without an editor around it, and its event is never stored, so
    // it counts as a single appointment with no series to remove.
    frmEditRecurrence dialog(*store, selection(at(2026, 12, 14, 9), at(2026, 12, 14, 10)));
    dialog.setEvent(single(QStringLiteral("Kehrung"), at(2026, 12, 14, 9), 60));
    QRadioButton* const kinds[] = {dialog.optDaily, dialog.optWeekly, dialog.optMonthly, dialog.optYearly};
    for (QRadioButton* kind : kinds) {
        SCOPED_TRACE(kind->text().toStdString());
        kind->setChecked(true);
        QStringList keys;
        for (const QWidget* control : dialog.findChildren<QWidget*>()) {
            // Asks whether the control would be visible if the dialog were, which works before the
            // dialog is shown. It leaves out the controls on the three pattern pages that are not
            // the current one.
            if (!control->isVisibleTo(&dialog))
                continue;
            QString caption;
            // A label counts only when it has a buddy, because its underlined letter needs a
            // control to lead to.
            if (const auto* label = qobject_cast<const QLabel*>(control); label && label->buddy())
                caption = label->text();
            else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
                caption = button->text();
            const QString key = Globales::AccessKeyOf(caption);
            if (!key.isEmpty())
                keys << key;
            // OK and Abbrechen are Enter and Esc
            else if (qobject_cast<const QRadioButton*>(control) || qobject_cast<const QCheckBox*>(control))
                ADD_FAILURE() << "no access key: " << caption.toStdString();
        }
        // The set drops repeats, so its size falls below the list's as soon as two visible
        // captions share a letter: "a", "b", "a" gives 2 against 3.
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size())
            << keys.join(u' ').toStdString();
    }

    // One key press to try: the pattern option that has to be chosen first, the letter, and the
    // control it must reach. The page is needed because letters return on different pages; D leads
    // to a daily option, a weekday box and a monthly interval.
    struct Reach {
        QRadioButton* page;
        Qt::Key letter;
        QWidget* control;
    };
    const Reach cases[] = {
        {dialog.optDaily, Qt::Key_B, dialog.cmbEventStartTime},
        {dialog.optDaily, Qt::Key_U, dialog.cmbEventDuration},
        {dialog.optDaily, Qt::Key_W, dialog.optWeekly},
        {dialog.optDaily, Qt::Key_M, dialog.optMonthly},
        {dialog.optDaily, Qt::Key_J, dialog.optYearly},
        {dialog.optYearly, Qt::Key_T, dialog.optDaily},
        {dialog.optDaily, Qt::Key_D, dialog.optDailyEvery},
        {dialog.optDaily, Qt::Key_A, dialog.optDailyWorkday},
        {dialog.optDaily, Qt::Key_N, dialog.txtStartDate},
        {dialog.optDaily, Qt::Key_K, dialog.optNoEnd},
        {dialog.optDaily, Qt::Key_H, dialog.optEndAfter},
        {dialog.optDaily, Qt::Key_E, dialog.optEndBy},
        {dialog.optWeekly, Qt::Key_L, dialog.txtWeeklyInterval},
        {dialog.optWeekly, Qt::Key_O, dialog.chkWeekDay[0]},
        {dialog.optWeekly, Qt::Key_I, dialog.chkWeekDay[1]},
        {dialog.optWeekly, Qt::Key_C, dialog.chkWeekDay[2]},
        {dialog.optWeekly, Qt::Key_D, dialog.chkWeekDay[3]},
        {dialog.optWeekly, Qt::Key_F, dialog.chkWeekDay[4]},
        {dialog.optWeekly, Qt::Key_S, dialog.chkWeekDay[5]},
        {dialog.optWeekly, Qt::Key_G, dialog.chkWeekDay[6]},
        {dialog.optMonthly, Qt::Key_G, dialog.optMonthlyDay},
        {dialog.optMonthly, Qt::Key_A, dialog.optMonthlyThe},
        {dialog.optMonthly, Qt::Key_D, dialog.txtMonthlyInterval},
        {dialog.optMonthly, Qt::Key_S, dialog.txtMonthlyInterval2},
        {dialog.optYearly, Qt::Key_G, dialog.optYearlyDay},
        {dialog.optYearly, Qt::Key_A, dialog.optYearlyThe},
        {dialog.optYearly, Qt::Key_I, dialog.cmbYearlyMonth2},
    };
    for (const Reach& c : cases) {
        SCOPED_TRACE(QString(c.page->text() + QStringLiteral(" Alt+") + QKeySequence(c.letter).toString())
                         .toStdString());
        // Set again for each case, since an earlier key such as Alt+W may have switched to another
        // page.
        c.page->setChecked(true);
        auto* check = qobject_cast<QCheckBox*>(c.control);
        const bool wasChecked = check && check->isChecked();
        QWidget* from = dialog.txtStartDate;
        // The focus must start somewhere other than the target, or the check below would pass even
        // if the key did nothing.
        if (c.control == from)
            from = dialog.cmbEventDuration;
        pressAlt(dialog, from, c.letter);
        EXPECT_TRUE(holdsFocus(c.control));
        if (auto* option = qobject_cast<QRadioButton*>(c.control)) {
            EXPECT_TRUE(option->isChecked());
        }
        if (check) {
            // A weekday box may be ticked already, so the state is compared with the one before
            // the key press and not with a fixed value.
            EXPECT_NE(check->isChecked(), wasChecked);
        }
    }
    // An option of the pattern shows its page.
    pressAlt(dialog, dialog.txtStartDate, Qt::Key_M);
    EXPECT_EQ(dialog.pages->currentIndex(), 2);
    // Alt+R removes the series of a master (a new series has none to remove).
    EXPECT_FALSE(dialog.btnRemoveRecurrence->isEnabled());
    EXPECT_EQ(Globales::AccessKeyOf(dialog.btnRemoveRecurrence->text()), QStringLiteral("r"));
}

// Checks both directions of the conversion. Sunday is bit 1, Monday 2 and so on up to Saturday 64.
// Index 0 is all seven days, 127; index 1 is Monday to Friday, 2+4+8+16+32 = 62; index 2 is the
// weekend, 1+64 = 65. Indexes 3 to 9 are the single days from Sunday on, so index 7 gives 16,
// Thursday.
TEST(RecurrenceLists, WeekdayMaskAndIndex) {
    const std::pair<int, int> table[] = {{0, 127}, {1, 62}, {2, 65}, {3, 1}, {4, 2},
                                         {5, 4},   {6, 8},  {7, 16}, {8, 32}, {9, 64}};
    for (const auto& [index, mask] : table) {
        EXPECT_EQ(frmEditRecurrence::index2WhichDayMask(index), mask);
        EXPECT_EQ(frmEditRecurrence::WhichDayMask2index(mask), index);
    }
    // An index past the end of the list yields a mask without any day.
    EXPECT_EQ(frmEditRecurrence::index2WhichDayMask(10), 0);
    EXPECT_EQ(frmEditRecurrence::WhichDayMask2index(3), 0);        // not in the table: "Tag"
    EXPECT_EQ(frmEditRecurrence::WhichDayMask2index(65 + 128), 2); // only the low seven bits count
}

TEST_F(EditorTest, ChooserTextsAndAnswer) {
    frmOccurrenceSeriesChooser chooser;
    // The request kind and the subject are set before asking, since the texts checked in the
    // callback depend on them.
    chooser.m_bDeleteRequest = true;
    chooser.m_strEventSubject = QStringLiteral("Kehrung");
    interaction().answerDialog([](QDialog& d) {
        auto& c = dynamic_cast<frmOccurrenceSeriesChooser&>(d);
        EXPECT_EQ(c.txtAction->text(), QStringLiteral("Möchten Sie nur diesen Termin oder die Terminserie löschen?"));
        EXPECT_EQ(c.optSeries->text(), QStringLiteral("Die Terminserie löschen"));
        EXPECT_EQ(c.txtDescription->text(), QStringLiteral("'Kehrung' ist eine Terminserie."));
        EXPECT_TRUE(c.optOccurrence->isChecked());
        c.optSeries->setChecked(true);
        // Takes the first push button found among the children, which has to be the accepting one
        // for ask() to return true. A button created before it would change what is pressed here.
        c.findChildren<QPushButton*>().value(0)->click();
        return c.result();
    });
    EXPECT_TRUE(chooser.ask());
    // The single occurrence is preselected, so false can only come from the choice of the series
    // made in the callback.
    EXPECT_FALSE(chooser.m_bOcurrence);
}
