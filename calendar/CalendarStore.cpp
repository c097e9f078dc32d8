#include "calendar/CalendarStore.h"

#include "calendar/RecurrenceRule.h"
#include "core/base/Clock.h"
#include "core/base/LangText.h"
#include "core/db/DatabaseFile.h"
#include "core/db/SqlLiterals.h"
#include "core/db/SqliteConnection.h"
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
#include <sqlite3.h>

namespace {

// Jet keeps a time of day as a moment of its zero day.
const QDate kZeroDay(1899, 12, 30);

// How far back a series' pending occurrence is looked for: a snooze moves
// the reminder past its occurrence by at most a few weeks, and a reminder
// nobody answered for over a year is history.
constexpr qint64 kSnoozeReachSeconds = 28LL * 24 * 3600;
constexpr qint64 kOldestPendingSeconds = 400LL * 24 * 3600;

QDateTime dateTimeOf(const QVariant& value) {
    if (value.isNull())
        return {};
    const auto moment = Globales::ReadDateTime(value);
    return moment ? *moment : QDateTime();
}

QVariant storedMoment(const QDateTime& moment) {
    return moment.isValid() ? QVariant(moment) : QVariant();
}

QVariant storedDate(const QDate& date) {
    return date.isValid() ? QVariant(Clock::wallClock(date, QTime(0, 0))) : QVariant();
}

qint32 intOf(const QVariant& value) { return value.isNull() ? 0 : value.toInt(); }
bool flagOf(const QVariant& value) { return intOf(value) != 0; }

QString list(const char* columns) { return QString::fromLatin1(columns); }

// The pattern columns of the series query, read under their own names.
const QString kPatternColumns = list(
    "p.MasterEventID, p.EventStartTime, p.EventDuration, p.PatternStartDate, p.PatternEndMethod, "
    "p.PatternEndDate, p.PatternEndAfterOccurrences, p.OptionsData1, p.OptionsData2, p.OptionsData3, "
    "p.OptionsData4");

QDateTime occurrenceEnd(const QDateTime& start, const RecurrencePattern& p) {
    return start.addSecs(qint64(qMax(0, p.EventDuration)) * 60);
}

bool touches(const QDateTime& start, const QDateTime& end, const QDateTime& from, const QDateTime& to) {
    return start < to && (end > from || start >= from);
}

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
    quint64 value() const { return hash_ > 1 ? hash_ : hash_ + 2; }

private:
    quint64 hash_ = 0xcbf29ce484222325ULL;
};

// The stamp the checks use for a row that is gone.
constexpr quint64 kGone = 1;

// The digest of what an appointment stores (its row stamp as read).
quint64 stampOf(const CalendarEvent& e) {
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
    return Stamp().add(qint64(masterRow)).add(qint64(patternRow)).value();
}

// Unreadable patterns are named in the log once per run, not at every read.
bool firstTimeUnreadable(qint32 patternId) {
    static QMutex mutex;
    static QSet<qint32> named;
    QMutexLocker lock(&mutex);
    if (named.contains(patternId))
        return false;
    named.insert(patternId);
    return true;
}

bool inCalendarYears(const QDateTime& moment) {
    return !moment.isValid() || RecurrenceRule::inCalendarYears(moment.date());
}

} // namespace

CalendarStore::CalendarStore() : db_(std::make_unique<clsDatabase>()) {}
CalendarStore::CalendarStore(const QString& databaseFile) : db_(std::make_unique<clsDatabase>(databaseFile)) {}
CalendarStore::~CalendarStore() = default;

bool CalendarStore::isOpen() const { return db_->IsOpen(); }
clsDatabase& CalendarStore::database() { return *db_; }

CalendarStore::ChangeStamp CalendarStore::changeStamp() {
    // data_version moves with every commit of another handle; the process's
    // own writes (all connections of one file share its handle) are counted
    // by the handle's change total.
    auto* sqlite = dynamic_cast<SqliteConnection*>(&db_->GetConnection());
    if (!sqlite)
        return {};
    sqlite3* handle = sqlite->file().handle();
    sqlite3_stmt* stmt = nullptr;
    qint64 version = -1;
    if (sqlite3_prepare_v2(handle, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return {version, qint64(sqlite3_total_changes64(handle))};
}

CalendarEvent CalendarStore::CreateEvent() const {
    CalendarEvent e;
    e.ScheduleID = Schedules().isEmpty() ? 0 : Schedules().first().ID;
    return e;
}

const QList<CalendarLabel>& CalendarStore::LabelList() {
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
    o.Data2 = p.Type <= RecursMonthNth ? qMax(1, p.Interval) : 0;
    o.Data3 = p.Type == RecursDaily ? (p.EveryWorkday ? 1 : 0) : (p.Mask & DayMask::AnyDay);
    o.Data4 = p.DayOfMonth + 100 * p.Which + 10000 * p.MonthOfYear;
    return o;
}

bool CalendarStore::unpackOptions(const Options& o, RecurrencePattern& p) {
    if (o.Data1 < RecursDaily || o.Data1 > RecursYearNth || o.Data2 < 0 || o.Data3 < 0 || o.Data4 < 0)
        return false;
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
    p.Mask = o.Data1 == RecursDaily ? 0 : o.Data3;
    p.DayOfMonth = qMax(1, day);
    p.Which = qMax(1, which);
    p.MonthOfYear = qMax(1, month);
    return true;
}

// ---- reading ------------------------------------------------------------

CalendarEvent CalendarStore::readEvent(Recordset& r) const {
    CalendarEvent e;
    e.EventID = intOf(r.Value(QStringLiteral("EventID")));
    e.Subject = r.Value(QStringLiteral("Subject")).toString();
    e.Location = r.Value(QStringLiteral("Location")).toString();
    e.Body = r.Value(QStringLiteral("Body")).toString();
    e.StartDateTime = dateTimeOf(r.Value(QStringLiteral("StartDateTime")));
    e.EndDateTime = dateTimeOf(r.Value(QStringLiteral("EndDateTime")));
    e.IsAllDayEvent = flagOf(r.Value(QStringLiteral("IsAllDayEvent")));
    e.LabelID = intOf(r.Value(QStringLiteral("LabelID")));
    e.BusyStatus = intOf(r.Value(QStringLiteral("BusyStatus")));
    e.IsPrivate = flagOf(r.Value(QStringLiteral("IsPrivate")));
    e.IsMeeting = flagOf(r.Value(QStringLiteral("IsMeeting")));
    e.ImportanceLevel = intOf(r.Value(QStringLiteral("ImportanceLevel")));
    e.IsReminder = flagOf(r.Value(QStringLiteral("IsReminder")));
    e.ReminderMinutesBeforeStart = intOf(r.Value(QStringLiteral("ReminderMinutesBeforeStart")));
    e.RemainderSoundFile = r.Value(QStringLiteral("RemainderSoundFile")).toString();
    e.ScheduleID = intOf(r.Value(QStringLiteral("ScheduleID")));
    e.RecurrenceState = intOf(r.Value(QStringLiteral("RecurrenceState")));
    e.RecurrencePatternID = intOf(r.Value(QStringLiteral("RecurrencePatternID")));
    e.RExceptionStartTimeOrig = dateTimeOf(r.Value(QStringLiteral("RExceptionStartTimeOrig")));
    e.RExceptionEndTimeOrig = dateTimeOf(r.Value(QStringLiteral("RExceptionEndTimeOrig")));
    e.IsExceptionDeleted = flagOf(r.Value(QStringLiteral("ISRecurrenceExceptionDeleted")));
    e.CustomPropertiesXMLData = r.Value(QStringLiteral("CustomPropertiesXMLData")).toString();
    e.CustomIconsIDs = r.Value(QStringLiteral("CustomIconsIDs")).toString();
    e.RowStamp = stampOf(e);
    return e;
}

bool CalendarStore::readPattern(Recordset& r, RecurrencePattern& p) const {
    p.MasterEventID = intOf(r.Value(QStringLiteral("MasterEventID")));
    p.EventStartTime = dateTimeOf(r.Value(QStringLiteral("EventStartTime"))).time();
    p.EventDuration = intOf(r.Value(QStringLiteral("EventDuration")));
    p.PatternStartDate = dateTimeOf(r.Value(QStringLiteral("PatternStartDate"))).date();
    p.PatternEndMethod = intOf(r.Value(QStringLiteral("PatternEndMethod")));
    const QVariant endDate = r.Value(QStringLiteral("PatternEndDate"));
    p.PatternEndDate = dateTimeOf(endDate).date();
    p.PatternEndAfterOccurrences = intOf(r.Value(QStringLiteral("PatternEndAfterOccurrences")));
    const Options o{intOf(r.Value(QStringLiteral("OptionsData1"))), intOf(r.Value(QStringLiteral("OptionsData2"))),
                    intOf(r.Value(QStringLiteral("OptionsData3"))), intOf(r.Value(QStringLiteral("OptionsData4")))};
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

std::vector<CalendarEvent> CalendarStore::exceptionsOf(qint32 patternId) {
    std::vector<CalendarEvent> out;
    auto rows = db_->GetConnection().Execute(
        QStringLiteral("SELECT * FROM CalendarEvents WHERE RecurrenceState = 3 AND RecurrencePatternID = ") +
        QString::number(patternId) + QStringLiteral(" ORDER BY RExceptionStartTimeOrig"));
    for (; !rows->Eof(); rows->MoveNext())
        out.push_back(readEvent(*rows));
    return out;
}

bool CalendarStore::loadPattern(qint32 patternId, RecurrencePattern& p, bool& valid) {
    auto rows = db_->GetConnection().Execute(
        QStringLiteral("SELECT * FROM CalendarRecurrencePatterns WHERE RecurrencePatternID = ") +
        QString::number(patternId));
    valid = false;
    if (rows->Eof())
        return false;
    p.RecurrencePatternID = patternId;
    valid = readPattern(*rows, p);
    rows.reset();
    if (valid) {
        p.Exceptions = exceptionsOf(patternId);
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

std::optional<CalendarEvent> CalendarStore::readStored(qint32 eventId) {
    auto rows = db_->GetConnection().Execute(QStringLiteral("SELECT * FROM CalendarEvents WHERE EventID = ") +
                                             QString::number(eventId));
    if (rows->Eof())
        return std::nullopt;
    CalendarEvent e = readEvent(*rows);
    rows.reset();
    if (e.RecurrenceState == RecurrenceMaster) {
        RecurrencePattern p;
        bool valid = false;
        const bool found = loadPattern(e.RecurrencePatternID, p, valid);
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
    if (patternId == 0)
        return std::nullopt;
    auto rows = db_->GetConnection().Execute(
        QStringLiteral(
            "SELECT EventID FROM CalendarEvents WHERE RecurrenceState = 1 AND RecurrencePatternID = ") +
        QString::number(patternId));
    if (rows->Eof())
        return std::nullopt;
    const qint32 id = intOf(rows->Value(0));
    rows.reset();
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
    const QDateTime from = Clock::wallClock(day);
    return RetrieveEvents(from, from.addDays(1));
}

QList<CalendarEvent> CalendarStore::RetrieveEvents(const QDateTime& from, const QDateTime& to) {
    QList<CalendarEvent> out;
    try {
        Connection& c = db_->GetConnection();
        const QString fromText = Globales::SQLDateTime(from), toText = Globales::SQLDateTime(to);
        auto rows = c.OpenForwardOnly(
            QStringLiteral("SELECT * FROM CalendarEvents WHERE RecurrenceState IN (0, 3) "
                           "AND Nz(ISRecurrenceExceptionDeleted, 0) = 0 AND StartDateTime < ") +
            toText + QStringLiteral(" AND (EndDateTime > ") + fromText + QStringLiteral(" OR StartDateTime >= ") +
            fromText + QStringLiteral(")"));
        for (; !rows->Eof(); rows->MoveNext()) {
            CalendarEvent e = readEvent(*rows);
            if (touches(e.StartDateTime, e.EndDateTime, from, to))
                out.append(std::move(e));
        }

        // The series with occurrences in the range: the pattern is looked at
        // first, and only the master of a series with occurrences is read.
        struct Series {
            CalendarEvent master;
            RecurrencePattern pattern;
            QList<QDateTime> starts;
        };
        std::vector<Series> series;
        qint32 longest = 0;
        rows = c.OpenForwardOnly(QStringLiteral("SELECT e.*, ") + kPatternColumns +
                                 QStringLiteral(" FROM CalendarEvents AS e INNER JOIN CalendarRecurrencePatterns AS p "
                                                "ON e.RecurrencePatternID = p.RecurrencePatternID "
                                                "WHERE e.RecurrenceState = 1 AND p.PatternStartDate < ") +
                                 toText);
        for (; !rows->Eof(); rows->MoveNext()) {
            RecurrencePattern p;
            p.RecurrencePatternID = intOf(rows->Value(QStringLiteral("RecurrencePatternID")));
            if (!readPattern(*rows, p)) {
                // Unreadable options: the master alone stands for its series.
                CalendarEvent master = readEvent(*rows);
                master.RowStamp = seriesStamp(master.RowStamp, p.RowStamp);
                if (touches(master.StartDateTime, master.EndDateTime, from, to))
                    out.append(master);
                continue;
            }
            const QDateTime reach = from.addSecs(-qint64(qMax(0, p.EventDuration)) * 60);
            QList<QDateTime> starts = RecurrenceRule::occurrenceStarts(p, reach, to);
            if (starts.isEmpty())
                continue;
            CalendarEvent master = readEvent(*rows);
            master.RowStamp = seriesStamp(master.RowStamp, p.RowStamp);
            longest = qMax(longest, p.EventDuration);
            series.push_back({std::move(master), std::move(p), std::move(starts)});
        }
        rows.reset();

        // Occurrences replaced by an exception (changed or deleted) stay away.
        QHash<qint32, QSet<qint64>> replaced;
        if (!series.empty()) {
            rows = c.OpenForwardOnly(
                QStringLiteral("SELECT RecurrencePatternID, RExceptionStartTimeOrig FROM CalendarEvents "
                               "WHERE RecurrenceState = 3 AND RExceptionStartTimeOrig >= ") +
                Globales::SQLDateTime(from.addSecs(-qint64(longest) * 60 - 60)) +
                QStringLiteral(" AND RExceptionStartTimeOrig < ") + Globales::SQLDateTime(to.addSecs(60)));
            for (; !rows->Eof(); rows->MoveNext())
                replaced[intOf(rows->Value(0))].insert(dateTimeOf(rows->Value(1)).toSecsSinceEpoch());
            rows.reset();
        }
        for (const Series& s : series) {
            const auto skip = replaced.constFind(s.pattern.RecurrencePatternID);
            for (const QDateTime& start : s.starts) {
                if (skip != replaced.constEnd() && skip->contains(start.toSecsSinceEpoch()))
                    continue;
                if (touches(start, occurrenceEnd(start, s.pattern), from, to))
                    out.append(occurrenceOf(s.master, s.pattern, start));
            }
        }
    } catch (const AppError& e) {
        clsErrHandler::Report(e);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const CalendarEvent& a, const CalendarEvent& b) { return a.StartDateTime < b.StartDateTime; });
    return out;
}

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
    if (!db_->BeginTrans())
        return false;
    try {
        if (!work()) {
            db_->RollbackTrans();
            return false;
        }
        return db_->CommitTrans();
    } catch (const AppError& e) {
        db_->RollbackTrans();
        clsErrHandler::Report(e);
        return false;
    }
}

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
        if (rows->Eof())
            throw AppError(3021, QStringLiteral("Der Termin wurde inzwischen gelöscht."), QStringLiteral("Kalender"));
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
    e.EventID = intOf(rows->Value(QStringLiteral("EventID")));
}

void CalendarStore::writePattern(CalendarEvent& master) {
    RecurrencePattern& p = master.pattern();
    // The master's own times are those of the series' first day.
    master.StartDateTime = Clock::wallClock(p.PatternStartDate, p.EventStartTime);
    master.EndDateTime = occurrenceEnd(master.StartDateTime, p);
    auto rows = db_->GetConnection().OpenRecordset(
        QStringLiteral("SELECT * FROM CalendarRecurrencePatterns WHERE RecurrencePatternID = ") +
        QString::number(p.RecurrencePatternID));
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
    p.RecurrencePatternID = intOf(rows->Value(QStringLiteral("RecurrencePatternID")));
    p.MasterEventID = master.EventID;
    master.RecurrencePatternID = p.RecurrencePatternID;
}

void CalendarStore::syncExceptions(CalendarEvent& master) {
    RecurrencePattern& p = master.pattern();
    QSet<qint32> held;
    for (CalendarEvent& ex : p.Exceptions) {
        ex.RecurrenceState = RecurrenceException;
        ex.RecurrencePatternID = p.RecurrencePatternID;
        ex.Recurrence.clear();
        // An exception as it was read stays as it is stored: another
        // workstation may have changed it since.
        const bool asRead = ex.EventID != 0 && ex.RowStamp != 0 && stampOf(ex) == ex.RowStamp;
        if (!asRead)
            writeEventRow(ex);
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
    if (patternId == 0)
        return;
    Connection& c = db_->GetConnection();
    c.Execute(QStringLiteral("DELETE FROM CalendarEvents WHERE RecurrenceState = 3 AND RecurrencePatternID = ") +
              QString::number(patternId));
    c.Execute(QStringLiteral("DELETE FROM CalendarRecurrencePatterns WHERE RecurrencePatternID = ") +
              QString::number(patternId));
}

void CalendarStore::writeEvent(CalendarEvent& e) {
    if (e.RecurrenceState == RecurrenceOccurrence)
        e = asException(e);
    if (e.hasPattern()) {
        e.RecurrenceState = RecurrenceMaster;
        const bool fresh = e.EventID == 0;
        if (fresh)
            writeEventRow(e); // the pattern needs the master's ID
        writePattern(e);
        writeEventRow(e);
        syncExceptions(e);
        return;
    }
    if (e.RecurrenceState == RecurrenceMaster || (e.RecurrenceState == RecurrenceSingle && e.RecurrencePatternID)) {
        // The series was removed: the master stays as a single appointment.
        removeSeries(e.RecurrencePatternID);
        e.RecurrenceState = RecurrenceSingle;
        e.RecurrencePatternID = 0;
    }
    writeEventRow(e);
}

CalendarStore::SaveCheck CalendarStore::checkStored(CalendarEvent& work, const Accepted& accepted) {
    SaveCheck check;
    // A row differs when it was read (stamp not 0) and holds something else
    // now than then, unless the user agreed to overwrite what it holds now.
    const auto differs = [&](const QString& key, quint64 stored, quint64 asRead) {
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
            if (other.IsExceptionDeleted && deletionIsGone)
                return false;
            const QString key =
                QStringLiteral("o%1@%2").arg(patternId).arg(ex.RExceptionStartTimeOrig.toSecsSinceEpoch());
            if (accepted.value(key) == other.RowStamp) {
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
        differs(QStringLiteral("s%1").arg(patternId), master->RowStamp, work.SeriesStamp);
        readExceptions();
        if (!takeOccurrence(work, true))
            return deleted();
        return check;
    }

    const auto stored = readStored(work.EventID);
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
            check.seen.insert(key, kGone);
        }
    }
    for (const auto& [id, stamp] : p.ExceptionsAsRead) {
        const auto other = storedExceptions.constFind(id);
        if (!held.contains(id) && other != storedExceptions.constEnd())
            differs(QStringLiteral("x%1").arg(id), other->RowStamp, stamp);
    }
    return check;
}

bool CalendarStore::refusedByBounds(const CalendarEvent& e) const {
    QString text;
    const auto outside = [](const CalendarEvent& a) {
        return !inCalendarYears(a.StartDateTime) || !inCalendarYears(a.EndDateTime.addSecs(-1));
    };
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
    CalendarEvent work = event;
    work.EventID = 0;
    work.RowStamp = work.SeriesStamp = 0;
    if (work.hasPattern()) {
        work.pattern().RecurrencePatternID = 0;
        work.pattern().ExceptionsAsRead.clear();
        for (CalendarEvent& ex : work.pattern().Exceptions) {
            ex.EventID = 0;
            ex.RowStamp = 0;
        }
    }
    if (!inTransaction([&] {
            writeEvent(work);
            work = readStored(work.EventID).value_or(work);
            return true;
        }))
        return false;
    event = std::move(work);
    return true;
}

bool CalendarStore::ChangeEvent(CalendarEvent& event) {
    if (refusedByBounds(event))
        return false;
    const CalendarEvent base = event.RecurrenceState == RecurrenceOccurrence ? asException(event) : event;
    Accepted accepted;
    for (;;) {
        CalendarEvent work = base;
        SaveCheck check;
        // Looked at again inside the transaction that writes; a question
        // waits until it is rolled back.
        if (inTransaction([&] {
                check = checkStored(work, accepted);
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
            if (Globales::ShowMessage(
                    LangText{
                        "Der Termin wurde inzwischen an einem anderen Arbeitsplatz geändert.\r\n\r\n"
                        "Ja: Ihre Änderung speichern und die des anderen Arbeitsplatzes überschreiben.\r\n"
                        "Nein: nichts speichern.",
                        "L'appuntamento è stato modificato nel frattempo su un'altra postazione.\r\n\r\n"
                        "Sì: salvare la propria modifica sovrascrivendo quella dell'altra postazione.\r\n"
                        "No: non salvare nulla."}
                        .text(),
                    MsgStyle::YesNo | MsgStyle::Exclamation | MsgStyle::DefaultButton2,
                    QStringLiteral("Termin")) != MsgResult::Yes)
                return false;
            accepted.insert(check.seen);
            break;
        }
    }
}

bool CalendarStore::DeleteEvent(const CalendarEvent& event) {
    return inTransaction([&] {
        Connection& c = db_->GetConnection();
        switch (event.RecurrenceState) {
        case RecurrenceMaster:
            removeSeries(event.RecurrencePatternID);
            c.Execute(QStringLiteral("DELETE FROM CalendarEvents WHERE EventID = ") + QString::number(event.EventID));
            break;
        case RecurrenceOccurrence:
        case RecurrenceException: {
            // The occurrence stays away as a deleted exception.
            CalendarEvent gone = asException(event);
            gone.IsExceptionDeleted = true;
            gone.IsReminder = false;
            writeEventRow(gone);
            break;
        }
        default:
            c.Execute(QStringLiteral("DELETE FROM CalendarEvents WHERE EventID = ") + QString::number(event.EventID));
            break;
        }
        return true;
    });
}

// ---- reminders ----------------------------------------------------------

void CalendarStore::setNextDue(qint32 eventId, const QDateTime& moment) {
    auto rows = db_->GetConnection().OpenRecordset(QStringLiteral("SELECT EventID, ReminderNextDue FROM CalendarEvents "
                                                                  "WHERE EventID = ") +
                                                   QString::number(eventId));
    if (rows->Eof())
        return;
    rows->SetValue(QStringLiteral("ReminderNextDue"), storedMoment(moment));
    rows->Update();
}

QList<DueReminder> CalendarStore::dueReminders(const QDateTime& now) {
    QList<DueReminder> out;
    try {
        // The literal has whole minutes: the rows of the coming minute are
        // read too and sorted out here.
        auto rows = db_->GetConnection().OpenForwardOnly(
            QStringLiteral("SELECT * FROM CalendarEvents WHERE ReminderNextDue < ") +
            Globales::SQLDateTime(now.addSecs(120)) +
            QStringLiteral(" AND IsReminder <> 0 AND RecurrenceState IN (0, 1, 3) "
                           "AND Nz(ISRecurrenceExceptionDeleted, 0) = 0 ORDER BY ReminderNextDue"));
        std::vector<std::pair<CalendarEvent, QDateTime>> due;
        for (; !rows->Eof(); rows->MoveNext()) {
            const QDateTime at = dateTimeOf(rows->Value(QStringLiteral("ReminderNextDue")));
            if (at.isValid() && at <= now)
                due.emplace_back(readEvent(*rows), at);
        }
        rows.reset();
        for (auto& [e, at] : due) {
            if (e.RecurrenceState != RecurrenceMaster) {
                out.append({e, e.EventID, at});
                continue;
            }
            auto p = pattern(e.RecurrencePatternID);
            if (!p)
                continue;
            QSet<qint64> replaced;
            for (const CalendarEvent& ex : p->Exceptions)
                replaced.insert(ex.RExceptionStartTimeOrig.toSecsSinceEpoch());
            // The latest occurrence whose reminder time has come.
            const qint64 lead = qint64(e.ReminderMinutesBeforeStart) * 60;
            const QDateTime from = std::max(at.addSecs(-kSnoozeReachSeconds), now.addSecs(-kOldestPendingSeconds));
            std::optional<QDateTime> pending;
            for (const QDateTime& start : RecurrenceRule::occurrenceStarts(*p, from, now.addSecs(lead + 1)))
                if (!replaced.contains(start.toSecsSinceEpoch()))
                    pending = start;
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
        setNextDue(reminder.RowID, until);
        return true;
    });
}

bool CalendarStore::dismissReminder(const DueReminder& reminder) {
    QDateTime next;
    if (reminder.Event.RecurrenceState == RecurrenceOccurrence) {
        if (auto p = pattern(reminder.Event.RecurrencePatternID)) {
            QSet<qint64> replaced;
            for (const CalendarEvent& ex : p->Exceptions)
                replaced.insert(ex.RExceptionStartTimeOrig.toSecsSinceEpoch());
            QDateTime from = reminder.Event.StartDateTime.addSecs(1);
            // A handful of steps past exceptions finds the next plain occurrence.
            for (int tries = 0; tries < 1000; ++tries) {
                const auto start = RecurrenceRule::firstStartFrom(*p, from);
                if (!start)
                    break;
                if (!replaced.contains(start->toSecsSinceEpoch())) {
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
