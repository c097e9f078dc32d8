// The customer list on a company database with 20,000 customers: opening it
// with its first screen of rows, a change of the filter row, the incremental
// search and paging. The resident memory the open list adds is reported as
// the counter "list_MB".
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "core/binding/FilterRowModel.h"
#include "core/db/clsDatabase.h"
#include "customers/CustomerListGrid.h"
#include "customers/clsDS.h"
#include "customers/frmDS.h"
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

// Fills a company database once and drives the customer list through its own classes: the whole
// window, a clsDS with a grid attached, and a clsDS alone. Each benchmark calls the fixture before
// its loop, so that the rows exist before a window or clsDS is created and the fill is not timed.
// The two that show a grid read its cells as a view would, so the work behind the cells is counted
// too.
const int kCustomers = BenchFirm::Customers();

double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field counts resident pages, so it is multiplied by the page size: 25,600 pages
    // of 4,096 bytes are 100 MB. A file that cannot be opened or read gives 0.
    return fields.size() > 1 ? fields.at(1).toDouble() * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0) : 0.0;
}

struct Fixture {
    TestEnvironment env;
    Fixture() {
        env.installCompanyDatabase();
        clsDatabase db;
        Connection& connection = db.GetConnection();
        connection.Execute(QStringLiteral("INSERT INTO Kehrtour (ID, KurzBez) VALUES (1, 'Nord');"));
        connection.BeginTrans();
        static const char* const names[] = {"Maier", "Huber", "Gruber", "Wagner", "Pichler", "Moser"};
        for (int i = 0; i < kCustomers; ++i)
            connection.Execute(QStringLiteral("INSERT INTO DS (KNR, Name1, Vorname, STR, PLZ, ORT, KehrtourID, "
                                              "FaktJahr, FaktMonat, MATCHCODE) VALUES ('%1', '%2 %1', 'Anna', "
                                              "'Hauptstraße %3', '80%4', 'Graz', 1, 2025, 12, 'M%1');")
                                   .arg(10000 + i)
                                   .arg(QLatin1String(names[i % 6]))
                                   .arg(i % 200)
                                   .arg(i % 90, 2, 10, QLatin1Char('0')));
        connection.CommitTrans();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The first screen: the filter row and 40 customers, every column the grid
// asks for (text, check boxes, colours).
void showFirstPage(CustomerListGrid& grid) {
    FilterRowModel* model = grid.listModel();
    // A filtered list may hold fewer than 41 rows, so the row count bounds the loop as well.
    for (int row = 0; row < 41 && row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            benchmark::DoNotOptimize(cell.data(Qt::DisplayRole));
            benchmark::DoNotOptimize(cell.data(Qt::CheckStateRole));
            benchmark::DoNotOptimize(cell.data(Qt::BackgroundRole));
        }
}

void OpenListFirstPage(benchmark::State& state) {
    fixture();
    double added = 0.0;
    for (auto _ : state) {
        const double before = residentMegabytes();
        frmDS list; // the customer list window: its class, grid and first fill
        showFirstPage(*list.grid());
        // Taken while the window is still open, since closing it may give memory back. Only the
        // value of the last pass is kept for the counter.
        added = residentMegabytes() - before;
    }
    state.counters["list_MB"] = added;
}
BENCHMARK(OpenListFirstPage)->Unit(benchmark::kMillisecond);

void FilterRowChange(benchmark::State& state) {
    fixture();
    clsDS customers;
    CustomerListGrid grid;
    customers.Container(&grid);
    customers.FillContainer();
    int turn = 0;
    for (auto _ : state) {
        const QString text = turn++ % 2 ? QStringLiteral("Gru") : QStringLiteral("Mai");
        // The text changes on every pass, Mai first and then Gru, so no pass sets the value that
        // is already there.
        grid.listModel()->setData(grid.listModel()->index(0, 4), text);
        showFirstPage(grid);
    }
    // The grid was declared last and is destroyed first, so customers lets go of it here while
    // both still exist.
    customers.Container(nullptr);
}
BENCHMARK(FilterRowChange)->Unit(benchmark::kMillisecond);

void ListeSearchName(benchmark::State& state) {
    fixture();
    clsDS customers;
    for (auto _ : state) {
        // Built anew on each pass, so every search starts from the same text whatever the call
        // does to it. The row for i = 2343 is Wagner 12343, so the text matches up to the x, which
        // no name contains.
        QString text = QStringLiteral("Wagner 1234x");
        customers.ListeSearch(text, 4);
        benchmark::DoNotOptimize(customers.Count());
    }
}
BENCHMARK(ListeSearchName)->Unit(benchmark::kMillisecond);

void PagingNextPrevious(benchmark::State& state) {
    fixture();
    clsDS customers;
    // Half way through the numbers, 20000 for 20,000 customers, there are customers on both sides
    // to page to.
    customers.KundeID(customers.FindeKNR(QString::number(10000 + kCustomers / 2)));
    for (auto _ : state) {
        customers.Naechster(false);
        benchmark::DoNotOptimize(customers.KundeNameAdresse());
        customers.Vorheriger(false);
        benchmark::DoNotOptimize(customers.KundeNameAdresse());
    }
}
BENCHMARK(PagingNextPrevious)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
