#pragma once

#include "calendar/CalendarEvent.h"
#include "core/db/DatabaseChangeStamp.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>

class BoundStatement;
class clsDatabase;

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
// Saves notice other workstations: every appointment read carries a digest
// of its stored row (RowStamp; an occurrence its master's, SeriesStamp). A
// change finds out inside its transaction whether the rows it would
// overwrite changed or went since they were read; then it rolls back, asks
// (or says the appointment is gone) with no lock held, and on "Ja" writes
// again, looking once more. A series' save writes only the exceptions its
// editor added, changed or removed; those of other workstations stay.
//
// Nothing outside the calendar's years and series bounds (RecurrenceRule) is
// stored; a stored series outside them (an older program, another tool)
// shows its master alone.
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
    // single appointment and its pattern and exceptions go. Rows another
    // workstation changed since the appointment was read are overwritten
    // only after a question; false when nothing was stored. The appointment
    // then carries what is stored (its new stamps).
    bool ChangeEvent(CalendarEvent& event);
    // Deletes an appointment: a master with its pattern and exceptions; an
    // occurrence or exception is recorded as a deleted occurrence. Rows
    // another workstation changed since the appointment was read are
    // deleted only after a question; false when nothing was deleted.
    bool DeleteEvent(const CalendarEvent& event);

    // The appointments touching a day or a range [from, to), series
    // expanded, exceptions in place of their occurrences, by begin.
    QList<CalendarEvent> RetrieveDayEvents(const QDate& day);
    QList<CalendarEvent> RetrieveEvents(const QDateTime& from, const QDateTime& to);
    // How many appointments touch each of `days` days from `first` on, read
    // in one pass (what RetrieveDayEvents would give each day).
    QList<int> countDayEvents(const QDate& first, int days);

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

    // A number that moves whenever the company database changed (see
    // DatabaseChangeStamp): a refresh can skip re-reading when it stands still.
    using ChangeStamp = DatabaseChangeStamp;
    ChangeStamp changeStamp();

private:
    // What a save found: rows changed or gone since they were read, and the
    // stamps it found changed (by row), which "Ja" lets the next attempt
    // overwrite.
    struct SaveCheck {
        enum Kind { Clear, Changed, Deleted } kind = Clear;
        QHash<QString, quint64> seen;
    };
    using Accepted = QHash<QString, quint64>;

    // The appointment of the current row (its columns first, in the store's
    // order).
    CalendarEvent readEvent(BoundStatement& rows) const;
    // A pattern row's columns from MasterEventID to OptionsData4.
    using PatternValues = std::array<QVariant, 11>;
    // The pattern of the current row, its columns from `first` on.
    bool readPattern(BoundStatement& rows, int first, RecurrencePattern& pattern) const;
    // False (and named in the log once) when the values are no pattern
    // within the bounds.
    bool patternFrom(const PatternValues& values, RecurrencePattern& pattern) const;
    std::vector<CalendarEvent> exceptionsOf(qint32 patternId);
    // The pattern row: false when there is none; `valid` whether it reads as
    // a pattern within the bounds. Throws AppError.
    bool loadPattern(qint32 patternId, RecurrencePattern& pattern, bool& valid);
    // A stored appointment as event() gives it; throws AppError.
    std::optional<CalendarEvent> readStored(qint32 eventId);
    // The stored master of a series; throws AppError.
    std::optional<CalendarEvent> storedMasterOf(qint32 patternId);
    // `deleting`: the series goes as a whole, so exceptions other
    // workstations added since it was read count as changes too.
    SaveCheck checkStored(CalendarEvent& work, const Accepted& accepted, bool deleting);
    bool refusedByBounds(const CalendarEvent& event) const;
    void writeEvent(CalendarEvent& event);
    void writeEventRow(CalendarEvent& event);
    void writePattern(CalendarEvent& master);
    void syncExceptions(CalendarEvent& master);
    void removeSeries(qint32 patternId);
    // Deletes what the work holds: a master with its series, a single
    // appointment, or an occurrence as a deleted exception.
    void removeEvent(CalendarEvent& work);
    void setNextDue(qint32 eventId, const QDateTime& moment);
    QDateTime nextDueOnSave(const CalendarEvent& event) const;
    // Runs the work in one transaction: committed when it returns true,
    // rolled back when it returns false or fails (reported).
    bool inTransaction(const std::function<bool()>& work);

    std::unique_ptr<clsDatabase> db_;
};
