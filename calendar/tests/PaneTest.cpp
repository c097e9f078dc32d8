/*
 * Drives the calendar pane on the fixture's store with the clock fixed at 11 March 2026, and
 * checks both what the widgets show and what the database holds afterwards. PaneTest's fill()
 * writes a small set of appointments and builds a pane on it; the tests then act by menu, mouse or
 * keyboard and read the result back. Dialogs are answered by handlers that have to be queued on
 * interaction() before the step that opens them. Menu tests name the appointment with onContext(),
 * trigger an entry and finish with clearContextEvent(). NotesTest stands apart and checks that a
 * note survives storing and reloading.
 */
#include "CalendarFixture.h"
#include "calendar/CalendarControl.h"
#include "calendar/CalendarRangeModel.h"
#include "calendar/CalendarReminders.h"
#include "calendar/frmEditEvent.h"
#include "calendar/frmKalender.h"
#include "calendar/frmNotizen.h"
#include "calendar/frmOccurrenceSeriesChooser.h"
#include "calendar/frmReminders.h"
#include "calendar/frmTimeZone.h"
#include "core/base/Registry.h"
#include "core/db/JetFunctions.h"
#include "core/settings/clsOption.h"
#include "testsupport/PdfText.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <sqlite3.h>

namespace {

// How answerChooser() answers the question whether one occurrence or the whole series is meant.
// The tests hold it as std::optional: nullopt means that no question is expected, Cancel that it
// comes up and is refused.
enum class Choice { Cancel, Occurrence, Series };

// The point of the day view at which the slot of the moment begins.
QPoint pointOf(const DayView& view, const QTime& time, int minutesInto = 5) {
    // Slots are whole steps of the time scale, 20 pixels high, the first visible one beginning at
    // y 42. With 30 minutes a slot and 8:00 at the top, 10:00 is slot 20 and the top one 16, so 20
    // minutes into 10:00 gives 42 + 4 * 20 + 13 = 135. A time before the first visible minute
    // would land above the slots.
    const int slot = (time.hour() * 60 + time.minute()) / view.timeScale();
    const int firstSlot = view.firstVisibleMinute() / view.timeScale();
    return QPoint(view.width() / 2, 42 + (slot - firstSlot) * 20 + minutesInto * 20 / view.timeScale());
}

} // namespace

// The pane on a fixed day: a single appointment at 10:00, a daily series at
// 08:00 from two days before, with tomorrow's occurrence moved to 13:00.
class PaneTest : public CalendarFixture {
protected:
    void SetUp() override {
        CalendarFixture::SetUp();
        // The clock is fixed before fill(), because the pane built there opens on the current day
        // and the tests count on it being 11 March 2026.
        Clock::fix(at(2026, 3, 11, 7, 0));
        fill();
    }
    // The appointments afresh, and a new pane on them.
    void fill() {
        // The old pane goes before its rows do, so that no live pane is left on deleted
        // appointments. The ASSERT macros below need a function returning void, and a failing one
        // leaves only this function, not the test that called it.
        pane.reset();
        store->database().GetConnection().Execute(QStringLiteral("DELETE FROM CalendarEvents"));
        store->database().GetConnection().Execute(QStringLiteral("DELETE FROM CalendarRecurrencePatterns"));
        CalendarEvent s = single(QStringLiteral("Einzeln"), at(2026, 3, 11, 10), 60);
        ASSERT_TRUE(store->AddEvent(s));
        // The ID is read from s only after AddEvent(). Each fill() stores new rows, so tests look
        // their appointments up again after calling it.
        singleId = s.EventID;
        RecurrencePattern p;
        p.Type = RecursDaily;
        p.Interval = 1;
        p.PatternStartDate = QDate(2026, 3, 9);
        p.EventStartTime = QTime(8, 0);
        p.EventDuration = 60;
        CalendarEvent master = series(QStringLiteral("Serie"), p);
        masterId = master.EventID;
        const auto tomorrow = occurrenceOn(QDate(2026, 3, 12));
        ASSERT_TRUE(tomorrow);
        // The occurrence computed for the 12th is turned into an exception, moved from 8:00 to
        // 13:00 and saved. The other days keep plain occurrences, which gives the tests both kinds
        // in one series.
        CalendarEvent moved = CalendarStore::asException(*tomorrow);
        moved.StartDateTime = at(2026, 3, 12, 13);
        moved.EndDateTime = at(2026, 3, 12, 14);
        ASSERT_TRUE(store->ChangeEvent(moved));
        // Built last, so that the pane loads the finished set of appointments. The fixed size
        // gives the mouse tests a known area to point into.
        pane = std::make_unique<frmKalender>();
        pane->resize(600, 700);
    }
    void TearDown() override {
        // The pane is destroyed while the clock is still fixed, so that closing it does not meet
        // the real time.
        pane.reset();
        Clock::release();
    }

    // Asks the store, not the pane, and returns a copy of the day's first appointment with that
    // subject, or nullopt. An exception moved within its day is found as well.
    std::optional<CalendarEvent> occurrenceOn(const QDate& day, const QString& subject = QStringLiteral("Serie")) {
        for (const CalendarEvent& e : store->RetrieveDayEvents(day))
            if (e.Subject == subject)
                return e;
        return std::nullopt;
    }
    void answerChooser(Choice choice) {
        // Only queues the answer. The lambda runs later, when the pane opens the dialog, and
        // therefore takes choice by value. The cast to a reference throws std::bad_cast if some
        // other dialog comes up, which fails the test.
        interaction().answerDialog([choice](QDialog& d) {
            auto& c = dynamic_cast<frmOccurrenceSeriesChooser&>(d);
            if (choice == Choice::Cancel) {
                c.reject();
                return int(QDialog::Rejected);
            }
            (choice == Choice::Series ? c.optSeries : c.optOccurrence)->setChecked(true);
            // The radio button has to be set before this click, which closes the dialog with the
            // choice made so far. The first push button among the children is taken as the
            // accepting one, so the order in which the form creates its buttons matters.
            c.findChildren<QPushButton*>().value(0)->click();
            return c.result();
        });
    }
    // Stands in for a right click on e without needing its position on the screen. The pane keeps
    // the appointment for the menu entries triggered next, until clearContextEvent() drops it.
    void onContext(const CalendarEvent& e) {
        CalendarHit hit;
        hit.inView = true;
        hit.event = e;
        ASSERT_EQ(pane->prepareContextMenu(hit), pane->mnuContexEditEvent);
    }
    // Compares the full caption including the & of the mnemonic, so "Löschen" would not find
    // "&Löschen". It reports with ADD_FAILURE because the ASSERT macros cannot be used in a
    // function that returns a value.
    QAction* entry(QMenu* menu, const QString& caption) {
        for (QAction* a : menu->actions())
            if (a->text() == caption)
                return a;
        ADD_FAILURE() << "no entry " << caption.toStdString();
        return nullptr;
    }

    qint32 singleId = 0, masterId = 0;
    std::unique_ptr<frmKalender> pane;
};

// Each case begins with fresh appointments, since the one before may have deleted some. The target
// is looked up after fill(), when the new rows exist.
TEST_F(PaneTest, DeleteAsksOnlyForSeriesAndDeletesWhatWasChosen) {
    struct Case {
        const char* name;
        QDate day;        // the appointment's day
        QString subject;
        std::optional<Choice> answer; // nullopt: no question expected
        int leftOnThatDay;            // appointments of that subject left that day
        int seriesLeftNextWeek;       // occurrences of the series in the week after
    };
    const Case cases[] = {
        {"single", QDate(2026, 3, 11), QStringLiteral("Einzeln"), std::nullopt, 0, 7},
        {"occurrence, cancelled", QDate(2026, 3, 11), QStringLiteral("Serie"), Choice::Cancel, 1, 7},
        {"occurrence alone", QDate(2026, 3, 11), QStringLiteral("Serie"), Choice::Occurrence, 0, 7},
        {"exception alone", QDate(2026, 3, 12), QStringLiteral("Serie"), Choice::Occurrence, 0, 7},
        {"whole series", QDate(2026, 3, 10), QStringLiteral("Serie"), Choice::Series, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill();
        interaction().clear();
        const auto target = occurrenceOn(c.day, c.subject);
        ASSERT_TRUE(target);
        if (c.answer)
            answerChooser(*c.answer);
        onContext(*target);
        entry(pane->mnuContexEditEvent, QStringLiteral("&Löschen"))->trigger();
        pane->clearContextEvent();
        // The one request is the chooser. An exception belongs to a series and asks just like a
        // plain occurrence, while the single appointment has to go without a question.
        EXPECT_EQ(interaction().requests().size(), c.answer ? 1 : 0);
        int left = 0;
        for (const CalendarEvent& e : store->RetrieveDayEvents(c.day))
            left += e.Subject == c.subject;
        EXPECT_EQ(left, c.leftOnThatDay);
        // The end of the range is exclusive, so this covers the seven days from 16 to 22 March.
        // Only the daily series has appointments there: 7 means that it is intact, 0 that it is
        // gone.
        EXPECT_EQ(store->RetrieveEvents(at(2026, 3, 16), at(2026, 3, 23)).size(), c.seriesLeftNextWeek);
        // The pane shows what is stored.
        EXPECT_EQ(pane->calendarControl().model().events().size(),
                  store->RetrieveEvents(pane->calendarControl().model().from(), pane->calendarControl().model().to()).size());
    }
}

TEST_F(PaneTest, LabelOfAnOccurrenceGoesToItsSeriesAndAnExceptionKeepsItsOwn) {
    ASSERT_GE(pane->mnuChangeType->actions().size(), 3);
    // The placeholder is there and hidden; the labels carry their IDs.
    EXPECT_FALSE(pane->mnuChangeType->actions().at(0)->isVisible());
    // mnuChangeType_Click() counts the entries from 1 and includes the hidden placeholder, so the
    // 3 passed below means actions().at(2).
    const QAction* second = pane->mnuChangeType->actions().at(2);
    const qint32 labelId = second->data().toString().toInt();
    // 0 is the label of an appointment that has none. A menu entry with that ID would make a
    // changed label look like an unchanged one.
    ASSERT_NE(labelId, 0);
    struct Case {
        const char* name;
        QDate day;
        QString subject;
        QList<QDate> relabelled, unchanged;
    };
    // The occurrence case looks at the 9th and the 20th, before and after the day clicked, to show
    // that the label reached the whole series, and at the 12th, whose exception has a label of its
    // own.
    const Case cases[] = {
        {"single", QDate(2026, 3, 11), QStringLiteral("Einzeln"), {QDate(2026, 3, 11)}, {}},
        {"exception", QDate(2026, 3, 12), QStringLiteral("Serie"), {QDate(2026, 3, 12)}, {QDate(2026, 3, 11)}},
        {"occurrence", QDate(2026, 3, 10), QStringLiteral("Serie"),
         {QDate(2026, 3, 9), QDate(2026, 3, 20)}, {QDate(2026, 3, 12)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill();
        onContext(*occurrenceOn(c.day, c.subject));
        pane->mnuChangeType_Click(3);
        pane->clearContextEvent();
        for (const QDate& day : c.relabelled)
            EXPECT_EQ(occurrenceOn(day, c.subject)->LabelID, labelId) << day.toString().toStdString();
        for (const QDate& day : c.unchanged)
            EXPECT_EQ(occurrenceOn(day, c.subject)->LabelID, 0) << day.toString().toStdString();
    }
}

TEST_F(PaneTest, OpenEditsTheAppointmentTheChooserNames) {
    struct Case {
        const char* name;
        QDate day;
        QString subject;
        std::optional<Choice> answer;
        std::optional<qint32> editedState; // nullopt: the editor does not open
    };
    // "occurrence alone" expects RecurrenceException because the editor receives the occurrence
    // already turned into an exception. The editor is rejected whenever it opens, so the cases can
    // share one set of appointments.
    const Case cases[] = {
        {"single", QDate(2026, 3, 11), QStringLiteral("Einzeln"), std::nullopt, RecurrenceSingle},
        {"occurrence alone", QDate(2026, 3, 10), QStringLiteral("Serie"), Choice::Occurrence, RecurrenceException},
        {"series", QDate(2026, 3, 10), QStringLiteral("Serie"), Choice::Series, RecurrenceMaster},
        {"exception", QDate(2026, 3, 12), QStringLiteral("Serie"), Choice::Occurrence, RecurrenceException},
        {"cancelled", QDate(2026, 3, 10), QStringLiteral("Serie"), Choice::Cancel, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        interaction().clear();
        if (c.answer)
            answerChooser(*c.answer);
        std::optional<qint32> edited;
        // Queued after the chooser's answer, in the order in which the two dialogs open. If the
        // editor does not come up, edited stays empty.
        interaction().answerDialog([&edited](QDialog& d) {
            auto& editor = dynamic_cast<frmEditEvent&>(d);
            edited = editor.event().RecurrenceState;
            return int(QDialog::Rejected);
        });
        onContext(*occurrenceOn(c.day, c.subject));
        entry(pane->mnuContexEditEvent, QStringLiteral("&Öffnen"))->trigger();
        pane->clearContextEvent();
        EXPECT_EQ(edited, c.editedState);
        // After a cancelled chooser the editor's answer has not been used. It refers to edited,
        // which ends with this pass of the loop, so it is dropped here first.
        interaction().clear();
    }
}

TEST_F(PaneTest, DayAndWeekOpenAtTheWorkingDay) {
    CalendarControl& control = *pane->findChild<CalendarControl*>();
    for (const int type : {CalendarControl::WeekViewType, CalendarControl::DayViewType}) {
        control.setViewType(type);
        // The cast is unchecked, so only view types built on DayView may stand in the list above.
        EXPECT_EQ(static_cast<DayView&>(control.activeView()).firstVisibleMinute(), 8 * 60) << type;
    }
}

// A half-hour appointment of a series is one line high: the week's narrow
// column shows its subject beside the series sign, as the day view does,
// cut where the column ends.
TEST_F(PaneTest, AHalfHourSeriesAppointmentShowsItsSubjectInTheWeek) {
    RecurrencePattern p;
    p.Type = RecursDaily;
    p.Interval = 1;
    p.PatternStartDate = QDate(2026, 3, 9);
    p.EventStartTime = QTime(9, 0);
    p.EventDuration = 30;
    series(QStringLiteral("Rauchfangkehrung Hauptplatz"), p);
    // The fixture's pane was built before this series was stored, so a new one takes its place and
    // loads it.
    pane = std::make_unique<frmKalender>();
    pane->resize(600, 700);
    pane->show();
    CalendarControl& control = pane->calendarControl();
    const auto occurrence = occurrenceOn(QDate(2026, 3, 11), QStringLiteral("Rauchfangkehrung Hauptplatz"));
    ASSERT_TRUE(occurrence);
    for (const int type : {CalendarControl::WeekViewType, CalendarControl::DayViewType}) {
        SCOPED_TRACE(type);
        control.setViewType(type);
        // Pending layout and paint events of the view just switched to are handled before its
        // lines are asked for.
        QApplication::processEvents();
        const QStringList lines = control.activeView().shownLines(*occurrence);
        ASSERT_EQ(lines.size(), 1) << lines.join(u'|').toStdString();
        EXPECT_TRUE(lines.first().startsWith(QStringLiteral("\u21bb\u00a0Rauch")))
            << lines.first().toStdString();
    }
    // However narrow the box, the tooltip names the whole subject.
    DayView& day = control.dayView();
    // The loop above ended with the day view, so that is the active one here. Ten minutes into the
    // 9:00 slot lies on the appointment; 15:00 is free and must give an empty text.
    EXPECT_EQ(day.toolTipAt(pointOf(day, QTime(9, 0), 10)), QStringLiteral("Rauchfangkehrung Hauptplatz"));
    EXPECT_EQ(day.toolTipAt(pointOf(day, QTime(15, 0))), QString());
    // What a narrow box cannot hold ends in an ellipsis; a tall one wraps
    // at the words, the sign staying with the subject.
    const QFont font = control.weekView().font();
    const QFontMetrics metrics(font);
    const QString text = QStringLiteral("\u21bb\u00a0Rauchfangkehrung Hauptplatz");
    // Widths are measured in the view's own font instead of being given in pixels, so the checks
    // do not depend on which font the machine has.
    const int narrow = metrics.horizontalAdvance(QStringLiteral("\u21bb\u00a0Rauch"));
    const QStringList cut = CalendarView::LinesInBox(text, font, QSize(narrow, metrics.lineSpacing()));
    ASSERT_EQ(cut.size(), 1);
    EXPECT_TRUE(cut.first().endsWith(QChar(0x2026))) << cut.first().toStdString();
    // A day of a narrow pane's week: the sign stays while a letter and the
    // ellipsis fit beside it; narrower, the subject's first letters take the
    // line, never the sign alone.
    const int sign = metrics.horizontalAdvance(QStringLiteral("\u21bb\u00a0"));
    const QString subject = QStringLiteral("Rauchfangkehrung Hauptplatz");
    // Only the first width has room for the sign beside letters and ellipsis. The others hold just
    // the sign, two letters, or a single pixel, and even there a letter of the subject has to
    // remain.
    const struct {
        int width;
        bool withSign;
    } narrowDays[] = {
        {sign + metrics.horizontalAdvance(QStringLiteral("Rau\u2026")), true},
        {sign, false},
        {metrics.horizontalAdvance(QStringLiteral("Ra")), false},
        {1, false},
    };
    for (const auto& day : narrowDays) {
        SCOPED_TRACE(day.width);
        const QStringList line =
            CalendarView::LinesInBox(text, font, QSize(day.width, metrics.lineSpacing()));
        ASSERT_EQ(line.size(), 1);
        QString letters = line.first();
        if (day.withSign) {
            ASSERT_TRUE(letters.startsWith(QStringLiteral("\u21bb\u00a0")));
            // Sign and no-break space are two characters. Without them and the ellipsis a cut line
            // such as "Ra…" leaves "Ra", which has to be a non-empty beginning of the subject.
            // Where no sign is expected nothing is removed here, so a sign still in the line fails
            // that last check.
            letters.remove(0, 2);
        }
        letters.remove(QChar(0x2026));
        EXPECT_FALSE(letters.isEmpty()) << line.first().toStdString();
        EXPECT_TRUE(subject.startsWith(letters)) << line.first().toStdString();
    }
    // Room for the first word and 4 pixels to spare, but not for both words. The text breaks at
    // its ordinary space and fills two of the three lines available.
    const int wide = metrics.horizontalAdvance(QStringLiteral("\u21bb\u00a0Rauchfangkehrung")) + 4;
    EXPECT_EQ(CalendarView::LinesInBox(text, font, QSize(wide, metrics.lineSpacing() * 3)),
              (QStringList{QStringLiteral("\u21bb\u00a0Rauchfangkehrung"), QStringLiteral("Hauptplatz")}));
}

TEST_F(PaneTest, MenusFollowWhatLiesUnderTheMouse) {
    DayView& day = pane->calendarControl().dayView();
    pane->show();
    // x 10 lies on the time scale at the left edge; pointOf() uses half the width and so hits the
    // day's column.
    CalendarHit onScale = day.hitTest(QPoint(10, 200));
    EXPECT_TRUE(onScale.onTimeScale);
    EXPECT_EQ(pane->prepareContextMenu(onScale), pane->mnuContextTimeScale);
    CalendarHit empty = day.hitTest(pointOf(day, QTime(15, 0)));
    EXPECT_FALSE(empty.event);
    EXPECT_EQ(pane->prepareContextMenu(empty), pane->mnuContextNewEvent);
    CalendarHit onEvent = day.hitTest(pointOf(day, QTime(10, 0), 20));
    ASSERT_TRUE(onEvent.event);
    EXPECT_EQ(onEvent.event->Subject, QStringLiteral("Einzeln"));
    EXPECT_EQ(pane->prepareContextMenu(onEvent), pane->mnuContexEditEvent);
    pane->clearContextEvent();

    // The time scale entries carry their minutes and change the day view.
    const int scales[] = {60, 30, 15, 10, 5};
    for (int i = 0; i < 5; ++i) {
        // entry() needs the exact captions. In "1&0 Minuten" the mnemonic sits on the 0, since the
        // 15-minute entry already uses the 1.
        QAction* a = entry(pane->mnuContextTimeScale, QString::fromUtf8(
                                                          std::array{"&60 Minuten", "&30 Minuten", "&15 Minuten",
                                                                     "1&0 Minuten", "&5 Minuten"}[size_t(i)]));
        EXPECT_EQ(a->data().toInt(), scales[i]);
        a->trigger();
        EXPECT_EQ(day.timeScale(), scales[i]);
    }
}

TEST_F(PaneTest, DraggingMovesAndResizesWithTheMouse) {
    pane->show();
    DayView& day = pane->calendarControl().dayView();
    // The distances below rest on this scale: 30 minutes are 20 pixels, so two hours are 80.
    ASSERT_EQ(day.timeScale(), 30);
    // The single appointment 10:00-11:00 dragged by its middle to 12:00.
    QTest::mousePress(&day, Qt::LeftButton, {}, pointOf(day, QTime(10, 0), 20));
    // Press and release both lie 20 minutes into their slots, at y 135 and 215 with 8:00 at the
    // top. The four slots between them move the begin from 10:00 to 12:00 and leave the length of
    // an hour as it was.
    QTest::mouseMove(&day, pointOf(day, QTime(12, 0), 20));
    QTest::mouseRelease(&day, Qt::LeftButton, {}, pointOf(day, QTime(12, 0), 20));
    auto moved = store->event(singleId);
    EXPECT_EQ(moved->StartDateTime, at(2026, 3, 11, 12));
    EXPECT_EQ(moved->EndDateTime, at(2026, 3, 11, 13));

    // Its lower edge dragged above its begin keeps one slot.
    const QPoint bottom = pointOf(day, QTime(12, 30), 28);
    // 28 minutes into the 12:30 slot is y 240, two pixels above the appointment's end at 242. A
    // press this close to the edge resizes, while one further inside moves the appointment.
    QTest::mousePress(&day, Qt::LeftButton, {}, bottom);
    QTest::mouseMove(&day, pointOf(day, QTime(9, 0)));
    QTest::mouseRelease(&day, Qt::LeftButton, {}, pointOf(day, QTime(9, 0)));
    moved = store->event(singleId);
    EXPECT_EQ(moved->StartDateTime, at(2026, 3, 11, 12));
    EXPECT_EQ(moved->EndDateTime, at(2026, 3, 11, 12, 30));

    // A drop outside the view changes nothing.
    QTest::mousePress(&day, Qt::LeftButton, {}, pointOf(day, QTime(12, 0), 10));
    QTest::mouseMove(&day, QPoint(day.width() / 2, day.height() + 50));
    QTest::mouseRelease(&day, Qt::LeftButton, {}, QPoint(day.width() / 2, day.height() + 50));
    EXPECT_EQ(store->event(singleId)->StartDateTime, at(2026, 3, 11, 12));

    // An occurrence asks; "this one" makes it an exception, the series stays.
    answerChooser(Choice::Occurrence);
    // The chooser opens while the mouse release is being handled, so its answer has to be queued
    // before the drag.
    QTest::mousePress(&day, Qt::LeftButton, {}, pointOf(day, QTime(8, 0), 20));
    QTest::mouseMove(&day, pointOf(day, QTime(15, 0), 20));
    QTest::mouseRelease(&day, Qt::LeftButton, {}, pointOf(day, QTime(15, 0), 20));
    const auto today = occurrenceOn(QDate(2026, 3, 11));
    EXPECT_EQ(today->RecurrenceState, RecurrenceException);
    EXPECT_EQ(today->StartDateTime, at(2026, 3, 11, 15));
    // The 12th already is an exception from fill(), so the 13th is the next day on which the
    // series itself can be seen unchanged.
    EXPECT_EQ(occurrenceOn(QDate(2026, 3, 13))->StartDateTime, at(2026, 3, 13, 8));
}

TEST_F(PaneTest, KeyboardAndInPlaceEditing) {
    pane->show();
    DayView& day = pane->calendarControl().dayView();
    day.setFocus();
    // Tab selects the first appointment laid out, F2 edits its subject in place.
    QTest::keyClick(&day, Qt::Key_Tab);
    ASSERT_TRUE(day.selectedEvent());
    const QString before = day.selectedEvent()->Subject;
    QTest::keyClick(&day, Qt::Key_F2);
    auto* editor = day.findChild<QLineEdit*>(QStringLiteral("txtInPlaceSubject"));
    ASSERT_TRUE(editor);
    // The test leaves open whether the layout begins with the series or the single appointment. An
    // occurrence raises the chooser when the new subject is saved, so its answer is queued before
    // Return is pressed. In both cases exactly one appointment of the day may bear the new name.
    const bool series = day.selectedEvent()->RecurrenceState == RecurrenceOccurrence;
    if (series)
        answerChooser(Choice::Occurrence);
    editor->setText(QStringLiteral("Kehrung Huber"));
    QTest::keyClick(editor, Qt::Key_Return);
    int renamed = 0;
    for (const CalendarEvent& e : store->RetrieveDayEvents(QDate(2026, 3, 11)))
        renamed += e.Subject == QStringLiteral("Kehrung Huber");
    EXPECT_EQ(renamed, 1) << before.toStdString();

    // PageDown shows the next day.
    QTest::keyClick(&day, Qt::Key_PageDown);
    EXPECT_EQ(pane->calendarControl().date(), QDate(2026, 3, 12));
}

TEST_F(PaneTest, ANewAppointmentOfAnotherConnectionShowsAfterTheNextTick) {
    // Kept as a number, because the model's list itself changes with the tick.
    const int before = int(pane->calendarControl().model().events().size());
    // Nothing changed: the tick reads nothing.
    EXPECT_FALSE(pane->calendarControl().refreshIfChanged());
    // Another workstation: a handle of its own on the file.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store->database().FileName().toUtf8().constData(), &other), SQLITE_OK);
    // SQLite registers functions for one connection only, so this handle does not know those of
    // the store's connection until they are registered here too.
    JetFunctions::registerAll(other);
    // Plain SQL that bypasses the store, so the pane can learn of the row only from the file.
    // 16:00 on 11 March lies on the day shown; outside the pane's range the count would not rise.
    const char* insert =
        "INSERT INTO CalendarEvents (Subject, StartDateTime, EndDateTime, IsAllDayEvent, RecurrenceState, "
        "ISRecurrenceExceptionDeleted, LabelID, ScheduleID, BusyStatus, ImportanceLevel, IsReminder) "
        "VALUES ('Von nebenan', '2026-03-11 16:00:00', '2026-03-11 17:00:00', 0, 0, 0, 0, 0, 2, 1, 0)";
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(other, insert, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_close(other);
    // The interval, in milliseconds, is only checked. refreshTick() is then called directly, which
    // spares the test a wait of 15 seconds.
    EXPECT_EQ(pane->tmrRefresh.interval(), 15000);
    pane->refreshTick();
    const auto& shown = pane->calendarControl().model().events();
    ASSERT_EQ(shown.size(), before + 1);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [](const CalendarEvent& e) { return e.Subject == QStringLiteral("Von nebenan"); }));
}

TEST_F(PaneTest, PrintNumbersItsPages) {
    if (!PdfText::available())
        GTEST_SKIP() << "poppler tools missing";
    const QString pdf = env.file(QStringLiteral("kalender.pdf"));
    pane->printer().setOutputFormat(QPrinter::PdfFormat);
    pane->printer().setOutputFileName(pdf);
    // The page counts expected below depend on the paper size, so it is set here and not left to
    // the machine's default.
    pane->printer().setPageSize(QPageSize(QPageSize::A4));
    struct Case {
        int scaleEntry;
        int pages;
    };
    // The whole day at an hour a slot fits one page; at five minutes it
    // needs several.
    for (const Case& c : {Case{0, 1}, Case{1, 2}}) {
        pane->mnuTimeScale_Click(c.scaleEntry);
        interaction().answerPrint(true);
        pane->mnuPrintCalendar_Click();
        // Each pass prints to the same file, so this counts the pages just written. The text
        // searched afterwards is that of the whole file, in which each page number has to appear
        // with the right total.
        ASSERT_EQ(PdfText::pageCount(pdf), c.pages);
        const QString text = PdfText::text(pdf);
        for (int page = 1; page <= c.pages; ++page)
            EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %2").arg(page).arg(c.pages))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Datum: 11.03.2026")));
        EXPECT_TRUE(text.contains(QStringLiteral("Einzeln"))) << text.toStdString();
    }
}

TEST_F(PaneTest, RemindersFollowTheSettingAndAreWrittenOnClose) {
    EXPECT_TRUE(pane->reminders().watcher().isEnabled()); // missing means on
    // The state is written when the pane is destroyed, so the registry is read only after this
    // reset.
    pane.reset();
    EXPECT_EQ(Registry::value(frmKalender::settingsSection(), QStringLiteral("RemindersEnabled")), QStringLiteral("Wahr"));
    // Two keys are involved. RemindersEnabled holds "Wahr" from the pane just closed, yet "Falsch"
    // under RemindersManEnabled brings the next pane up with its watcher off. Closing that pane
    // writes its state to RemindersEnabled.
    Registry::setValue(frmKalender::settingsSection(), QStringLiteral("RemindersManEnabled"), QStringLiteral("Falsch"));
    pane = std::make_unique<frmKalender>();
    EXPECT_FALSE(pane->reminders().watcher().isEnabled());
    pane.reset();
    EXPECT_EQ(Registry::value(frmKalender::settingsSection(), QStringLiteral("RemindersEnabled")),
              QStringLiteral("Falsch"));
}

TEST_F(PaneTest, TimeZoneDialogSetsTheSecondScale) {
    DayView& day = pane->calendarControl().dayView();
    {
        frmTimeZone dialog(day);
        // The additional zone is not in the list yet: the list opens at its middle.
        EXPECT_EQ(dialog.cmbTimeZone2->currentIndex(),
                  frmTimeZone::presetPosition(dialog.zoneIds(), QByteArray("none")));
        EXPECT_FALSE(dialog.cmbTimeZone->isEnabled());
        EXPECT_FALSE(dialog.cmbTimeZone2->isEnabled());
        dialog.chkShowAdditionalTimeZone->setChecked(true);
        EXPECT_TRUE(dialog.cmbTimeZone2->isEnabled());
        // The rows of the combo box follow the order of zoneIds(), so the position of an ID in
        // that list is its row.
        dialog.cmbTimeZone2->setCurrentIndex(int(dialog.zoneIds().indexOf("America/New_York")));
        EXPECT_TRUE(dialog.chkAutoAdjustDaylight2->isEnabled());
        // New York is five hours behind UTC in winter and four in summer. With the adjustment off,
        // 1 July has to give -5 * 3600 = -18000 seconds below.
        dialog.chkAutoAdjustDaylight2->setChecked(false);
        dialog.txtLabel2->setText(QStringLiteral("New York"));
        dialog.cmdOK_Click();
    }
    const TimeZoneSettings& zones = day.timeZones();
    EXPECT_TRUE(zones.showAdditional);
    EXPECT_EQ(zones.additionalZone, QByteArray("America/New_York"));
    EXPECT_EQ(zones.additionalLabel, QStringLiteral("New York"));
    // Without its daylight saving the zone keeps its standard offset in summer.
    EXPECT_EQ(zones.additionalTimeZone(QDate(2026, 7, 1)).offsetFromUtc(QDateTime(QDate(2026, 7, 1), QTime(12, 0))),
              -5 * 3600);
    {
        frmTimeZone dialog(day);
        // A dialog opened anew takes its state from the view. Switching the additional scale off
        // hides it but keeps the zone chosen before.
        EXPECT_EQ(dialog.zoneIds().value(dialog.cmbTimeZone2->currentIndex()), QByteArray("America/New_York"));
        EXPECT_FALSE(dialog.chkAutoAdjustDaylight2->isChecked());
        dialog.chkShowAdditionalTimeZone->setChecked(false);
        dialog.cmdOK_Click();
    }
    EXPECT_FALSE(day.timeZones().showAdditional);
    EXPECT_EQ(day.timeZones().additionalZone, QByteArray("America/New_York"));
    // For an ID that is not in the list the expected positions fit half the count with halves
    // rounded to the even number: 5 / 2 = 2.5 gives 2 and 7 / 2 = 3.5 gives 4. Whole-number
    // division would give 3 for the second.
    EXPECT_EQ(frmTimeZone::presetPosition({"a", "b", "c", "d", "e"}, "x"), 2);
    EXPECT_EQ(frmTimeZone::presetPosition({"a", "b", "c", "d", "e", "f", "g"}, "x"), 4);
}

// The pane offers day, week and month as buttons above the calendar; they
// show the view the month overview switched to as well.
TEST_F(PaneTest, ButtonsSwitchBetweenDayWeekAndMonth) {
    CalendarControl& control = pane->calendarControl();
    const struct {
        const char* button;
        const char* caption;
        int view;
    } cases[] = {{"cmdMonat", "Monat", CalendarControl::MonthViewType},
                 {"cmdWoche", "Woche", CalendarControl::WeekViewType},
                 {"cmdTag", "Tag", CalendarControl::DayViewType}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto* button = pane->findChild<QToolButton*>(QLatin1String(c.button));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->text(), QLatin1String(c.caption));
        button->click();
        EXPECT_EQ(control.viewType(), c.view);
        EXPECT_TRUE(button->isChecked());
    }
    // The loop ended on the day view. This switch does not go through a button, yet the buttons
    // have to follow it, with the day's no longer checked.
    control.setViewType(CalendarControl::MonthViewType);
    EXPECT_TRUE(pane->findChild<QToolButton*>(QStringLiteral("cmdMonat"))->isChecked());
    EXPECT_FALSE(pane->findChild<QToolButton*>(QStringLiteral("cmdTag"))->isChecked());
}

TEST_F(PaneTest, MonthOverviewSteersTheCalendar) {
    // The fixture's pane has to go first, or the overview would find a calendar instead of having
    // to create one.
    pane.reset();
    // The overview shown first creates the calendar and attaches to it.
    auto overview = std::make_unique<frmMonatskalender>();
    // false asks for the existing calendar without creating one; the last check of the test relies
    // on that to get null.
    frmKalender* calendar = calendarPane(false);
    ASSERT_TRUE(calendar);
    CalendarControl& control = calendar->calendarControl();
    control.setViewType(CalendarControl::MonthViewType);
    // Emits the picker's signal directly, without the mouse. The month view set just before makes
    // the switch to the day view a real change.
    Q_EMIT overview->wndDatePicker->clicked(QDate(2026, 5, 20));
    EXPECT_EQ(control.date(), QDate(2026, 5, 20));
    EXPECT_EQ(control.viewType(), CalendarControl::DayViewType);
    EXPECT_EQ(control.model().from(), at(2026, 5, 20));

    // The user picks the view with the mouse on the picker's grid.
    overview->resize(400, 300);
    overview->show();
    // This is the object name Qt gives the table inside QCalendarWidget. Row 0 of that table holds
    // the names of the weekdays, so the search for a day begins at row 1.
    auto* grid = overview->wndDatePicker->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_TRUE(grid);
    // Days 8 to 28 appear once on the page; column 0 holds the week numbers.
    const auto cellOf = [grid](int dayOfMonth) {
        for (int row = 1; row < grid->model()->rowCount(); ++row)
            for (int column = 1; column < grid->model()->columnCount(); ++column)
                if (grid->model()->index(row, column).data().toInt() == dayOfMonth)
                    return grid->visualRect(grid->model()->index(row, column)).center();
        return QPoint();
    };
    const auto weekNumberOf = [grid, &cellOf](int dayOfMonth) {
        const QModelIndex day = grid->indexAt(cellOf(dayOfMonth));
        return grid->visualRect(grid->model()->index(day.row(), 0)).center();
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        int view;
        QDate date;
    };
    // The actions work out cell positions when they run, after the loop has turned the picker to
    // May. 18 May 2026 is a Monday, so the week number beside the 20th and the backward drag from
    // the 22nd to the 20th both lead to the week beginning there. The drag from the 11th to the
    // 25th touches three weeks and gives the month.
    const Case cases[] = {
        {"a click on a day", [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellOf(12)); },
         CalendarControl::DayViewType, QDate(2026, 5, 12)},
        {"a week number", [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, weekNumberOf(20)); },
         CalendarControl::WeekViewType, QDate(2026, 5, 18)},
        {"a drag over three days",
         [&] {
             QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cellOf(22));
             QTest::mouseMove(grid->viewport(), cellOf(21));
             QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cellOf(20));
         },
         CalendarControl::WeekViewType, QDate(2026, 5, 18)},
        {"a drag over two weeks",
         [&] {
             QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cellOf(11));
             QTest::mouseMove(grid->viewport(), cellOf(18));
             QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cellOf(25));
         },
         CalendarControl::MonthViewType, QDate(2026, 5, 11)},
    };
    for (const Case& c : cases) {
        // Each case starts from the day view on 1 January, so that the result of the previous one
        // cannot pass for its own. setDate() also moves the picker's selection, hence the page is
        // turned to May afterwards.
        control.setViewType(CalendarControl::DayViewType);
        control.setDate(QDate(2026, 1, 1));
        overview->wndDatePicker->setCurrentPage(2026, 5);
        c.act();
        EXPECT_EQ(control.viewType(), c.view) << c.what;
        // The month view begins with the Monday of the week that holds the 1st. 1 May 2026 is a
        // Friday, which gives 27 April; the date in the table is not compared for this view.
        EXPECT_EQ(control.activeView().rangeFrom().date(),
                  c.view == CalendarControl::MonthViewType ? QDate(2026, 4, 27) : c.date)
            << c.what;
    }
    calendar->calendarControl().setDate(QDate(2026, 6, 2));
    EXPECT_EQ(overview->wndDatePicker->selectedDate(), QDate(2026, 6, 2));
    // Deleted while the overview still exists. calendarPane(false) then has to report no calendar
    // and not hand out the old pointer.
    delete calendar;
    EXPECT_FALSE(calendarPane(false));
}

class NotesTest : public RuvolTest {};

TEST_F(NotesTest, TheNoteComesBackExactlyAsTyped) {
    {
        frmNotizen notes;
        EXPECT_EQ(notes.txtNotiz->toPlainText(), QStringLiteral("Platz für Ihre Notizen!"));
    }
    QStringList lines;
    for (int i = 0; i < 10000; ++i)
        lines << (i % 3 == 0 ? QString() : QStringLiteral("Zeile\t%1 äöüß \\ \"x\"").arg(i));
    const QString typed = lines.join(QLatin1Char('\n'));
    {
        frmNotizen notes;
        notes.txtNotiz->setPlainText(typed);
        // Leaving the text box keeps it, before the pane is ever closed.
        QFocusEvent out(QEvent::FocusOut);
        // The pane is not shown and so gets no focus events of its own; the event is sent to the
        // text box by hand.
        QCoreApplication::sendEvent(notes.txtNotiz, &out);
        EXPECT_EQ(clsOption().TextBoxRegistryValue(QStringLiteral("Notiz")), typed);
    }
    Registry::sync();
    frmNotizen again;
    EXPECT_EQ(again.txtNotiz->toPlainText(), typed);
}
