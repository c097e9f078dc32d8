// The price list on the benchmark firm (2,000 entries, 200,000 planned and
// 200,000 performed lines): the lookups the tariff run makes about a million
// times, the first page of the price-list window, the re-link of every
// performed line and the recalculation of every planned-service price.
#include "bench/firm/BenchMain.h"
#include "bench/services/BenchServices.h"
#include "core/binding/FilterRowGrid.h"
#include "core/binding/FilterRowModel.h"
#include "core/db/clsDatabase.h"
#include "pricelist/Recalculation.h"
#include "pricelist/ServiceRelink.h"
#include "pricelist/clsPL.h"
#include "pricelist/frmPRL.h"
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

struct Fixture {
    TestEnvironment env;
    QStringList typedNumbers;
    QList<qint64> ids;
    Fixture() {
        BenchServices::InstallAsCompany(BenchServices::Ensure({}));
        clsDatabase db;
        RecordsetPtr rows =
            db.GetConnection().Execute(QStringLiteral("SELECT TOP 1000 LNR, PL_ID FROM DLSoll"));
        for (; !rows->Eof(); rows->MoveNext()) {
            typedNumbers << rows->Value(0).toString();
            ids << rows->Value(1).toLongLong();
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// One lookup of a typed service number (padded, mapped, found).
void LeistungsnummerToID(benchmark::State& state) {
    Fixture& f = fixture();
    clsPL pl;
    int i = 0;
    for (auto _ : state) {
        pl.Privat(i & 1);
        benchmark::DoNotOptimize(pl.LeistungsnummerToID(f.typedNumbers.at(i)));
        i = (i + 1) % f.typedNumbers.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LeistungsnummerToID)->Unit(benchmark::kNanosecond);

// Positioning on an entry and reading its price and surcharge for a class
// and a pricing month, as the rule sets do per priced line.
void PriceForClassAndMonth(benchmark::State& state) {
    Fixture& f = fixture();
    clsPL pl;
    pl.aktJahr(2026);
    int i = 0;
    for (auto _ : state) {
        int klasse = 1 + i % 3;
        pl.Ortsklasse(klasse);
        pl.aktMonat(1 + i % 12);
        pl.GotoID(f.ids.at(i));
        benchmark::DoNotOptimize(pl.Preis());
        benchmark::DoNotOptimize(pl.Zuschlag());
        i = (i + 1) % f.ids.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PriceForClassAndMonth)->Unit(benchmark::kNanosecond);

// The price-list window with its first screen: the search row and 40
// entries, every column the grid asks for.
void OpenWindowFirstPage(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        frmPRL window;
        FilterRowModel* model = window.grid()->listModel();
        for (int row = 0; row < 41 && row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex cell = model->index(row, column);
                benchmark::DoNotOptimize(cell.data(Qt::DisplayRole));
                benchmark::DoNotOptimize(cell.data(Qt::CheckStateRole));
            }
    }
}
BENCHMARK(OpenWindowFirstPage)->Unit(benchmark::kMillisecond);

// The re-link of every performed line; each round a twentieth of the links
// is taken away first, so the run writes those and leaves the rest.
void RelinkPerformedLines(benchmark::State& state) {
    fixture();
    int changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clsDatabase().GetConnection().Execute(
            QStringLiteral("UPDATE DLIst SET PL_ID = 0 WHERE ID Mod 20 = 1"));
        state.ResumeTiming();
        changed = ServiceRelink::Relink(QStringLiteral("IST"))->changed;
    }
    state.counters["changed"] = changed;
}
BENCHMARK(RelinkPerformedLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// The planned-service prices of every customer up by 2 %, to the nearest 0.05.
void RecalculatePlannedPrices(benchmark::State& state) {
    fixture();
    const QString sql =
        Recalculation::PlannedPricesStatement({Recalculation::Change::IncreasePercent, 2, 1}, 5,
                                              QStringLiteral("[Erster]"), QStringLiteral("[Letzter]"), {});
    for (auto _ : state)
        clsDatabase().GetConnection().Execute(sql);
}
BENCHMARK(RecalculatePlannedPrices)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
