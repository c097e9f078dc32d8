// Plan management over the ten journeyman databases of the benchmark firm:
// opening the window with its ten grids (files of 500 and 2,000 customers,
// with the growth of the peak memory) beside ten plain QTableViews on the
// same rows read through SQLite's C API; and moving 500 customers from one
// journeyman's file to another's beside the same rows copied by prepared,
// bound C API statements in one transaction.
#include "bench/firm/AlternatingRuns.h"
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/handheld/HandheldOffice.h"
#include "bench/handheld/JourneymanFiles.h"
#include "core/db/JetFunctions.h"
#include "core/db/SqliteConnection.h"
#include "handheld/CustomerMove.h"
#include "handheld/JourneymanPlan.h"
#include "handheld/clsEKKDatabase.h"
#include "handheld/frmElektronischeKKVerwaltung.h"

#include <QApplication>
#include <QFile>
#include <QStandardItemModel>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

// A quarter of a journeyman's 2,000 customers.
const int kMoved = BenchFirm::Scaled(500);

sqlite3* openFile(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        std::abort();
    JetFunctions::registerAll(db);
    return db;
}

void run(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        std::abort();
}

// The firm's ten journeymen; their files trimmed to fewer customers where a
// run needs them smaller.
class PlanOffice : public HandheldOffice {
public:
    // Every journeyman's file anew, keeping the first `customers` customers.
    void placeFiles(int customers) {
        HandheldOffice::placeFiles(false);
        if (customers >= JourneymanFiles::Customers())
            return;
        for (int number = 1; number <= JourneymanFiles::kJourneymen; ++number) {
            sqlite3* db = openFile(fileOf(number));
            run(db, QByteArray("DELETE FROM Kunden WHERE ID > ").append(QByteArray::number(customers)).constData());
            sqlite3_close_v2(db);
        }
    }
    // Journeyman 2's file without the customers to be moved, so they can come.
    void freeTarget() {
        sqlite3* db = openFile(fileOf(2));
        run(db, "BEGIN");
        for (const auto& table : JourneymanPlan::CustomerTables())
            run(db, QByteArray("DELETE FROM ")
                        .append(table.table)
                        .append(" WHERE ")
                        .append(table.customerColumn)
                        .append(" <= ")
                        .append(QByteArray::number(kMoved))
                        .constData());
        run(db, "COMMIT");
        sqlite3_close_v2(db);
    }
};

// The window with its ten grids, shown and closed; the rows of its last grid.
int openPlanManagement() {
    frmElektronischeKKVerwaltung window;
    window.show();
    QApplication::processEvents();
    const int rows = window.GridCount() == JourneymanFiles::kJourneymen ? window.Grid(9)->model()->rowCount() : -1;
    window.reject();
    return rows;
}

// The anchor: each file's open customers read with the C API into a plain
// model shown in a QTableView.
int openTableViews(PlanOffice& office) {
    QWidget window;
    std::vector<std::unique_ptr<QStandardItemModel>> models;
    for (int number = 1; number <= JourneymanFiles::kJourneymen; ++number) {
        sqlite3* db = openFile(office.fileOf(number));
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db, "SELECT ID, Termin, KNR, Name FROM Kunden WHERE Erledigt = 0 ORDER BY Termin, KNR", -1,
                           &rows, nullptr);
        auto model = std::make_unique<QStandardItemModel>(0, 4);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            QList<QStandardItem*> cells;
            for (int c = 0; c < 4; ++c)
                cells << new QStandardItem(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, c))));
            model->appendRow(cells);
        }
        sqlite3_finalize(rows);
        sqlite3_close_v2(db);
        auto* view = new QTableView(&window);
        view->setModel(model.get());
        view->setGeometry((number - 1) % 3 * 330, (number - 1) / 3 * 170, 320, 160);
        models.push_back(std::move(model));
    }
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    return models.back()->rowCount();
}

// The window and its anchor in alternating rounds on files of 500 and
// 2,000 customers; each side's check is the rows its last grid shows.
void BM_PlanManagementTenGrids(benchmark::State& state) {
    const int customers = int(state.range(0));
    auto office = std::make_shared<PlanOffice>();
    office->placeFiles(customers);
    auto rows = std::make_shared<int>(0);
    const auto shown = [rows] { return QStringLiteral("rows %1").arg(*rows); };
    AlternatingRuns::RunAsBenchmark(
        state, QStringLiteral("plan management, %1 customers per file").arg(customers),
        {{.name = QStringLiteral("program"), .run = [rows] { *rows = openPlanManagement(); }, .check = shown},
         {.name = QStringLiteral("capi_views"), .run = [rows, office] { *rows = openTableViews(*office); },
          .check = shown}});
}
BENCHMARK(BM_PlanManagementTenGrids)
    ->Apply(BenchFirm::Sizes<500, 2000>)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

QList<qint64> movedCustomers() {
    QList<qint64> ids;
    for (qint64 id = 1; id <= kMoved; ++id)
        ids << id;
    return ids;
}

void BM_Move500Customers(benchmark::State& state) {
    PlanOffice office;
    const qint64 geselle = CustomerMove::GeselleId(2);
    for (auto _ : state) {
        state.PauseTiming();
        office.placeFiles(JourneymanFiles::Customers());
        office.freeTarget();
        state.ResumeTiming();
        SqliteConnection source(office.fileOf(1));
        clsEKKDatabase target;
        target.SetDatenBankNummer(2);
        target.DBInitialize();
        const CustomerMove::Result result = CustomerMove::Copy(source, target, movedCustomers(), geselle);
        if (!result.ok || result.copied.size() != kMoved)
            state.SkipWithError("move failed");
        target.Close(false);
    }
}
BENCHMARK(BM_Move500Customers)->Unit(benchmark::kMillisecond)->Iterations(3);

// The anchor: per table the customers' rows read with one prepared
// statement and written with one prepared insert, in one transaction.
void BM_Move500AnchorCApi(benchmark::State& state) {
    PlanOffice office;
    for (auto _ : state) {
        state.PauseTiming();
        office.placeFiles(JourneymanFiles::Customers());
        office.freeTarget();
        state.ResumeTiming();
        sqlite3* from = openFile(office.fileOf(1));
        sqlite3* to = openFile(office.fileOf(2));
        run(to, "BEGIN IMMEDIATE");
        for (const auto& table : JourneymanPlan::CustomerTables()) {
            const QByteArray name(table.table);
            sqlite3_stmt* read = nullptr;
            sqlite3_prepare_v2(from, QByteArray("SELECT * FROM " + name + " WHERE " + table.customerColumn + " = ?").constData(),
                               -1, &read, nullptr);
            const int columns = sqlite3_column_count(read);
            QByteArray names;
            QByteArray marks;
            int firstColumn = 0;
            const bool copiesId = name == "Kunden" || name == "Anmerkungen";
            if (!copiesId)
                firstColumn = 1; // the file numbers its own key
            for (int c = firstColumn; c < columns; ++c) {
                names += (c > firstColumn ? ", " : "") + QByteArray(sqlite3_column_name(read, c));
                marks += c > firstColumn ? ", ?" : "?";
            }
            sqlite3_stmt* write = nullptr;
            sqlite3_prepare_v2(to, QByteArray("INSERT INTO " + name + " (" + names + ") VALUES (" + marks + ")").constData(), -1,
                               &write, nullptr);
            for (qint64 id = 1; id <= kMoved; ++id) {
                sqlite3_bind_int64(read, 1, id);
                while (sqlite3_step(read) == SQLITE_ROW) {
                    for (int c = firstColumn; c < columns; ++c)
                        sqlite3_bind_value(write, c - firstColumn + 1, sqlite3_column_value(read, c));
                    if (sqlite3_step(write) != SQLITE_DONE)
                        state.SkipWithError(sqlite3_errmsg(to));
                    sqlite3_reset(write);
                }
                sqlite3_reset(read);
            }
            sqlite3_finalize(read);
            sqlite3_finalize(write);
        }
        run(to, "COMMIT");
        sqlite3_close_v2(from);
        sqlite3_close_v2(to);
    }
}
BENCHMARK(BM_Move500AnchorCApi)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
