// The object-statistics crosstab over 20,000 customers. (The customer list
// print of a grown firm is measured by scale_bench list-print.)
#include "bench/firm/BenchFirm.h"
#include "bench/firm/BenchMain.h"
#include "core/db/clsDatabase.h"
#include "customers/ObjectStatistics.h"
#include "testsupport/TestEnvironment.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// Times opening and walking the first crosstab query that ObjectStatistics offers, on a customer
// table filled with made-up rows. The table is filled once, when the benchmark first asks for the
// fixture, and that call stands before the loop so the fill is not timed. The benchmark then reads
// through a clsDatabase of its own.
const int kPrintCustomers = BenchFirm::Customers();

struct PrintFixture {
    TestEnvironment env;
    PrintFixture() {
        env.installCompanyDatabase();
        clsDatabase db;
        Connection& connection = db.GetConnection();
        connection.BeginTrans();
        static const char* const towns[] = {"Graz", "Linz", "Wels", "Steyr", "Leoben"};
        // The remainders spread the rows over the groups: i = 13 gives number 10013, postcode
        // 8013, Steyr, ObjektTyp 6, Ortsklasse 2 and AnzahlFaenge 1.
        for (int i = 0; i < kPrintCustomers; ++i)
            connection.Execute(
                QStringLiteral("INSERT INTO DS (KNR, Name1, Vorname, STR, PLZ, ORT, ObjektTyp, "
                               "Ortsklasse, AnzahlFaenge) VALUES ('%1', 'Kunde %1', 'Anna', "
                               "'Hauptstraße %2', '80%3', '%4', %5, %6, %7);")
                    .arg(10000 + i)
                    .arg(i % 200)
                    .arg(i % 90, 2, 10, QLatin1Char('0'))
                    .arg(QLatin1String(towns[i % 5]))
                    .arg(i % 7)
                    .arg(1 + i % 2)
                    .arg(i % 4));
        connection.CommitTrans();
    }
};

PrintFixture& printFixture() {
    static PrintFixture f;
    return f;
}

void BM_ObjectStatisticsCrosstab20000(benchmark::State& state) {
    printFixture();
    clsDatabase db;
    const QString sql = ObjectStatistics::Crosstabs().first().sql;
    for (auto _ : state) {
        RecordsetPtr rs = db.GetConnection().OpenRecordset(sql);
        int rows = 0;
        for (; !rs->Eof(); rs->MoveNext())
            ++rows;
        // Keeps the count alive, so the compiler cannot drop it as unused.
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ObjectStatisticsCrosstab20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
