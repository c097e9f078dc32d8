// The appointment plan on the benchmark firm (20,000 customers on 20 tours,
// 200,000 planned lines with 800,000 planned months): showing the plan of one
// tour and the whole plan (with the peak memory at half and full size and
// the time to scroll to the end), assigning a tour to 1,000 marked rows and
// a date to the whole plan, automatic times for about 5,000 pairs, and the
// time requirements of a range of customers. Each beside an anchor that runs
// the same statements through SQLite's C API (the plans read as the program
// reads them: the sorted rows' keys, then the rows shown, none kept; updates
// prepared and bound).
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/firm/PreparedStatement.h"
#include "bench/services/BenchServices.h"
#include "core/base/Clock.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/clsDatabase.h"
#include "tariff/clsTarifberechnung.h"
#include "tours/ZeitbedarfLauf.h"
#include "tours/clsTerminplan.h"

#include <QElapsedTimer>
#include <QTableView>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

BenchServices::DefaultFirm& fixture() {
    return BenchServices::SharedDefaultFirm();
}

// The plan joins each customer's regular journeyman: the firm gets five,
// each customer one of them.
void freshFirm() {
    BenchServices::InstallAsCompany(fixture().firm);
    const auto file = DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
    file->exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
        "INSERT INTO GS (Geselle_Nummer, Geselle_Name, Geselle_Rufname) SELECT i, 'Geselle ' || i, 'G' || i FROM n"));
    file->exec(QStringLiteral("UPDATE DS SET StammGeselle = (SELECT MIN(ID) FROM GS) + ID % 5"));
}

std::shared_ptr<DatabaseFile> companyFile() {
    return DatabaseFile::open(clsDatabase::CurrentCompanyDatabasePath());
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql, sqlite3_errmsg(db));
}

const char* const kOrder = " ORDER BY DS.KNR, DLSoll.Gruppe, DLSoll.LNR, DLSoll.lfdNr";

// The program's own plan statement (plain SQL that SQLite reads as it
// stands): its 45 columns, and its joins (the outer joins of the price list
// and construction type, the inner joins of tour and journeyman).
const QByteArray& planStatement() {
    static const QByteArray statement = clsTerminplan::BaseStatement().toUtf8();
    return statement;
}
QByteArray planColumns() {
    return planStatement().left(planStatement().indexOf("FROM ")) + ' ';
}
QByteArray planFrom() {
    return planStatement().mid(planStatement().indexOf("FROM ")) + ' ';
}
constexpr int kPlanColumnCount = 45;
constexpr int kKnrColumn = 1, kMonatColumn = 32;

// The plan statement as SQLite reads it.
QByteArray anchorPlanSql(const char* where) {
    return planColumns() + planFrom() + where + kOrder;
}

// The rows of a screen (a grid of the plan shows about as many).
constexpr size_t kScreenRows = 40;

// What a side saw of a plan: its rows, and the customer number and month
// of the first and the last row.
QString planSeen(long rows, const QString& first, const QString& last) {
    return QStringLiteral("rows %1, first %2, last %3").arg(rows).arg(first, last);
}

// The anchor of showing a plan, read as the program reads it and streamed:
// the sorted rows' keys (the rowids of the seven tables, as the program's
// keyset keeps them), then the 45 columns of the first screen of rows and,
// when asked, of the last one, each row read again by its key. Only the
// keys are kept, never the rows.
QString anchorShowPlan(sqlite3* db, const char* where, bool lastScreen) {
    std::vector<std::array<qint64, 7>> keyset;
    {
        const QByteArray sql = QByteArrayLiteral("SELECT DLSoll.rowid, DS.rowid, DLSollDetail.rowid, "
                                                 "Kehrtour.rowid, GS.rowid, BA.rowid, PL.rowid ") +
                               planFrom() + where + kOrder;
        PreparedStatement keys(db, sql.constData());
        while (keys.row()) {
            std::array<qint64, 7> key;
            for (int t = 0; t < 7; ++t)
                key[size_t(t)] = sqlite3_column_int64(keys, t);
            keyset.push_back(key);
        }
    }
    const QByteArray byKey = planColumns() + planFrom() + "WHERE DLSollDetail.rowid = ?1";
    PreparedStatement row(db, byKey.constData());
    std::vector<QVariant> values(kPlanColumnCount);
    QString first, last;
    const auto readRows = [&](size_t from, size_t to) {
        for (size_t r = from; r < to; ++r) {
            sqlite3_bind_int64(row, 1, keyset[r][2]);
            if (!row.row())
                qFatal("a row of the keyset is gone");
            for (int c = 0; c < kPlanColumnCount; ++c) {
                switch (sqlite3_column_type(row, c)) {
                case SQLITE_INTEGER:
                    values[size_t(c)] = qint64(sqlite3_column_int64(row, c));
                    break;
                case SQLITE_FLOAT:
                    values[size_t(c)] = sqlite3_column_double(row, c);
                    break;
                case SQLITE_NULL:
                    values[size_t(c)] = QVariant();
                    break;
                default:
                    values[size_t(c)] =
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, c)));
                }
            }
            benchmark::DoNotOptimize(values.data());
            const QString seen =
                values[kKnrColumn].toString() + QLatin1Char('/') + values[kMonatColumn].toString();
            if (r == 0)
                first = seen;
            last = seen;
            sqlite3_reset(row);
        }
    };
    const size_t n = keyset.size();
    readRows(0, std::min(kScreenRows, n));
    if (lastScreen)
        readRows(n > kScreenRows ? n - kScreenRows : 0, n);
    return planSeen(long(n), first, last);
}

// The grid's columns of the customer number and the month.
constexpr int kGridKnr = 2, kGridMonat = 22;

// Reads every cell of the grid's rows from `from` to `to`.
void readCells(QAbstractItemModel* model, int from, int to) {
    for (int r = from; r < to; ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            benchmark::DoNotOptimize(model->index(r, c).data());
}

QString gridSeen(QAbstractItemModel* model, int row) {
    return model->index(row, kGridKnr).data().toString() + QLatin1Char('/') +
           model->index(row, kGridMonat).data().toString();
}

// Shows the plan of the WHERE text in the grid as the window does and reads
// its first screen of cells.
int showPlan(clsTerminplan& plan, QTableView& grid, const QString& where) {
    plan.SQLWhere(where);
    if (!plan.Requery())
        return -1;
    plan.Container(&grid);
    plan.FillContainer(false);
    QAbstractItemModel* model = grid.model();
    readCells(model, 0, qMin(int(kScreenRows), model->rowCount()));
    return model->rowCount();
}

// --- Showing the plan ---------------------------------------------------------------------------

void PlanOfOneTour(benchmark::State& state) {
    fixture();
    freshFirm();
    QTableView grid;
    clsTerminplan plan;
    int rows = 0;
    for (auto _ : state)
        rows = showPlan(plan, grid, QStringLiteral("WHERE (DS.KehrtourID = 1) "));
    state.counters["rows"] = rows;
}
BENCHMARK(PlanOfOneTour)->Unit(benchmark::kMillisecond)->Iterations(5);

void AnchorPlanOfOneTour(benchmark::State& state) {
    fixture();
    freshFirm();
    const std::shared_ptr<DatabaseFile> file = companyFile();
    QString seen;
    for (auto _ : state)
        seen = anchorShowPlan(file->handle(), "WHERE DS.KehrtourID = 1", false);
    state.SetLabel(seen.toStdString());
}
BENCHMARK(AnchorPlanOfOneTour)->Unit(benchmark::kMillisecond)->Iterations(5);

// Arg 0: half the customers, 1: all.
QString wholeWhere(int64_t half) {
    return half == 0 ? QStringLiteral("WHERE (DS.ID <= %1) ").arg(BenchFirm::Customers() / 2)
                     : QStringLiteral("WHERE (DS.ID > 0) ");
}

// The window's way to the whole plan: the engine made (it counts the whole
// plan for the status bar), the selection shown in the grid, then the last
// screen of cells as scrolling to the end reads them. The anchor does the
// same through the C API (the count, then anchorShowPlan with the last
// screen) and keeps no rows either. The program and the anchor alternate;
// each side's peak growth is measured on its own run, and both must have
// seen the same rows in the same order.
void WholePlan(benchmark::State& state) {
    fixture();
    freshFirm();
    const std::shared_ptr<DatabaseFile> file = companyFile();
    const QString where = wholeWhere(state.range(0));
    const QByteArray anchorWhere = where.trimmed().remove(QLatin1Char('(')).remove(QLatin1Char(')')).toUtf8();
    auto programSeen = std::make_shared<QString>();
    auto anchorSeen = std::make_shared<QString>();
    auto scrollMs = std::make_shared<double>(0);
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("whole plan, %1").arg(state.range(0) == 0 ? "half" : "full"),
        {{.name = QStringLiteral("program"),
          .run =
              [&where, programSeen, scrollMs] {
                  QTableView grid;
                  clsTerminplan plan;
                  const int rows = showPlan(plan, grid, where);
                  QElapsedTimer scroll;
                  scroll.start();
                  QAbstractItemModel* model = grid.model();
                  readCells(model, qMax(0, rows - int(kScreenRows)), rows);
                  *scrollMs = double(scroll.nsecsElapsed()) / 1e6;
                  *programSeen = planSeen(rows, gridSeen(model, 0), gridSeen(model, rows - 1));
              },
          .check = [programSeen] { return *programSeen; }},
         {.name = QStringLiteral("capi"),
          .run =
              [&file, anchorWhere, anchorSeen] {
                  sqlite3* db = file->handle();
                  const QByteArray whole = "SELECT count(*) " + planFrom();
                  PreparedStatement count(db, whole.constData());
                  if (!count.row())
                      qFatal("the plan cannot be counted");
                  benchmark::DoNotOptimize(sqlite3_column_int64(count, 0));
                  *anchorSeen = anchorShowPlan(db, anchorWhere.constData(), true);
              },
          .check = [anchorSeen] { return *anchorSeen; }}});
    state.counters["scrollEndMs"] = *scrollMs;
}
BENCHMARK(WholePlan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// --- Assignments --------------------------------------------------------------------------------

void AssignTourToThousandMarkedRows(benchmark::State& state) {
    fixture();
    freshFirm();
    QTableView grid;
    clsTerminplan plan;
    showPlan(plan, grid, QStringLiteral("WHERE (DS.KehrtourID = 1) "));
    plan.Markieren(1000, 1);
    long tour = 2;
    for (auto _ : state) {
        plan.UpdateKehrtourSelektierte(tour);
        tour = tour == 2 ? 1 : 2;
    }
    state.counters["rows"] = double(plan.MarkierteZeilen().size());
}
BENCHMARK(AssignTourToThousandMarkedRows)->Unit(benchmark::kMillisecond)->Iterations(10);

void AnchorAssignTourToThousandMarkedRows(benchmark::State& state) {
    fixture();
    freshFirm();
    const std::shared_ptr<DatabaseFile> file = companyFile();
    sqlite3* db = file->handle();
    std::vector<qint64> customers;
    {
        PreparedStatement rows(db, anchorPlanSql("WHERE DS.KehrtourID = 1").constData());
        while (customers.size() < 1000 && rows.row())
            customers.push_back(sqlite3_column_int64(rows, 0));
    }
    PreparedStatement update(db, "UPDATE DS SET KehrtourID = ?1 WHERE DS.ID = ?2");
    int tour = 2;
    for (auto _ : state) {
        exec(db, "BEGIN IMMEDIATE");
        for (qint64 id : customers) {
            sqlite3_bind_int(update, 1, tour);
            sqlite3_bind_int64(update, 2, id);
            update.run(db);
        }
        exec(db, "COMMIT");
        tour = tour == 2 ? 1 : 2;
    }
}
BENCHMARK(AnchorAssignTourToThousandMarkedRows)->Unit(benchmark::kMillisecond)->Iterations(10);

// The anchor: the same rows' dates set by one prepared statement over
// their rowids, in one transaction. Sides alternate; each side's check is
// the number of months holding the new date.
void AssignDateToWholePlan(benchmark::State& state) {
    fixture();
    freshFirm();
    const std::shared_ptr<DatabaseFile> file = companyFile();
    sqlite3* db = file->handle();
    auto day = std::make_shared<int>(0);
    const auto nextDate = [day] { return QDateTime(QDate(2026, 4, 1 + (*day)++ % 28), QTime(8, 30), Qt::UTC); };
    auto date = std::make_shared<QDateTime>();
    const auto months = [db, date] {
        PreparedStatement count(db, "SELECT count(*) FROM DLSollDetail WHERE Datum = ?1");
        const QByteArray text = date->toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
        sqlite3_bind_text(count, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        count.row();
        return QStringLiteral("months %1").arg(sqlite3_column_int64(count, 0));
    };
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("date to the whole plan"),
        {{.name = QStringLiteral("program"),
          .prepare = [date, nextDate] { *date = nextDate(); },
          .run =
              [date] {
                  clsTerminplan plan;
                  plan.SQLWhere(QStringLiteral("WHERE (DS.ID > 0) "));
                  plan.UpdateDatumAlle(*date, true);
              },
          .check = months},
         {.name = QStringLiteral("capi"),
          .prepare = [date, nextDate] { *date = nextDate(); },
          .run =
              [db, date] {
                  PreparedStatement update(
                      db, "UPDATE DLSollDetail SET Datum = ?1 WHERE rowid IN (SELECT DLSollDetail.rowid FROM DLSoll "
                          "INNER JOIN DS ON DS.ID = DLSoll.KundenNr INNER JOIN DLSollDetail ON DLSoll.ID = "
                          "DLSollDetail.ID_DLSOLL INNER JOIN Kehrtour ON Kehrtour.ID = DS.KehrtourID INNER JOIN GS "
                          "ON DS.Stammgeselle = GS.ID WHERE DS.ID > 0)");
                  exec(db, "BEGIN IMMEDIATE");
                  const QByteArray text = date->toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
                  sqlite3_bind_text(update, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                  update.run(db);
                  exec(db, "COMMIT");
              },
          .check = months}});
}
BENCHMARK(AssignDateToWholePlan)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// --- Automatic times ------------------------------------------------------------------------------

void AutomaticTimes(benchmark::State& state) {
    fixture();
    freshFirm();
    clsTerminplan plan;
    // 500 customers of 20,000.
    const int customers = BenchFirm::Scaled(500);
    plan.SQLWhere(QStringLiteral("WHERE (DS.ID <= %1) ").arg(customers));
    plan.DatumStart(QDateTime(QDate(2026, 3, 2), QTime(7, 0), Qt::UTC));
    plan.DatumEnde(QDateTime(QDate(2027, 12, 31), QTime(17, 0), Qt::UTC));
    plan.FixesIntervall(false);
    plan.Intervall(20);
    for (auto _ : state)
        plan.UpdateZeitAutomatikAlle();
    clsDatabase db;
    state.counters["pairs"] = double(db.GetConnection().CountRows(
        QStringLiteral(
            "SELECT DISTINCT DS.ID, DLSollDetail.Monat FROM DS INNER JOIN DLSoll ON DS.ID = "
            "DLSoll.KundenNr INNER JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL WHERE DS.ID <= %1")
            .arg(customers)));
}
BENCHMARK(AutomaticTimes)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- Time requirements ----------------------------------------------------------------------------

// The run over 2,000 customers (of 20,000) beside its anchor, the engine's
// own calls in a plain loop over the same customers; the sides alternate.
void TimeRequirementsOfARange(benchmark::State& state) {
    fixture();
    freshFirm();
    const int range = BenchFirm::Scaled(2000);
    auto customers = std::make_shared<int>(0);
    const auto counted = [customers] { return QStringLiteral("customers %1").arg(*customers); };
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("time requirements of %1 customers").arg(range),
        {{.name = QStringLiteral("program"),
          .run =
              [customers, range] {
                  const ZeitbedarfLauf::Ergebnis result = ZeitbedarfLauf::Berechnen(
                      QStringLiteral("[Erster]"), QStringLiteral("%1").arg(range, 6, 10, QLatin1Char('0')),
                      [](int, int, const QString&) { return true; });
                  *customers = result.Berechnet;
              },
          .check = counted},
         {.name = QStringLiteral("engine_loop"),
          .run =
              [customers, range] {
                  clsDatabase db;
                  clsTarifberechnung engine;
                  engine.Database(db);
                  engine.Jahr(Clock::today().year());
                  engine.VerwendeSoll(true);
                  bool failed = false;
                  QObject::connect(&engine, &clsTarifberechnung::TarifFehler,
                                   [&failed](const AppError&) { failed = true; });
                  *customers = 0;
                  for (long id = 1; id <= range; ++id) {
                      failed = false;
                      engine.KundeID(id);
                      engine.BerechneZeitBedarf();
                      *customers += failed ? 0 : 1;
                  }
              },
          .check = counted}});
}
BENCHMARK(TimeRequirementsOfARange)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
