/*
 * Holds the shown date and view type for three stacked views that share one range model, and
 * writes the user's edits in them to the store. View signals are either passed on or handled here:
 * drops and subject edits go through changeAsMeant, which settles whether an occurrence or its
 * series changes, stores that and repopulates. Only the active view is given a new date, so a
 * switch has to hand the date over. Printing lays out a separate view and cuts it into page-high
 * strips.
 */
#include "calendar/CalendarControl.h"

#include "calendar/CalendarRangeModel.h"
#include "calendar/CalendarStore.h"
#include "calendar/frmOccurrenceSeriesChooser.h"
#include "core/base/Clock.h"
#include "core/ui/WindowLanguage.h"

#include <QPainter>
#include <QPrinter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// The width a print lays the view out at; the page scales it.
constexpr int kPrintWidth = 700;

} // namespace

CalendarControl::CalendarControl(CalendarStore& store, QWidget* parent)
    : QWidget(parent), store_(store), model_(new CalendarRangeModel(store, this)), stack_(new QStackedWidget(this)),
      day_(new DayView(*model_, 1)), week_(new WeekView(*model_)), month_(new MonthView(*model_)),
      date_(Clock::today()) {
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(QStringLiteral("CalendarControl"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
    // The order matters: each view's index in the stack must equal its ViewType value, because
    // setViewType passes the type straight to setCurrentIndex.
    for (CalendarView* view : {static_cast<CalendarView*>(day_), static_cast<CalendarView*>(week_),
                               static_cast<CalendarView*>(month_)}) {
        stack_->addWidget(view);
        wire(view);
    }
    stack_->setCurrentWidget(day_);
}

CalendarControl::~CalendarControl() = default;

void CalendarControl::wire(CalendarView* view) {
    connect(view, &CalendarView::doubleClicked, this, &CalendarControl::doubleClicked);
    connect(view, &CalendarView::contextMenuAt, this, &CalendarControl::contextMenuAt);
    connect(view, &CalendarView::openRequested, this, &CalendarControl::openRequested);
    connect(view, &CalendarView::deleteRequested, this, &CalendarControl::deleteRequested);
    connect(view, &CalendarView::eventDropped, this, &CalendarControl::storeDrop);
    connect(view, &CalendarView::subjectEdited, this, &CalendarControl::storeSubject);
    connect(view, &CalendarView::dateChanged, this, &CalendarControl::setDate);
}

// The cast holds because the constructor puts only CalendarView objects into the stack.
CalendarView& CalendarControl::activeView() const {
    return *static_cast<CalendarView*>(stack_->currentWidget());
}

void CalendarControl::setViewType(int type) {
    if (type < DayViewType || type > MonthViewType)
        return;
    const bool switched = type != viewType_;
    viewType_ = type;
    stack_->setCurrentIndex(type);
    // The view now in front may have missed date changes while it was hidden, so it gets the
    // current date even if the type is unchanged.
    activeView().setDate(date_);
    if (switched)
        Q_EMIT viewTypeChanged(type);
}

void CalendarControl::setDate(const QDate& day) {
    if (!day.isValid())
        return;
    // Compared before date_ is overwritten, so that listeners hear of a date only when it differs
    // from the last one; an invalid date changes nothing.
    const bool moved = day != date_;
    date_ = day;
    activeView().setDate(day);
    if (moved)
        Q_EMIT dateChanged(day);
}

void CalendarControl::Populate() {
    activeView().setDate(date_);
    model_->Populate();
}

bool CalendarControl::refreshIfChanged() {
    return model_->refreshIfChanged();
}

CalendarSelection CalendarControl::GetSelection() const {
    CalendarSelection selection = activeView().selection();
    if (!selection.isValid) {
        // Nothing selected: the next hour of the shown day.
        const QDateTime begin = Clock::wallClock(date_, QTime(DayView::kWorkdayBeginsHour, 0));
        // isValid stays false here, so a caller can still tell this default hour at the start of
        // the workday from a real selection.
        selection.Begin = begin;
        selection.End = begin.addSecs(3600);
        selection.AllDay = false;
    }
    return selection;
}

// Stores a copy of the event with one of two changes applied. An event that is no occurrence takes
// the first directly. For an occurrence the answer has three outcomes: empty stores nothing, true
// applies the first change to an exception made from it, and false applies changeSeries to the
// master, or does nothing if no master is found.
void CalendarControl::changeAsMeant(const CalendarEvent& event, const std::function<void(CalendarEvent&)>& change,
                                    const std::function<void(CalendarEvent& master)>& changeSeries) {
    if (event.RecurrenceState == RecurrenceOccurrence) {
        const auto occurrence = frmOccurrenceSeriesChooser::askForOccurrence(this, event.Subject, false);
        if (!occurrence)
            return;
        if (!*occurrence) {
            auto master = store_.masterOf(event);
            if (!master)
                return;
            // The change is meant for the series as the view showed it: one
            // changed since asks before it is overwritten.
            if (event.SeriesStamp != 0)
                master->RowStamp = event.SeriesStamp;
            changeSeries(*master);
            store_.ChangeEvent(*master);
            Populate();
            return;
        }
        CalendarEvent exception = CalendarStore::asException(event);
        change(exception);
        store_.ChangeEvent(exception);
        Populate();
        return;
    }
    CalendarEvent changed = event;
    change(changed);
    store_.ChangeEvent(changed);
    Populate();
}

void CalendarControl::storeDrop(const CalendarEvent& event, const QDateTime& begin, const QDateTime& end) {
    if (!begin.isValid() || !end.isValid() || end <= begin)
        return;
    // Both values are taken from the occurrence as it was shown. Dragging 9:00-10:00 to
    // 11:00-12:30 gives a shift of 7200 seconds and 90 minutes; pulling only the end leaves the
    // shift at 0, so a series keeps its start and changes its length.
    const qint64 shift = event.StartDateTime.secsTo(begin);
    const qint64 minutes = begin.secsTo(end) / 60;
    changeAsMeant(
        event,
        [&](CalendarEvent& e) {
            e.StartDateTime = begin;
            e.EndDateTime = end;
        },
        [&](CalendarEvent& master) {
            // The whole series moves by the same amount and takes the new length.
            master.StartDateTime = master.StartDateTime.addSecs(shift);
            // Counts from the start already moved in the line above, so the shift must not be
            // added again.
            master.EndDateTime = master.StartDateTime.addSecs(minutes * 60);
            if (master.hasPattern()) {
                RecurrencePattern& p = master.pattern();
                // The shift can cross midnight and so change the date as well: a pattern starting
                // on 10 March at 23:00, moved by two hours, starts on 11 March at 1:00.
                const QDateTime first = Clock::wallClock(p.PatternStartDate, p.EventStartTime).addSecs(shift);
                // An end date moves by as many days as the start, so 31 March becomes 1 April in
                // that case. This has to come before PatternStartDate is overwritten, since the
                // distance is measured from the old start.
                if (p.PatternEndMethod == EndByDate && p.PatternEndDate.isValid())
                    p.PatternEndDate = p.PatternEndDate.addDays(p.PatternStartDate.daysTo(first.date()));
                p.PatternStartDate = first.date();
                p.EventStartTime = first.time();
                p.EventDuration = int(minutes);
            }
        });
}

void CalendarControl::storeSubject(const CalendarEvent& event, const QString& subject) {
    changeAsMeant(
        event, [&](CalendarEvent& e) { e.Subject = subject; },
        [&](CalendarEvent& master) { master.Subject = subject; });
}

// Works on a view of its own, so the one on screen keeps its size. Returns false if the painter
// cannot begin on the printer or end properly.
bool CalendarControl::print(QPrinter& printer, const PageDecoration& decorate) {
    std::unique_ptr<CalendarView> view;
    switch (viewType_) {
    case DayViewType:
    case WeekViewType: {
        auto dayView = viewType_ == DayViewType ? std::make_unique<DayView>(*model_, 1)
                                                : std::unique_ptr<DayView>(std::make_unique<WeekView>(*model_));
        dayView->setTimeZones(day_->timeZones());
        dayView->setTimeScale(day_->timeScale());
        view = std::move(dayView);
        break;
    }
    default:
        view = std::make_unique<MonthView>(*model_);
    }
    view->setDate(date_);
    // The height depends on the date and the width, so the date is set first.
    view->resize(kPrintWidth, view->printHeight(kPrintWidth));
    view->preparePrint();

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect pageRect = printer.pageLayout().paintRectPixels(printer.resolution());
    // From here on everything is measured in view units. A printable area of 1400 by 2000 pixels
    // gives scale 2, a page height of 1000 and, less two bands of 30, a body of 940; a view 2000
    // high then needs (2000 + 939) / 940 = 3 pages.
    const double scale = double(pageRect.width()) / kPrintWidth;
    const int pageHeight = int(pageRect.height() / scale);
    const int body = std::max(1, pageHeight - 2 * kPrintBandHeight);
    const int total = view->height();
    const int pages = std::max(1, (total + body - 1) / body);
    painter.scale(scale, scale);
    for (int page = 0; page < pages; ++page) {
        // Beginning the painter has already opened the first page, so only later ones are
        // requested.
        if (page > 0)
            printer.newPage();
        decorate(painter, QRect(0, 0, kPrintWidth, pageHeight), page + 1, pages);
        painter.save();
        // Moves the page's strip to just below the header band: with a body of 940, the second
        // page shifts by 30 - 940 = -910, which puts view row 940 at 30. The clip is given in view
        // coordinates, so it must follow the translation; it keeps neighbouring strips out of the
        // bands. The restore returns to page coordinates for the next decoration.
        painter.translate(0, kPrintBandHeight - page * body);
        painter.setClipRect(QRect(0, page * body, kPrintWidth, std::min(body, total - page * body)));
        view->paintContent(painter);
        painter.restore();
    }
    return painter.end();
}
