/*
 * Reads and writes appointments, series patterns and exceptions through one database object, and
 * keeps their reminder due times. Reading turns rows into CalendarEvent values, expands patterns
 * into computed occurrences and leaves out those an exception replaces. A row read carries a
 * digest; a save or deletion compares it with the row's present digest inside the writing
 * transaction, and asks the user before overwriting a change made elsewhere. Within the save of a
 * series the master's row comes first, because the pattern needs its ID and the exceptions need
 * the pattern's.
 */
#include "calendar/CalendarStore.h"

#include "calendar/RecurrenceRule.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/BoundStatement.h"
#include "core/db/DatabaseChangeStamp.h"
#include "core/db/SqlLiterals.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/ValueReading.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <functional>

namespace {

// Jet keeps a time of day as a moment of its zero day.
const QDate kZeroDay(1899, 12, 30);

// How far back a series' pending occurrence is looked for: a snooze moves
// the reminder past its occurrence by at most a few weeks, and a reminder
// nobody answered for over a year is history.
constexpr qint64 kSnoozeReachSeconds = 28LL * 24 * 3600;
constexpr qint64 kOldestPendingSeconds = 400LL * 24 * 3600;

// Null and unreadable values both come back as an invalid QDateTime, so callers test isValid().
// Where the difference matters, as for the end date in patternFrom, the caller looks at the
// variant itself.
QDateTime dateTimeOf(const QVariant& value) {
    if (value.isNull())
        return {};
    const auto moment = Globales::ReadDateTime(value);
    return moment ? *moment : QDateTime();
}

// The counterpart of dateTimeOf: a moment that is not set is written as null and is read back as
// not set.
QVariant storedMoment(const QDateTime& moment) {
    return moment.isValid() ? QVariant(moment) : QVariant();
}

// A date goes in as midnight of its day; patternFrom takes the date part back out.
QVariant storedDate(const QDate& date) {
    return date.isValid() ? QVariant(Clock::wallClock(date, QTime(0, 0))) : QVariant();
}

// Null counts as 0, and QVariant::toInt gives 0 for text that is no number. As OptionsData1 that 0
// lies below RecursDaily, so unpackOptions refuses the pattern instead of reading some type into
// it.
qint32 intOf(const QVariant& value) { return value.isNull() ? 0 : value.toInt(); }

// The columns of an appointment row the store reads, in readEvent's order.
const char* const kEventColumns[] = {"EventID",
                                     "Subject",
                                     "Location",
                                     "Body",
                                     "StartDateTime",
                                     "EndDateTime",
                                     "IsAllDayEvent",
                                     "LabelID",
                                     "BusyStatus",
                                     "IsPrivate",
                                     "IsMeeting",
                                     "ImportanceLevel",
                                     "IsReminder",
                                     "ReminderMinutesBeforeStart",
                                     "RemainderSoundFile",
                                     "ScheduleID",
                                     "RecurrenceState",
                                     "RecurrencePatternID",
                                     "RExceptionStartTimeOrig",
                                     "RExceptionEndTimeOrig",
                                     "ISRecurrenceExceptionDeleted",
                                     "CustomPropertiesXMLData",
                                     "CustomIconsIDs"};
// Also the position of a column appended through the second argument of eventsWhere: the 23
// columns take 0 to 22, so dueReminders finds ReminderNextDue at 23.
constexpr int kEventColumnCount = int(std::size(kEventColumns));

// The columns of a pattern row the store reads, in readPattern's order.
const char* const kPatternColumns[] = {"MasterEventID",
                                       "EventStartTime",
                                       "EventDuration",
                                       "PatternStartDate",
                                       "PatternEndMethod",
                                       "PatternEndDate",
                                       "PatternEndAfterOccurrences",
                                       "OptionsData1",
                                       "OptionsData2",
                                       "OptionsData3",
                                       "OptionsData4"};
bool flagOf(const QVariant& value) { return intOf(value) != 0; }

template <size_t N> QString joined(const char* const (&columns)[N]) {
    QStringList out;
    for (const char* column : columns)
        out << QString::fromLatin1(column);
    return out.join(QStringLiteral(", "));
}

// "SELECT <the appointment columns>[, <more>] FROM CalendarEvents WHERE
// <condition>".
QString eventsWhere(const char* condition, const char* more = nullptr) {
    // readEvent reads by position, so kEventColumns and the indexes there have to change together.
    static const QString columns = joined(kEventColumns);
    return QStringLiteral("SELECT ") + columns +
           (more ? QStringLiteral(", ") + QString::fromLatin1(more) : QString()) +
           QStringLiteral(" FROM CalendarEvents WHERE ") + QString::fromLatin1(condition);
}

// The minutes are widened to 64 bits before the multiplication, so a long duration cannot
// overflow. A negative duration counts as 0, and the occurrence then ends where it begins.
QDateTime occurrenceEnd(const QDateTime& start, const RecurrencePattern& p) {
    return start.addSecs(qint64(qMax(0, p.EventDuration)) * 60);
}

// True when the event shares time with the range, whose end is exclusive. For the range of one
// day, an appointment from 22:00 to midnight belongs to that day and not to the next, because its
// end is not later than the next day's from. The second condition is for appointments without
// length: one from 0:00 to 0:00 counts for the day it begins.
bool touches(const QDateTime& start, const QDateTime& end, const QDateTime& from, const QDateTime& to) {
    return start < to && (end > from || start >= from);
}

// Starts from a copy of the master, so subject, label and reminder settings are those of the
// series. EventID stays the master's, since a computed occurrence has no row, and RowStamp is 0
// for the same reason. The original times equal its own here; after an edit they still tell which
// occurrence is meant.
CalendarEvent occurrenceOf(const CalendarEvent& master, const RecurrencePattern& p, const QDateTime& start) {
    CalendarEvent o = master;
    o.Recurrence.clear();
    o.RecurrenceState = RecurrenceOccurrence;
    o.RecurrencePatternID = p.RecurrencePatternID;
    o.StartDateTime = start;
    o.EndDateTime = occurrenceEnd(start, p);
    o.RExceptionStartTimeOrig = o.StartDateTime;
    o.RExceptionEndTimeOrig = o.EndDateTime;
    o.RowStamp = 0;
    o.SeriesStamp = master.RowStamp;
    return o;
}

// The sort is stable, so appointments with the same begin keep the order in which they were
// collected. The caller's list is moved from and must not be used afterwards.
QList<CalendarEvent> sortedByBegin(QList<CalendarEvent>& events) {
    std::stable_sort(events.begin(), events.end(), [](const CalendarEvent& a, const CalendarEvent& b) {
        return a.StartDateTime < b.StartDateTime;
    });
    return std::move(events);
}

// A digest of stored values (FNV-1a over their bytes); never 0 (not read)
// nor 1 (kGone).
class Stamp {
public:
    Stamp& add(qint64 value) {
        for (int i = 0; i < 8; ++i) {
            hash_ ^= quint64(value >> (8 * i)) & 0xff;
            hash_ *= 0x100000001b3ULL;
        }
        return *this;
    }
    Stamp& add(const QString& text) {
        // The length goes in first so that neighbouring texts cannot run together: a subject of ab
        // with a location of c gives other input than a with bc.
        add(text.size());
        const auto* bytes = reinterpret_cast<const uchar*>(text.constData());
        for (qsizetype i = 0, n = text.size() * qsizetype(sizeof(QChar)); i < n; ++i) {
            hash_ ^= bytes[i];
            hash_ *= 0x100000001b3ULL;
        }
        return *this;
    }
    Stamp& add(const QDateTime& moment) {
        return add(moment.isValid() ? moment.toMSecsSinceEpoch() : INT64_MIN);
    }
    Stamp& add(const QDate& date) { return add(date.isValid() ? date.toJulianDay() : INT64_MIN); }
    Stamp& add(const QTime& time) { return add(time.isValid() ? qint64(time.msecsSinceStartOfDay()) : -1); }
    // The hashes 0 and 1 are moved to 2 and 3, which keeps 0 free for a row not read and 1 for
    // kGone.
    quint64 value() const { return hash_ > 1 ? hash_ : hash_ + 2; }

private:
    quint64 hash_ = 0xcbf29ce484222325ULL;
};

// The stamp the checks use for a row that is gone.
constexpr quint64 kGone = 1;

// The digest of what an appointment stores (its row stamp as read).
quint64 stampOf(const CalendarEvent& e) {
    // Covers the 23 columns readEvent fills. A field left out here could be changed elsewhere and
    // overwritten without a question. ReminderNextDue is not part of it, so a reminder snoozed or
    // dismissed at another workstation does not count as a changed appointment.
    Stamp s;
    s.add(e.EventID).add(e.Subject).add(e.Location).add(e.Body).add(e.StartDateTime).add(e.EndDateTime);
    s.add(e.IsAllDayEvent).add(e.LabelID).add(e.BusyStatus).add(e.IsPrivate).add(e.IsMeeting);
    s.add(e.ImportanceLevel).add(e.IsReminder).add(e.ReminderMinutesBeforeStart).add(e.RemainderSoundFile);
    s.add(e.ScheduleID).add(e.RecurrenceState).add(e.RecurrencePatternID).add(e.RExceptionStartTimeOrig);
    s.add(e.RExceptionEndTimeOrig)
        .add(e.IsExceptionDeleted)
        .add(e.CustomPropertiesXMLData)
        .add(e.CustomIconsIDs);
    return s.value();
}

// A master's stamp covers its pattern row too (0: no pattern row).
quint64 seriesStamp(quint64 masterRow, quint64 patternRow) {
    // A change of just the pattern, such as a new interval, can leave the master's own row as it
    // was; only with the pattern's digest included does a save notice it.
    return Stamp().add(qint64(masterRow)).add(qint64(patternRow)).value();
}

// Unreadable patterns are named in the log once per run, not at every read.
bool firstTimeUnreadable(qint32 patternId) {
    static QMutex mutex;
    static QSet<qint32> named;
    QMutexLocker lock(&mutex);
    // Look-up and insertion happen under one lock, so two threads cannot both be the first for a
    // pattern.
    if (named.contains(patternId))
        return false;
    named.insert(patternId);
    return true;
}

// A moment that is not set passes; only a set one is held against the year bounds.
bool inCalendarYears(const QDateTime& moment) {
    return !moment.isValid() || RecurrenceRule::inCalendarYears(moment.date());
}

} // namespace

CalendarStore::CalendarStore() : db_(std::make_unique<clsDatabase>()) {}
CalendarStore::CalendarStore(const QString& databaseFile) : db_(std::make_unique<clsDatabase>(databaseFile)) {}
// Defaulted here, where clsDatabase is a complete type, as unique_ptr needs to delete it.
CalendarStore::~CalendarStore() = default;

bool CalendarStore::isOpen() const { return db_->IsOpen(); }
clsDatabase& CalendarStore::database() { return *db_; }

CalendarStore::ChangeStamp CalendarStore::changeStamp() {
    return DatabaseChangeStamp::of(*db_);
}

CalendarEvent CalendarStore::CreateEvent() const {
    CalendarEvent e;
    e.ScheduleID = Schedules().isEmpty() ? 0 : Schedules().first().ID;
    return e;
}

const QList<CalendarLabel>& CalendarStore::LabelList() {
    // Appointments store only the LabelID, so renumbering an entry would give stored appointments
    // another name and colour.
    static const QList<CalendarLabel> labels = {
        {0, QStringLiteral("Keine"), QColor(255, 255, 255)},
        {1, QStringLiteral("Wichtig"), QColor(255, 148, 132)},
        {2, QStringLiteral("Geschäftlich"), QColor(132, 156, 231)},
        {3, QStringLiteral("Persönlich"), QColor(165, 222, 99)},
        {4, QStringLiteral("Urlaub"), QColor(231, 231, 214)},
        {5, QStringLiteral("Teilnahme erforderlich"), QColor(255, 181, 115)},
        {6, QStringLiteral("Reise erforderlich"), QColor(132, 239, 247)},
        {7, QStringLiteral("Vorbereitung erforderlich"), QColor(214, 206, 132)},
        {8, QStringLiteral("Geburtstag"), QColor(198, 165, 247)},
        {9, QStringLiteral("Jahrestag"), QColor(165, 206, 198)},
        {10, QStringLiteral("Telefonanruf"), QColor(255, 231, 115)},
    };
    return labels;
}

const QList<CalendarSchedule>& CalendarStore::Schedules() {
    static const QList<CalendarSchedule> schedules = {{1, QStringLiteral("Standard")}};
    return schedules;
}

// Turns a computed occurrence into a new exception. EventID drops from the master's ID to 0;
// otherwise a save would write over the master's row. The original begin and end are filled in
// only when missing, because StartDateTime may already hold the edited time, while RetrieveEvents
// needs the original one to hide the replaced occurrence. Events in other states only lose their
// copy of the pattern.
CalendarEvent CalendarStore::asException(const CalendarEvent& occurrence) {
    CalendarEvent e = occurrence;
    e.Recurrence.clear();
    if (e.RecurrenceState == RecurrenceOccurrence) {
        e.EventID = 0;
        e.RecurrenceState = RecurrenceException;
        if (!e.RExceptionStartTimeOrig.isValid()) {
            e.RExceptionStartTimeOrig = e.StartDateTime;
            e.RExceptionEndTimeOrig = e.EndDateTime;
        }
    }
    return e;
}

// ---- options ------------------------------------------------------------

CalendarStore::Options CalendarStore::packOptions(const RecurrencePattern& p) {
    Options o;
    o.Data1 = p.Type;
    // The two yearly types use no interval and store 0, which unpackOptions turns into 1.
    o.Data2 = p.Type <= RecursMonthNth ? qMax(1, p.Interval) : 0;
    // The column has two meanings: the workday flag for a daily series, the weekday mask cut to
    // its seven bits for the others.
    o.Data3 = p.Type == RecursDaily ? (p.EveryWorkday ? 1 : 0) : (p.Mask & DayMask::AnyDay);
    // Three values share one number: day 15, Which 2 and month 3 give 15 + 200 + 30000 = 30215.
    o.Data4 = p.DayOfMonth + 100 * p.Which + 10000 * p.MonthOfYear;
    return o;
}

// Tests first and writes p only when all tests have passed. Each type is tested on the fields it
// uses, so a weekly series with day 0 is accepted, and the qMax calls at the end lift its unused
// fields to 1.
bool CalendarStore::unpackOptions(const Options& o, RecurrencePattern& p) {
    if (o.Data1 < RecursDaily || o.Data1 > RecursYearNth || o.Data2 < 0 || o.Data3 < 0 || o.Data4 < 0)
        return false;
    // The reverse of packOptions: 30215 gives day 15 (30215 % 100), which 2 (302 % 100) and month
    // 3. Negative input was refused above, as its remainders would be negative too.
    const qint32 day = o.Data4 % 100, which = (o.Data4 / 100) % 100, month = o.Data4 / 10000;
    switch (o.Data1) {
    case RecursDaily:
        if (o.Data3 > 1)
            return false;
        break;
    case RecursWeekly:
        if (o.Data3 > DayMask::AnyDay)
            return false;
        break;
    case RecursMonthly:
        if (day < 1 || day > 31)
            return false;
        break;
    case RecursMonthNth:
        if (which < 1 || which > 5 || o.Data3 < 1 || o.Data3 > DayMask::AnyDay)
            return false;
        break;
    // 2000 was a leap year, so 29 February passes as a yearly date, while 31 April is refused.
    case RecursYearly:
        // A date no year has (30 February) would never occur.
        if (month < 1 || month > 12 || day < 1 || day > QDate(2000, month, 1).daysInMonth())
            return false;
        break;
    case RecursYearNth:
        if (which < 1 || which > 5 || o.Data3 < 1 || o.Data3 > DayMask::AnyDay || month < 1 || month > 12)
            return false;
        break;
    }
    p.Type = o.Data1;
    // An interval of 0 means every day, week or month.
    p.Interval = qMax(1, o.Data2);
    p.EveryWorkday = o.Data1 == RecursDaily && o.Data3 == 1;
    // In a daily series Data3 is the workday flag; taken as a mask, its 1 would mean Sunday.
    p.Mask = o.Data1 == RecursDaily ? 0 : o.Data3;
    p.DayOfMonth = qMax(1, day);
    p.Which = qMax(1, which);
    p.MonthOfYear = qMax(1, month);
    return true;
}

// ---- reading ------------------------------------------------------------

CalendarEvent CalendarStore::readEvent(BoundStatement& r) const {
    const auto moment = [&r](int column) { return dateTimeOf(r.value(column)); };
    CalendarEvent e;
    e.EventID = qint32(r.integer(0));
    e.Subject = r.text(1);
    e.Location = r.text(2);
    e.Body = r.text(3);
    e.StartDateTime = moment(4);
    e.EndDateTime = moment(5);
    e.IsAllDayEvent = r.flag(6);
    e.LabelID = qint32(r.integer(7));
    e.BusyStatus = qint32(r.integer(8));
    e.IsPrivate = r.flag(9);
    e.IsMeeting = r.flag(10);
    e.ImportanceLevel = qint32(r.integer(11));
    e.IsReminder = r.flag(12);
    e.ReminderMinutesBeforeStart = qint32(r.integer(13));
    e.RemainderSoundFile = r.text(14);
    e.ScheduleID = qint32(r.integer(15));
    e.RecurrenceState = qint32(r.integer(16));
    e.RecurrencePatternID = qint32(r.integer(17));
    e.RExceptionStartTimeOrig = moment(18);
    e.RExceptionEndTimeOrig = moment(19);
    e.IsExceptionDeleted = r.flag(20);
    e.CustomPropertiesXMLData = r.text(21);
    e.CustomIconsIDs = r.text(22);
    // Comes last, when the other fields are set: the stamp has to describe the row as it was read,
    // before an editor changes the event.
    e.RowStamp = stampOf(e);
    return e;
}

// The pattern columns begin at first: 0 in loadPattern, 1 in RetrieveEvents, whose query puts the
// pattern's ID in front of them.
bool CalendarStore::readPattern(BoundStatement& r, int first, RecurrencePattern& p) const {
    PatternValues values;
    for (int i = 0; i < int(values.size()); ++i)
        values[i] = r.value(first + i);
    return patternFrom(values, p);
}

// The caller sets p.RecurrencePatternID beforehand, since it is not among the values and the log
// entry names it. RowStamp is computed before the validity test and from the raw option values, so
// even an unreadable pattern has a stamp by which a change is noticed. On false the rest of p is
// only partly filled, and callers go by its ID and RowStamp alone.
bool CalendarStore::patternFrom(const PatternValues& v, RecurrencePattern& p) const {
    p.MasterEventID = intOf(v[0]);
    p.EventStartTime = dateTimeOf(v[1]).time();
    p.EventDuration = intOf(v[2]);
    p.PatternStartDate = dateTimeOf(v[3]).date();
    p.PatternEndMethod = intOf(v[4]);
    const QVariant& endDate = v[5];
    p.PatternEndDate = dateTimeOf(endDate).date();
    p.PatternEndAfterOccurrences = intOf(v[6]);
    const Options o{intOf(v[7]), intOf(v[8]), intOf(v[9]), intOf(v[10])};
    p.RowStamp = Stamp()
                     .add(p.MasterEventID)
                     .add(p.EventStartTime)
                     .add(p.EventDuration)
                     .add(p.PatternStartDate)
                     .add(p.PatternEndMethod)
                     .add(p.PatternEndDate)
                     .add(p.PatternEndAfterOccurrences)
                     .add(o.Data1)
                     .add(o.Data2)
                     .add(o.Data3)
                     .add(o.Data4)
                     .value();
    // An end date that does not read would make a series without end.
    const bool endUnread =
        p.PatternEndMethod == EndByDate && !endDate.isNull() && !p.PatternEndDate.isValid();
    // unpackOptions has to stand first, because it fills type, interval and mask, and outOfBounds
    // judges the filled pattern.
    if (!unpackOptions(o, p) || !p.PatternStartDate.isValid() || endUnread ||
        RecurrenceRule::outOfBounds(p) != RecurrenceRule::Bound::None) {
        if (firstTimeUnreadable(p.RecurrencePatternID))
            Globales::WriteLog(
                QStringLiteral("Terminserie %1: das Serienmuster ist ungültig (%2, %3, %4, %5; "
                               "Beginn %6, Ende %7 %8, %9 Wiederholungen); nur der erste Termin "
                               "wird gezeigt.")
                    .arg(p.RecurrencePatternID)
                    .arg(o.Data1)
                    .arg(o.Data2)
                    .arg(o.Data3)
                    .arg(o.Data4)
                    .arg(p.PatternStartDate.toString(Qt::ISODate))
                    .arg(p.PatternEndMethod)
                    .arg(p.PatternEndDate.toString(Qt::ISODate))
                    .arg(p.PatternEndAfterOccurrences),
                2);
        return false;
    }
    return true;
}

// Deleted exceptions are included, with IsExceptionDeleted set. The callers need them as well: a
// deleted occurrence has to stay away, and a save has to see that it was deleted elsewhere.
std::vector<CalendarEvent> CalendarStore::exceptionsOf(qint32 patternId) {
    std::vector<CalendarEvent> out;
    BoundStatement rows(
        db_->GetConnection(),
        eventsWhere("RecurrenceState = 3 AND RecurrencePatternID = ? ORDER BY RExceptionStartTimeOrig"));
    rows.query(patternId);
    while (rows.next())
        out.push_back(readEvent(rows));
    return out;
}

// Gives two answers: the result says whether the row exists, valid whether its pattern could be
// read. readStored needs both, since a row that exists but does not read still counts in the
// series' stamp. Exceptions are loaded only for a valid pattern.
bool CalendarStore::loadPattern(qint32 patternId, RecurrencePattern& p, bool& valid) {
    static const QString query =
        QStringLiteral("SELECT ") + joined(kPatternColumns) +
        QStringLiteral(" FROM CalendarRecurrencePatterns WHERE RecurrencePatternID = ?");
    BoundStatement rows(db_->GetConnection(), query);
    rows.query(patternId);
    valid = false;
    if (!rows.next())
        return false;
    p.RecurrencePatternID = patternId;
    valid = readPattern(rows, 0, p);
    // The statement is done with before exceptionsOf runs another one on the same connection.
    rows.finish();
    if (valid) {
        p.Exceptions = exceptionsOf(patternId);
        // IDs and digests are kept apart from the exceptions themselves, because an editor may
        // drop entries from Exceptions. This list then still shows that a row was there, and
        // syncExceptions deletes it.
        p.ExceptionsAsRead.clear();
        for (const CalendarEvent& ex : p.Exceptions)
            p.ExceptionsAsRead.emplace_back(ex.EventID, ex.RowStamp);
    }
    return true;
}

std::optional<RecurrencePattern> CalendarStore::pattern(qint32 patternId) {
    try {
        RecurrencePattern p;
        bool valid = false;
        if (!loadPattern(patternId, p, valid) || !valid)
            return std::nullopt;
        return p;
    } catch (const AppError& e) {
        clsErrHandler::Report(e);
        return std::nullopt;
    }
}

// Catches nothing, so that an error inside a transaction reaches inTransaction and undoes the
// whole save. event() is the variant for callers outside, which reports the error.
std::optional<CalendarEvent> CalendarStore::readStored(qint32 eventId) {
    BoundStatement rows(db_->GetConnection(), eventsWhere("EventID = ?"));
    rows.query(eventId);
    if (!rows.next())
        return std::nullopt;
    CalendarEvent e = readEvent(rows);
    rows.finish();
    if (e.RecurrenceState == RecurrenceMaster) {
        RecurrencePattern p;
        bool valid = false;
        const bool found = loadPattern(e.RecurrencePatternID, p, valid);
        // The pattern's digest goes in even when the pattern did not read; 0 stands for a missing
        // row. Without a valid pattern the master comes back with hasPattern() false.
        e.RowStamp = seriesStamp(e.RowStamp, found ? p.RowStamp : 0);
        if (valid)
            e.setPattern(p);
    }
    return e;
}

std::optional<CalendarEvent> CalendarStore::event(qint32 eventId) {
    try {
        return readStored(eventId);
    } catch (const AppError& e) {
        clsErrHandler::Report(e);
        return std::nullopt;
    }
}

std::optional<CalendarEvent> CalendarStore::storedMasterOf(qint32 patternId) {
    // An ID of 0 means that the event belongs to no series, so there is nothing to look up.
    if (patternId == 0)
        return std::nullopt;
    BoundStatement rows(db_->GetConnection(),
                        QStringLiteral("SELECT EventID FROM CalendarEvents "
                                       "WHERE RecurrenceState = 1 AND RecurrencePatternID = ?"));
    rows.query(patternId);
    if (!rows.next())
        return std::nullopt;
    // Only the ID is taken here; readStored then loads the master with its pattern and the
    // combined stamp that checkStored compares.
    const qint32 id = qint32(rows.integer(0));
    rows.finish();
    return readStored(id);
}

std::optional<CalendarEvent> CalendarStore::masterOf(const CalendarEvent& event) {
    try {
        return storedMasterOf(event.RecurrencePatternID);
    } catch (const AppError& e) {
        clsErrHandler::Report(e);
        return std::nullopt;
    }
}

QList<CalendarEvent> CalendarStore::RetrieveDayEvents(const QDate& day) {
    // addDays moves the date and keeps the clock time, so the range ends at the next midnight even
    // when the clocks change on that day.
    const QDateTime from = Clock::wallClock(day);
    return RetrieveEvents(from, from.addDays(1));
}

// Collects stored single appointments and exceptions first, then works out the series in three
// steps: patterns, the original begins that exceptions replace, and the masters. When a step
// fails, the error is reported and the list holds what was gathered up to then.
QList<CalendarEvent> CalendarStore::RetrieveEvents(const QDateTime& from, const QDateTime& to) {
    QList<CalendarEvent> out;
    try {
        Connection& c = db_->GetConnection();
        BoundStatement singles(
            c, eventsWhere("RecurrenceState IN (0, 3) AND Nz(ISRecurrenceExceptionDeleted, 0) = 0 "
                           "AND StartDateTime < ? AND (EndDateTime > ? OR StartDateTime >= ?)"));
        singles.query(to, from, from);
        while (singles.next()) {
            CalendarEvent e = readEvent(singles);
            // The query has filtered already. Testing the moments as read by touches makes stored
            // appointments follow the same border rule as computed occurrences and countDayEvents.
            if (touches(e.StartDateTime, e.EndDateTime, from, to))
                out.append(std::move(e));
        }

        // The series with occurrences in the range: their patterns first,
        // then only the masters of those with occurrences, found by the index
        // on their pattern; a read costs what the range holds, not what the
        // calendar holds.
        struct Series {
            RecurrencePattern pattern;
            QList<QDateTime> starts;
            bool readable = false;
        };
        QHash<qint32, Series> series;
        qint32 longest = 0;
        static const QString patternQuery =
            QStringLiteral("SELECT RecurrencePatternID, ") + joined(kPatternColumns) +
            QStringLiteral(" FROM CalendarRecurrencePatterns WHERE PatternStartDate < ?");
        BoundStatement patterns(c, patternQuery);
        patterns.query(to);
        while (patterns.next()) {
            Series one;
            // Has to be set before readPattern, which names this ID in the log when the pattern is
            // unreadable.
            one.pattern.RecurrencePatternID = qint32(patterns.integer(0));
            one.readable = readPattern(patterns, 1, one.pattern);
            if (one.readable) {
                // The search begins one duration before the range, to catch an occurrence already
                // running when the range opens. With from at midnight and 120 minutes it begins at
                // 22:00, so an occurrence that began at 23:00 is found; one that ended exactly at
                // midnight is dropped later by touches.
                const QDateTime reach = from.addSecs(-qint64(qMax(0, one.pattern.EventDuration)) * 60);
                one.starts = RecurrenceRule::occurrenceStarts(one.pattern, reach, to);
                if (one.starts.isEmpty())
                    continue;
                longest = qMax(longest, one.pattern.EventDuration);
            }
            // An unreadable pattern is kept too, without starts, so that its master is fetched
            // below and can stand for the series.
            series.insert(one.pattern.RecurrencePatternID, std::move(one));
        }
        if (series.isEmpty())
            return sortedByBegin(out);

        // Occurrences replaced by an exception (changed or deleted) stay away.
        QHash<qint32, QSet<qint64>> replaced;
        BoundStatement exceptions(
            c, QStringLiteral("SELECT RecurrencePatternID, RExceptionStartTimeOrig FROM "
                              "CalendarEvents WHERE RecurrenceState = 3 AND "
                              "RExceptionStartTimeOrig >= ? AND RExceptionStartTimeOrig < ?"));
        // Exceptions are sought by their original begin, not by their present one: an exception
        // moved out of the range must still hide the occurrence it replaces. The window goes back
        // as far as the longest duration, because starts were collected from there on, and is a
        // minute wider at both ends. With 120 minutes it opens 121 minutes before from.
        exceptions.query(from.addSecs(-qint64(longest) * 60 - 60), to.addSecs(60));
        while (exceptions.next())
            replaced[qint32(exceptions.integer(0))].insert(
                dateTimeOf(exceptions.value(1)).toSecsSinceEpoch());

        // The masters, a fixed number of patterns per statement.
        constexpr int kPerStatement = 100;
        static const QString mastersQuery = []() -> QString {
            QStringList marks;
            for (int k = 0; k < kPerStatement; ++k)
                marks << QStringLiteral("?");
            return eventsWhere("RecurrenceState = 1 AND RecurrencePatternID IN (") + marks.join(',') + ')';
        }();
        BoundStatement masters(c, mastersQuery);
        QList<qint32> ids = series.keys();
        std::sort(ids.begin(), ids.end());
        for (qsizetype first = 0; first < ids.size(); first += kPerStatement) {
            // Places left over in the last round are bound to 0. A master matched through such a
            // place is dropped by the look-up in series below when no pattern there has its ID.
            for (int k = 0; k < kPerStatement; ++k)
                masters.bind(k, qint64(first + k < ids.size() ? ids.at(first + k) : 0));
            masters.query();
            while (masters.next()) {
                CalendarEvent master = readEvent(masters);
                const auto one = series.constFind(master.RecurrencePatternID);
                if (one == series.constEnd())
                    continue;
                // Has to happen before occurrenceOf copies the stamp into SeriesStamp: checkStored
                // compares that with the combined stamp from readStored, and the digest of the
                // master's row alone would not match.
                master.RowStamp = seriesStamp(master.RowStamp, one->pattern.RowStamp);
                if (!one->readable) {
                    // Unreadable options: the master alone stands for its series.
                    if (touches(master.StartDateTime, master.EndDateTime, from, to))
                        out.append(master);
                    continue;
                }
                const auto skip = replaced.constFind(master.RecurrencePatternID);
                for (const QDateTime& start : one->starts) {
                    // Begins are compared in whole seconds since the epoch, the form in which
                    // replaced holds them.
                    if (skip != replaced.constEnd() && skip->contains(start.toSecsSinceEpoch()))
                        continue;
                    if (touches(start, occurrenceEnd(start, one->pattern), from, to))
                        out.append(occurrenceOf(master, one->pattern, start));
                }
            }
        }
    } catch (const AppError& e) {
        clsErrHandler::Report(e);
    }
    return sortedByBegin(out);
}

// Reads the whole span once and counts an event on each day it touches: one from Monday 20:00 to
// Wednesday 10:00 adds one to all three days. A negative number of days gives an empty list.
QList<int> CalendarStore::countDayEvents(const QDate& first, int days) {
    QList<int> counts(qMax(0, days), 0);
    const QDateTime from = Clock::wallClock(first);
    for (const CalendarEvent& e : RetrieveEvents(from, from.addDays(counts.size()))) {
        for (int day = 0; day < counts.size(); ++day)
            if (touches(e.StartDateTime, e.EndDateTime, from.addDays(day), from.addDays(day + 1)))
                ++counts[day];
    }
    return counts;
}

// ---- writing ------------------------------------------------------------

bool CalendarStore::inTransaction(const std::function<bool()>& work) {
    // When work returns false or throws, the scope ends without a commit and the changes are
    // rolled back. The result does not tell a refusal from an error; ChangeEvent and DeleteEvent
    // learn that from their SaveCheck.
    try {
        TransactionScope transaction(db_->GetConnection());
        if (!work())
            return false;
        transaction.commit();
        return true;
    } catch (const AppError& e) {
        clsErrHandler::Report(e);
        return false;
    }
}

// The due time is the begin less the lead: 9:00 with 15 minutes gives 8:45. A series takes its
// first start from now on rather than its first day, so saving an old series does not bring up
// occurrences long past. An invalid result is stored as null, and no reminder falls due.
QDateTime CalendarStore::nextDueOnSave(const CalendarEvent& e) const {
    if (!e.IsReminder || e.IsExceptionDeleted)
        return {};
    const qint64 lead = qint64(e.ReminderMinutesBeforeStart) * 60;
    if (e.hasPattern()) {
        const auto next = RecurrenceRule::firstStartFrom(e.pattern(), Clock::now());
        return next ? next->addSecs(-lead) : QDateTime();
    }
    return e.StartDateTime.isValid() ? e.StartDateTime.addSecs(-lead) : QDateTime();
}

void CalendarStore::writeEventRow(CalendarEvent& e) {
    Connection& c = db_->GetConnection();
    auto rows = c.OpenRecordset(QStringLiteral("SELECT * FROM CalendarEvents WHERE EventID = ") +
                                QString::number(e.EventID));
    bool rearm = true;
    if (e.EventID == 0) {
        rows->AddNew();
    } else {
        // An event with an ID must still have its row. The exception leaves through inTransaction,
        // so nothing written earlier in the same save remains.
        if (rows->Eof())
            throw AppError(3021, QStringLiteral("Der Termin wurde inzwischen gelöscht."), QStringLiteral("Kalender"));
        // Only a change of the reminder switch, the lead time, the begin or the state sets the due
        // time anew. Editing just the subject leaves ReminderNextDue alone, so a snoozed reminder
        // keeps its time and a dismissed one does not return.
        rearm = flagOf(rows->Value(QStringLiteral("IsReminder"))) != e.IsReminder ||
                intOf(rows->Value(QStringLiteral("ReminderMinutesBeforeStart"))) != e.ReminderMinutesBeforeStart ||
                dateTimeOf(rows->Value(QStringLiteral("StartDateTime"))) != e.StartDateTime ||
                intOf(rows->Value(QStringLiteral("RecurrenceState"))) != e.RecurrenceState;
    }
    const auto set = [&rows](const char* column, const QVariant& value) {
        rows->SetValue(QString::fromLatin1(column), value);
    };
    set("Subject", e.Subject.left(255));
    set("Location", e.Location.left(255));
    set("Body", e.Body);
    set("IsMeeting", e.IsMeeting ? 1 : 0);
    set("IsPrivate", e.IsPrivate ? 1 : 0);
    set("IsAllDayEvent", e.IsAllDayEvent ? 1 : 0);
    set("IsReminder", e.IsReminder ? 1 : 0);
    set("ISRecurrenceExceptionDeleted", e.IsExceptionDeleted ? 1 : 0);
    set("LabelID", e.LabelID);
    set("BusyStatus", e.BusyStatus);
    set("ImportanceLevel", e.ImportanceLevel);
    set("ReminderMinutesBeforeStart", e.ReminderMinutesBeforeStart);
    set("ScheduleID", e.ScheduleID);
    set("StartDateTime", storedMoment(e.StartDateTime));
    set("EndDateTime", storedMoment(e.EndDateTime));
    set("RemainderSoundFile", e.RemainderSoundFile.left(255));
    set("RecurrenceState", e.RecurrenceState);
    set("RecurrencePatternID", e.RecurrencePatternID);
    set("RExceptionStartTimeOrig", storedMoment(e.RExceptionStartTimeOrig));
    set("RExceptionEndTimeOrig", storedMoment(e.RExceptionEndTimeOrig));
    set("CustomPropertiesXMLData", e.CustomPropertiesXMLData);
    set("CustomIconsIDs", e.CustomIconsIDs);
    if (rearm)
        set("ReminderNextDue", storedMoment(nextDueOnSave(e)));
    rows->Update();
    // For a new row this is the ID the database assigned. writePattern stores it as MasterEventID,
    // and syncExceptions uses it to know which exceptions are still held.
    e.EventID = intOf(rows->Value(QStringLiteral("EventID")));
}

// Needs master.EventID to be set already. It changes the master's begin, end and pattern ID in
// memory only; the caller has to write the master's row afterwards.
void CalendarStore::writePattern(CalendarEvent& master) {
    RecurrencePattern& p = master.pattern();
    // The master's own times are those of the series' first day.
    master.StartDateTime = Clock::wallClock(p.PatternStartDate, p.EventStartTime);
    master.EndDateTime = occurrenceEnd(master.StartDateTime, p);
    auto rows = db_->GetConnection().OpenRecordset(
        QStringLiteral("SELECT * FROM CalendarRecurrencePatterns WHERE RecurrencePatternID = ") +
        QString::number(p.RecurrencePatternID));
    // A pattern row that no longer exists is added anew, so even a pattern that had an ID may come
    // out of the update with another one.
    if (p.RecurrencePatternID == 0 || rows->Eof())
        rows->AddNew();
    const Options o = packOptions(p);
    const auto set = [&rows](const char* column, const QVariant& value) {
        rows->SetValue(QString::fromLatin1(column), value);
    };
    set("MasterEventID", master.EventID);
    set("EventStartTime", Clock::wallClock(kZeroDay, p.EventStartTime));
    set("EventDuration", p.EventDuration);
    set("PatternStartDate", storedDate(p.PatternStartDate));
    set("PatternEndMethod", p.PatternEndMethod);
    set("PatternEndDate", storedDate(p.PatternEndDate));
    set("PatternEndAfterOccurrences", p.PatternEndAfterOccurrences);
    set("OptionsData1", o.Data1);
    set("OptionsData2", o.Data2);
    set("OptionsData3", o.Data3);
    set("OptionsData4", o.Data4);
    rows->Update();
    // Read back after the update, since a new row gets its ID only then. The master's row and the
    // exceptions take the ID from here.
    p.RecurrencePatternID = intOf(rows->Value(QStringLiteral("RecurrencePatternID")));
    p.MasterEventID = master.EventID;
    master.RecurrencePatternID = p.RecurrencePatternID;
}

void CalendarStore::syncExceptions(CalendarEvent& master) {
    RecurrencePattern& p = master.pattern();
    QSet<qint32> held;
    for (CalendarEvent& ex : p.Exceptions) {
        // State and pattern ID are set before the stamp is compared, because both are part of it.
        // If the series received a new pattern ID, its exceptions no longer count as unchanged and
        // are written with that ID.
        ex.RecurrenceState = RecurrenceException;
        ex.RecurrencePatternID = p.RecurrencePatternID;
        ex.Recurrence.clear();
        // An exception as it was read stays as it is stored: another
        // workstation may have changed it since.
        const bool asRead = ex.EventID != 0 && ex.RowStamp != 0 && stampOf(ex) == ex.RowStamp;
        if (!asRead)
            writeEventRow(ex);
        // Only after the write does a new exception have an ID to be held by.
        held.insert(ex.EventID);
    }
    // Those the editor removed go; those it never saw stay.
    for (const auto& [id, stamp] : p.ExceptionsAsRead)
        if (!held.contains(id))
            db_->GetConnection().Execute(
                QStringLiteral("DELETE FROM CalendarEvents WHERE RecurrenceState = 3 AND EventID = ") +
                QString::number(id));
}

void CalendarStore::removeSeries(qint32 patternId) {
    // Without this guard the first statement would delete exceptions whose pattern ID is 0. The
    // master's own row is left to the caller: removeEvent deletes it, writeEvent keeps it.
    if (patternId == 0)
        return;
    Connection& c = db_->GetConnection();
    c.Execute(QStringLiteral("DELETE FROM CalendarEvents WHERE RecurrenceState = 3 AND RecurrencePatternID = ") +
              QString::number(patternId));
    c.Execute(QStringLiteral("DELETE FROM CalendarRecurrencePatterns WHERE RecurrencePatternID = ") +
              QString::number(patternId));
}

// Has to run inside inTransaction, as the save of a series takes several statements. Afterwards e
// holds the IDs and states that were stored.
void CalendarStore::writeEvent(CalendarEvent& e) {
    if (e.RecurrenceState == RecurrenceOccurrence)
        e = asException(e);
    if (e.hasPattern()) {
        e.RecurrenceState = RecurrenceMaster;
        const bool fresh = e.EventID == 0;
        if (fresh)
            writeEventRow(e); // the pattern needs the master's ID
        // The order matters: writePattern settles the master's times and pattern ID, writeEventRow
        // stores them, and syncExceptions gives the exceptions the final pattern ID. A new series
        // therefore writes its master's row twice, the first time just to get the ID.
        writePattern(e);
        writeEventRow(e);
        syncExceptions(e);
        return;
    }
    if (e.RecurrenceState == RecurrenceMaster || (e.RecurrenceState == RecurrenceSingle && e.RecurrencePatternID)) {
        // The series was removed: the master stays as a single appointment.
        removeSeries(e.RecurrencePatternID);
        // The pattern ID is cleared only now, because removeSeries needed it to find the rows.
        e.RecurrenceState = RecurrenceSingle;
        e.RecurrencePatternID = 0;
    }
    writeEventRow(e);
}

// Finds out whether writing or deleting work would run over a change made elsewhere since it was
// read. It writes nothing to the database but may alter work: a new exception can take the ID of
// one stored in its place, and an exception whose row is gone can lose its ID. Conflicts are
// gathered in seen with the digest found, under keys beginning with s for the series, o for an
// occurrence, e for the event itself and x for an exception.
CalendarStore::SaveCheck CalendarStore::checkStored(CalendarEvent& work, const Accepted& accepted,
                                                    bool deleting) {
    SaveCheck check;
    // A row differs when it was read (stamp not 0) and holds something else
    // now than then, unless the user agreed to overwrite what it holds now.
    const auto differs = [&](const QString& key, quint64 stored, quint64 asRead) {
        // An unknown key gives 0 from accepted, which no digest equals, so only an agreed digest
        // matches. If the row changes once more after the user agreed, its digest is a new one and
        // the question comes again.
        if (asRead == 0 || stored == asRead || accepted.value(key) == stored)
            return;
        check.kind = SaveCheck::Changed;
        check.seen.insert(key, stored);
    };
    const auto deleted = [] {
        SaveCheck gone;
        gone.kind = SaveCheck::Deleted;
        return gone;
    };
    const qint32 patternId = work.RecurrencePatternID;
    QHash<qint32, CalendarEvent> storedExceptions; // of the series, by ID
    // Called only in the two branches that look at exceptions, so saving a plain appointment costs
    // no such query.
    const auto readExceptions = [&] {
        for (CalendarEvent& ex : exceptionsOf(patternId))
            storedExceptions.insert(ex.EventID, std::move(ex));
    };
    // A new exception takes the place of the occurrence it was made of; one
    // made of it meanwhile elsewhere is overwritten only when agreed. False
    // when the occurrence was deleted meanwhile and that counts as gone.
    const auto takeOccurrence = [&](CalendarEvent& ex, bool deletionIsGone) -> bool {
        for (const CalendarEvent& other : std::as_const(storedExceptions)) {
            if (other.RExceptionStartTimeOrig != ex.RExceptionStartTimeOrig)
                continue;
            // For a single occurrence a deletion made elsewhere means there is nothing left to
            // edit or delete. For a series being saved it is a conflict like others, and the user
            // may replace the deletion mark.
            if (other.IsExceptionDeleted && deletionIsGone)
                return false;
            const QString key =
                QStringLiteral("o%1@%2").arg(patternId).arg(ex.RExceptionStartTimeOrig.toSecsSinceEpoch());
            if (accepted.value(key) == other.RowStamp) {
                // With the ID taken over, writeEventRow updates the row already there, and the
                // occurrence does not end up with two exceptions.
                ex.EventID = other.EventID;
            } else {
                check.kind = SaveCheck::Changed;
                check.seen.insert(key, other.RowStamp);
            }
            break;
        }
        return true;
    };

    if (work.EventID == 0) {
        if (work.RecurrenceState != RecurrenceException || patternId == 0)
            return check; // a new appointment of its own
        const auto master = storedMasterOf(patternId);
        if (!master)
            return deleted();
        // The occurrence had no row to compare, so the series' stamp takes that part: a pattern
        // changed meanwhile might no longer yield this occurrence.
        differs(QStringLiteral("s%1").arg(patternId), master->RowStamp, work.SeriesStamp);
        readExceptions();
        if (!takeOccurrence(work, true))
            return deleted();
        return check;
    }

    const auto stored = readStored(work.EventID);
    // An occurrence deleted elsewhere still has its row as an exception, so the flag has to be
    // looked at too. If work is itself a deleted exception, the flag is no reason to stop.
    if (!stored || (stored->IsExceptionDeleted && !work.IsExceptionDeleted))
        return deleted();
    differs(QStringLiteral("e%1").arg(work.EventID), stored->RowStamp, work.RowStamp);
    if (!work.hasPattern() || stored->RecurrenceState != RecurrenceMaster)
        return check;

    // A series: only the exceptions its editor added, changed or removed.
    readExceptions();
    RecurrencePattern& p = work.pattern();
    QSet<qint32> held;
    for (CalendarEvent& ex : p.Exceptions) {
        if (ex.EventID == 0) {
            // With false the call cannot return false, so its result is not looked at; a conflict
            // is noted in check.
            takeOccurrence(ex, false);
            continue;
        }
        held.insert(ex.EventID);
        if (ex.RowStamp != 0 && stampOf(ex) == ex.RowStamp)
            continue; // as read: not written
        const QString key = QStringLiteral("x%1").arg(ex.EventID);
        const auto other = storedExceptions.constFind(ex.EventID);
        if (other != storedExceptions.constEnd()) {
            differs(key, other->RowStamp, ex.RowStamp);
        } else if (accepted.value(key) == kGone) {
            ex.EventID = 0; // gone meanwhile: written anew, as agreed
        } else {
            check.kind = SaveCheck::Changed;
            // A missing row has no digest, so kGone is noted in its place. Once the user agrees,
            // the branch above meets it in the next round.
            check.seen.insert(key, kGone);
        }
    }
    // Keeps the IDs known when the series was read, so that the deletion test at the end can pick
    // out exceptions its editor has not seen. There kGone is passed as the digest read; since no
    // stored row has that digest, each of them raises the question until it is agreed to.
    QSet<qint32> asRead;
    for (const auto& [id, stamp] : p.ExceptionsAsRead) {
        asRead.insert(id);
        const auto other = storedExceptions.constFind(id);
        // For an exception removed in the editor there is a conflict only when its row still
        // exists and has changed since it was read. If the row is gone already, the aim is
        // reached.
        if (!held.contains(id) && other != storedExceptions.constEnd())
            differs(QStringLiteral("x%1").arg(id), other->RowStamp, stamp);
    }
    // A save keeps the exceptions other workstations made meanwhile; a
    // deletion of the series would take them along.
    if (deleting)
        for (const CalendarEvent& other : std::as_const(storedExceptions))
            if (!held.contains(other.EventID) && !asRead.contains(other.EventID))
                differs(QStringLiteral("x%1").arg(other.EventID), other.RowStamp, kGone);
    return check;
}

bool CalendarStore::refusedByBounds(const CalendarEvent& e) const {
    QString text;
    const auto outside = [](const CalendarEvent& a) {
        // The end is judged by its last second: 1 January 2101, 0:00, becomes 31 December 2100,
        // 23:59:59, and is not refused. An end that is not set stays invalid and passes.
        return !inCalendarYears(a.StartDateTime) || !inCalendarYears(a.EndDateTime.addSecs(-1));
    };
    // A series is judged by its pattern and exceptions and not by the master's own times, which
    // writePattern derives from the pattern anyway.
    if (e.hasPattern()) {
        const RecurrenceRule::Bound bound = RecurrenceRule::outOfBounds(e.pattern());
        if (bound != RecurrenceRule::Bound::None)
            text = RecurrenceRule::boundText(bound, e.pattern());
        else if (std::any_of(e.pattern().Exceptions.begin(), e.pattern().Exceptions.end(), outside))
            text =
                LangText{
                    "Beginn und Ende eines Termins der Serie müssen in den Jahren 1900 bis 2100 liegen.",
                    "L'inizio e la fine di un appuntamento della serie devono essere compresi negli anni dal "
                    "1900 al 2100."}
                    .text();
    } else if (outside(e)) {
        text =
            LangText{
                "Beginn und Ende des Termins müssen in den Jahren 1900 bis 2100 liegen.",
                "L'inizio e la fine dell'appuntamento devono essere compresi negli anni dal 1900 al 2100."}
                .text();
    }
    if (text.isEmpty())
        return false;
    Globales::ShowMessage(text, MsgStyle::Exclamation, QStringLiteral("Termin"));
    return true;
}

bool CalendarStore::AddEvent(CalendarEvent& event) {
    if (refusedByBounds(event))
        return false;
    // The work is done on a copy, so the caller's event stays as it was when the save fails.
    CalendarEvent work = event;
    work.EventID = 0;
    work.RowStamp = work.SeriesStamp = 0;
    if (work.hasPattern()) {
        work.pattern().RecurrencePatternID = 0;
        // The exceptions get new IDs below. If the old IDs stayed in this list, syncExceptions
        // would take them for removed ones and delete the exceptions of the series that was
        // copied.
        work.pattern().ExceptionsAsRead.clear();
        for (CalendarEvent& ex : work.pattern().Exceptions) {
            ex.EventID = 0;
            ex.RowStamp = 0;
        }
    }
    if (!inTransaction([&] {
            writeEvent(work);
            // Read back within the same transaction, so that the caller receives the texts as
            // stored, cut to their column's length, and the stamps that a later ChangeEvent
            // compares.
            work = readStored(work.EventID).value_or(work);
            return true;
        }))
        return false;
    event = std::move(work);
    return true;
}

namespace {

// The question when another workstation changed what is to be saved or
// deleted, with the lines saying what "Ja" and "Nein" do; "Nein" is the
// default. True for "Ja".
bool changedElsewhereAgreed(const LangText& choices) {
    return Globales::ShowMessage(
               LangText{"Der Termin wurde inzwischen an einem anderen Arbeitsplatz geändert.\r\n\r\n",
                        "L'appuntamento è stato modificato nel frattempo su un'altra "
                        "postazione.\r\n\r\n"}
                       .text() +
                   choices.text(),
               MsgStyle::YesNo | MsgStyle::Exclamation | MsgStyle::DefaultButton2,
               QStringLiteral("Termin")) == MsgResult::Yes;
}

} // namespace

bool CalendarStore::ChangeEvent(CalendarEvent& event) {
    if (refusedByBounds(event))
        return false;
    const CalendarEvent base = event.RecurrenceState == RecurrenceOccurrence ? asException(event) : event;
    Accepted accepted;
    for (;;) {
        // Each round starts again from base, because checkStored may set or clear IDs in work that
        // hold only for the state it has just seen.
        CalendarEvent work = base;
        SaveCheck check;
        // Looked at again inside the transaction that writes; a question
        // waits until it is rolled back.
        if (inTransaction([&] {
                check = checkStored(work, accepted, false);
                if (check.kind != SaveCheck::Clear)
                    return false;
                writeEvent(work);
                work = readStored(work.EventID).value_or(work);
                return true;
            })) {
            event = std::move(work);
            return true;
        }
        switch (check.kind) {
        case SaveCheck::Clear:
            return false; // failed and reported
        case SaveCheck::Deleted:
            Globales::ShowMessage(LangText{"Der Termin wurde inzwischen gelöscht.",
                                           "L'appuntamento è stato eliminato nel frattempo."}
                                      .text(),
                                  MsgStyle::Exclamation, QStringLiteral("Termin"));
            return false;
        case SaveCheck::Changed:
            if (!changedElsewhereAgreed(
                    {"Ja: Ihre Änderung speichern und die des anderen Arbeitsplatzes überschreiben.\r\n"
                     "Nein: nichts speichern.",
                     "Sì: salvare la propria modifica sovrascrivendo quella dell'altra postazione.\r\n"
                     "No: non salvare nulla."}))
                return false;
            // A newer digest replaces the one agreed to earlier under the same key. The next round
            // checks anew, since rows may have changed again while the question was open.
            accepted.insert(check.seen);
            break;
        }
    }
}

void CalendarStore::removeEvent(CalendarEvent& work) {
    Connection& c = db_->GetConnection();
    switch (work.RecurrenceState) {
    case RecurrenceMaster:
        // Exceptions and pattern go together with the master; left behind, they would belong to no
        // appointment.
        removeSeries(work.RecurrencePatternID);
        c.Execute(QStringLiteral("DELETE FROM CalendarEvents WHERE EventID = ") +
                  QString::number(work.EventID));
        break;
    case RecurrenceException:
        // The occurrence stays away as a deleted exception.
        work.IsExceptionDeleted = true;
        work.IsReminder = false;
        // A former occurrence has EventID 0 here, so this adds a row; an exception has its own row
        // marked. Deleting the row instead would let the pattern yield the occurrence again.
        writeEventRow(work);
        break;
    default:
        c.Execute(QStringLiteral("DELETE FROM CalendarEvents WHERE EventID = ") +
                  QString::number(work.EventID));
        break;
    }
}

bool CalendarStore::DeleteEvent(const CalendarEvent& event) {
    // What goes is what was read: rows another workstation changed since
    // are deleted only after the question a save would ask. Rows gone
    // already leave nothing to do.
    const bool ofSeries =
        event.RecurrenceState == RecurrenceOccurrence || event.RecurrenceState == RecurrenceException;
    // An occurrence carries its master's EventID. asException sets it to 0, which keeps the
    // deletion of one occurrence away from the master's row.
    const CalendarEvent base = ofSeries ? asException(event) : event;
    Accepted accepted;
    for (;;) {
        CalendarEvent work = base;
        SaveCheck check;
        if (inTransaction([&] {
                check = checkStored(work, accepted, true);
                if (check.kind == SaveCheck::Changed)
                    return false;
                // When the check says Deleted, the removal is skipped and the result is still
                // true, so an appointment already gone counts as deleted.
                if (check.kind == SaveCheck::Clear)
                    removeEvent(work);
                return true;
            }))
            return true;
        if (check.kind != SaveCheck::Changed)
            return false; // failed and reported
        if (!changedElsewhereAgreed({"Ja: den Termin trotzdem löschen.\r\nNein: nichts löschen.",
                                     "Sì: eliminare comunque l'appuntamento.\r\nNo: non eliminare nulla."}))
            return false;
        accepted.insert(check.seen);
    }
}

// ---- reminders ----------------------------------------------------------

void CalendarStore::setNextDue(qint32 eventId, const QDateTime& moment) {
    auto rows = db_->GetConnection().OpenRecordset(QStringLiteral("SELECT EventID, ReminderNextDue FROM CalendarEvents "
                                                                  "WHERE EventID = ") +
                                                   QString::number(eventId));
    // An appointment deleted meanwhile is no error here, as there is no due time left to move.
    if (rows->Eof())
        return;
    // An invalid moment becomes null, which the comparison in the query of dueReminders does not
    // match, so the reminder rests until a new time is set.
    rows->SetValue(QStringLiteral("ReminderNextDue"), storedMoment(moment));
    rows->Update();
}

QList<DueReminder> CalendarStore::dueReminders(const QDateTime& now) {
    QList<DueReminder> out;
    try {
        BoundStatement rows(
            db_->GetConnection(),
            eventsWhere("ReminderNextDue < ? AND IsReminder <> 0 AND RecurrenceState IN (0, 1, 3) "
                        "AND Nz(ISRecurrenceExceptionDeleted, 0) = 0 ORDER BY ReminderNextDue",
                        "ReminderNextDue"));
        // Rows of the coming minutes are read too and sorted out here.
        rows.query(now.addSecs(120));
        // The rows are gathered first and worked on after the loop, because pattern() runs
        // statements of its own on the same connection.
        std::vector<std::pair<CalendarEvent, QDateTime>> due;
        while (rows.next()) {
            const QDateTime at = dateTimeOf(rows.value(kEventColumnCount));
            if (at.isValid() && at <= now)
                due.emplace_back(readEvent(rows), at);
        }
        for (auto& [e, at] : due) {
            if (e.RecurrenceState != RecurrenceMaster) {
                out.append({e, e.EventID, at});
                continue;
            }
            auto p = pattern(e.RecurrencePatternID);
            if (!p)
                continue;
            // Changed occurrences have rows and due times of their own, and deleted ones must not
            // remind at all, so the series passes over both.
            QSet<qint64> replaced;
            for (const CalendarEvent& ex : p->Exceptions)
                replaced.insert(ex.RExceptionStartTimeOrig.toSecsSinceEpoch());
            // The latest occurrence whose reminder time has come.
            const qint64 lead = qint64(e.ReminderMinutesBeforeStart) * 60;
            // A snooze may have moved the stored time past the occurrence, so the search goes back
            // 28 days from it, but not further than 400 days before now.
            const QDateTime from = std::max(at.addSecs(-kSnoozeReachSeconds), now.addSecs(-kOldestPendingSeconds));
            std::optional<QDateTime> pending;
            // With a lead of 15 minutes and now at 8:45 the window ends at 9:00:01; the added
            // second keeps a 9:00 start inside. Each hit replaces the one before, so a series with
            // several missed occurrences gives one reminder, not several.
            for (const QDateTime& start : RecurrenceRule::occurrenceStarts(*p, from, now.addSecs(lead + 1)))
                if (!replaced.contains(start.toSecsSinceEpoch()))
                    pending = start;
            // The row ID is the master's, so snoozing or dismissing this reminder moves the due
            // time of the series.
            if (pending)
                out.append({occurrenceOf(e, *p, *pending), e.EventID, at});
        }
    } catch (const AppError& e) {
        clsErrHandler::Report(e);
    }
    return out;
}

bool CalendarStore::snoozeReminder(const DueReminder& reminder, const QDateTime& until) {
    return inTransaction([&] {
        // For an occurrence this is the master's row, and the new time may lie after the
        // occurrence's begin; dueReminders looks back far enough to find it again.
        setNextDue(reminder.RowID, until);
        return true;
    });
}

bool CalendarStore::dismissReminder(const DueReminder& reminder) {
    // Stays invalid for a single appointment or an exception, and for a series with no further
    // occurrence. setNextDue then stores null.
    QDateTime next;
    if (reminder.Event.RecurrenceState == RecurrenceOccurrence) {
        if (auto p = pattern(reminder.Event.RecurrencePatternID)) {
            QSet<qint64> replaced;
            for (const CalendarEvent& ex : p->Exceptions)
                replaced.insert(ex.RExceptionStartTimeOrig.toSecsSinceEpoch());
            // One second after the answered begin, so that the same occurrence is not found again.
            QDateTime from = reminder.Event.StartDateTime.addSecs(1);
            // A handful of steps past exceptions finds the next plain occurrence.
            for (int tries = 0; tries < 1000; ++tries) {
                // The number of tries bounds the search: if 1000 starts in a row are replaced by
                // exceptions, next stays invalid.
                const auto start = RecurrenceRule::firstStartFrom(*p, from);
                if (!start)
                    break;
                if (!replaced.contains(start->toSecsSinceEpoch())) {
                    // A next start on Tuesday at 9:00 with a lead of 15 minutes is due on Tuesday
                    // at 8:45.
                    next = start->addSecs(-qint64(reminder.Event.ReminderMinutesBeforeStart) * 60);
                    break;
                }
                from = start->addSecs(1);
            }
        }
    }
    return inTransaction([&] {
        setNextDue(reminder.RowID, next);
        return true;
    });
}
