// The flat rates on the benchmark firm (20,000 customers, 5,000 of them
// paying flat rates, four instalments a year, half of them with a December
// settlement): the flat-rate run over all of them for one month and for
// December (which prices the year of the settling customers first), and the
// batch contract pricing of all 5,000 plans in store mode before the print.
#include "bench/firm/BenchMain.h"
#include "bench/services/BenchServices.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "tariff/FlatRateBatch.h"
#include "tariff/FlatRateRun.h"
#include "testsupport/TestEnvironment.h"

#include <benchmark/benchmark.h>

namespace {

struct Fixture {
    TestEnvironment env;
    QString firm;
    Fixture() { firm = BenchServices::Ensure({}); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// A fresh copy of the firm whose flat-rate customers were charged up to
// the month before.
QString freshFirm(int lastMonth) {
    BenchServices::InstallAsCompany(fixture().firm);
    const QString path = clsDatabase::CurrentCompanyDatabasePath();
    clsDatabase db(path);
    db.GetConnection().Execute(QStringLiteral("UPDATE DS SET TarifberJahr = 2026, TarifberMonat = %1 WHERE AbrechArt "
                                              "IN (1, 2);")
                                   .arg(lastMonth));
    return path;
}

void flatRateRun(benchmark::State& state, int monat) {
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        clsDatabase db(freshFirm(monat - 1));
        FlatRateRun run(db);
        state.ResumeTiming();
        const FlatRateRun::Result result = run.Run({.BisMonat = QDate(2026, monat, 1), .Geselle = 1});
        state.PauseTiming();
        int lines = 0;
        for (const FlatRateRun::CustomerResult& customer : result.Kunden)
            lines += customer.Zeilen;
        state.counters["customers"] = double(result.Kunden.size());
        state.counters["lines"] = lines;
        state.counters["failed"] = double(result.failedNumbers().size());
        state.ResumeTiming();
    }
}

void FlatRateRunOneMonth(benchmark::State& state) {
    flatRateRun(state, 3);
}
BENCHMARK(FlatRateRunOneMonth)->Unit(benchmark::kSecond)->Iterations(1);

void FlatRateRunDecemberWithSettlement(benchmark::State& state) {
    flatRateRun(state, 12);
}
BENCHMARK(FlatRateRunDecemberWithSettlement)->Unit(benchmark::kSecond)->Iterations(1);

void BatchContractPricing(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        clsDatabase db(freshFirm(0));
        FlatRateBatch batch(db);
        const QString selection =
            FlatRateBatch::Selection(QStringLiteral("[Erster]"), QStringLiteral("[Letzter]"),
                                     {QStringLiteral("DS.AbrechArt IN (1, 2)")});
        state.ResumeTiming();
        const FlatRateBatch::Pricing pricing = batch.Price(selection, 2026);
        state.PauseTiming();
        state.counters["customers"] = pricing.Kunden;
        state.counters["failed"] = double(pricing.Fehlgeschlagen.size());
        state.ResumeTiming();
    }
}
BENCHMARK(BatchContractPricing)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
