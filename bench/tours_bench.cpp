// The sweep tours on the benchmark firm (20,000 customers on 20 four-weekly
// tours with 560 tour dates, 200,000 planned lines with 800,000 planned
// months): opening the tour editor, adopting a tour's 14 computed dates, the
// customer editor's list of tour dates, copying a year of tour dates into the
// next, and counting and copying the tour dates into all planned months. Each
// beside an anchor that runs the same statements, prepared and bound, through
// SQLite's C API. The copy into the planned months reports the growth of the
// peak memory for half a year and for a whole one ("peakGrowthKB").
#include "bench/firm/BenchMain.h"
#include "bench/firm/PeakMemory.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/services/BenchServices.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "reference/MasterEditor.h"
#include "services/clsFeiertage.h"
#include "tours/PlannedDatesFromTours.h"
#include "tours/TourDates.h"
#include "tours/TourYearCopy.h"
#include "tours/clsKehrtour.h"
#include "tours/clsKehrtourDatum.h"

#include <QTableView>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

BenchServices::DefaultFirm& fixture() {
    return BenchServices::SharedDefaultFirm();
}

// Each benchmark calls this before it opens the database, because some leave changes behind, such
// as tour 21 or overwritten planned months, that the next one must not start from.
void freshFirm() {
    BenchServices::InstallAsCompany(fixture().firm);
}

// Goes through the program's own connection, for the setup and clean-up statements of the
// benchmarks that measure the program; the anchors use exec on their raw handle instead.
void run(const QString& sql) {
    clsDatabase().GetConnection().Execute(sql);
}

// The path is looked up at the time of the call, so freshFirm has to come first. Callers hold the
// returned pointer for the whole benchmark, since the raw handle they take from it belongs to the
// file.
std::shared_ptr<DatabaseFile> companyFile() {
    return DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
}

// Ends the whole run on an error, because a time measured over a failed BEGIN, COMMIT or DELETE
// would say nothing.
void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql, sqlite3_errmsg(db));
}

// SQLITE_TRANSIENT makes SQLite take its own copy during the call. Callers pass temporaries such
// as toUtf8(), which are gone before the statement is stepped.
void bindText(sqlite3_stmt* statement, int index, const QByteArray& text) {
    sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// --- The tour editor with its grid -------------------------------------------------------------

void TourEditorOpen(benchmark::State& state) {
    fixture();
    freshFirm();
    const clsDatabase open; // the main window keeps the file open
    for (auto _ : state) {
        auto tours = std::make_shared<clsKehrtour>();
        MasterEditor editor(*tours, nullptr);
        // Asking the model for a cell of each row brings the cost of delivering grid data into the
        // measurement, not just that of building the editor.
        QAbstractItemModel* grid = editor.Grid()->model();
        for (int row = 0; row < grid->rowCount(); ++row)
            benchmark::DoNotOptimize(grid->index(row, 5).data());
    }
}
BENCHMARK(TourEditorOpen)->Unit(benchmark::kMillisecond)->Iterations(20);

void AnchorTourEditorOpen(benchmark::State& state) {
    fixture();
    freshFirm();
    const std::shared_ptr<DatabaseFile> file = companyFile();
    for (auto _ : state) {
        // Prepared inside the loop, so that compiling the statement counts in each round, as a
        // newly opened editor has to start from nothing too.
        PreparedStatement tours(file->handle(), "SELECT * FROM Kehrtour ORDER BY KurzBez");
        while (tours.row())
            benchmark::DoNotOptimize(sqlite3_column_int64(tours, 6));
    }
}
BENCHMARK(AnchorTourEditorOpen)->Unit(benchmark::kMillisecond)->Iterations(20);

// --- Adopting 14 computed dates ----------------------------------------------------------------

const QList<QDate> kComputed = TourDates::BerechneTourTermine(2025, 1, 4, 2, 3);

void AdoptFourteenDates(benchmark::State& state) {
    fixture();
    freshFirm();
    const clsDatabase open; // the main window keeps the file open
    // The firm's own tours are 1 to 20, so the dates of tour 21 can be deleted after each round
    // without touching any that other tours use.
    run(QStringLiteral("INSERT INTO Kehrtour (ID, KurzBez, Bezeichnung) VALUES (21, 'T21', 'Neu')"));
    for (auto _ : state) {
        // The answer has to be in place before the adoption can ask its question, so it is given
        // at the start of each round.
        fixture().env.interaction().answerMessage(6); // Yes
        clsKehrtourDatum dates;
        dates.KehrtourID(21);
        dates.Initialize();
        dates.Termine(kComputed);
        dates.NeueTermine();
        // Emptying the tour again is not part of the adoption, so the clock stands still
        // meanwhile. Without the deletion, later rounds would meet the dates of the earlier ones.
        state.PauseTiming();
        run(QStringLiteral("DELETE FROM KehrtourDatum WHERE ID_Kehrtour = 21"));
        state.ResumeTiming();
    }
}
BENCHMARK(AdoptFourteenDates)->Unit(benchmark::kMillisecond)->Iterations(20);

void AnchorAdoptFourteenDates(benchmark::State& state) {
    fixture();
    freshFirm();
    const std::shared_ptr<DatabaseFile> file = companyFile();
    sqlite3* db = file->handle();
    for (auto _ : state) {
        // Finds no rows, since each round ends by deleting the tour's dates; it stands for the
        // reading of the existing dates before new ones are stored.
        PreparedStatement read(db, "SELECT * FROM KehrtourDatum WHERE ID_Kehrtour = 21 ORDER BY Jahr, Monat, Datum");
        while (read.row()) {
        }
        // One transaction spans all the inserts. Without it each insert would commit on its own,
        // and the time would be mostly that of 14 commits.
        exec(db, "BEGIN IMMEDIATE");
        PreparedStatement insert(db, "INSERT INTO KehrtourDatum (ID_Kehrtour, Monat, Jahr, Datum, Wochentag) "
                                     "VALUES (21, ?1, ?2, ?3, ?4)");
        for (const QDate& date : kComputed) {
            sqlite3_bind_int(insert, 1, date.month());
            sqlite3_bind_int(insert, 2, date.year());
            bindText(insert, 3, date.toString(Qt::ISODate).toUtf8());
            // The weekday is a fixed text and not derived from the date, so the anchor measures
            // the storing alone.
            bindText(insert, 4, QByteArrayLiteral("Mittwoch"));
            insert.run(db);
        }
        exec(db, "COMMIT");
        state.PauseTiming();
        exec(db, "DELETE FROM KehrtourDatum WHERE ID_Kehrtour = 21");
        state.ResumeTiming();
    }
}
BENCHMARK(AnchorAdoptFourteenDates)->Unit(benchmark::kMillisecond)->Iterations(20);

// --- The customer editor's list of tour dates ---------------------------------------------------

void CustomerTourDateList(benchmark::State& state) {
    fixture();
    freshFirm();
    const clsDatabase open; // the customer editor keeps the file open
    QTreeWidget list;
    qint64 tour = 1;
    int items = 0;
    for (auto _ : state) {
        clsKehrtourDatum dates;
        dates.KehrtourID(tour);
        dates.Initialize();
        dates.Container(&list);
        dates.FillContainer();
        items = list.topLevelItemCount();
        // Walks through the tours 1 to 20 and starts over: 19 gives 20, and 20 gives 20 % 20 + 1 =
        // 1. The 100 iterations thus visit each tour five times.
        tour = tour % 20 + 1;
    }
    // Holds the size of the last fill only, that of tour 20. As the same widget is filled in every
    // round, the figure would grow with the rounds if a fill kept the earlier entries.
    state.counters["dates"] = items;
}
BENCHMARK(CustomerTourDateList)->Unit(benchmark::kMillisecond)->Iterations(100);

void AnchorCustomerTourDateList(benchmark::State& state) {
    fixture();
    freshFirm();
    const std::shared_ptr<DatabaseFile> file = companyFile();
    // Prepared once outside the loop, so a round costs only binding, stepping and resetting.
    PreparedStatement dates(file->handle(),
                            "SELECT * FROM KehrtourDatum WHERE ID_Kehrtour = ?1 ORDER BY Jahr, Monat, Datum");
    int tour = 1;
    for (auto _ : state) {
        sqlite3_bind_int(dates, 1, tour);
        while (dates.row())
            benchmark::DoNotOptimize(sqlite3_column_text(dates, 4));
        // SQLite refuses to bind a new value to a statement that has been stepped and not reset,
        // so without this the next round could not change the tour.
        sqlite3_reset(dates);
        tour = tour % 20 + 1;
    }
}
BENCHMARK(AnchorCustomerTourDateList)->Unit(benchmark::kMillisecond)->Iterations(100);

// --- Copying a year of tour dates into the next -------------------------------------------------

constexpr int kTourDatesOfTheFirm = 560; // their IDs: the copies come after them

void CopyYearOfTourDates(benchmark::State& state) {
    fixture();
    freshFirm();
    const clsDatabase open; // the main window keeps the file open
    clsFeiertage holidays;
    // The holidays are those of the target year and are filled in before the loop, so that their
    // calculation stays out of the measured copy.
    holidays.Jahr(2027);
    holidays.FillFeiertage();
    // From 5 January 2026 to 4 January 2027 are 364 days, exactly 52 weeks, so both are Mondays
    // and a shift by this distance keeps the weekday. The anchor adds the same 364 days.
    const TourYearCopy::Request request{QDate(2026, 1, 5), QDate(2027, 1, 4), true};
    // What the window's question counts; each round starts from the same dates.
    const TourYearCopy::Counted asked{TourYearCopy::SourceCount(request), TourYearCopy::TargetCount(request)};
    long copied = 0;
    for (auto _ : state) {
        copied = TourYearCopy::Copy(request, holidays, asked).rows;
        if (copied <= 0)
            state.SkipWithError("nothing copied");
        state.PauseTiming();
        // Removes just the copies, whose IDs lie above the firm's own. This also keeps the counts
        // in `asked` true for the next round.
        run(QStringLiteral("DELETE FROM KehrtourDatum WHERE ID > %1").arg(kTourDatesOfTheFirm));
        state.ResumeTiming();
    }
    state.counters["dates"] = double(copied);
}
BENCHMARK(CopyYearOfTourDates)->Unit(benchmark::kMillisecond)->Iterations(10);

void AnchorCopyYearOfTourDates(benchmark::State& state) {
    fixture();
    freshFirm();
    const std::shared_ptr<DatabaseFile> file = companyFile();
    sqlite3* db = file->handle();
    for (auto _ : state) {
        PreparedStatement source(db, "SELECT KehrtourDatum.ID_Kehrtour, KehrtourDatum.Monat, KehrtourDatum.Datum, "
                                     "Kehrtour.KurzBez, Kehrtour.Bezeichnung FROM Kehrtour INNER JOIN KehrtourDatum "
                                     "ON Kehrtour.ID = KehrtourDatum.ID_Kehrtour WHERE KehrtourDatum.Jahr = ?1 "
                                     "ORDER BY KehrtourDatum.Datum, KehrtourDatum.ID");
        sqlite3_bind_int(source, 1, 2026);
        exec(db, "BEGIN IMMEDIATE");
        PreparedStatement insert(db, "INSERT INTO KehrtourDatum (ID_Kehrtour, Monat, Jahr, Datum, Wochentag) "
                                     "VALUES (?1, ?2, ?3, ?4, ?5)");
        // Reads and writes the same table at once. The new rows carry the year 2027 and the query
        // asks for 2026, so it can't come upon its own copies.
        while (source.row()) {
            const QDate moved = QDate::fromString(QString::fromUtf8(reinterpret_cast<const char*>(
                                                      sqlite3_column_text(source, 2))),
                                                  Qt::ISODate)
                                    .addDays(364);
            sqlite3_bind_int64(insert, 1, sqlite3_column_int64(source, 0));
            // The month is taken over from the source row, not from the moved date, and the two
            // can differ: 1 March 2026 moves to 28 February 2027 but stays a date of month 3.
            sqlite3_bind_int(insert, 2, sqlite3_column_int(source, 1));
            sqlite3_bind_int(insert, 3, 2027);
            bindText(insert, 4, moved.toString(Qt::ISODate).toUtf8());
            bindText(insert, 5, QByteArrayLiteral("Montag"));
            insert.run(db);
        }
        exec(db, "COMMIT");
        state.PauseTiming();
        // The number must stay equal to kTourDatesOfTheFirm; a smaller one would delete source
        // dates and leave later rounds less to copy.
        exec(db, "DELETE FROM KehrtourDatum WHERE ID > 560");
        state.ResumeTiming();
    }
}
BENCHMARK(AnchorCopyYearOfTourDates)->Unit(benchmark::kMillisecond)->Iterations(10);

// --- Tour dates into all planned months ---------------------------------------------------------

// Service year 2026 from January into January 2027 (13 months), or its
// first half.
PlannedDatesFromTours::Request planRequest(int months) {
    // The last day is the one before the first of the month that follows: 13 months give 1
    // February 2027 less a day, 31 January 2027, and 6 months give 30 June 2026.
    return {2026, QDate(2026, 1, 1), QDate(2026, 1, 1).addMonths(months).addDays(-1),
            PlannedDatesFromTours::Overwrite::All, QDate()};
}

// Meant for a subquery inside an UPDATE of DLSollDetail, which is why that table is missing from
// the FROM list: its columns refer to the row being updated. The numbered parameters let the text
// appear twice in one statement and still be bound once.
const char* const kTourDatesOfMonth =
    "FROM DLSoll, DS, Kehrtour, KehrtourDatum WHERE DLSoll.ID = DLSollDetail.ID_DLSOLL AND DS.ID = DLSoll.KundenNr "
    "AND Kehrtour.ID = DS.KehrtourID AND KehrtourDatum.ID_Kehrtour = Kehrtour.ID AND KehrtourDatum.Monat = "
    "DLSollDetail.Monat AND KehrtourDatum.Jahr = ?1 AND KehrtourDatum.Datum BETWEEN ?2 AND ?3";

// Fits each statement that uses ?1 for the year and ?2 and ?3 for the first and last day. Dates
// are bound as ISO text, whose alphabetical order is that of the calendar, so BETWEEN works and
// includes both ends.
void bindRequest(sqlite3_stmt* statement, const PlannedDatesFromTours::Request& request) {
    sqlite3_bind_int(statement, 1, request.year);
    bindText(statement, 2, request.from.toString(Qt::ISODate).toUtf8());
    bindText(statement, 3, request.to.toString(Qt::ISODate).toUtf8());
}

void CountPlannedMonthsOfAllCustomers(benchmark::State& state) {
    fixture();
    freshFirm();
    const clsDatabase open; // the main window keeps the file open
    long count = 0;
    for (auto _ : state)
        count = PlannedDatesFromTours::Count(planRequest(13));
    state.counters["months"] = double(count);
}
BENCHMARK(CountPlannedMonthsOfAllCustomers)->Unit(benchmark::kMillisecond)->Iterations(3);

void AnchorCountPlannedMonthsOfAllCustomers(benchmark::State& state) {
    fixture();
    freshFirm();
    const std::shared_ptr<DatabaseFile> file = companyFile();
    // The inner query reduces the dates to one row per tour and month. Joined directly, a planned
    // month whose tour has two dates in March would be counted twice.
    const QByteArray sql = QByteArrayLiteral(
        "SELECT Count(*) FROM DS INNER JOIN Kehrtour ON Kehrtour.ID = DS.KehrtourID INNER JOIN DLSoll ON DS.ID = "
        "DLSoll.KundenNr INNER JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL INNER JOIN (SELECT "
        "ID_Kehrtour, Monat FROM KehrtourDatum WHERE Jahr = ?1 AND Datum BETWEEN ?2 AND ?3 GROUP BY ID_Kehrtour, "
        "Monat) AS TourMonate ON TourMonate.ID_Kehrtour = Kehrtour.ID AND TourMonate.Monat = DLSollDetail.Monat");
    PreparedStatement count(file->handle(), sql.constData());
    for (auto _ : state) {
        bindRequest(count, planRequest(13));
        if (count.row())
            state.counters["months"] = double(sqlite3_column_int64(count, 0));
        sqlite3_reset(count);
    }
}
BENCHMARK(AnchorCountPlannedMonthsOfAllCustomers)->Unit(benchmark::kMillisecond)->Iterations(3);

void CopyIntoPlannedMonthsOfAllCustomers(benchmark::State& state) {
    fixture();
    freshFirm();
    const clsDatabase open; // the main window keeps the file open
    long copied = 0;
    // The peak belongs to the whole process, so without the reset a benchmark that ran earlier
    // could hide the growth. What is resident now is the starting point that the peak is compared
    // with after the loop.
    PeakMemory::resetPeak();
    const long before = PeakMemory::readKb("VmRSS:");
    for (auto _ : state) {
        // Nothing is restored between the rounds: the request overwrites all dates, so the second
        // round has the same months to write as the first.
        copied = PlannedDatesFromTours::Copy(planRequest(int(state.range(0))));
        if (copied <= 0)
            state.SkipWithError("nothing copied");
    }
    state.counters["months"] = double(copied);
    state.counters["peakGrowthKB"] = double(PeakMemory::readKb("VmHWM:") - before);
}
BENCHMARK(CopyIntoPlannedMonthsOfAllCustomers)->Arg(6)->Arg(13)->Unit(benchmark::kMillisecond)->Iterations(2);

void AnchorCopyIntoPlannedMonthsOfAllCustomers(benchmark::State& state) {
    fixture();
    freshFirm();
    const std::shared_ptr<DatabaseFile> file = companyFile();
    sqlite3* db = file->handle();
    // Min picks the earliest date when a tour has several in the month. The EXISTS condition
    // leaves out months without a tour date; for them Min would yield NULL and wipe the date
    // already planned.
    const QByteArray sql = QByteArrayLiteral("UPDATE DLSollDetail SET Datum = (SELECT Min(KehrtourDatum.Datum) ") +
                           kTourDatesOfMonth + ") WHERE EXISTS (SELECT KehrtourDatum.ID " + kTourDatesOfMonth + ')';
    PreparedStatement update(db, sql.constData());
    for (auto _ : state) {
        exec(db, "BEGIN IMMEDIATE");
        bindRequest(update, planRequest(int(state.range(0))));
        update.run(db);
        // SQLite counts each row the UPDATE matched, even if its date stays the same, so the
        // second round reports as many months as the first.
        state.counters["months"] = double(sqlite3_changes(db));
        exec(db, "COMMIT");
    }
}
BENCHMARK(AnchorCopyIntoPlannedMonthsOfAllCustomers)->Arg(6)->Arg(13)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
