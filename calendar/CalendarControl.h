#pragma once

#include "calendar/CalendarViews.h"

#include <QWidget>
#include <functional>

class CalendarRangeModel;
class CalendarStore;
class QPainter;
class QPrinter;
class QStackedWidget;

// The calendar of the pane: the day, week and month views over one model of
// the shown range, switched by view type. It stores what the user changes by
// mouse in the views (a moved or resized appointment, a subject edited in
// place); an occurrence of a series asks first whether the occurrence alone
// (it becomes an exception) or the whole series is meant.
class CalendarControl : public QWidget {
    Q_OBJECT
public:
    enum ViewType { DayViewType = 0, WeekViewType = 1, MonthViewType = 2 };

    explicit CalendarControl(CalendarStore& store, QWidget* parent = nullptr);
    ~CalendarControl() override;

    CalendarStore& store() { return store_; }
    CalendarRangeModel& model() { return *model_; }

    int viewType() const { return viewType_; }
    void setViewType(int type);
    CalendarView& activeView() const;
    DayView& dayView() const { return *day_; }
    DayView& weekView() const { return *week_; }
    MonthView& monthView() const { return *month_; }

    // The day the views are shown around.
    QDate date() const { return date_; }
    void setDate(const QDate& day);

    // Re-reads the shown range from the store and redraws.
    void Populate();
    // Re-reads only when the company database changed; true when it did.
    bool refreshIfChanged();

    CalendarSelection GetSelection() const;

    // Prints the active view over as many pages as it needs; decorate paints
    // each page's header and footer (page number, page count) into the page
    // rectangle the view leaves free above and below it.
    using PageDecoration = std::function<void(QPainter&, const QRect& page, int pageNumber, int pageCount)>;
    static constexpr int kPrintBandHeight = 30;
    bool print(QPrinter& printer, const PageDecoration& decorate);

Q_SIGNALS:
    // Forwarded from whichever view is active.
    void doubleClicked(const CalendarHit& hit);
    void contextMenuAt(const CalendarHit& hit, const QPoint& globalPos);
    void openRequested(const CalendarEvent& event);
    void deleteRequested(const CalendarEvent& event);
    void dateChanged(const QDate& day);
    void viewTypeChanged(int type);

private:
    void wire(CalendarView* view);
    void storeDrop(const CalendarEvent& event, const QDateTime& begin, const QDateTime& end);
    void storeSubject(const CalendarEvent& event, const QString& subject);
    // Applies a change to an appointment as the user means it: an occurrence
    // asks and becomes an exception or changes its series' master.
    void changeAsMeant(const CalendarEvent& event, const std::function<void(CalendarEvent&)>& change,
                       const std::function<void(CalendarEvent& master)>& changeSeries);

    CalendarStore& store_;
    CalendarRangeModel* model_;
    QStackedWidget* stack_;
    DayView* day_;
    WeekView* week_;
    MonthView* month_;
    int viewType_ = DayViewType;
    QDate date_;
};
