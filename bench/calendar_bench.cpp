// The calendar on a firm with 10,000 and 50,000 appointments over five years
// (2023 to 2027), one in 25 of them a series of one of the six types with
// three exceptions each (one moved by hours, one deleted, one moved a day),
// a fifth of the single appointments with a reminder. Each beside its anchor:
// the appointments of a month with the series expanded (and the peak memory
// at both sizes) beside the same three queries through SQLite's C API and a
// plain libical iterator loop over the same rules; one tick of the reminder
// watcher beside the C API query of the reminders due in its look-ahead;
// the pane's month view paged twelve months on (read and painted) beside the
// same reads and plain QPainter calls; a refresh tick of the pane with
// nothing changed; saving a series with 50 exceptions; the information
// pane's refresh on the benchmark firm with open items, invoices and the
// 50,000 appointments beside the same sums and counts through the C API.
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

// The calendar of the firm: appointments spread evenly over five years.
void fillCalendar(DatabaseFile& file, int appointments) {
    sqlite3* db = file.handle();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    PreparedStatement event(
        db, "INSERT INTO CalendarEvents (EventID, Subject, Location, Body, IsMeeting, IsPrivate, IsAllDayEvent, "
            "IsReminder, ISRecurrenceExceptionDeleted, LabelID, BusyStatus, ImportanceLevel, "
            "ReminderMinutesBeforeStart, ScheduleID, StartDateTime, EndDateTime, RemainderSoundFile, "
            "RecurrenceState, RecurrencePatternID, RExceptionStartTimeOrig, RExceptionEndTimeOrig, ReminderNextDue) "
            "VALUES (?1, ?2, ?3, '', 0, 0, 0, ?4, ?5, ?6, 2, 1, 15, 1, ?7, ?8, '', ?9, ?10, ?11, ?12, ?13)");
    PreparedStatement pattern(
        db, "INSERT INTO CalendarRecurrencePatterns (RecurrencePatternID, MasterEventID, EventStartTime, "
            "EventDuration, PatternStartDate, PatternEndMethod, PatternEndDate, PatternEndAfterOccurrences, "
            "OptionsData1, OptionsData2, OptionsData3, OptionsData4) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    const QDateTime first = Clock::wallClock(QDate(2023, 1, 2), QTime(0, 0));
    const qint64 span = first.secsTo(Clock::wallClock(QDate(2028, 1, 1), QTime(0, 0)));
    const int seriesCount = appointments / 25;
    int nextId = 1;
    const auto addEvent = [&](const QString& subject, const QDateTime& begin, const QDateTime& end, bool reminder,
                              bool deleted, int state, int patternId, const QDateTime& origBegin,
                              const QDateTime& origEnd, const QDateTime& due) {
        sqlite3_bind_int(event, 1, nextId++);
        bindText(event, 2, subject.toUtf8());
        bindText(event, 3, QByteArray("Linz"));
        sqlite3_bind_int(event, 4, reminder ? 1 : 0);
        sqlite3_bind_int(event, 5, deleted ? 1 : 0);
        sqlite3_bind_int(event, 6, nextId % 11);
        bindText(event, 7, iso(begin));
        bindText(event, 8, iso(end));
        sqlite3_bind_int(event, 9, state);
        sqlite3_bind_int(event, 10, patternId);
        for (auto [i, moment] : {std::pair{11, origBegin}, {12, origEnd}, {13, due}}) {
            if (moment.isValid())
                bindText(event, i, iso(moment));
            else
                sqlite3_bind_null(event, i);
        }
        event.run(db);
    };
    for (int i = 0; i < appointments - seriesCount; ++i) {
        const QDateTime day = first.addSecs(span * i / (appointments - seriesCount));
        const QDateTime begin = Clock::wallClock(day.date(), QTime(7 + i % 10, (i % 4) * 15));
        const bool reminder = i % 5 == 0;
        const QDateTime due = begin.addSecs(-15 * 60);
        addEvent(QStringLiteral("Kehrung %1").arg(i), begin, begin.addSecs(60 * (30 + 30 * (i % 4))), reminder,
                 false, RecurrenceSingle, 0, {}, {},
                 reminder && due > kNow.addSecs(-3600) ? due : QDateTime());
    }
    constexpr int kDueSeries = 5;
    int dueSeries = 0;
    for (int s = 0; s < seriesCount; ++s) {
        const QDate start = first.addSecs(span * s / seriesCount).date();
        const RecurrencePattern p = patternOf(s, start);
        const QDateTime begin = Clock::wallClock(start, p.EventStartTime);
        const int masterId = nextId;
        // A few series are due now, at the reminder of their latest
        // occurrence of the past week, so the watcher has a reminder to show
        // for each; the others remind of a later occurrence.
        const QList<QDateTime> recent =
            s % 2 == 0 && dueSeries < kDueSeries
                ? RecurrenceRule::occurrenceStarts(p, kNow.addDays(-7), kNow.addSecs(15 * 60 + 1))
                : QList<QDateTime>();
        dueSeries += recent.isEmpty() ? 0 : 1;
        const QDateTime due = recent.isEmpty() ? kNow.addDays(1 + s % 30) : recent.last().addSecs(-15 * 60);
        addEvent(QStringLiteral("Serie %1").arg(s), begin, begin.addSecs(60 * p.EventDuration), s % 2 == 0, false,
                 RecurrenceMaster, p.RecurrencePatternID, {}, {}, s % 2 == 0 ? due : QDateTime());
        const CalendarStore::Options o = CalendarStore::packOptions(p);
        const int values[] = {p.RecurrencePatternID, masterId};
        sqlite3_bind_int(pattern, 1, values[0]);
        sqlite3_bind_int(pattern, 2, values[1]);
        bindText(pattern, 3, "1899-12-30 " + p.EventStartTime.toString(QStringLiteral("hh:mm:ss")).toLatin1());
        sqlite3_bind_int(pattern, 4, p.EventDuration);
        bindText(pattern, 5, start.toString(Qt::ISODate).toLatin1());
        sqlite3_bind_int(pattern, 6, p.PatternEndMethod);
        bindText(pattern, 7, p.PatternEndDate.toString(Qt::ISODate).toLatin1());
        sqlite3_bind_int(pattern, 8, p.PatternEndAfterOccurrences);
        sqlite3_bind_int(pattern, 9, o.Data1);
        sqlite3_bind_int(pattern, 10, o.Data2);
        sqlite3_bind_int(pattern, 11, o.Data3);
        sqlite3_bind_int(pattern, 12, o.Data4);
        pattern.run(db);
        const QList<QDateTime> starts = RecurrenceRule::occurrenceStarts(p, begin, begin.addYears(2), 3);
        for (int k = 0; k < starts.size(); ++k) {
            const QDateTime orig = starts[k], origEnd = orig.addSecs(60 * p.EventDuration);
            const QDateTime moved = k == 0 ? orig.addSecs(7200) : orig.addDays(1);
            addEvent(QStringLiteral("Ausnahme %1").arg(s), moved, moved.addSecs(60 * p.EventDuration), false, k == 1,
                     RecurrenceException, p.RecurrencePatternID, orig, origEnd, {});
        }
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("calendar fill: %s", sqlite3_errmsg(db));
}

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
BENCHMARK(MonthWithSeries)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(36);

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
BENCHMARK(AnchorMonthWithSeries)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(36);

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
BENCHMARK(MonthViewPaging)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(12);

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
BENCHMARK(AnchorMonthViewPaging)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(12);

// --- The pane's refresh tick ----------------------------------------------------------------

// A tick of the 15-second refresh when nothing changed.
void RefreshTickUnchanged(benchmark::State& state) {
    useFirm(50000);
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

void WatcherTick(benchmark::State& state) {
    useFirm(50000);
    CalendarStore store;
    ReminderWatcher watcher(store);
    for (auto _ : state)
        watcher.tick();
    state.counters["due"] = double(watcher.Reminders().size());
}
BENCHMARK(WatcherTick)->Unit(benchmark::kMillisecond)->Iterations(100);

void AnchorWatcherTick(benchmark::State& state) {
    const auto file = DatabaseFile::open(useFirm(50000));
    PreparedStatement due(file->handle(),
                          "SELECT * FROM CalendarEvents WHERE ReminderNextDue < ?1 AND IsReminder <> 0 "
                          "AND RecurrenceState IN (0, 1, 3) AND ISRecurrenceExceptionDeleted = 0 "
                          "ORDER BY ReminderNextDue");
    const QByteArray lookAhead = iso(kNow.addSecs(120));
    int rows = 0;
    for (auto _ : state) {
        bindText(due, 1, lookAhead);
        while (due.row()) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(due); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(due, c));
        }
        sqlite3_reset(due);
    }
    state.counters["due"] = double(rows) / double(state.iterations());
}
BENCHMARK(AnchorWatcherTick)->Unit(benchmark::kMillisecond)->Iterations(100);

// --- Saving a series ---------------------------------------------------------------------

void SaveSeriesWith50Exceptions(benchmark::State& state) {
    useFirm(50000);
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

constexpr int kInfoCustomers = 20000;
constexpr int kInfoRevision = 1;
// Refreshes per measured run: one takes a few milliseconds.
constexpr int kRefreshes = 20;

// The benchmark firm with three open items per customer (one in five
// settled, one in ten with the collection agency, the due dates spread over
// 2024 and 2025), one invoice per customer (one in four not yet printed, one
// in eight with a payment slip to print) and the 50,000 appointments.
void fillInfoFirm(DatabaseFile& file) {
    BenchFirm::Fill(file, {kInfoCustomers});
    fillCalendar(file, 50000);
    const QString items = QString::number(3 * kInfoCustomers), customers = QString::number(kInfoCustomers);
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
void useInfoFirm() {
    static QString copy;
    environment();
    if (copy.isEmpty()) {
        const QString firm = BenchFirm::BuildOnce(
            BenchFirm::KeptFileName(QStringLiteral("infopane"), {kInfoCustomers, 50000},
                                    {BenchFirm::kRevision, kRevision, kInfoRevision}),
            fillInfoFirm);
        copy = Globales::AppFile(QStringLiteral("infopane.db"));
        QFile::remove(copy);
        if (!QFile::copy(firm, copy))
            qFatal("cannot copy the information firm");
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("DBDatenquelle01"), copy);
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

frmPanelInfo& infoPane() {
    static frmPanelInfo* pane = [] {
        calendarPane(true); // the pane counts the appointments of a loaded calendar only
        return new frmPanelInfo;
    }();
    return *pane;
}

QString paneFigures() {
    QList<double> figures;
    for (int row = 0; row < 6; ++row)
        figures << Globales::ReadNumberText(infoPane().valueText(row)).value_or(-1);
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

void InformationPaneRefresh(benchmark::State& state) {
    auto anchorFile = std::make_shared<std::shared_ptr<DatabaseFile>>();
    auto anchor = std::make_shared<std::unique_ptr<InfoAnchor>>();
    auto anchorFigures = std::make_shared<QList<double>>();
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("information pane, %1 refreshes").arg(kRefreshes),
        {{.name = QStringLiteral("program"),
          .prepare = [] { useInfoFirm(); infoPane(); },
          .run =
              [] {
                  for (int i = 0; i < kRefreshes; ++i)
                      infoPane().Aktualisieren();
              },
          .check = [] { return paneFigures(); }},
         {.name = QStringLiteral("capi"),
          .prepare =
              [anchorFile, anchor] {
                  useInfoFirm();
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
BENCHMARK(InformationPaneRefresh)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
