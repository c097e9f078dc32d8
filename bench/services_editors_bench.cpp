// The services editors on the benchmark firm (20,000 customers, a year of
// performed services like their plan): a month-model load plus save of one
// customer-year, paging to the next customer in the performed-services
// editor with saving (save, load, grid), and opening the planned-service
// editor on a customer. Windows run offscreen.
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/services/BenchServices.h"
#include "core/db/clsDatabase.h"
#include "core/settings/clsOption.h"
#include "services/Install.h"
#include "services/clsDL_Ist.h"
#include "services/frmDL_Ist.h"
#include "services/frmDL_Soll.h"
#include "testsupport/TestEnvironment.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateEdit>
#include <QTableView>
#include <benchmark/benchmark.h>

namespace {

constexpr int kYear = 2026; // the year of the firm's performed services

struct Fixture {
    TestEnvironment env;
    Fixture() {
        BenchServices::InstallAsCompany(BenchServices::Ensure({}));
        services::install();
        // The editors need a journeyman; the plan editor's information window stays off.
        clsDatabase().GetConnection().Execute(
            QStringLiteral("INSERT INTO GS (Geselle_Nummer, Geselle_Rufname) VALUES (1, 'Hans');"));
        clsOption().LetShowNextTime(QStringLiteral("Leistungen"), false);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// One model object serves customer after customer, as in the editor. A
// month of the first line flips between done and not done each time.
void MonthModelLoadAndSave(benchmark::State& state) {
    fixture();
    qint64 customer = 1;
    int lines = 0;
    int changed = 0;
    clsDL_Ist months;
    for (auto _ : state) {
        months.KundeID(customer);
        months.Jahr(kYear);
        if (!months.Initialize())
            state.SkipWithError("no model");
        if (const clsIstLeistung* line = months.Leistungen().Item(0)) {
            for (int m = 1; m <= 12; ++m)
                if (!line->Monate[m].Vorgabe.isEmpty()) {
                    const QString code = line->Monate[m].Vorgabe;
                    if (months.VorgabeEingeben(line->ID, m,
                                               code == code.toUpper() ? code.toLower() : code.toUpper()))
                        ++changed;
                    break;
                }
        }
        if (months.SaveIstLeistungFromCollection() != clsDL_Ist::Speicherung::Gespeichert)
            state.SkipWithError("save failed");
        lines += months.Leistungen().Count();
        customer = customer % BenchFirm::Customers() + 1;
    }
    state.counters["lines/customer"] = benchmark::Counter(lines, benchmark::Counter::kAvgIterations);
    state.counters["months changed"] = changed;
}
BENCHMARK(MonthModelLoadAndSave)->Unit(benchmark::kMillisecond)->Iterations(300);

void PagingWithSaveInPerformedEditor(benchmark::State& state) {
    fixture();
    frmDL_Ist window;
    window.setProperty("KundenID", BenchFirm::Scaled(1000));
    window.show();
    window.dtpJahr->setDate(QDate(kYear, 1, 1));
    for (auto _ : state) {
        QAbstractItemModel* grid = window.vsFlexDLIst->model();
        if (grid->rowCount() > 0)
            grid->setData(grid->index(0, 22), grid->index(0, 22).data().toString().isEmpty() ? "k" : "");
        if (!window.NaechsterKunde(true))
            state.SkipWithError("no next customer");
    }
}
BENCHMARK(PagingWithSaveInPerformedEditor)->Unit(benchmark::kMillisecond)->Iterations(200);

void OpenPlanEditor(benchmark::State& state) {
    fixture();
    qint64 customer = 1;
    for (auto _ : state) {
        frmDL_Soll window;
        window.setProperty("KundenID", customer);
        window.show();
        benchmark::DoNotOptimize(window.KundeID());
        customer = customer % BenchFirm::Customers() + 1;
    }
}
BENCHMARK(OpenPlanEditor)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
