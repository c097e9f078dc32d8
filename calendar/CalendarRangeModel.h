#pragma once

#include "calendar/CalendarStore.h"

#include <QDateTime>
#include <QList>
#include <QObject>

// The appointments of the range a calendar view shows, read from the store
// with the series expanded. Every view of the calendar works on one such
// model; a refresh re-reads only when the company database changed since the
// last read, so an idle calendar costs one pragma per tick.
class CalendarRangeModel : public QObject {
    Q_OBJECT
public:
    explicit CalendarRangeModel(CalendarStore& store, QObject* parent = nullptr);

    CalendarStore& store() { return store_; }
    const QDateTime& from() const { return from_; }
    const QDateTime& to() const { return to_; }
    const QList<CalendarEvent>& events() const { return events_; }

    // Shows another range (read at once); the same range reads nothing.
    void setRange(const QDateTime& from, const QDateTime& to);
    // Re-reads the range whatever changed.
    void Populate();
    // Re-reads the range when the database changed; true when it did.
    bool refreshIfChanged();

Q_SIGNALS:
    void changed();

private:
    void read();

    CalendarStore& store_;
    QDateTime from_, to_;
    QList<CalendarEvent> events_;
    CalendarStore::ChangeStamp stamp_;
};
