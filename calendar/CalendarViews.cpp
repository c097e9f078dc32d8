/*
 * Shows a calendar's appointments as a day, week or month grid and turns mouse and keyboard input
 * into selections and signals. setDate picks the days and sets the model's range, layoutEvents
 * turns the model's events into boxes in placed_, and painting, hit tests, tool tips and Tab all
 * read those boxes. A box holds an index into model_.events(), not an event, so the layout has to
 * run again after a change of the model, the size or the scroll position. The common view runs
 * selection, dragging and in-place editing; the day and month views supply the geometry through
 * momentAt, layoutEvents, paintContent and stepSelection. Drops, new subjects and deletions leave
 * as signals, and the events themselves are not changed here.
 */
#include "calendar/CalendarViews.h"

#include "calendar/CalendarRangeModel.h"
#include "calendar/CalendarStore.h"
#include "core/base/Clock.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Height of one slot's row. Minutes become pixels by minutes * kSlotHeight / timeScale_, so 90
// minutes at a 30-minute scale are 60 pixels.
constexpr int kSlotHeight = 20;
constexpr int kAllDayHeight = 22;
constexpr int kScaleWidth = 50;
constexpr int kEdgeGrip = 4; // pixels at a box's top and bottom that resize it
// The sign of a series' appointment; the no-break space keeps it on the line
// of the subject.
const QString kSeriesSign = QStringLiteral("\u21bb\u00a0");

// Serves as both bounds of a day: a day runs from its own dayBegin up to, but not including, the
// dayBegin of the next one.
QDateTime dayBegin(const QDate& day) {
    return Clock::wallClock(day, QTime(0, 0));
}

// The locale is fixed, so day and month names do not follow the language of the system.
QString germanDay(const QDate& day, const QString& format) {
    return QLocale(QLocale::German, QLocale::Austria).toString(day, format);
}

} // namespace

// The zone of the second time scale. With daylight saving switched off, a zone that has it is
// replaced by a fixed offset: Europe/Berlin in July then gives UTC+1 instead of UTC+2.
QTimeZone TimeZoneSettings::additionalTimeZone(const QDate& day) const {
    QTimeZone zone(additionalZone);
    if (!zone.isValid())
        zone = QTimeZone::utc();
    if (additionalAdjustsDst || !zone.hasDaylightTime())
        return zone;
    // The standard offset of a zone can change over the years, so it is looked up for the day
    // shown, at noon.
    return QTimeZone(zone.standardTimeOffset(QDateTime(day, QTime(12, 0), zone)));
}

// ---- the common view ------------------------------------------------------

CalendarView::CalendarView(CalendarRangeModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is down, and the resize cursor at a box's
    // edge would not appear.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintContent has to fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&model_, &CalendarRangeModel::changed, this, [this] {
        // A view the calendar does not show lays out when it is shown.
        if (isHidden()) {
            layoutPending_ = true;
            return;
        }
        // Both placed_ and selectedIndex_ hold indexes into the old event list, so both are
        // renewed before the next paint.
        layoutEvents();
        reselect();
        update();
    });
}

// Makes up for the layout skipped while the view was hidden, when its boxes still pointed into an
// older event list.
void CalendarView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (layoutPending_) {
        layoutPending_ = false;
        layoutEvents();
        reselect();
    }
}

// An unknown label, or one without a valid colour, falls back to light blue, so a box can be
// filled either way.
QColor CalendarView::labelColor(qint32 labelId) {
    for (const CalendarLabel& label : CalendarStore::LabelList())
        if (label.LabelID == labelId && label.Color.isValid())
            return label.Color;
    return QColor(200, 220, 255);
}

// Finds the selected appointment again after the list has changed. Id and begin must both match,
// so another event with the same id is not taken for it; an appointment whose begin has changed
// loses the selection. An id of 0 means that nothing is selected.
void CalendarView::reselect() {
    selectedIndex_ = -1;
    const auto& events = model_.events();
    for (int i = 0; i < events.size(); ++i)
        if (selectedId_ != 0 && events[i].EventID == selectedId_ && events[i].StartDateTime == selectedStart_)
            selectedIndex_ = i;
}

// The pointer leads into placed_ and is good only until the next layoutEvents.
const CalendarView::Placed* CalendarView::placedAt(const QPoint& point) const {
    // The last painted box lies on top.
    for (auto it = placed_.rbegin(); it != placed_.rend(); ++it)
        if (it->box.contains(point))
            return &*it;
    return nullptr;
}

// A point in the view can still carry an invalid moment, such as one in the header row; outside
// the view the hit stays at its defaults.
CalendarHit CalendarView::hitTest(const QPoint& point) const {
    CalendarHit hit;
    hit.inView = rect().contains(point);
    if (!hit.inView)
        return hit;
    if (const Placed* p = placedAt(point))
        hit.event = model_.events().at(p->index);
    hit.at = momentAt(point);
    hit.onTimeScale = onTimeScale(point);
    return hit;
}

// The end is exclusive. One invalid bound makes the whole selection invalid, and the painting then
// leaves it out.
void CalendarView::setSelection(const QDateTime& begin, const QDateTime& end, bool allDay) {
    selection_.isValid = begin.isValid() && end.isValid();
    selection_.Begin = begin;
    selection_.End = end;
    selection_.AllDay = allDay;
    update();
}

std::optional<CalendarEvent> CalendarView::selectedEvent() const {
    // The index can outlast a list that has become shorter, because a hidden view does not
    // reselect until it is shown.
    if (selectedIndex_ < 0 || selectedIndex_ >= model_.events().size())
        return std::nullopt;
    return model_.events().at(selectedIndex_);
}

// Opens a line edit over the selected appointment. Nothing happens unless the appointment has a
// box, so one scrolled out of sight or counted only in a month cell's remainder cannot be edited
// here. An appointment with several boxes is edited in the first.
void CalendarView::editSubject() {
    const auto event = selectedEvent();
    if (!event)
        return;
    const auto placed = std::find_if(placed_.begin(), placed_.end(),
                                     [this](const Placed& p) { return p.index == selectedIndex_; });
    if (placed == placed_.end())
        return;
    // A second call while an editor is open replaces it, and its text is dropped.
    delete editor_;
    editor_ = new QLineEdit(event->Subject, this);
    editor_->setObjectName(QStringLiteral("txtInPlaceSubject"));
    // A month line can be lower than a line edit needs; the editor then reaches beyond the bottom
    // of the box.
    editor_->setGeometry(placed->box.left(), placed->box.top(), placed->box.width(),
                         std::max(placed->box.height(), editor_->sizeHint().height()));
    editor_->selectAll();
    editor_->show();
    editor_->setFocus();
    // The appointment is kept as it was at the start, because selection and model can change
    // before the key that ends the editing.
    editedEvent_ = *event;
    editor_->installEventFilter(this);
    // Leaving the box any other way than by Return drops the text.
    connect(editor_, &QLineEdit::editingFinished, editor_, [editor = editor_.data()] {
        editor->hide();
        editor->deleteLater();
    });
}

bool CalendarView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != editor_ || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
        return false;
    // The key ends the editing here and goes no further (the view would
    // take Return for a new appointment).
    QLineEdit* editor = editor_;
    const QString subject = editor->text();
    // From here on the editor must not report back: hiding it takes its focus, which would emit
    // editingFinished and run the handler set in editSubject as well.
    editor->removeEventFilter(this);
    editor->blockSignals(true);
    editor->hide();
    editor->deleteLater();
    setFocus();
    // Escape and an unchanged subject both end the editing without a signal.
    if (key != Qt::Key_Escape && subject != editedEvent_.Subject)
        Q_EMIT subjectEdited(editedEvent_, subject);
    return true;
}

// Builds the full text of a box, for example "09:30 Meeting (Room 2)" in the month. The series
// sign goes on last, so it stands at the very front, where LinesInBox and toolTipAt look for it.
QString CalendarView::boxText(const CalendarEvent& event) const {
    QString text = event.Subject;
    // With slots of a whole day, the position of a box does not tell the time, so the text has to.
    if (!event.IsAllDayEvent && slotMinutes() >= 1440)
        text = event.StartDateTime.time().toString(QStringLiteral("hh:mm ")) + text;
    if (!event.Location.isEmpty())
        text += QStringLiteral(" (") + event.Location + QLatin1Char(')');
    // In a narrow column a wrap after the sign would leave it alone in a box
    // of one line.
    if (event.RecurrenceState == RecurrenceOccurrence || event.RecurrenceState == RecurrenceException)
        text = kSeriesSign + text;
    return text;
}

namespace {

// In a very narrow width elidedText can return the bare ellipsis or nothing at all; neither tells
// one appointment from another.
bool showsALetter(const QString& cut) {
    return !cut.isEmpty() && cut != QString(QChar(0x2026));
}

// A text cut to the width: with an ellipsis where one fits beside a letter,
// else as many of its first letters as fit (one at least), so that a narrow
// column still tells one appointment from another.
QString calendarFirstLetters(const QString& text, const QFontMetrics& metrics, int width) {
    const QString elided = metrics.elidedText(text, Qt::ElideRight, width);
    if (showsALetter(elided))
        return elided;
    QString letters = text.left(1);
    // Adds letters while the whole beginning fits. If one, two and three letters measure 9, 16 and
    // 23 pixels, a width of 18 yields two. The first letter is kept even where it is too wide.
    for (qsizetype length = 2; length <= text.size(); ++length) {
        if (metrics.horizontalAdvance(text.left(length)) > width)
            break;
        letters = text.left(length);
    }
    return letters;
}

} // namespace

// Breaks a text into the lines a box can show. Painting and shownLines both go through here, so
// what shownLines reports is cut by the same rules as what is drawn.
QStringList CalendarView::LinesInBox(const QString& text, const QFont& font, const QSize& inner) {
    const QFontMetrics metrics(font);
    // An inner height of 50 at a line spacing of 15 gives three lines. A box lower than one line
    // still gets one.
    const int fitting = std::max(1, inner.height() / metrics.lineSpacing());
    QTextLayout layout(text, font);
    QTextOption option;
    // A word wider than the box is broken inside, where wrapping at words alone would let it run
    // out of the box.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the line's length is read, since it decides where the
        // line breaks.
        line.setLineWidth(inner.width());
        if (lines.size() == fitting - 1) {
            // The last line that fits takes the rest, cut with an ellipsis;
            // the series sign stays where the subject is cut to nothing.
            const QString rest = text.mid(line.textStart()).trimmed();
            // True only when the first line is also the last one that fits. In a taller box the
            // sign already stands in the first line, and the rest needs no special care.
            if (line.textStart() == 0 && rest.startsWith(kSeriesSign)) {
                const QString subject = rest.mid(kSeriesSign.size());
                const int left = inner.width() - metrics.horizontalAdvance(kSeriesSign);
                const QString beside = metrics.elidedText(subject, Qt::ElideRight, left);
                // The sign is kept if at least a letter of the subject fits beside it; otherwise
                // it gives way and the subject's first letters take the full width.
                lines << (showsALetter(beside) ? kSeriesSign + beside
                                               : calendarFirstLetters(subject, metrics, inner.width()));
            } else {
                lines << calendarFirstLetters(rest, metrics, inner.width());
            }
            // The rest of the text has gone into this line, so further lines would only repeat it.
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// The margin between frame and text: a box of 100 by 20 leaves 94 by 18. Drawing and shownLines
// must use the same area, or they would cut the text differently.
QRect CalendarView::textArea(const QRect& box) {
    return box.adjusted(3, 1, -3, -1);
}

// The lines of the first box that belongs to the appointment, matched by id and begin. The list is
// empty when the appointment has no box at present.
QStringList CalendarView::shownLines(const CalendarEvent& event) const {
    for (const Placed& p : placed_) {
        const CalendarEvent& placed = model_.events().at(p.index);
        if (placed.EventID == event.EventID && placed.StartDateTime == event.StartDateTime)
            return LinesInBox(boxText(placed), font(), textArea(p.box).size());
    }
    return {};
}

// Gives the text uncut, so that a narrow box can be read in full, and leaves out the series sign.
QString CalendarView::toolTipAt(const QPoint& point) const {
    const Placed* p = placedAt(point);
    if (!p)
        return QString();
    QString text = boxText(model_.events().at(p->index));
    if (text.startsWith(kSeriesSign))
        text.remove(0, kSeriesSign.size());
    return text;
}

bool CalendarView::event(QEvent* e) {
    if (e->type() != QEvent::ToolTip)
        return QWidget::event(e);
    const auto* help = static_cast<QHelpEvent*>(e);
    const QString text = toolTipAt(help->pos());
    if (text.isEmpty()) {
        QToolTip::hideText();
        e->ignore();
    } else {
        QToolTip::showText(help->globalPos(), text, this);
    }
    // The event counts as handled even without a text, so QWidget does not go on to show a tool
    // tip of its own.
    return true;
}

void CalendarView::paintEventBox(QPainter& painter, const QRect& box, const CalendarEvent& event,
                                 bool selected) const {
    const QColor color = labelColor(event.LabelID);
    painter.setPen(QPen(selected ? QColor(0, 0, 0) : color.darker(160), selected ? 2 : 1));
    painter.setBrush(color.lighter(115));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so the frame is
    // pulled in to stay within the box.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    const QRect area = textArea(box);
    const int lineSpacing = painter.fontMetrics().lineSpacing();
    int top = area.top();
    for (const QString& line : LinesInBox(boxText(event), painter.font(), area.size())) {
        painter.drawText(QRect(area.left(), top, area.width(), lineSpacing), Qt::AlignLeft | Qt::AlignTop,
                         line);
        top += lineSpacing;
    }
}

void CalendarView::paintDragHint(QPainter& painter) const {
    // Selecting shows its own highlight, and a press that has not changed the times has nothing to
    // report.
    if (!moved_ || (drag_ != Drag::Move && drag_ != Drag::ResizeBegin && drag_ != Drag::ResizeEnd))
        return;
    const QString text = dragBegin_.toString(QStringLiteral("dd.MM. hh:mm")) + QStringLiteral(" \u2013 ") +
                         dragEnd_.toString(QStringLiteral("dd.MM. hh:mm"));
    QRect box = painter.fontMetrics().boundingRect(text).adjusted(-4, -2, 4, 2);
    box.moveTopLeft(lastPoint_ + QPoint(12, 12));
    painter.setPen(Qt::black);
    painter.setBrush(QColor(255, 255, 225));
    painter.drawRect(box);
    painter.drawText(box, Qt::AlignCenter, text);
}

void CalendarView::mousePressEvent(QMouseEvent* e) {
    setFocus();
    const QPoint point = e->position().toPoint();
    // Other buttons select the appointment under the pointer but start no drag. On empty ground
    // they leave the selection as it is.
    if (e->button() != Qt::LeftButton) {
        if (const Placed* p = placedAt(point)) {
            selectedIndex_ = p->index;
            selectedId_ = model_.events().at(p->index).EventID;
            selectedStart_ = model_.events().at(p->index).StartDateTime;
            update();
        }
        return;
    }
    pressPoint_ = lastPoint_ = point;
    pressMoment_ = momentAt(point);
    moved_ = false;
    if (const Placed* p = placedAt(point)) {
        selectedIndex_ = p->index;
        const CalendarEvent& event = model_.events().at(p->index);
        selectedId_ = event.EventID;
        selectedStart_ = event.StartDateTime;
        // The drag starts from the event's own times. Until a move changes them, moved_ stays
        // false and a plain click drops nothing.
        dragBegin_ = event.StartDateTime;
        dragEnd_ = event.EndDateTime;
        drag_ = Drag::Move;
        // A box of up to 12 pixels has no grips, so that it can still be moved. A 20-pixel box
        // with its top at 100 resizes its begin down to y 104 and its end from y 115 on; the
        // pixels between move it.
        if (slotMinutes() < 1440 && !event.IsAllDayEvent && p->box.height() > 3 * kEdgeGrip) {
            if (point.y() <= p->box.top() + kEdgeGrip)
                drag_ = Drag::ResizeBegin;
            else if (point.y() >= p->box.bottom() - kEdgeGrip)
                drag_ = Drag::ResizeEnd;
        }
    } else {
        selectedIndex_ = -1;
        selectedId_ = 0;
        // A press on empty ground selects one slot at once, and moving the pointer extends it. A
        // press in the header has no moment and leaves the slot selection unchanged.
        drag_ = Drag::Select;
        if (pressMoment_.isValid())
            setSelection(pressMoment_, pressMoment_.addSecs(qint64(slotMinutes()) * 60), inAllDayArea(point));
    }
    update();
}

void CalendarView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint point = e->position().toPoint();
    if (drag_ == Drag::None) {
        const Placed* p = placedAt(point);
        // The same test as in mousePressEvent; the two have to agree, or the cursor would promise
        // a resize that the press does not start.
        const bool edge = p && slotMinutes() < 1440 && p->box.height() > 3 * kEdgeGrip &&
                          (point.y() <= p->box.top() + kEdgeGrip || point.y() >= p->box.bottom() - kEdgeGrip);
        setCursor(edge ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    lastPoint_ = point;
    const QDateTime at = momentAt(point);
    // Off the grid the last valid times are kept and only the hint follows the pointer.
    if (!at.isValid() || !pressMoment_.isValid()) {
        update();
        return;
    }
    const qint64 slot = qint64(slotMinutes()) * 60;
    // Either branch yields a temporary whose life the reference extends. While slots are being
    // selected it is an empty appointment.
    const auto& event = selectedIndex_ >= 0 ? model_.events().at(selectedIndex_) : CalendarEvent();
    switch (drag_) {
    case Drag::Select:
        // The slot pressed first stays in the selection in both directions. With 30-minute slots,
        // a press at 10:00 dragged to 11:00 gives 10:00 to 11:30, and dragged to 09:00 gives 09:00
        // to 10:30.
        if (at >= pressMoment_)
            setSelection(pressMoment_, at.addSecs(slot), selection_.AllDay);
        else
            setSelection(at, pressMoment_.addSecs(slot), selection_.AllDay);
        return;
    case Drag::Move: {
        // The move counts from the slot pressed, not from the event's begin, so odd minutes
        // survive: 09:10 to 10:00, pressed at 09:00 and dragged to 10:30, becomes 10:40 to 11:30.
        const qint64 delta = pressMoment_.secsTo(at);
        dragBegin_ = event.StartDateTime.addSecs(delta);
        dragEnd_ = event.EndDateTime.addSecs(delta);
        break;
    }
    case Drag::ResizeEnd:
        // A drag above the begin keeps one slot: an appointment never ends
        // before it begins.
        dragBegin_ = event.StartDateTime;
        // The slot under the pointer is included. For a begin at 09:00 and 30-minute slots, a
        // pointer at 10:00 ends the appointment at 10:30, and one at 08:00 ends it at 09:30.
        dragEnd_ = std::max(at.addSecs(slot), event.StartDateTime.addSecs(slot));
        break;
    case Drag::ResizeBegin:
        dragEnd_ = event.EndDateTime;
        // The begin stops one slot before the end: for 09:00 to 10:00 with 30-minute slots,
        // dragging it down to 11:00 leaves 09:30.
        dragBegin_ = std::min(at, event.EndDateTime.addSecs(-slot));
        break;
    case Drag::None:
        break;
    }
    // Dragging back to the old times clears the flag again, so a drop there sends no signal.
    moved_ = dragBegin_ != event.StartDateTime || dragEnd_ != event.EndDateTime;
    update();
}

void CalendarView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        finishDrag(e->position().toPoint());
}

void CalendarView::finishDrag(const QPoint& point) {
    const Drag drag = drag_;
    // The drag state is cleared before the signal goes out, so a receiver that changes the model
    // or opens a window finds no drag under way.
    drag_ = Drag::None;
    const bool moved = moved_;
    moved_ = false;
    update();
    // A slot selection was already set while the pointer moved. The index is -1 when the model
    // changed during the drag and the appointment was not found again.
    if (drag == Drag::None || drag == Drag::Select || !moved || selectedIndex_ < 0)
        return;
    // A drop outside the view changes nothing.
    if (!rect().contains(point) || !momentAt(point).isValid())
        return;
    Q_EMIT eventDropped(model_.events().at(selectedIndex_), dragBegin_, dragEnd_);
}

void CalendarView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    // The second click brings a release of its own, which must not end in a drop.
    drag_ = Drag::None;
    Q_EMIT doubleClicked(hitTest(e->position().toPoint()));
}

void CalendarView::contextMenuEvent(QContextMenuEvent* e) {
    Q_EMIT contextMenuAt(hitTest(e->pos()), e->globalPos());
}

void CalendarView::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const auto event = selectedEvent())
            Q_EMIT openRequested(*event);
        else {
            // Without a selected appointment, Return acts like a double-click at the begin of the
            // selected slots.
            CalendarHit hit;
            hit.inView = true;
            hit.at = selection_.Begin;
            Q_EMIT doubleClicked(hit);
        }
        return;
    case Qt::Key_Delete:
        if (const auto event = selectedEvent())
            Q_EMIT deleteRequested(*event);
        return;
    case Qt::Key_F2:
        editSubject();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Steps through the appointments in the order they are laid out.
        if (placed_.empty())
            return;
        auto it = std::find_if(placed_.begin(), placed_.end(),
                               [this](const Placed& p) { return p.index == selectedIndex_; });
        // With nothing selected the position is -1, so Tab begins at the first box and Backtab at
        // the last. With three boxes, Tab goes from the third to the first.
        int at = it == placed_.end() ? -1 : int(it - placed_.begin());
        at = e->key() == Qt::Key_Tab ? (at + 1) % int(placed_.size())
                                      : (at <= 0 ? int(placed_.size()) - 1 : at - 1);
        selectedIndex_ = placed_[at].index;
        selectedId_ = model_.events().at(selectedIndex_).EventID;
        selectedStart_ = model_.events().at(selectedIndex_).StartDateTime;
        update();
        return;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The arrows move the slot selection, so the appointment gives up its own. The id is
        // cleared too, or reselect would bring it back at the next change of the model.
        selectedIndex_ = -1;
        selectedId_ = 0;
        stepSelection(e->key());
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

// The common view has no grid to step through; the day and month views bring their own steps.
void CalendarView::stepSelection(int) {}

// Returning false makes QWidget hand Tab on to keyPressEvent instead of moving the focus.
bool CalendarView::focusNextPrevChild(bool) {
    return false; // Tab steps through the appointments
}

// The boxes are in widget pixels, so a new size makes them stale.
void CalendarView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutEvents();
}

// ---- day and week ----------------------------------------------------------

DayView::DayView(CalendarRangeModel& model, int days, QWidget* parent)
    : CalendarView(model, parent), days_(std::max(1, days)) {
    setObjectName(days_ == 1 ? QStringLiteral("DayView") : QStringLiteral("WeekView"));
    // Day and week open at the working day, not at midnight.
    firstSlot_ = kWorkdayBeginsHour * 60 / timeScale_;
}

void DayView::setDate(const QDate& day) {
    setDateOnly(day);
    // The range is worked out from the date, so the date has to be set first. The layout below
    // does not wait for the changed signal, since a hidden view only makes a note of that.
    model_.setRange(rangeFrom(), rangeTo());
    layoutEvents();
    update();
}

QDateTime DayView::rangeFrom() const {
    return dayBegin(date());
}

QDateTime DayView::rangeTo() const {
    return dayBegin(date().addDays(days_));
}

void DayView::setTimeScale(int minutes) {
    if (minutes != 60 && minutes != 30 && minutes != 15 && minutes != 10 && minutes != 5)
        return;
    // Taken under the old scale, so that the view stays near the same time of day: minute 510
    // becomes slot 34 at 15 minutes and slot 8 at 60.
    const int firstMinute = firstVisibleMinute();
    timeScale_ = minutes;
    firstSlot_ = firstMinute / minutes;
    // Scrolling by 0 only brings firstSlot_ back into range, because a coarser scale has fewer
    // slots in the day.
    scrollBy(0);
    layoutEvents();
    update();
}

void DayView::scrollToWorkday() {
    firstSlot_ = kWorkdayBeginsHour * 60 / timeScale_;
    scrollBy(0);
    layoutEvents();
    update();
}

void DayView::setTimeZones(const TimeZoneSettings& zones) {
    zones_ = zones;
    // A second scale makes the left margin wider and so moves each column.
    layoutEvents();
    update();
}

int DayView::scaleWidth() const {
    return kScaleWidth * (zones_.showAdditional ? 2 : 1);
}

int DayView::columnWidth() const {
    // The pixels left over by the division stay free at the right. At least 1 is returned, because
    // momentAt divides by it.
    return std::max(1, (width() - scaleWidth()) / days_);
}

int DayView::contentTop() const {
    return kHeaderHeight + kAllDayHeight;
}

int DayView::visibleSlots() const {
    // Counts whole rows only; a row cut off at the bottom is not included.
    return std::max(1, (height() - contentTop()) / kSlotHeight);
}

void DayView::scrollBy(int count) {
    // The last slot may rest at the bottom edge but not move above it: with 48 slots and 20
    // visible, firstSlot_ goes up to 28. If the whole day fits, it stays at 0.
    firstSlot_ = std::clamp(firstSlot_ + count, 0, std::max(0, slotsPerDay() - visibleSlots()));
}

int DayView::printHeight(int) const {
    // The height at which the whole day shows without scrolling; it assumes the first slot at
    // midnight, as preparePrint sets it.
    return contentTop() + slotsPerDay() * kSlotHeight;
}

void DayView::preparePrint() {
    firstSlot_ = 0;
    layoutEvents();
}

// Turns a point into the begin of its slot. The all-day strip gives midnight of its column; the
// header, points outside the view and the space below the last slot give an invalid moment.
QDateTime DayView::momentAt(const QPoint& point) const {
    if (!rect().contains(point) || point.y() < kHeaderHeight)
        return {};
    // Clamping counts the time scale to the first column and the leftover pixels at the right to
    // the last.
    const int column = std::clamp((point.x() - scaleWidth()) / columnWidth(), 0, days_ - 1);
    const QDate day = date().addDays(column);
    if (point.y() < contentTop())
        return dayBegin(day);
    // At 30 minutes with slot 16 on top, a point 45 pixels below the strip lies in slot 18, which
    // is 09:00.
    const int slot = firstSlot_ + (point.y() - contentTop()) / kSlotHeight;
    // QTime wraps round at midnight, so without this check the space below the day would yield
    // early morning hours.
    if (slot >= slotsPerDay())
        return {};
    return Clock::wallClock(day, QTime(0, 0).addSecs(qint64(slot) * timeScale_ * 60));
}

bool DayView::onTimeScale(const QPoint& point) const {
    return point.x() < scaleWidth() && point.y() >= contentTop();
}

bool DayView::inAllDayArea(const QPoint& point) const {
    return point.y() >= kHeaderHeight && point.y() < contentTop();
}

void DayView::layoutEvents() {
    placed_.clear();
    const auto& events = model_.events();
    const int cw = columnWidth();
    for (int column = 0; column < days_; ++column) {
        const QDate day = date().addDays(column);
        const QDateTime from = dayBegin(day), to = dayBegin(day.addDays(1));
        const int x = scaleWidth() + column * cw;
        std::vector<int> allDay, timed;
        for (int i = 0; i < events.size(); ++i) {
            // The second half of the condition keeps an appointment of no length at midnight,
            // whose end does not lie after the day's begin.
            if (!(events[i].StartDateTime < to && (events[i].EndDateTime > from || events[i].StartDateTime >= from)))
                continue;
            // Decided for each day: an appointment from Monday 10:00 to Wednesday 12:00 is timed
            // on Monday and Wednesday and goes to the all-day strip on Tuesday.
            const bool wholeDays = events[i].IsAllDayEvent ||
                                   (events[i].StartDateTime <= from && events[i].EndDateTime >= to);
            (wholeDays ? allDay : timed).push_back(i);
        }
        for (size_t k = 0; k < allDay.size(); ++k) {
            // All-day entries stand side by side: three in a 100-pixel column get 33 pixels each,
            // one of them left as a gap.
            const int w = cw / int(allDay.size());
            placed_.push_back({allDay[k], QRect(x + int(k) * w, kHeaderHeight + 1, w - 1, kAllDayHeight - 2)});
        }
        // Overlapping appointments share the column in lanes.
        std::vector<QDateTime> laneEnds;
        std::vector<int> laneOf(timed.size());
        for (size_t k = 0; k < timed.size(); ++k) {
            const CalendarEvent& e = events[timed[k]];
            size_t lane = 0;
            // Takes the first lane that is free, and an end equal to the next begin counts as
            // free. 09:00 to 11:00, 10:00 to 12:00 and 11:00 to 12:00 get lanes 0, 1 and 0. This
            // relies on the events coming in order of their begin.
            while (lane < laneEnds.size() && laneEnds[lane] > e.StartDateTime)
                ++lane;
            if (lane == laneEnds.size())
                laneEnds.push_back(e.EndDateTime);
            else
                laneEnds[lane] = e.EndDateTime;
            laneOf[k] = int(lane);
        }
        // One lane count holds for the whole day, so an appointment that overlaps nothing is
        // narrowed as well.
        const int lanes = std::max<int>(1, int(laneEnds.size()));
        for (size_t k = 0; k < timed.size(); ++k) {
            const CalendarEvent& e = events[timed[k]];
            // Parts before or after this day are cut off, so a night appointment gets one box down
            // to midnight and another from midnight on.
            const qint64 beginMinutes = std::max<qint64>(0, from.secsTo(e.StartDateTime) / 60);
            const qint64 endMinutes = std::min<qint64>(1440, from.secsTo(e.EndDateTime) / 60);
            // Multiplying first keeps begins inside a slot exact: minute 570 at 30 minutes is 380
            // pixels, less 320 for a first slot of 16, so 60 below the strip.
            const int y1 = contentTop() + int((beginMinutes * kSlotHeight) / timeScale_) - firstSlot_ * kSlotHeight;
            const int y2 = contentTop() + int((endMinutes * kSlotHeight) / timeScale_) - firstSlot_ * kSlotHeight;
            const int w = cw / lanes;
            // Only the part below the all-day strip is shown and can be hit.
            const QRect box = QRect(x + laneOf[k] * w + 2, y1, w - 4, std::max(kSlotHeight / 2, y2 - y1))
                                  .intersected(QRect(x, contentTop(), cw, height() - contentTop()));
            // An appointment scrolled out of sight gets no box, which is why each scroll has to be
            // followed by a new layout.
            if (!box.isEmpty())
                placed_.push_back({timed[k], box});
        }
    }
}

void DayView::paintScale(QPainter& painter, int x, int width, const QTimeZone* zone, const QString& label) const {
    painter.setPen(Qt::black);
    painter.drawText(QRect(x, 0, width, kHeaderHeight), Qt::AlignCenter, label);
    for (int s = 0; s < visibleSlots() && firstSlot_ + s < slotsPerDay(); ++s) {
        const int minute = (firstSlot_ + s) * timeScale_;
        const int y = contentTop() + s * kSlotHeight;
        // At 30 and 60 minutes only full hours are labelled; at the finer scales each slot is.
        if (minute % 60 != 0 && timeScale_ >= 30)
            continue;
        QTime time = QTime(0, 0).addSecs(qint64(minute) * 60);
        // The local time is converted for the first day shown, and that one offset labels the
        // scale for all columns.
        if (zone)
            time = QDateTime(date(), time).toTimeZone(*zone).time();
        const bool hour = minute % 60 == 0;
        if (!hour && timeScale_ > 15)
            continue;
        QFont font = painter.font();
        font.setBold(hour);
        painter.setFont(font);
        painter.drawText(QRect(x, y, width - 4, kSlotHeight), Qt::AlignRight | Qt::AlignTop,
                         hour && !zone ? time.toString(QStringLiteral("HH:00")) : time.toString(QStringLiteral("HH:mm")));
    }
    // The painter is used further by the caller, so the bold type of the hour labels must not stay
    // set.
    QFont font = painter.font();
    font.setBold(false);
    painter.setFont(font);
}

void CalendarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintContent(painter);
}

// Paints from back to front: slots, header and scales, selection, column lines, appointments and
// last the drag hint. A step moved forward would be covered by a later one.
void DayView::paintContent(QPainter& painter) {
    painter.fillRect(rect(), Qt::white);
    const int cw = columnWidth(), sw = scaleWidth();
    // The working hours stand out from the rest of the day.
    for (int s = 0; s < visibleSlots(); ++s) {
        const int minute = (firstSlot_ + s) * timeScale_;
        if (minute >= 1440)
            break;
        const int y = contentTop() + s * kSlotHeight;
        const bool working = minute >= kWorkdayBeginsHour * 60 && minute < 17 * 60;
        painter.fillRect(QRect(sw, y, width() - sw, kSlotHeight), working ? QColor(255, 255, 240) : QColor(245, 245, 235));
        painter.setPen(minute % 60 == 0 ? QColor(180, 180, 180) : QColor(225, 225, 225));
        painter.drawLine(sw, y, width(), y);
    }
    painter.fillRect(QRect(0, 0, width(), kHeaderHeight), QColor(230, 235, 245));
    painter.fillRect(QRect(0, kHeaderHeight, width(), kAllDayHeight), QColor(220, 225, 235));
    painter.fillRect(QRect(0, contentTop(), sw, height()), QColor(230, 235, 245));
    if (zones_.showAdditional) {
        const QTimeZone second = zones_.additionalTimeZone(date());
        // The additional zone stands at the outer left, so the view's own times stay next to the
        // columns.
        paintScale(painter, 0, kScaleWidth, &second, zones_.additionalLabel);
        paintScale(painter, kScaleWidth, kScaleWidth, nullptr, zones_.label);
    } else {
        paintScale(painter, 0, kScaleWidth, nullptr, zones_.label);
    }
    // The selection.
    if (selection_.isValid) {
        for (int column = 0; column < days_; ++column) {
            const QDate day = date().addDays(column);
            // The selection is cut to each day, so one from 22:00 to 02:00 is painted in two
            // columns.
            const QDateTime from = std::max(selection_.Begin, dayBegin(day));
            const QDateTime to = std::min(selection_.End, dayBegin(day.addDays(1)));
            if (from >= to)
                continue;
            const int x = sw + column * cw;
            if (selection_.AllDay) {
                painter.fillRect(QRect(x, kHeaderHeight, cw, kAllDayHeight), QColor(150, 180, 230));
                continue;
            }
            const qint64 m1 = dayBegin(day).secsTo(from) / 60, m2 = dayBegin(day).secsTo(to) / 60;
            const int y1 = contentTop() + int(m1 * kSlotHeight / timeScale_) - firstSlot_ * kSlotHeight;
            const int y2 = contentTop() + int(m2 * kSlotHeight / timeScale_) - firstSlot_ * kSlotHeight;
            painter.fillRect(QRect(x, std::max(y1, contentTop()), cw, y2 - std::max(y1, contentTop())),
                             QColor(150, 180, 230));
        }
    }
    for (int column = 0; column < days_; ++column) {
        const QDate day = date().addDays(column);
        const int x = sw + column * cw;
        painter.setPen(QColor(160, 160, 160));
        painter.drawLine(x, 0, x, height());
        QFont font = painter.font();
        font.setBold(day == Clock::today());
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(x, 0, cw, kHeaderHeight), Qt::AlignCenter,
                         germanDay(day, days_ == 1 ? QStringLiteral("dddd, d. MMMM yyyy") : QStringLiteral("ddd dd.MM.")));
        // The boxes below are measured and drawn with the painter's font; left bold, their text
        // would be cut differently from shownLines.
        font.setBold(false);
        painter.setFont(font);
    }
    for (const Placed& p : placed_)
        paintEventBox(painter, p.box, model_.events().at(p.index), p.index == selectedIndex_);
    paintDragHint(painter);
}

void DayView::wheelEvent(QWheelEvent* e) {
    // A usual wheel notch has a delta of 120 and scrolls three slots; turning the wheel up leads
    // towards midnight.
    scrollBy(-e->angleDelta().y() / 40);
    layoutEvents();
    update();
}

void DayView::stepSelection(int key) {
    const qint64 slot = qint64(timeScale_) * 60;
    // Without a selection the step starts from the begin of the working day, so the first Down
    // selects the slot after it.
    QDateTime begin = selection_.isValid ? selection_.Begin : Clock::wallClock(date(), QTime(kWorkdayBeginsHour, 0));
    switch (key) {
    case Qt::Key_Up:
        begin = begin.addSecs(-slot);
        break;
    case Qt::Key_Down:
        begin = begin.addSecs(slot);
        break;
    case Qt::Key_Left:
        begin = begin.addDays(-1);
        break;
    case Qt::Key_Right:
        begin = begin.addDays(1);
        break;
    case Qt::Key_PageUp:
        // Paging only asks for another date, and the selection stays where it was.
        Q_EMIT dateChanged(date().addDays(-days_));
        return;
    case Qt::Key_PageDown:
        Q_EMIT dateChanged(date().addDays(days_));
        return;
    default:
        return;
    }
    setSelection(begin, begin.addSecs(slot), false);
    // The view does not turn the page itself; it reports the day, and the receiver decides on the
    // new date.
    if (begin.date() < date() || begin.date() >= date().addDays(days_)) {
        Q_EMIT dateChanged(begin.date());
        return;
    }
    // Keep the selected slot in sight.
    const int slotIndex = int(dayBegin(begin.date()).secsTo(begin) / slot);
    if (slotIndex < firstSlot_)
        scrollBy(slotIndex - firstSlot_);
    else if (slotIndex >= firstSlot_ + visibleSlots())
        scrollBy(slotIndex - firstSlot_ - visibleSlots() + 1);
    layoutEvents();
    update();
}

void WeekView::setDate(const QDate& day) {
    // Goes back to Monday, which is day 1 in Qt: a Wednesday goes back two days and a Sunday six.
    DayView::setDate(day.addDays(1 - day.dayOfWeek()));
}

// ---- month -----------------------------------------------------------------

MonthView::MonthView(CalendarRangeModel& model, QWidget* parent) : CalendarView(model, parent) {
    setObjectName(QStringLiteral("MonthView"));
}

void MonthView::setDate(const QDate& day) {
    setDateOnly(day);
    model_.setRange(rangeFrom(), rangeTo());
    layoutEvents();
    update();
}

QDate MonthView::firstShown() const {
    const QDate first(date().year(), date().month(), 1);
    // The grid starts on the Monday on or before the first of the month. A month that begins on a
    // Friday shows four days of the previous one.
    return first.addDays(1 - first.dayOfWeek());
}

QDateTime MonthView::rangeFrom() const {
    return dayBegin(firstShown());
}

QDateTime MonthView::rangeTo() const {
    // Six weeks hold any month: at most 6 days before the first and 31 days of its own make 37.
    return dayBegin(firstShown().addDays(42));
}

QRect MonthView::cellOf(int cell) const {
    const int w = width() / 7, h = std::max(1, (height() - kHeaderHeight) / 6);
    // Cells count row by row from the top left, so cell 9 is the third in the second row. Pixels
    // left over by the divisions stay free at the right and bottom.
    return QRect((cell % 7) * w, kHeaderHeight + (cell / 7) * h, w, h);
}

int MonthView::lineHeight() const {
    return fontMetrics().height() + 2;
}

QDateTime MonthView::momentAt(const QPoint& point) const {
    if (!rect().contains(point) || point.y() < kHeaderHeight)
        return {};
    const int w = std::max(1, width() / 7), h = std::max(1, (height() - kHeaderHeight) / 6);
    // Leftover pixels beyond the grid count to the last column and row. The result is always the
    // begin of a day, so a drag in the month shifts by days and keeps the time.
    const int column = std::min(6, point.x() / w), row = std::min(5, (point.y() - kHeaderHeight) / h);
    return dayBegin(firstShown().addDays(row * 7 + column));
}

void MonthView::layoutEvents() {
    placed_.clear();
    more_.assign(42, 0);
    const auto& events = model_.events();
    const QDate first = firstShown();
    // The cells each appointment touches, in one pass over the appointments
    // (they come by begin, so each cell lists them in that order).
    std::vector<std::vector<int>> cells(42);
    for (int i = 0; i < events.size(); ++i) {
        const CalendarEvent& e = events[i];
        // An appointment that began before the grid starts in its first cell. One that lies wholly
        // outside ends up with an empty range, and the loop does nothing.
        qint64 from = std::max<qint64>(0, first.daysTo(e.StartDateTime.date()));
        // An end at midnight belongs to the day before, unless the
        // appointment is that moment only.
        QDate lastDay = e.EndDateTime.date();
        // Monday 10:00 to Wednesday 00:00 touches Monday and Tuesday, not Wednesday.
        if (e.EndDateTime > e.StartDateTime && e.EndDateTime.time() == QTime(0, 0))
            lastDay = lastDay.addDays(-1);
        // Taking the later of the two days gives an appointment at least the cell of its begin,
        // even if its end lies earlier.
        const qint64 to = std::min<qint64>(41, first.daysTo(std::max(lastDay, e.StartDateTime.date())));
        for (qint64 cell = from; cell <= to; ++cell)
            cells[size_t(cell)].push_back(i);
    }
    const int lh = lineHeight();
    for (int cell = 0; cell < 42; ++cell) {
        const QRect box = cellOf(cell);
        // The first line of a cell belongs to the day number: a cell 100 high with lines of 17 has
        // room for four appointments.
        const int lines = std::max(0, (box.height() - lh) / lh);
        int line = 0;
        for (int i : cells[size_t(cell)]) {
            // What no longer fits is only counted and painted as "+N"; without a box it cannot be
            // clicked, dragged or reached by Tab.
            if (line < lines)
                placed_.push_back({i, QRect(box.left() + 2, box.top() + lh + line * lh, box.width() - 4, lh - 1)});
            else
                ++more_[size_t(cell)];
            ++line;
        }
    }
}

void MonthView::paintContent(QPainter& painter) {
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(0, 0, width(), kHeaderHeight), QColor(230, 235, 245));
    const QDate first = firstShown();
    for (int column = 0; column < 7; ++column)
        painter.drawText(QRect(column * (width() / 7), 0, width() / 7, kHeaderHeight), Qt::AlignCenter,
                         germanDay(first.addDays(column), QStringLiteral("dddd")));
    const int lh = lineHeight();
    for (int cell = 0; cell < 42; ++cell) {
        const QDate day = first.addDays(cell);
        const QRect box = cellOf(cell);
        // Both bounds are exclusive, so a selection that ends at midnight does not mark the
        // following day.
        const bool selected = selection_.isValid && selection_.Begin < dayBegin(day.addDays(1)) &&
                              selection_.End > dayBegin(day);
        painter.fillRect(box, selected                        ? QColor(150, 180, 230)
                              : day.month() != date().month() ? QColor(240, 240, 240)
                                                              : QColor(255, 255, 240));
        painter.setPen(QColor(180, 180, 180));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        QFont font = painter.font();
        font.setBold(day == Clock::today());
        painter.setFont(font);
        painter.setPen(day.month() == date().month() ? Qt::black : Qt::gray);
        painter.drawText(box.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignTop,
                         germanDay(day, day.day() == 1 ? QStringLiteral("d. MMMM") : QStringLiteral("d")));
        // The boxes are drawn later with this painter, so the bold type of today's number is taken
        // back here.
        font.setBold(false);
        painter.setFont(font);
        if (more_[size_t(cell)] > 0)
            painter.drawText(box.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignTop,
                             QStringLiteral("+%1").arg(more_[size_t(cell)]));
    }
    Q_UNUSED(lh);
    for (const Placed& p : placed_)
        paintEventBox(painter, p.box, model_.events().at(p.index), p.index == selectedIndex_);
    paintDragHint(painter);
}

void MonthView::stepSelection(int key) {
    // Without a selection the first step starts from the view's date.
    QDate day = selection_.isValid ? selection_.Begin.date() : date();
    switch (key) {
    case Qt::Key_Left:
        day = day.addDays(-1);
        break;
    case Qt::Key_Right:
        day = day.addDays(1);
        break;
    case Qt::Key_Up:
        day = day.addDays(-7);
        break;
    case Qt::Key_Down:
        day = day.addDays(7);
        break;
    case Qt::Key_PageUp:
        day = day.addMonths(-1);
        break;
    case Qt::Key_PageDown:
        day = day.addMonths(1);
        break;
    default:
        return;
    }
    // In the month a step selects a whole day, from midnight to midnight.
    setSelection(dayBegin(day), dayBegin(day.addDays(1)), true);
    // Arrows ask for a new date only when they leave the 42 cells. Paging always asks, since its
    // target can lie in a cell already shown while the month itself has to change. addMonths keeps
    // the day within the month, so January 31 leads to the last day of February.
    if (day < firstShown() || day >= firstShown().addDays(42) || key == Qt::Key_PageUp || key == Qt::Key_PageDown)
        Q_EMIT dateChanged(day);
}
