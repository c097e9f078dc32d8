#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <utility>
#include <vector>

struct RecurrencePattern;

// The four states of an appointment row.
enum RecurrenceState : qint32 { RecurrenceSingle = 0, RecurrenceMaster = 1, RecurrenceOccurrence = 2, RecurrenceException = 3 };

// How a busy period is shown.
enum BusyStatus : qint32 { BusyFree = 0, BusyTentative = 1, BusyBusy = 2, BusyOutOfOffice = 3 };

// One appointment as the calendar works with it: a single appointment, the
// master of a series (which carries its pattern), an occurrence computed from
// a pattern, or an exception (a changed or deleted occurrence).
struct CalendarEvent {
    qint32 EventID = 0; // 0 until stored
    QString Subject;
    QString Location;
    QString Body;
    QDateTime StartDateTime;
    QDateTime EndDateTime;
    bool IsAllDayEvent = false;
    qint32 LabelID = 0;
    qint32 BusyStatus = BusyBusy;
    bool IsPrivate = false;
    bool IsMeeting = false;
    qint32 ImportanceLevel = 1;
    bool IsReminder = false;
    qint32 ReminderMinutesBeforeStart = 15;
    QString RemainderSoundFile;
    qint32 ScheduleID = 0;
    qint32 RecurrenceState = RecurrenceSingle;
    qint32 RecurrencePatternID = 0;
    // An exception: the begin and end its occurrence had; an occurrence: its own.
    QDateTime RExceptionStartTimeOrig;
    QDateTime RExceptionEndTimeOrig;
    // An exception that stands for a deleted occurrence.
    bool IsExceptionDeleted = false;
    QString CustomPropertiesXMLData;
    QString CustomIconsIDs;

    // What the stored row held when it was read, as a digest (a master's
    // with its pattern row): a save finds out by it whether another
    // workstation changed the row meanwhile. 0: not read from the store.
    quint64 RowStamp = 0;
    // An occurrence, and a new exception made of one: the digest of its
    // series' master as read.
    quint64 SeriesStamp = 0;

    // The pattern of a master (and the copy an occurrence or exception
    // carries of its series' pattern): empty or exactly one entry, kept by
    // value so that a copied appointment never shares its pattern.
    std::vector<RecurrencePattern> Recurrence;

    bool hasPattern() const { return !Recurrence.empty(); }
    RecurrencePattern& pattern();
    const RecurrencePattern& pattern() const;
    void setPattern(const RecurrencePattern& pattern);
    void clearPattern() { Recurrence.clear(); }
};

// The recurrence types and what each one reads of the options.
enum RecurrenceType : qint32 {
    RecursDaily = 1,          // EveryWorkday, Interval (days)
    RecursWeekly = 2,         // Interval (weeks), DayMask
    RecursMonthly = 3,        // DayOfMonth, Interval (months)
    RecursMonthNth = 4,       // Which, DayMask, Interval (months)
    RecursYearly = 5,         // MonthOfYear, DayOfMonth
    RecursYearNth = 6,        // Which, DayMask, MonthOfYear
};

// How a series ends.
enum PatternEndMethod : qint32 { EndByDate = 0, EndAfterOccurrences = 1, EndNever = 2 };

// Weekday mask bits (Sunday first) and the masks with names of their own.
namespace DayMask {
enum : qint32 {
    Sunday = 1, Monday = 2, Tuesday = 4, Wednesday = 8, Thursday = 16, Friday = 32, Saturday = 64,
    AnyDay = 127, Workdays = 62, Weekend = 65,
};
// The bit of a Qt day of the week (1 Monday ... 7 Sunday).
qint32 bitOf(int qtDayOfWeek);
} // namespace DayMask

// One series: when its occurrences begin, how long they last, how they
// repeat and until when, and its exceptions.
struct RecurrencePattern {
    qint32 RecurrencePatternID = 0;
    qint32 MasterEventID = 0;
    QTime EventStartTime{9, 0};
    qint32 EventDuration = 60; // minutes
    QDate PatternStartDate;
    qint32 PatternEndMethod = EndNever;
    QDate PatternEndDate;
    qint32 PatternEndAfterOccurrences = 10;

    qint32 Type = RecursWeekly;
    bool EveryWorkday = false;
    qint32 Interval = 1;
    qint32 Mask = 0;
    qint32 DayOfMonth = 1;
    qint32 Which = 1;
    qint32 MonthOfYear = 1;

    // Changed occurrences (RecurrenceState 3), deleted ones flagged.
    std::vector<CalendarEvent> Exceptions;
    // The exceptions as read with the pattern (EventID, RowStamp): a save of
    // the series writes only those its editor added, changed or removed.
    std::vector<std::pair<qint32, quint64>> ExceptionsAsRead;
    // The digest of the pattern row as read (0: not read).
    quint64 RowStamp = 0;

    // The default recurrence of a new series beginning at start: weekly on
    // the start's weekday, as the office most often repeats a visit.
    static RecurrencePattern startingAt(const QDateTime& start, qint32 durationMinutes);
};
