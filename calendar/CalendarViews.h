#pragma once

#include "calendar/CalendarContext.h"
#include "calendar/CalendarEvent.h"

#include <QPointer>
#include <QTimeZone>
#include <QWidget>
#include <optional>
#include <vector>

class CalendarRangeModel;
class QLineEdit;

// What lies under a point of a view.
struct CalendarHit {
    std::optional<CalendarEvent> event; // the appointment under the point
    QDateTime at;                       // the slot (day view) or day (month view) under the point
    bool onTimeScale = false;           // the day view's time scale
    bool inView = false;                // inside the view at all
};

// The day view's two time scales: the labels and the second zone.
struct TimeZoneSettings {
    QString label;             // over the current zone's scale
    QString additionalLabel;   // over the second scale
    bool showAdditional = false;
    QByteArray additionalZone; // IANA id
    bool additionalAdjustsDst = true;

    // The second zone as the scale shows it: without its daylight-saving
    // shift when that is switched off.
    QTimeZone additionalTimeZone(const QDate& day) const;
};

// The common part of the three views: the appointments of the model laid
// out as rectangles, the selection, hit testing, dragging an appointment to
// move it or its edges to resize it, in-place editing of the subject and
// keyboard navigation. What the user changes goes out as signals; the
// calendar control stores it.
class CalendarView : public QWidget {
    Q_OBJECT
public:
    explicit CalendarView(CalendarRangeModel& model, QWidget* parent = nullptr);

    // Shows the range around the day (the day itself, its week, its month).
    virtual void setDate(const QDate& day) = 0;
    QDate date() const { return date_; }
    // The range the view shows.
    virtual QDateTime rangeFrom() const = 0;
    virtual QDateTime rangeTo() const = 0;
    // The length of one slot: the step of the selection and of a drag.
    virtual int slotMinutes() const = 0;
    // The height a print needs to show the whole range at the given width.
    virtual int printHeight(int width) const = 0;
    // Lays the view out for a print: every slot, from the first.
    virtual void preparePrint() {}
    // Paints the whole view (on the screen and into a print).
    virtual void paintContent(QPainter& painter) = 0;

    CalendarHit hitTest(const QPoint& point) const;
    const CalendarSelection& selection() const { return selection_; }
    void setSelection(const QDateTime& begin, const QDateTime& end, bool allDay);
    // The appointment selected by click or keyboard.
    std::optional<CalendarEvent> selectedEvent() const;
    // Edits the subject of the selected appointment in place.
    void editSubject();
    // The lines the view shows in the box of an appointment, as painted;
    // empty when the appointment has no box in view.
    QStringList shownLines(const CalendarEvent& event) const;
    // A box's text broken into the lines its inner size holds; the last
    // line that fits ends in an ellipsis when text is left over.
    // A line too narrow for the series sign beside a letter shows the
    // subject's first letters instead of the sign alone.
    static QStringList LinesInBox(const QString& text, const QFont& font, const QSize& inner);
    // The tooltip over a point: the whole text of the appointment there
    // (subject and place), however narrow its box; empty elsewhere.
    QString toolTipAt(const QPoint& point) const;

Q_SIGNALS:
    void doubleClicked(const CalendarHit& hit);
    void contextMenuAt(const CalendarHit& hit, const QPoint& globalPos);
    // An appointment dragged to a new begin and end.
    void eventDropped(const CalendarEvent& event, const QDateTime& begin, const QDateTime& end);
    void subjectEdited(const CalendarEvent& event, const QString& subject);
    void openRequested(const CalendarEvent& event);
    void deleteRequested(const CalendarEvent& event);
    void dateChanged(const QDate& day);

protected:
    // The slot (or day) under a point; invalid outside the content.
    virtual QDateTime momentAt(const QPoint& point) const = 0;
    virtual bool onTimeScale(const QPoint&) const { return false; }
    virtual bool inAllDayArea(const QPoint&) const { return false; }
    // Lays the model's appointments out into placed_.
    virtual void layoutEvents() = 0;
    // The keyboard step of the selection: by slot or by day.
    virtual void stepSelection(int key);

    void setDateOnly(const QDate& day) { date_ = day; }
    void paintEventBox(QPainter& painter, const QRect& box, const CalendarEvent& event, bool selected) const;
    // What a box shows: the series sign, the time (month view), the subject
    // and the place.
    QString boxText(const CalendarEvent& event) const;
    static QRect textArea(const QRect& box);
    static QColor labelColor(qint32 labelId);
    // Where a dragged appointment would land, beside the mouse.
    void paintDragHint(QPainter& painter) const;
    static constexpr int kHeaderHeight = 20;

    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;

    CalendarRangeModel& model_;
    struct Placed {
        int index; // into the model's events
        QRect box;
    };
    std::vector<Placed> placed_;
    int selectedIndex_ = -1;
    CalendarSelection selection_;

private:
    enum class Drag { None, Select, Move, ResizeBegin, ResizeEnd };
    const Placed* placedAt(const QPoint& point) const;
    void finishDrag(const QPoint& point);
    void reselect();

    // The selected appointment across re-reads: its row and begin.
    qint32 selectedId_ = 0;
    QDateTime selectedStart_;

    QDate date_;
    Drag drag_ = Drag::None;
    QPoint pressPoint_;
    QDateTime pressMoment_;
    QDateTime dragBegin_, dragEnd_; // the dragged appointment's new times while dragging
    bool moved_ = false;
    bool layoutPending_ = false;
    QPoint lastPoint_;
    QPointer<QLineEdit> editor_;
    CalendarEvent editedEvent_;
};

// Days side by side under a time scale, with a strip for all-day
// appointments; the week view is seven of them.
class DayView : public CalendarView {
    Q_OBJECT
public:
    explicit DayView(CalendarRangeModel& model, int days = 1, QWidget* parent = nullptr);

    void setDate(const QDate& day) override;
    QDateTime rangeFrom() const override;
    QDateTime rangeTo() const override;
    int slotMinutes() const override { return timeScale_; }
    int printHeight(int width) const override;
    void preparePrint() override;

    int days() const { return days_; }
    // The time scale in minutes (60, 30, 15, 10 or 5; others are refused).
    int timeScale() const { return timeScale_; }
    void setTimeScale(int minutes);
    // Scrolls to the beginning of the working day.
    void scrollToWorkday();
    int firstVisibleMinute() const { return firstSlot_ * timeScale_; }

    const TimeZoneSettings& timeZones() const { return zones_; }
    void setTimeZones(const TimeZoneSettings& zones);

    static constexpr int kWorkdayBeginsHour = 8;

protected:
    QDateTime momentAt(const QPoint& point) const override;
    bool onTimeScale(const QPoint& point) const override;
    bool inAllDayArea(const QPoint& point) const override;
    void layoutEvents() override;
    void paintContent(QPainter& painter) override;
    void wheelEvent(QWheelEvent* e) override;
    void stepSelection(int key) override;

private:
    int scaleWidth() const;
    int columnWidth() const;
    int contentTop() const;
    int slotsPerDay() const { return 1440 / timeScale_; }
    int visibleSlots() const;
    void scrollBy(int count);
    void paintScale(QPainter& painter, int x, int width, const QTimeZone* zone, const QString& label) const;

    int days_;
    int timeScale_ = 30;
    int firstSlot_ = 0;
    TimeZoneSettings zones_;
};

class WeekView : public DayView {
    Q_OBJECT
public:
    explicit WeekView(CalendarRangeModel& model, QWidget* parent = nullptr) : DayView(model, 7, parent) {}
    // The week from Monday that holds the day.
    void setDate(const QDate& day) override;
};

// Six weeks from the Monday before the first of the month, each day a cell
// with its appointments as lines.
class MonthView : public CalendarView {
    Q_OBJECT
public:
    explicit MonthView(CalendarRangeModel& model, QWidget* parent = nullptr);

    void setDate(const QDate& day) override;
    QDateTime rangeFrom() const override;
    QDateTime rangeTo() const override;
    int slotMinutes() const override { return 1440; }
    int printHeight(int width) const override { return width * 3 / 4; }

protected:
    QDateTime momentAt(const QPoint& point) const override;
    void layoutEvents() override;
    void paintContent(QPainter& painter) override;
    void stepSelection(int key) override;

private:
    QDate firstShown() const;
    std::vector<int> more_; // per cell: appointments that did not fit
    QRect cellOf(int cell) const;
    int lineHeight() const;
};
