#pragma once

#include "calendar/CalendarEvent.h"

#include <QColor>
#include <QList>
#include <memory>
#include <optional>

class clsDatabase;
class Recordset;

// A label (colour category) of the appointments.
struct CalendarLabel {
    qint32 LabelID = 0;
    QString Name;
    QColor Color;
};

// A schedule the appointments belong to.
struct CalendarSchedule {
    qint32 ID = 0;
    QString Name;
};

// A reminder that has fallen due: the appointment (an occurrence for a
// series) and the moment it fell due.
struct DueReminder {
    CalendarEvent Event;
    // The stored row that keeps the reminder's state: the appointment itself,
    // or the master of the occurrence's series.
    qint32 RowID = 0;
    QDateTime DueAt;
};

// The appointments of the company database, shared by every workstation:
// CalendarEvents holds single appointments, series masters and exceptions,
// CalendarRecurrencePatterns one pattern per series. Occurrences are never
// stored; they are computed from the pattern when a range is read.
//
// The recurrence type and its options travel in the pattern's four option
// columns, packed as
//   OptionsData1  the type (1 daily ... 6 yearly on the n-th weekday)
//   OptionsData2  the interval in days, weeks or months (types 1 to 4; 0 else)
//   OptionsData3  the weekday mask (types 2, 4, 6); type 1: 1 every workday
//   OptionsData4  day of month + 100 * which (1-5) + 10000 * month (1-12)
// A row whose options do not unpack leaves its series showing the master
// alone; the log names it.
//
// ReminderNextDue keeps each reminder's state for every workstation: the
// moment the reminder of the row (for a series, of its next occurrence) falls
// due; a snooze moves it, a dismissal moves it to the next occurrence or
// clears it. Saving a changed begin or reminder sets it afresh.
//
// Failures are reported through the error handler; the operation returns
// false or nothing and the store stays usable.
class CalendarStore {
public:
    CalendarStore(); // the current company's database
    explicit CalendarStore(const QString& databaseFile);
    ~CalendarStore();
    CalendarStore(const CalendarStore&) = delete;
    CalendarStore& operator=(const CalendarStore&) = delete;

    bool isOpen() const;

    // A new, unsaved appointment.
    CalendarEvent CreateEvent() const;
    // Stores a new appointment (a master with its pattern and exceptions, in
    // one transaction); EventID (and the pattern's ID) are set.
    bool AddEvent(CalendarEvent& event);
    // Stores a changed appointment. An occurrence is stored as a new
    // exception of its series; a master that lost its pattern becomes a
    // single appointment and its pattern and exceptions go.
    bool ChangeEvent(CalendarEvent& event);
    // Deletes an appointment: a master with its pattern and exceptions; an
    // occurrence or exception is recorded as a deleted occurrence.
    bool DeleteEvent(const CalendarEvent& event);

    // The appointments touching a day or a range [from, to), series
    // expanded, exceptions in place of their occurrences, by begin.
    QList<CalendarEvent> RetrieveDayEvents(const QDate& day);
    QList<CalendarEvent> RetrieveEvents(const QDateTime& from, const QDateTime& to);

    // A stored appointment; a master comes with its pattern and exceptions.
    std::optional<CalendarEvent> event(qint32 eventId);
    // A pattern with its exceptions (deleted occurrences flagged).
    std::optional<RecurrencePattern> pattern(qint32 patternId);
    // The master of the series an occurrence or exception belongs to.
    std::optional<CalendarEvent> masterOf(const CalendarEvent& event);
    // A copy of an occurrence turned into a new, unsaved exception.
    static CalendarEvent asException(const CalendarEvent& occurrence);

    static const QList<CalendarLabel>& LabelList();
    static const QList<CalendarSchedule>& Schedules();

    // The reminders due by the moment, oldest first.
    QList<DueReminder> dueReminders(const QDateTime& now);
    // Snooze: the reminder comes back at the moment.
    bool snoozeReminder(const DueReminder& reminder, const QDateTime& until);
    // Dismissal: a series' reminder moves on to its next occurrence.
    bool dismissReminder(const DueReminder& reminder);

    // The packing of a pattern's options (see above).
    struct Options {
        qint32 Data1 = 0, Data2 = 0, Data3 = 0, Data4 = 0;
    };
    static Options packOptions(const RecurrencePattern& pattern);
    // False when the four numbers are no valid pattern options.
    static bool unpackOptions(const Options& options, RecurrencePattern& pattern);

    clsDatabase& database();

    // A number that moves whenever the company database changed: a commit of
    // another workstation or process, or a write of this one. Reading it
    // costs one pragma, so a refresh can skip re-reading when it stands still.
    struct ChangeStamp {
        qint64 version = -1, changes = -1;
        bool operator==(const ChangeStamp&) const = default;
    };
    ChangeStamp changeStamp();

private:
    CalendarEvent readEvent(Recordset& rows) const;
    bool readPattern(Recordset& rows, RecurrencePattern& pattern) const;
    std::vector<CalendarEvent> exceptionsOf(qint32 patternId);
    void writeEvent(CalendarEvent& event);
    void writeEventRow(CalendarEvent& event);
    void writePattern(CalendarEvent& master);
    void syncExceptions(CalendarEvent& master);
    void removeSeries(qint32 patternId);
    void setNextDue(qint32 eventId, const QDateTime& moment);
    QDateTime nextDueOnSave(const CalendarEvent& event) const;
    bool inTransaction(const std::function<void()>& work);

    std::unique_ptr<clsDatabase> db_;
};
