#include "calendar/CalendarRangeModel.h"

CalendarRangeModel::CalendarRangeModel(CalendarStore& store, QObject* parent) : QObject(parent), store_(store) {}

void CalendarRangeModel::setRange(const QDateTime& from, const QDateTime& to) {
    if (from == from_ && to == to_)
        return;
    from_ = from;
    to_ = to;
    read();
}

void CalendarRangeModel::Populate() {
    read();
}

bool CalendarRangeModel::refreshIfChanged() {
    if (store_.changeStamp() == stamp_)
        return false;
    read();
    return true;
}

void CalendarRangeModel::read() {
    // The stamp is taken first: a change that lands while the range is read
    // is seen by the next refresh.
    stamp_ = store_.changeStamp();
    events_ = from_.isValid() ? store_.RetrieveEvents(from_, to_) : QList<CalendarEvent>();
    // The calendar assigns no icons of its own; none that a row carries is shown.
    for (CalendarEvent& e : events_)
        e.CustomIconsIDs.clear();
    Q_EMIT changed();
}
