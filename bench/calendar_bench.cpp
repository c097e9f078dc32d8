// The calendar on a firm with 10,000 and 50,000 appointments over five years
// (2023 to 2027), one in 25 of them a series of one of the six types with
// three exceptions each (one moved by hours, one deleted, one moved a day),
// a fifth of the single appointments with a reminder. Each beside its anchor:
// the appointments of a month with the series expanded (and the peak memory
// at both sizes) beside the same three queries through SQLite's C API and a
// plain libical iterator loop over the same rules; 100 ticks of the reminder
// watcher beside the C API query of the reminders due in its look-ahead with
// each due series' pattern and exceptions read and its rule run by libical
// as the watcher does (both sides must find the same reminders); the pane's
// month view paged twelve months on (read and painted) beside the same reads
// and plain QPainter calls; a refresh tick of the pane with nothing changed;
// saving a series with 50 exceptions; the information pane's refresh beside
// the same sums and counts through the C API (both must show the same
// figures), on the benchmark firm of 20,000 customers with open items,
// invoices and the 50,000 appointments, and on a firm of 2,000 customers
// with 5,000 yearly series begun over the last 75 years. On their own: a
// month read and a reminder check with 350 series another tool stored.
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PeakMemory.h"
#include "bench/firm/PreparedStatement.h"
#include "calendar/CalendarControl.h"
#include "calendar/CalendarRangeModel.h"
#include "calendar/CalendarStore.h"
#include "calendar/RecurrenceRule.h"
#include "calendar/frmKalender.h"
#include "calendar/ReminderWatcher.h"
#include "core/base/AppPath.h"
#include "core/base/Clock.h"
#include "core/base/Registry.h"
#include "core/db/DatabaseFile.h"
#include "RuvolVersion.h"
#include "core/util/ValueReading.h"
#include "shell/frmPanelInfo.h"
#include "testsupport/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <functional>
#include <QHash>
#include <QSet>
#include <cmath>
#include <benchmark/benchmark.h>
#include <libical/ical.h>
#include <sqlite3.h>

namespace {

// The benchmark's "now": the middle of the five years.
const QDateTime kNow = Clock::wallClock(QDate(2025, 6, 15), QTime(10, 0));
constexpr int kRevision = 2;

QByteArray iso(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1();
}

RecurrencePattern patternOf(int s, const QDate& start) {
    RecurrencePattern p;
    p.RecurrencePatternID = s + 1;
    p.Type = 1 + s % 6;
    p.PatternStartDate = start;
    p.EventStartTime = QTime(7 + s % 10, (s % 2) * 30);
    p.EventDuration = 30 + 30 * (s % 4);
    p.Interval = 1 + s % 3;
    p.EveryWorkday = p.Type == RecursDaily && s % 4 == 0;
    p.Mask = p.Type == RecursDaily ? 0 : (1 << (s % 7)) | (p.Type == RecursWeekly ? 1 << ((s + 3) % 7) : 0);
    p.DayOfMonth = 1 + s % 28;
    p.Which = 1 + s % 5;
    p.MonthOfYear = 1 + s % 12;
    p.PatternEndMethod = s % 3;
    p.PatternEndDate = start.addYears(1);
    p.PatternEndAfterOccurrences = 20;
    return p;
}

void bindText(sqlite3_stmt* st, int i, const QByteArray& text) {
    sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// Writes appointments and patterns through prepared statements, each row
// with the next ID.
class CalendarRows {
public:
    explicit CalendarRows(sqlite3* db, int firstId = 1)
        : db_(db), nextId_(firstId),
          event_(db,
                 "INSERT INTO CalendarEvents (EventID, Subject, Location, Body, IsMeeting, IsPrivate, "
                 "IsAllDayEvent, IsReminder, ISRecurrenceExceptionDeleted, LabelID, BusyStatus, "
                 "ImportanceLevel, "
                 "ReminderMinutesBeforeStart, ScheduleID, StartDateTime, EndDateTime, RemainderSoundFile, "
                 "RecurrenceState, RecurrencePatternID, RExceptionStartTimeOrig, RExceptionEndTimeOrig, "
                 "ReminderNextDue) "
                 "VALUES (?1, ?2, ?3, '', 0, 0, 0, ?4, ?5, ?6, 2, 1, 15, 1, ?7, ?8, '', ?9, ?10, ?11, ?12, "
                 "?13)"),
          pattern_(
              db,
              "INSERT INTO CalendarRecurrencePatterns (RecurrencePatternID, MasterEventID, EventStartTime, "
              "EventDuration, PatternStartDate, PatternEndMethod, PatternEndDate, "
              "PatternEndAfterOccurrences, "
              "OptionsData1, OptionsData2, OptionsData3, OptionsData4) "
              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)") {}

    int nextId() const { return nextId_; }

    void addEvent(const QString& subject, const QDateTime& begin, const QDateTime& end, bool reminder,
                  bool deleted, int state, int patternId, const QDateTime& origBegin,
                  const QDateTime& origEnd, const QDateTime& due) {
        sqlite3_bind_int(event_, 1, nextId_++);
        bindText(event_, 2, subject.toUtf8());
        bindText(event_, 3, QByteArray("Linz"));
        sqlite3_bind_int(event_, 4, reminder ? 1 : 0);
        sqlite3_bind_int(event_, 5, deleted ? 1 : 0);
        sqlite3_bind_int(event_, 6, nextId_ % 11);
        bindText(event_, 7, iso(begin));
        bindText(event_, 8, iso(end));
        sqlite3_bind_int(event_, 9, state);
        sqlite3_bind_int(event_, 10, patternId);
        for (auto [i, moment] : {std::pair{11, origBegin}, {12, origEnd}, {13, due}}) {
            if (moment.isValid())
                bindText(event_, i, iso(moment));
            else
                sqlite3_bind_null(event_, i);
        }
        event_.run(db_);
    }

    // The series' master (the next ID) and its pattern.
    void addSeries(const QString& subject, const RecurrencePattern& p, bool reminder, const QDateTime& due) {
        const QDateTime begin = Clock::wallClock(p.PatternStartDate, p.EventStartTime);
        const int masterId = nextId_;
        addEvent(subject, begin, begin.addSecs(60 * p.EventDuration), reminder, false, RecurrenceMaster,
                 p.RecurrencePatternID, {}, {}, due);
        const CalendarStore::Options o = CalendarStore::packOptions(p);
        sqlite3_bind_int(pattern_, 1, p.RecurrencePatternID);
        sqlite3_bind_int(pattern_, 2, masterId);
        bindText(pattern_, 3,
                 "1899-12-30 " + p.EventStartTime.toString(QStringLiteral("hh:mm:ss")).toLatin1());
        sqlite3_bind_int(pattern_, 4, p.EventDuration);
        bindText(pattern_, 5, p.PatternStartDate.toString(Qt::ISODate).toLatin1());
        sqlite3_bind_int(pattern_, 6, p.PatternEndMethod);
        bindText(pattern_, 7, p.PatternEndDate.toString(Qt::ISODate).toLatin1());
        sqlite3_bind_int(pattern_, 8, p.PatternEndAfterOccurrences);
        sqlite3_bind_int(pattern_, 9, o.Data1);
        sqlite3_bind_int(pattern_, 10, o.Data2);
        sqlite3_bind_int(pattern_, 11, o.Data3);
        sqlite3_bind_int(pattern_, 12, o.Data4);
        pattern_.run(db_);
    }

private:
    sqlite3* db_;
    int nextId_;
    PreparedStatement event_, pattern_;
};

// The calendar of the firm: appointments spread evenly over five years.
void fillCalendar(DatabaseFile& file, int appointments) {
    sqlite3* db = file.handle();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    CalendarRows rows(db);
    const QDateTime first = Clock::wallClock(QDate(2023, 1, 2), QTime(0, 0));
    const qint64 span = first.secsTo(Clock::wallClock(QDate(2028, 1, 1), QTime(0, 0)));
    const int seriesCount = appointments / 25;
    for (int i = 0; i < appointments - seriesCount; ++i) {
        const QDateTime day = first.addSecs(span * i / (appointments - seriesCount));
        const QDateTime begin = Clock::wallClock(day.date(), QTime(7 + i % 10, (i % 4) * 15));
        const bool reminder = i % 5 == 0;
        const QDateTime due = begin.addSecs(-15 * 60);
        rows.addEvent(QStringLiteral("Kehrung %1").arg(i), begin, begin.addSecs(60 * (30 + 30 * (i % 4))),
                      reminder, false, RecurrenceSingle, 0, {}, {},
                      reminder && due > kNow.addSecs(-3600) ? due : QDateTime());
    }
    constexpr int kDueSeries = 5;
    int dueSeries = 0;
    for (int s = 0; s < seriesCount; ++s) {
        const QDate start = first.addSecs(span * s / seriesCount).date();
        const RecurrencePattern p = patternOf(s, start);
        const QDateTime begin = Clock::wallClock(start, p.EventStartTime);
        // A few series are due now, at the reminder of their latest
        // occurrence of the past week, so the watcher has a reminder to show
        // for each; the others remind of a later occurrence.
        const QList<QDateTime> recent =
            s % 2 == 0 && dueSeries < kDueSeries
                ? RecurrenceRule::occurrenceStarts(p, kNow.addDays(-7), kNow.addSecs(15 * 60 + 1))
                : QList<QDateTime>();
        dueSeries += recent.isEmpty() ? 0 : 1;
        const QDateTime due = recent.isEmpty() ? kNow.addDays(1 + s % 30) : recent.last().addSecs(-15 * 60);
        rows.addSeries(QStringLiteral("Serie %1").arg(s), p, s % 2 == 0, s % 2 == 0 ? due : QDateTime());
        const QList<QDateTime> starts = RecurrenceRule::occurrenceStarts(p, begin, begin.addYears(2), 3);
        for (int k = 0; k < starts.size(); ++k) {
            const QDateTime orig = starts[k], origEnd = orig.addSecs(60 * p.EventDuration);
            const QDateTime moved = k == 0 ? orig.addSecs(7200) : orig.addDays(1);
            rows.addEvent(QStringLiteral("Ausnahme %1").arg(s), moved, moved.addSecs(60 * p.EventDuration),
                          false, k == 1, RecurrenceException, p.RecurrencePatternID, orig, origEnd, {});
        }
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("calendar fill: %s", sqlite3_errmsg(db));
}

// A calendar of yearly series only, begun over the last 75 years (birthdays,
// yearly inspections, anniversaries): on the month and day or the n-th
// weekday of a month, a third endless, a third 100 times, a third until
// 2030.
void fillYearlySeries(DatabaseFile& file, int series) {
    sqlite3* db = file.handle();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    CalendarRows rows(db);
    for (int s = 0; s < series; ++s) {
        RecurrencePattern p;
        p.RecurrencePatternID = s + 1;
        p.Type = s % 2 == 0 ? RecursYearly : RecursYearNth;
        p.MonthOfYear = 1 + s % 12;
        p.DayOfMonth = 1 + (s / 12) % 28;
        p.Which = 1 + s % 5;
        p.Mask = 1 << (s % 7);
        p.PatternStartDate = QDate(1950 + s % 76, p.MonthOfYear, 1);
        p.EventStartTime = QTime(8 + s % 10, 0);
        p.EventDuration = 60;
        p.PatternEndMethod = s % 3;
        p.PatternEndDate = QDate(2030, 12, 31);
        p.PatternEndAfterOccurrences = 100;
        rows.addSeries(QStringLiteral("Jahrestermin %1").arg(s), p, false, {});
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("yearly series fill: %s", sqlite3_errmsg(db));
}

// The appointments of the busy calendar of 20,000 customers.
const int kBusy = BenchFirm::Scaled(50000);

TestEnvironment& environment() {
    static TestEnvironment env;
    return env;
}

// The firm with that many appointments as company 1.
QString useFirm(int appointments) {
    static QHash<int, QString> copies;
    environment();
    if (!copies.contains(appointments)) {
        const QString firm =
            BenchFirm::BuildOnce(QStringLiteral("calendar-%1-v%2-r%3.db").arg(appointments).arg(RUVOL_VERSION).arg(kRevision),
                                 [appointments](DatabaseFile& file) { fillCalendar(file, appointments); });
        const QString copy = Globales::AppFile(QStringLiteral("calendar%1.db").arg(appointments));
        if (!QFile::copy(firm, copy))
            qFatal("cannot copy the calendar firm");
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        copies.insert(appointments, copy);
    }
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"),
                       copies.value(appointments));
    Clock::fix(kNow);
    return copies.value(appointments);
}

QDateTime monthOf(int step) { return Clock::wallClock(QDate(2024, 1, 1).addMonths(step % 36), QTime(0, 0)); }

// --- The appointments of a month ---------------------------------------------------------

void MonthWithSeries(benchmark::State& state) {
    useFirm(int(state.range(0)));
    CalendarStore store;
    int step = 0;
    qint64 events = 0;
    PeakMemory::Growth growth;
    for (auto _ : state) {
        const QDateTime from = monthOf(step++);
        events += store.RetrieveEvents(from, from.addMonths(1)).size();
    }
    state.counters["events"] = double(events) / double(state.iterations());
    state.counters["peakMB"] = growth.megabytes();
}
BENCHMARK(MonthWithSeries)
    ->Apply(BenchFirm::Sizes<10000, 50000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(36);

// The anchor's reads: the same three reads through the C API, each series'
// rule run by libical's iterator over the range; an occurrence an exception
// replaces (moved or deleted) is not counted again, the exception row stands
// for it.
class AnchorMonthReader {
public:
    explicit AnchorMonthReader(sqlite3* db)
        : singles_(db, "SELECT * FROM CalendarEvents WHERE RecurrenceState IN (0, 3) "
                       "AND ISRecurrenceExceptionDeleted = 0 AND StartDateTime < ?2 "
                       "AND (EndDateTime > ?1 OR StartDateTime >= ?1)"),
          masters_(db, "SELECT e.*, p.* FROM CalendarEvents e JOIN CalendarRecurrencePatterns p "
                       "ON e.RecurrencePatternID = p.RecurrencePatternID "
                       "WHERE e.RecurrenceState = 1 AND p.PatternStartDate < ?1"),
          moved_(db, "SELECT RecurrencePatternID, RExceptionStartTimeOrig FROM CalendarEvents "
                     "WHERE RecurrenceState = 3 AND RExceptionStartTimeOrig >= ?1 "
                     "AND RExceptionStartTimeOrig < ?2") {}

    using Sink = std::function<void(const QDateTime& start, const QString& subject)>;
    void read(const QDateTime& from, const QDateTime& to, const Sink& sink) {
        const QByteArray f = iso(from), t = iso(to);
        bindText(singles_, 1, f);
        bindText(singles_, 2, t);
        while (singles_.row()) {
            touchAll(singles_);
            sink(QDateTime::fromString(QString::fromLatin1(text(singles_, 14)).left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                 QString::fromUtf8(text(singles_, 1)));
        }
        sqlite3_reset(singles_);
        QHash<int, QSet<QByteArray>> replaced;
        bindText(moved_, 1, iso(from.addDays(-3)));
        bindText(moved_, 2, t);
        while (moved_.row())
            replaced[sqlite3_column_int(moved_, 0)].insert(QByteArray(text(moved_, 1)).left(19));
        sqlite3_reset(moved_);
        bindText(masters_, 1, t);
        const icaltimetype rangeStart = icaltime_from_string(from.toString(QStringLiteral("yyyyMMdd'T'hhmmss")).toLatin1());
        const icaltimetype rangeEnd = icaltime_from_string(to.toString(QStringLiteral("yyyyMMdd'T'hhmmss")).toLatin1());
        while (masters_.row()) {
            touchAll(masters_);
            const int n = sqlite3_column_count(masters_);
            RecurrencePattern p;
            p.PatternStartDate = QDate::fromString(QString::fromLatin1(text(masters_, n - 9)).left(10), Qt::ISODate);
            p.EventStartTime = QTime::fromString(QString::fromLatin1(text(masters_, n - 11)).right(8), QStringLiteral("hh:mm:ss"));
            CalendarStore::unpackOptions({sqlite3_column_int(masters_, n - 5), sqlite3_column_int(masters_, n - 4),
                                          sqlite3_column_int(masters_, n - 3), sqlite3_column_int(masters_, n - 2)},
                                         p);
            p.PatternEndMethod = sqlite3_column_int(masters_, n - 8);
            p.PatternEndDate = QDate::fromString(QString::fromLatin1(text(masters_, n - 7)).left(10), Qt::ISODate);
            p.PatternEndAfterOccurrences = sqlite3_column_int(masters_, n - 6);
            const QString subject = QString::fromUtf8(text(masters_, 1));
            const auto skip = replaced.constFind(sqlite3_column_int(masters_, n - 13));
            const icalrecurrencetype rule = icalrecurrencetype_from_string(RecurrenceRule::ruleText(p).constData());
            const icaltimetype dtstart = icaltime_from_string(
                (p.PatternStartDate.toString(QStringLiteral("yyyyMMdd'T'")) + p.EventStartTime.toString(QStringLiteral("hhmmss")))
                    .toLatin1());
            icalrecur_iterator* it = icalrecur_iterator_new(rule, dtstart);
            if (rule.count == 0 && icaltime_compare(rangeStart, dtstart) > 0)
                icalrecur_iterator_set_start(it, rangeStart);
            for (icaltimetype o = icalrecur_iterator_next(it); !icaltime_is_null_time(o) && icaltime_compare(o, rangeEnd) < 0;
                 o = icalrecur_iterator_next(it)) {
                if (icaltime_compare(o, rangeStart) < 0)
                    continue;
                const QByteArray start = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", o.year, o.month, o.day,
                                                           o.hour, o.minute, o.second)
                                             .toLatin1();
                if (skip != replaced.constEnd() && skip->contains(start))
                    continue;
                sink(QDateTime::fromString(QString::fromLatin1(start), QStringLiteral("yyyy-MM-dd hh:mm:ss")), subject);
            }
            icalrecur_iterator_free(it);
        }
        sqlite3_reset(masters_);
    }

private:
    // Every column is read, as the program reads whole rows.
    static void touchAll(sqlite3_stmt* st) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
    }
    static const char* text(sqlite3_stmt* st, int i) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return t ? t : "";
    }
    PreparedStatement singles_, masters_, moved_;
};

void AnchorMonthWithSeries(benchmark::State& state) {
    const auto file = DatabaseFile::open(useFirm(int(state.range(0))));
    AnchorMonthReader reader(file->handle());
    int step = 0;
    qint64 events = 0;
    PeakMemory::Growth growth;
    for (auto _ : state) {
        const QDateTime from = monthOf(step++);
        reader.read(from, from.addMonths(1), [&events](const QDateTime&, const QString&) { ++events; });
    }
    state.counters["events"] = double(events) / double(state.iterations());
    state.counters["peakMB"] = growth.megabytes();
}
BENCHMARK(AnchorMonthWithSeries)
    ->Apply(BenchFirm::Sizes<10000, 50000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(36);

// --- The calendar pane's month view -------------------------------------------------------

// The month view of a busy month paged twelve months on: each step reads the
// six weeks shown and paints them.
void MonthViewPaging(benchmark::State& state) {
    useFirm(int(state.range(0)));
    CalendarStore store;
    CalendarControl control(store);
    control.resize(1000, 700);
    control.setViewType(CalendarControl::MonthViewType);
    control.monthView().resize(1000, 700);
    QImage image(1000, 700, QImage::Format_RGB32);
    int step = 0;
    PeakMemory::Growth growth;
    for (auto _ : state) {
        control.setDate(monthOf(step++).date().addDays(14));
        QPainter painter(&image);
        static_cast<CalendarView&>(control.monthView()).paintContent(painter);
    }
    state.counters["events"] = double(control.model().events().size());
    state.counters["peakMB"] = growth.megabytes();
}
BENCHMARK(MonthViewPaging)
    ->Apply(BenchFirm::Sizes<10000, 50000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(12);

// The anchor: the same range read through the C API (as the month anchor
// above, over the six weeks shown), then the same cells, boxes and texts
// painted with a plain QPainter.
void AnchorMonthViewPaging(benchmark::State& state) {
    const auto file = DatabaseFile::open(useFirm(int(state.range(0))));
    AnchorMonthReader reader(file->handle());
    QImage image(1000, 700, QImage::Format_RGB32);
    int step = 0;
    PeakMemory::Growth growth;
    for (auto _ : state) {
        const QDate first = QDate(monthOf(step).date().year(), monthOf(step).date().month(), 1);
        ++step;
        const QDate shown = first.addDays(1 - first.dayOfWeek());
        QList<std::pair<QDateTime, QString>> events;
        reader.read(Clock::wallClock(shown), Clock::wallClock(shown.addDays(42)),
                    [&events](const QDateTime& start, const QString& subject) { events.append({start, subject}); });
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        QList<int> lines(42, 0);
        for (int cell = 0; cell < 42; ++cell) {
            const QRect box((cell % 7) * 142, 20 + (cell / 7) * 113, 142, 113);
            painter.drawRect(box);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, QString::number(shown.addDays(cell).day()));
        }
        for (const auto& [start, subject] : events) {
            const int cell = int(shown.daysTo(start.date()));
            if (cell < 0 || cell >= 42 || lines[cell] >= 5)
                continue;
            const QRect box((cell % 7) * 142 + 2, 20 + (cell / 7) * 113 + 18 * (1 + lines[cell]++), 138, 17);
            painter.setBrush(QColor(200, 220, 255));
            painter.drawRect(box);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, start.time().toString(QStringLiteral("hh:mm ")) + subject);
        }
    }
    state.counters["peakMB"] = growth.megabytes();
}
BENCHMARK(AnchorMonthViewPaging)
    ->Apply(BenchFirm::Sizes<10000, 50000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(12);

// --- The pane's refresh tick ----------------------------------------------------------------

// A tick of the 15-second refresh when nothing changed.
void RefreshTickUnchanged(benchmark::State& state) {
    useFirm(kBusy);
    CalendarStore store;
    CalendarControl control(store);
    control.setViewType(CalendarControl::MonthViewType);
    control.setDate(kNow.date());
    int reread = 0;
    for (auto _ : state)
        reread += control.refreshIfChanged() ? 1 : 0;
    state.counters["reread"] = reread;
}
BENCHMARK(RefreshTickUnchanged)->Unit(benchmark::kMillisecond)->Iterations(1000);

// --- The reminder watcher ----------------------------------------------------------------

// Ticks per measured run: one takes well under a millisecond.
constexpr int kTicks = 100;

// The reminders pending after a tick, one line each: the row that keeps the
// reminder and the begin of the appointment (for a series, the occurrence).
QString pendingLines(const QList<std::pair<int, QDateTime>>& pending) {
    QStringList out;
    for (const auto& [row, start] : pending)
        out << QStringLiteral("%1@%2").arg(row).arg(start.toString(Qt::ISODate));
    return QStringLiteral("due %1: ").arg(pending.size()) + out.join(QLatin1Char(' '));
}

// The anchor of a watcher tick: the same query of the reminders due in the
// look-ahead through the C API, every column read; for a series' master its
// pattern row and the rows of its exceptions are read and its rule run by
// libical (skipping to the range where the rule allows it) from where the
// watcher looks (28 days before the reminder fell due, at most 400 days
// back) to now plus the lead, taking the latest occurrence no exception
// replaced: the reminder the watcher shows.
class AnchorWatcher {
public:
    explicit AnchorWatcher(sqlite3* db)
        : due_(db, "SELECT * FROM CalendarEvents WHERE ReminderNextDue < ?1 AND IsReminder <> 0 "
                   "AND RecurrenceState IN (0, 1, 3) AND ISRecurrenceExceptionDeleted = 0 "
                   "ORDER BY ReminderNextDue"),
          pattern_(db, "SELECT * FROM CalendarRecurrencePatterns WHERE RecurrencePatternID = ?1"),
          exceptions_(db,
                      "SELECT * FROM CalendarEvents WHERE RecurrenceState = 3 AND RecurrencePatternID = ?1") {
    }

    QList<std::pair<int, QDateTime>> tick(const QDateTime& now) {
        QList<std::pair<int, QDateTime>> pending;
        struct Due {
            int id, state, patternId, lead;
            QDateTime start, at;
        };
        QList<Due> due;
        bindText(due_, 1, iso(now.addSecs(120)));
        while (due_.row()) {
            touchAll(due_);
            const QDateTime at = moment(due_, "ReminderNextDue");
            if (at.isValid() && at <= now)
                due.append({int(number(due_, "EventID")), int(number(due_, "RecurrenceState")),
                            int(number(due_, "RecurrencePatternID")),
                            int(number(due_, "ReminderMinutesBeforeStart")), moment(due_, "StartDateTime"),
                            at});
        }
        sqlite3_reset(due_);
        for (const Due& d : due) {
            if (d.state != RecurrenceMaster) {
                pending.append({d.id, d.start});
                continue;
            }
            if (const auto start = latestOccurrence(d.patternId, d.at, now, d.lead))
                pending.append({d.id, *start});
        }
        return pending;
    }

private:
    std::optional<QDateTime> latestOccurrence(int patternId, const QDateTime& at, const QDateTime& now,
                                              int lead) {
        sqlite3_bind_int(pattern_, 1, patternId);
        if (!pattern_.row()) {
            sqlite3_reset(pattern_);
            return std::nullopt;
        }
        touchAll(pattern_);
        RecurrencePattern p;
        p.PatternStartDate = moment(pattern_, "PatternStartDate").date();
        p.EventStartTime = moment(pattern_, "EventStartTime").time();
        p.PatternEndMethod = int(number(pattern_, "PatternEndMethod"));
        p.PatternEndDate = moment(pattern_, "PatternEndDate").date();
        p.PatternEndAfterOccurrences = int(number(pattern_, "PatternEndAfterOccurrences"));
        CalendarStore::unpackOptions(
            {int(number(pattern_, "OptionsData1")), int(number(pattern_, "OptionsData2")),
             int(number(pattern_, "OptionsData3")), int(number(pattern_, "OptionsData4"))},
            p);
        sqlite3_reset(pattern_);
        QSet<QDateTime> replaced;
        sqlite3_bind_int(exceptions_, 1, patternId);
        while (exceptions_.row()) {
            touchAll(exceptions_);
            replaced.insert(moment(exceptions_, "RExceptionStartTimeOrig"));
        }
        sqlite3_reset(exceptions_);

        const QDateTime from = std::max(at.addSecs(-28LL * 24 * 3600), now.addSecs(-400LL * 24 * 3600));
        const QDateTime to = now.addSecs(qint64(lead) * 60 + 1);
        const icalrecurrencetype rule =
            icalrecurrencetype_from_string(RecurrenceRule::ruleText(p).constData());
        const icaltimetype dtstart =
            icaltime_from_string((p.PatternStartDate.toString(QStringLiteral("yyyyMMdd'T'")) +
                                  p.EventStartTime.toString(QStringLiteral("hhmmss")))
                                     .toLatin1());
        icalrecur_iterator* it = icalrecur_iterator_new(rule, dtstart);
        if (!it)
            return std::nullopt;
        const icaltimetype fromTime =
            icaltime_from_string(from.toString(QStringLiteral("yyyyMMdd'T'hhmmss")).toLatin1());
        if (rule.count == 0 && icaltime_compare(fromTime, dtstart) > 0)
            icalrecur_iterator_set_start(it, fromTime);
        std::optional<QDateTime> latest;
        for (icaltimetype o = icalrecur_iterator_next(it); !icaltime_is_null_time(o);
             o = icalrecur_iterator_next(it)) {
            const QDateTime start =
                Clock::wallClock(QDate(o.year, o.month, o.day), QTime(o.hour, o.minute, o.second));
            if (!(start < to))
                break;
            if (!(start < from) && !replaced.contains(start))
                latest = start;
        }
        icalrecur_iterator_free(it);
        return latest;
    }

    static int column(sqlite3_stmt* st, const char* name) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            if (qstrcmp(sqlite3_column_name(st, c), name) == 0)
                return c;
        qFatal("no column %s", name);
    }
    static qint64 number(sqlite3_stmt* st, const char* name) {
        return sqlite3_column_int64(st, column(st, name));
    }
    // A stored moment ("2025-06-15 09:30:00") as the program's wall clock.
    static QDateTime moment(sqlite3_stmt* st, const char* name) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column(st, name)));
        const QString t = text ? QString::fromLatin1(text) : QString();
        const QDate day = QDate::fromString(t.left(10), Qt::ISODate);
        const QTime time =
            t.size() >= 19 ? QTime::fromString(t.mid(11, 8), QStringLiteral("hh:mm:ss")) : QTime(0, 0);
        return day.isValid() ? Clock::wallClock(day, time) : QDateTime();
    }
    static void touchAll(sqlite3_stmt* st) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
    }

    PreparedStatement due_, pattern_, exceptions_;
};

void WatcherTick(benchmark::State& state) {
    auto store = std::make_shared<std::unique_ptr<CalendarStore>>();
    auto watcher = std::make_shared<std::unique_ptr<ReminderWatcher>>();
    auto anchorFile = std::make_shared<std::shared_ptr<DatabaseFile>>();
    auto anchor = std::make_shared<std::unique_ptr<AnchorWatcher>>();
    auto anchorPending = std::make_shared<QList<std::pair<int, QDateTime>>>();
    AlternatingRuns::RunAsBenchmark(state, QStringLiteral("reminder watcher, %1 ticks").arg(kTicks),
                                    {{.name = QStringLiteral("program"),
                                      .prepare =
                                          [store, watcher] {
                                              if (!*store) {
                                                  useFirm(kBusy);
                                                  *store = std::make_unique<CalendarStore>();
                                                  *watcher = std::make_unique<ReminderWatcher>(**store);
                                              }
                                          },
                                      .run =
                                          [watcher] {
                                              for (int i = 0; i < kTicks; ++i)
                                                  (*watcher)->tick();
                                          },
                                      .check =
                                          [watcher] {
                                              QList<std::pair<int, QDateTime>> pending;
                                              for (const DueReminder& r : (*watcher)->Reminders())
                                                  pending.append({r.RowID, r.Event.StartDateTime});
                                              return pendingLines(pending);
                                          }},
                                     {.name = QStringLiteral("capi"),
                                      .prepare =
                                          [anchorFile, anchor] {
                                              if (!*anchor) {
                                                  *anchorFile = DatabaseFile::open(useFirm(kBusy));
                                                  *anchor = std::make_unique<AnchorWatcher>(
                                                      (*anchorFile)->handle());
                                              }
                                          },
                                      .run =
                                          [anchor, anchorPending] {
                                              for (int i = 0; i < kTicks; ++i)
                                                  *anchorPending = (*anchor)->tick(kNow);
                                          },
                                      .check = [anchorPending] { return pendingLines(*anchorPending); }}});
}
BENCHMARK(WatcherTick)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// --- Series another tool stored ------------------------------------------------------------

// The 10,000 appointments and 350 series another tool or an older program
// stored, 50 of each kind, each reminding now: daily from the year 1 for
// 2147483647 times, every 2147483647 days, yearly on 30 February (these
// three outside what the calendar keeps), and, within it, daily since 1900
// without end, every second week since 1900, the fifth Monday of every
// twelfth month since 1900 and 999 days from 1900. A month read and a
// reminder check, each with the program's clock at the benchmark's "now".
const int kHostileAppointments = BenchFirm::Scaled(10000);

QString useHostileFirm() {
    static QString copy;
    if (copy.isEmpty()) {
        environment();
        const QString kept = BenchFirm::BuildOnce(
            QStringLiteral("calendar-hostile-%1-v%2-r%3.db")
                .arg(kHostileAppointments)
                .arg(RUVOL_VERSION)
                .arg(kRevision),
            [](DatabaseFile& file) {
                fillCalendar(file, kHostileAppointments);
                sqlite3* db = file.handle();
                sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
                CalendarRows rows(db, 1000000);
                int id = 1000000;
                const auto add = [&](const std::function<void(RecurrencePattern&)>& set) {
                    for (int k = 0; k < 50; ++k) {
                        RecurrencePattern p;
                        p.RecurrencePatternID = id++;
                        p.Type = RecursDaily;
                        p.PatternStartDate = QDate(1900, 1, 1);
                        p.EventStartTime = QTime(10, 0);
                        p.EventDuration = 60;
                        p.PatternEndMethod = EndNever;
                        set(p);
                        rows.addSeries(QStringLiteral("Fremde Serie"), p, true, kNow.addSecs(-60));
                    }
                };
                add([](RecurrencePattern& p) {
                    p.PatternStartDate = QDate(1, 1, 1);
                    p.PatternEndMethod = EndAfterOccurrences;
                    p.PatternEndAfterOccurrences = 2147483647;
                });
                add([](RecurrencePattern& p) { p.Interval = 2147483647; });
                add([](RecurrencePattern& p) {
                    p.Type = RecursYearly;
                    p.MonthOfYear = 2;
                    p.DayOfMonth = 30;
                });
                add([](RecurrencePattern&) {});
                add([](RecurrencePattern& p) {
                    p.Type = RecursWeekly;
                    p.Interval = 2;
                    p.Mask = DayMask::Monday;
                });
                add([](RecurrencePattern& p) {
                    p.Type = RecursMonthNth;
                    p.Interval = 12;
                    p.Which = 5;
                    p.Mask = DayMask::Monday;
                });
                add([](RecurrencePattern& p) {
                    p.PatternEndMethod = EndAfterOccurrences;
                    p.PatternEndAfterOccurrences = 999;
                });
                if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
                    qFatal("hostile series: %s", sqlite3_errmsg(db));
            });
        copy = Globales::AppFile(QStringLiteral("calendar-hostile.db"));
        QFile::remove(copy);
        if (!QFile::copy(kept, copy))
            qFatal("cannot copy the calendar firm");
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"), copy);
    Clock::fix(kNow);
    return copy;
}

void MonthWithHostileSeries(benchmark::State& state) {
    useHostileFirm();
    CalendarStore store;
    qint64 events = 0;
    for (auto _ : state) {
        const QDateTime from = Clock::wallClock(QDate(2025, 6, 1));
        events += store.RetrieveEvents(from, from.addMonths(1)).size();
    }
    state.counters["events"] = double(events) / double(state.iterations());
}
BENCHMARK(MonthWithHostileSeries)->Unit(benchmark::kMillisecond)->Iterations(20);

void ReminderCheckWithHostileSeries(benchmark::State& state) {
    useHostileFirm();
    CalendarStore store;
    qint64 due = 0;
    for (auto _ : state)
        due += store.dueReminders(kNow).size();
    state.counters["due"] = double(due) / double(state.iterations());
}
BENCHMARK(ReminderCheckWithHostileSeries)->Unit(benchmark::kMillisecond)->Iterations(20);

// --- Saving a series ---------------------------------------------------------------------

void SaveSeriesWith50Exceptions(benchmark::State& state) {
    useFirm(kBusy);
    CalendarStore store;
    int s = 0;
    for (auto _ : state) {
        RecurrencePattern p = patternOf(1, QDate(2025, 7, 1).addDays(s++));
        p.Type = RecursDaily;
        p.EveryWorkday = false;
        p.PatternEndMethod = EndNever;
        const QDateTime begin = Clock::wallClock(p.PatternStartDate, p.EventStartTime);
        for (const QDateTime& start : RecurrenceRule::occurrenceStarts(p, begin, begin.addYears(1), 50)) {
            CalendarEvent ex;
            ex.RecurrenceState = RecurrenceException;
            ex.Subject = QStringLiteral("verlegt");
            ex.RExceptionStartTimeOrig = start;
            ex.RExceptionEndTimeOrig = start.addSecs(60 * p.EventDuration);
            ex.StartDateTime = start.addSecs(3600);
            ex.EndDateTime = ex.RExceptionEndTimeOrig.addSecs(3600);
            p.Exceptions.push_back(ex);
        }
        CalendarEvent master = store.CreateEvent();
        master.Subject = QStringLiteral("Serie mit Ausnahmen");
        master.StartDateTime = begin;
        master.EndDateTime = begin.addSecs(60 * p.EventDuration);
        master.setPattern(p);
        if (!store.AddEvent(master))
            state.SkipWithError("the series was not saved");
    }
}
BENCHMARK(SaveSeriesWith50Exceptions)->Unit(benchmark::kMillisecond)->Iterations(20);

// --- The information pane ---------------------------------------------------------------

// The firms of the information pane: the benchmark firm with three open
// items and one invoice per customer beside the busy calendar of 50,000
// appointments, and a smaller firm beside 5,000 yearly series begun over the
// last 75 years.
struct InfoFirm {
    const char* kind;
    int customers;
    int calendarSize;
    void (*fillCalendar)(DatabaseFile&, int);
};
const InfoFirm kBusyCalendar{"infopane", BenchFirm::Customers(), kBusy, fillCalendar};
const InfoFirm kYearlySeries{"infopane-yearly", BenchFirm::Scaled(2000), BenchFirm::Scaled(5000),
                             fillYearlySeries};
constexpr int kInfoRevision = 1;
// Refreshes per measured run: one takes a few milliseconds.
constexpr int kRefreshes = 20;

// The open items: one in five settled, one in ten with the collection
// agency, the due dates spread over 2024 and 2025; the invoices: one in four
// not yet printed, one in eight with a payment slip to print.
void fillInfoFirm(DatabaseFile& file, const InfoFirm& firm) {
    BenchFirm::Fill(file, {firm.customers});
    firm.fillCalendar(file, firm.calendarSize);
    const QString items = QString::number(3 * firm.customers), customers = QString::number(firm.customers);
    BenchFirm::Exec(file, QStringLiteral(
        "UPDATE FS SET Ueberziehungstage = 14;"
        "INSERT INTO OP (KundenNr, BelegDatum, LfdNr, BelegNr, BelegArt, Betrag, Zahlungsbetrag, BetragATS, "
        "ZahlungATS, Mahnstufe, AusgleichsKZ, FaelligDatumnetto, FaelligDatumSkto, Skonto, Konto_Forderungen, "
        "Inkasso) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") + items +
        QStringLiteral(") SELECT 1 + (i - 1) % ") + customers +
        QStringLiteral(", '2024-01-15', 0, i, 'R', 100 + i % 97 + (i % 100) / 100.0, "
        "CASE WHEN i % 7 = 0 THEN 50.25 ELSE 0 END, 0, 0, 0, -(i % 5 = 0), "
        "printf('%d-%02d-%02d', 2024 + i % 2, 1 + i % 12, 1 + i % 28), "
        "printf('%d-%02d-%02d', 2024 + i % 2, 1 + i % 12, 1 + i % 28), 0, 0, -(i % 10 = 3) FROM n;"
        "INSERT INTO RG (ID, RGRechNr, RGRechDatum, RGKundenNr, RGUnterKundenNr, RGReihenfolge, RGAusgegeben, "
        "RGBankbeleg, RGDruckdatum, RGLetztesDruckformat, RGBank, RGTageNetto, RGTageSkonto, RGSkontoProzent, "
        "RGNettoEUR, RGMwStEUR, RGBruttoEUR, RGNettoATS, RGMwStATS, RGBruttoATS, RGRueckGutEUR, RGRueckGutATS, "
        "RGBonusEUR, RGBonusATS, RGAbrechZeitraum, RGHauptueberpruefungAusweisen) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") + customers +
        QStringLiteral(") SELECT i, i, '2025-05-15', i, 0, 0, -(i % 4 <> 0), -(i % 8 <> 0), NULL, 1, 1, 14, 8, 2, "
        "100, 20, 120, 1376, 275, 1651, 0, 0, 0, 0, 'Jänner bis Dezember 2025', 0 FROM n;"));
}

// The information firm as company 1, at the benchmark's "now".
void useInfoFirm(const InfoFirm& firm) {
    static QHash<QString, QString> copies;
    environment();
    const QString kind = QString::fromLatin1(firm.kind);
    if (!copies.contains(kind)) {
        const QString kept =
            BenchFirm::BuildOnce(BenchFirm::KeptFileName(kind, {firm.customers, firm.calendarSize},
                                                         {BenchFirm::kRevision, kRevision, kInfoRevision}),
                                 [&firm](DatabaseFile& file) { fillInfoFirm(file, firm); });
        const QString copy = Globales::AppFile(kind + QStringLiteral(".db"));
        QFile::remove(copy);
        if (!QFile::copy(kept, copy))
            qFatal("cannot copy the information firm");
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        copies.insert(kind, copy);
    }
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"),
                       copies.value(kind));
    Clock::fix(kNow);
}

// The figures of the six rows, as numbers (the texts' separators aside).
QString infoFigures(const QList<double>& figures) {
    QStringList out;
    for (double figure : figures)
        out << QString::number(figure, 'f', 2);
    return QStringLiteral("open %1, dunnable %2, collection %3, today %4, tomorrow %5, unprinted %6")
        .arg(out.value(0), out.value(1), out.value(2), out.value(3), out.value(4), out.value(5));
}

// The panes on a firm: a loaded calendar pane (the information pane counts
// the appointments of a loaded calendar only) and the information pane.
frmPanelInfo& infoPane(const InfoFirm& firm) {
    static const InfoFirm* shown = nullptr;
    static std::unique_ptr<frmKalender> calendar;
    static std::unique_ptr<frmPanelInfo> pane;
    // The windows go before the application does: a widget destroyed after
    // it damages the heap.
    static const bool removedWithTheApplication = [] {
        qAddPostRoutine([] {
            pane.reset();
            calendar.reset();
        });
        return true;
    }();
    Q_UNUSED(removedWithTheApplication)
    if (shown != &firm) {
        pane.reset();
        calendar.reset();
        useInfoFirm(firm);
        calendar.reset(calendarPane(true));
        pane = std::make_unique<frmPanelInfo>();
        shown = &firm;
    }
    return *pane;
}

QString paneFigures(const InfoFirm& firm) {
    QList<double> figures;
    for (int row = 0; row < 6; ++row)
        figures << Globales::ReadNumberText(infoPane(firm).valueText(row)).value_or(-1);
    return infoFigures(figures);
}

// The anchor: the same three sums over the open items joined with their
// customers, the firm's days of grace, the invoice counts and the
// appointments of today and tomorrow (series expanded by libical), each
// figure formatted for its row.
class InfoAnchor {
public:
    explicit InfoAnchor(sqlite3* db)
        : grace_(db, "SELECT Ueberziehungstage FROM FS"),
          open_(db, "SELECT Sum(round(OP.Betrag, 2) - round(OP.Zahlungsbetrag, 2)) FROM DS JOIN OP "
                    "ON DS.ID = OP.KundenNr WHERE OP.AusgleichsKZ = 0"),
          dunnable_(db, "SELECT Sum(round(OP.Betrag, 2) - round(OP.Zahlungsbetrag, 2)) FROM DS JOIN OP "
                        "ON DS.ID = OP.KundenNr WHERE OP.Inkasso = 0 AND OP.AusgleichsKZ = 0 "
                        "AND OP.FaelligDatumnetto < ?1"),
          collection_(db, "SELECT Sum(round(OP.Betrag, 2) - round(OP.Zahlungsbetrag, 2)) FROM DS JOIN OP "
                          "ON DS.ID = OP.KundenNr WHERE OP.Inkasso <> 0 AND OP.AusgleichsKZ = 0"),
          invoices_(db, "SELECT Sum(RGAusgegeben), Sum(RGBankbeleg), Count(ID) FROM RG "
                        "WHERE RGUnterKundenNr = 0 AND RGRechNr <> 0"),
          calendar_(db) {}

    QList<double> refresh() {
        const QLocale locale(QLocale::German, QLocale::Austria);
        QList<double> figures;
        figures << sum(open_);
        grace_.row();
        const qint64 days = sqlite3_column_int64(grace_, 0);
        sqlite3_reset(grace_);
        bindText(dunnable_, 1, iso(Clock::now().addDays(-days)));
        figures << sum(dunnable_) << sum(collection_);
        for (int day = 0; day < 2; ++day) {
            const QDateTime from = Clock::wallClock(Clock::today().addDays(day));
            int events = 0;
            calendar_.read(from, from.addDays(1), [&events](const QDateTime&, const QString&) { ++events; });
            figures << events;
        }
        invoices_.row();
        figures << double(sqlite3_column_int64(invoices_, 2) + sqlite3_column_int64(invoices_, 0));
        sqlite3_reset(invoices_);
        for (double figure : figures)
            benchmark::DoNotOptimize(locale.toString(figure, 'f', 2));
        return figures;
    }

private:
    static double sum(PreparedStatement& statement) {
        statement.row();
        const double total = std::round(sqlite3_column_double(statement, 0) * 100) / 100;
        sqlite3_reset(statement);
        return total;
    }
    PreparedStatement grace_, open_, dunnable_, collection_, invoices_;
    AnchorMonthReader calendar_;
};

void InformationPaneRefresh(benchmark::State& state, const InfoFirm* firm) {
    auto anchorFile = std::make_shared<std::shared_ptr<DatabaseFile>>();
    auto anchor = std::make_shared<std::unique_ptr<InfoAnchor>>();
    auto anchorFigures = std::make_shared<QList<double>>();
    AlternatingRuns::RunAsBenchmark(
        state,
        QStringLiteral("information pane (%1 customers, %2), %3 refreshes")
            .arg(firm->customers)
            .arg(firm == &kYearlySeries ? QStringLiteral("%1 yearly series").arg(firm->calendarSize)
                                        : QStringLiteral("%1 appointments").arg(firm->calendarSize))
            .arg(kRefreshes),
        {{.name = QStringLiteral("program"),
          .prepare = [firm] { infoPane(*firm); },
          .run =
              [firm] {
                  for (int i = 0; i < kRefreshes; ++i)
                      infoPane(*firm).Aktualisieren();
              },
          .check = [firm] { return paneFigures(*firm); }},
         {.name = QStringLiteral("capi"),
          .prepare =
              [firm, anchorFile, anchor] {
                  useInfoFirm(*firm);
                  if (!*anchor) {
                      *anchorFile = DatabaseFile::open(Registry::value(QStringLiteral("Options\\TextBox_Values"),
                                                                       QStringLiteral("DBDatenquelle01")));
                      *anchor = std::make_unique<InfoAnchor>((*anchorFile)->handle());
                  }
              },
          .run =
              [anchor, anchorFigures] {
                  for (int i = 0; i < kRefreshes; ++i)
                      *anchorFigures = (*anchor)->refresh();
              },
          .check = [anchorFigures] { return infoFigures(*anchorFigures); }}});
}
BENCHMARK_CAPTURE(InformationPaneRefresh, busy_calendar, &kBusyCalendar)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK_CAPTURE(InformationPaneRefresh, yearly_series, &kYearlySeries)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
