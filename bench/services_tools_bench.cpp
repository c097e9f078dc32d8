// The services tools on the benchmark firm (20,000 customers, 200,000 planned
// and performed lines with 800,000 months each): the planned-versus-performed
// comparison of one customer-year, the turnover statistics of one year over
// all customers, a service-number change over 50,000 planned lines, and the
// copy of all planned dates into the performed year.
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "bench/services/BenchServices.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "services/PlanToPerformedCopy.h"
#include "services/ServiceMassChange.h"
#include "services/TurnoverStatistics.h"
#include "services/clsDLSollIstVergleich.h"
#include "testsupport/TestEnvironment.h"

#include <benchmark/benchmark.h>

namespace {

// The SQL in CopyPlannedDatesIntoPerformedYear spells this year out as a literal, so the two must
// change together.
constexpr int kYear = 2026; // the firm's performed year

// Each benchmark calls this ahead of its loop, which keeps the cost of obtaining the shared firm
// out of the measured time.
BenchServices::DefaultFirm& fixture() {
    return BenchServices::SharedDefaultFirm();
}

// Has to run before the statements that go through clsDatabase, since it installs the firm as the
// company they work on.
void freshFirm() {
    BenchServices::InstallAsCompany(fixture().firm);
}

void run(const QString& sql) {
    clsDatabase().GetConnection().Execute(sql);
}

void ComparisonOneCustomerYear(benchmark::State& state) {
    fixture();
    freshFirm();
    qint64 customer = 1;
    long rows = 0;
    for (auto _ : state) {
        clsDLSollIstVergleich comparison;
        if (!comparison.InitializeForDS(customer, kYear))
            state.SkipWithError("no comparison rows");
        rows = comparison.Result()->RecordCount();
        // Moves on one customer per iteration and wraps at the end: with 20,000 customers, 19,999
        // leads to 20,000 and 20,000 back to 1.
        customer = customer % BenchFirm::Customers() + 1;
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(ComparisonOneCustomerYear)->Unit(benchmark::kMillisecond)->Iterations(200);

void TurnoverStatisticsOneYear(benchmark::State& state) {
    fixture();
    freshFirm();
    // Runs once, untimed. The amount depends on the month, from 11.125 in month 1 to 22.125 in
    // month 12.
    run(QStringLiteral("UPDATE DLIstDetail SET Fakturiert = True, Tarifberechnet = True, Betrag = 10.125 + Monat"));
    long rows = 0;
    for (auto _ : state) {
        TurnoverStatistics::Request request;
        request.period = {kYear, 1, kYear, 12};
        request.grouping = 4;
        RecordsetPtr result = clsDatabase().GetConnection().Execute(TurnoverStatistics::Statement(request));
        rows = 0;
        // Walking to the end puts the fetching of every row into the measured time, not just the
        // execution of the statement.
        for (; !result->Eof(); result->MoveNext())
            ++rows;
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(TurnoverStatisticsOneYear)->Unit(benchmark::kSecond)->Iterations(3);

void ServiceNumberChange50000Lines(benchmark::State& state) {
    fixture();
    long changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The change alters the planned lines, so each iteration needs the firm installed anew,
        // with the clock stopped.
        freshFirm();
        state.ResumeTiming();
        ServiceMassChange::Selection selection;
        // At ten planned lines per customer on average, 5,000 customers give the 50,000 lines of
        // the name; Scaled adapts the bound to the firm's size.
        selection.criteria = {QStringLiteral("DS.ID <= %1").arg(BenchFirm::Scaled(5000))};
        ServiceMassChange change(ServiceMassChange::Twin::Planned, selection);
        changed = change.ChangeServiceNumber(QString(), QStringLiteral("9???"), [](long) { return true; }).changed;
        if (changed == 0)
            state.SkipWithError("nothing changed");
    }
    state.counters["lines"] = double(changed);
}
BENCHMARK(ServiceNumberChange50000Lines)->Unit(benchmark::kSecond)->Iterations(1);

void CopyPlannedDatesIntoPerformedYear(benchmark::State& state) {
    fixture();
    long copied = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshFirm();
        // Dates each planned month on its 10th, so month 3 becomes 10 March 2026, inside the
        // January to December range copied below.
        run(QStringLiteral("UPDATE DLSollDetail SET Datum = DateSerial(2026, Monat, 10)"));
        state.ResumeTiming();
        copied = PlanToPerformedCopy::Copy({QDate(kYear, 1, 1), QDate(kYear, 12, 31), kYear,
                                            PlanToPerformedCopy::Overwrite::All});
        if (copied <= 0)
            state.SkipWithError("nothing copied");
    }
    state.counters["months"] = double(copied);
}
BENCHMARK(CopyPlannedDatesIntoPerformedYear)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

// The BENCHMARK macros register their functions during static initialization, before main starts.
int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
