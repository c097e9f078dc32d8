/*
 * Keeps the user's free notes in the settings and turns mouse actions on a month picker into the
 * day, week or month the calendar shows. The notes are read at construction and written back only
 * when the text differs from what was last stored. Picker and calendar control are tied both ways:
 * the control's dateChanged moves the picker's selected day, while clicks, drags and week numbers
 * end in ShowDays, which sets view and date. Both panes are created on request and held in
 * QPointers, so a deleted pane reads as null and can be built anew.
 */
#include "calendar/frmNotizen.h"

#include "calendar/CalendarControl.h"
#include "calendar/CalendarPanes.h"
#include "calendar/frmKalender.h"
#include "core/settings/clsOption.h"
#include "core/ui/WindowLanguage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kNotesKey = QStringLiteral("Notiz");

QPointer<frmNotizen>& theNotesPane() {
    static QPointer<frmNotizen> pane;
    return pane;
}

QPointer<frmMonatskalender>& theMonthOverview() {
    static QPointer<frmMonatskalender> pane;
    return pane;
}

} // namespace

// ---- notes -------------------------------------------------------------------

QString frmNotizen::defaultText() {
    return QStringLiteral("Platz für Ihre Notizen!");
}

frmNotizen::frmNotizen(QWidget* parent) : QWidget(parent) {
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmNotizen"));
    setWindowTitle(QStringLiteral("Notizen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    txtNotiz = new QPlainTextEdit(this);
    txtNotiz->setObjectName(QStringLiteral("txtNotiz"));
    layout->addWidget(txtNotiz);
    // After a failed read saved_ holds the default text that is also displayed, so closing the
    // pane without typing writes nothing over the stored notes.
    try {
        saved_ = clsOption().TextBoxRegistryValue(kNotesKey, defaultText());
    } catch (const AppError& e) {
        clsErrHandler::Report(e);
        saved_ = defaultText();
    }
    txtNotiz->setPlainText(saved_);
    txtNotiz->installEventFilter(this);
}

// Covers a pane deleted without being closed. The text box still exists here, because child
// widgets go only in the base destructor.
frmNotizen::~frmNotizen() {
    save();
}

// saved_ moves on only after a successful write, so text that could not be stored is tried again
// at the next loss of focus, close or destruction.
void frmNotizen::save() {
    const QString text = txtNotiz->toPlainText();
    if (text == saved_)
        return;
    try {
        clsOption().LetTextBoxRegistryValue(text, kNotesKey);
        saved_ = text;
    } catch (const AppError& e) {
        clsErrHandler::Report(e);
    }
}

bool frmNotizen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtNotiz && event->type() == QEvent::FocusOut)
        save();
    return QWidget::eventFilter(watched, event);
}

void frmNotizen::closeEvent(QCloseEvent* event) {
    save();
    QWidget::closeEvent(event);
}

// ---- month overview ----------------------------------------------------------

frmMonatskalender::frmMonatskalender(QWidget* parent) : QWidget(parent) {
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("frmMonatskalender"));
    setWindowTitle(QStringLiteral("Monatsübersicht"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    wndDatePicker = new QCalendarWidget(this);
    wndDatePicker->setObjectName(QStringLiteral("wndDatePicker"));
    wndDatePicker->setLocale(QLocale(QLocale::German, QLocale::Austria));
    wndDatePicker->setFirstDayOfWeek(Qt::Monday);
    wndDatePicker->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    layout->addWidget(wndDatePicker);
    // The picker reports the day of the release. Pressing on the 3rd and releasing on the 5th
    // gives ShowDays(3rd, 5th); without a valid start the released day stands for both ends.
    connect(wndDatePicker, &QCalendarWidget::clicked, this, [this](const QDate& day) {
        ShowDays(dragStart_.isValid() ? dragStart_ : day, day);
        dragStart_ = QDate();
    });
    // The grid is found by the object name Qt gives it inside the picker. If that name is not
    // found no filter is installed: single days still work through clicked, but drags and week
    // numbers do not.
    if (auto* grid = wndDatePicker->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))) {
        daysGrid_ = grid->viewport();
        daysGrid_->installEventFilter(this);
    }
    // Showing the overview first creates the calendar (without showing its
    // pane), so both work on the one calendar of the run.
    if (frmKalender* calendar = calendarPane(true))
        AttachToCalendar(calendar->calendarControl());
    RedrawControl();
}

// Drops the connections to the former control first, so only one control moves the picker.
// Selecting a date in code does not emit clicked, so following the control does not lead back into
// ShowDays.
void frmMonatskalender::AttachToCalendar(CalendarControl& control) {
    if (attached_ == &control)
        return;
    if (attached_)
        disconnect(attached_, nullptr, this, nullptr);
    attached_ = &control;
    connect(&control, &CalendarControl::dateChanged, this, [this](const QDate& day) {
        wndDatePicker->setSelectedDate(day);
    });
    // attached_ is a plain pointer; clearing it here makes ShowDays do nothing once the control is
    // gone.
    connect(&control, &QObject::destroyed, this, [this] { attached_ = nullptr; });
    wndDatePicker->setSelectedDate(control.date());
}

void frmMonatskalender::ShowDays(QDate first, QDate last) {
    if (!attached_ || !first.isValid() || !last.isValid())
        return;
    if (last < first)
        std::swap(first, last);
    // Both ends count: the 3rd to the 9th is 6 + 1 = 7 days and gives the week view, the 3rd to
    // the 10th is 8 and gives the month view.
    const qint64 days = first.daysTo(last) + 1;
    attached_->setViewType(days == 1   ? CalendarControl::DayViewType
                           : days <= 7 ? CalendarControl::WeekViewType
                                       : CalendarControl::MonthViewType);
    attached_->setDate(first);
}

bool frmMonatskalender::eventFilter(QObject* watched, QEvent* event) {
    if (watched != daysGrid_ || (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease))
        return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return QWidget::eventFilter(watched, event);
    // The filter sits on the viewport, so the mouse position is already in the coordinates indexAt
    // expects. Off the cells the index is invalid with column -1, which is not taken for a week
    // number.
    const QModelIndex cell = daysGridView()->indexAt(mouse->position().toPoint());
    const bool onWeekNumber =
        wndDatePicker->verticalHeaderFormat() != QCalendarWidget::NoVerticalHeader && cell.column() == 0;
    if (event->type() == QEvent::MouseButtonPress) {
        // The picker selects only where the button is released; the day
        // under the press starts a drag over several days.
        dragStart_ = onWeekNumber ? QDate() : dateOfCell(cell);
    } else if (onWeekNumber) {
        // The picker reports no click on its week numbers; a week number
        // shows its week.
        dragStart_ = QDate();
        // Column 0 holds the week numbers and weeks start on Monday, so column 1 is the Monday. In
        // the weekday header row dateOfCell gives an invalid date and nothing is shown.
        const QDate monday = dateOfCell(cell.siblingAtColumn(1));
        if (monday.isValid())
            ShowDays(monday, monday.addDays(6));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Needs daysGrid_ to be set; eventFilter gets here only for events of that viewport, whose parent
// is the table view.
QTableView* frmMonatskalender::daysGridView() const {
    return static_cast<QTableView*>(daysGrid_->parentWidget());
}

// The date of a cell of the picker's grid, read from the day number it
// shows there: the first row may start in the previous month, the last two
// may end in the next.
QDate frmMonatskalender::dateOfCell(const QModelIndex& cell) const {
    const int firstDateRow = wndDatePicker->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    const int firstDateColumn = wndDatePicker->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    if (!cell.isValid() || cell.row() < firstDateRow || cell.column() < firstDateColumn)
        return {};
    bool ok = false;
    const int day = cell.data().toInt(&ok);
    if (!ok)
        return {};
    QDate month(wndDatePicker->yearShown(), wndDatePicker->monthShown(), 1);
    // The first date row has seven cells, so a day above 7 there belongs to the previous month: a
    // 30 with May shown is 30 April. From the fifth date row on, this month's days are 22 or
    // later, so a small number such as 3 is the next month's.
    if (cell.row() == firstDateRow && day > 7)
        month = month.addMonths(-1);
    else if (cell.row() >= firstDateRow + 4 && day < 15)
        month = month.addMonths(1);
    return QDate(month.year(), month.month(), day);
}

void frmMonatskalender::RedrawControl() {
    wndDatePicker->update();
}

// ---- the panes of the run ----------------------------------------------------

namespace CalendarPanes {

frmNotizen* notesPane(bool create) {
    auto& pane = theNotesPane();
    if (!pane && create)
        pane = new frmNotizen;
    return pane;
}

frmMonatskalender* monthOverviewPane(bool create) {
    auto& pane = theMonthOverview();
    if (!pane && create)
        pane = new frmMonatskalender;
    return pane;
}

// Creates neither pane and does nothing unless both exist. While the overview's constructor runs,
// its QPointer is still null, so the constructor attaches by itself.
void attachMonthOverview() {
    frmMonatskalender* overview = theMonthOverview();
    frmKalender* calendar = calendarPane(false);
    if (!overview || !calendar)
        return;
    overview->AttachToCalendar(calendar->calendarControl());
    overview->RedrawControl();
}

} // namespace CalendarPanes
