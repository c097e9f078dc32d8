// Creating a fresh company database: the delivered tables, the firm row and
// the whole schema upgrade, as the program does when the file is missing.
#include "bench/firm/BenchMain.h"
#include "core/db/CompanyDatabaseCreation.h"
#include "core/db/clsDatabase.h"
#include "testsupport/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

void CreateFreshCompanyDatabase(benchmark::State& state) {
    TestEnvironment env;
    const QString path = clsDatabase::CompanyDatabasePath(1);
    for (auto _ : state) {
        QStringList failures;
        if (CompanyDatabaseCreation::create(path, 1, &failures) !=
            CompanyDatabaseCreation::Outcome::Created) {
            state.SkipWithError("the database could not be created");
            break;
        }
        if (!failures.isEmpty()) {
            state.SkipWithError(failures.join('\n').toUtf8().constData());
            break;
        }
        state.PauseTiming();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        state.ResumeTiming();
    }
}
BENCHMARK(CreateFreshCompanyDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
