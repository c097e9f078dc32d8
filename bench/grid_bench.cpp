// The grid model over a 20,000-row list in the program's own company
// database: opening the list and painting its first page, and scrolling from
// there to the end and painting the last page. Targets: 100 ms and 200 ms.
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "core/binding/RecordsetModel.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The fill and the checks in both benchmarks take the row count from here, so they stay in step
// when the size of the benchmark firm changes.
const int kRows = BenchFirm::Customers();

struct Fixture {
    // Declared before db so that it is destroyed after it: the database is closed while its
    // environment still exists.
    TestEnvironment env;
    std::unique_ptr<clsDatabase> db;

    Fixture() {
        env.installCompanyDatabase();
        // Opened without a path, so the company database has to be installed first.
        db = std::make_unique<clsDatabase>();
        Connection& c = db->GetConnection();
        c.Execute("CREATE TABLE Liste (ID AUTOINCREMENT CONSTRAINT PK PRIMARY KEY, KNR TEXT(10), Name TEXT(50), "
                  "Ort TEXT(30), Betrag DOUBLE, Stichtag DATE)");
        // One transaction around the whole fill spares a commit for each row.
        c.BeginTrans();
        RecordsetPtr rows = c.OpenRecordset("SELECT * FROM Liste");
        for (int row = 0; row < kRows; ++row) {
            rows->AddNew();
            rows->SetValue("KNR", QString::number(100000 + row));
            rows->SetValue("Name", QStringLiteral("Kunde Nummer %1").arg(row));
            // Fifty rows in a row share a place: rows 100 to 149 all get "Ort 2".
            rows->SetValue("Ort", QStringLiteral("Ort %1").arg(row / 50));
            rows->SetValue("Betrag", row * 1.25);
            // The dates run through 2026 and start again: row 364 gets 31 December, row 365 gets 1
            // January.
            rows->SetValue("Stichtag", QDate(2026, 1, 1).addDays(row % 365));
            rows->Update();
        }
        c.CommitTrans();
    }
};

// The table is filled on the first call. The benchmarks call this ahead of their loops, which
// keeps the fill out of the measured time.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// A list window: the grid at 1024×768 over the recordset.
struct ListWindow {
    // The order of these members matters: the grid goes first, then the model, and last the
    // recordset, to which the model was given a bare pointer.
    RecordsetPtr rows;
    RecordsetModel model;
    QTableView grid;

    explicit ListWindow(Connection& connection) {
        // Name is text, so "Kunde Nummer 10" comes before "Kunde Nummer 2". The order on screen is
        // therefore not the order of insertion.
        rows = connection.Execute("SELECT * FROM Liste ORDER BY Name");
        model.SetColumns({{.field = "ID", .header = "ID", .hidden = true},
                          {.field = "KNR", .header = "Kundennummer", .alignment = Qt::AlignRight},
                          {.field = "Name", .header = "Name"},
                          {.field = "Ort", .header = "Ort"},
                          {.field = "Betrag", .header = "Betrag", .alignment = Qt::AlignRight},
                          {.field = "Stichtag", .header = "Stichtag"}});
        model.SetKeyField("ID");
        model.SetRecordset(rows.get());
        grid.resize(1024, 768);
        RecordsetModel::ShowIn(grid, model);
        grid.show();
        paint();
    }
    // Grabbing the viewport renders it at once, whereas show() alone leaves the painting to the
    // event loop, which doesn't run here.
    void paint() { benchmark::DoNotOptimize(grid.viewport()->grab()); }
};

void BM_GridFirstPageOf20000Rows(benchmark::State& state) {
    Connection& connection = fixture().db->GetConnection();
    for (auto _ : state) {
        // The window lives on the stack of the timed loop, so taking it down counts towards the
        // result as well.
        ListWindow window(connection);
        if (window.model.rowCount() != kRows)
            state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_GridFirstPageOf20000Rows)->Unit(benchmark::kMillisecond);

void BM_GridScrollTo20000thRow(benchmark::State& state) {
    Connection& connection = fixture().db->GetConnection();
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that it can be destroyed by reset() while the clock is stopped; only
        // the scrolling and the last paint are timed.
        auto window = std::make_unique<ListWindow>(connection);
        state.ResumeTiming();
        window->grid.scrollToBottom();
        window->paint();
        state.PauseTiming();
        // rowAt takes a y position within the viewport and gives -1 where there is no row. Two
        // pixels above the lower edge it must hit the last row, whose index is kRows - 1.
        if (window->grid.rowAt(window->grid.viewport()->height() - 2) != kRows - 1)
            state.SkipWithError("the last row is not shown");
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridScrollTo20000thRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
