// Format runs once per row when SQL text calls it; these show its cost per
// call for the patterns the queries use most.
#include "bench/firm/BenchMain.h"
#include "core/util/Format.h"
#include "core/util/NumberHelpers.h"

#include <QDateTime>
#include <QVariant>
#include <benchmark/benchmark.h>

static void FormatNumber(benchmark::State& state, const char* pattern) {
    const QString text = QString::fromLatin1(pattern);
    double value = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Globales::Format(QVariant(value), text));
        value += 1.37;
    }
}
BENCHMARK_CAPTURE(FormatNumber, money, "#,##0.00;-#,##0.00;0;0");
BENCHMARK_CAPTURE(FormatNumber, fixed, "Fixed");

static void FormatStoredDate(benchmark::State& state) {
    // Kept as text rather than as a QDateTime, so Format is handed a string for a date pattern.
    const QVariant stored(QStringLiteral("2026-03-07 09:05:04"));
    for (auto _ : state)
        benchmark::DoNotOptimize(Globales::Format(stored, QStringLiteral("yymmdd")));
}
BENCHMARK(FormatStoredDate);

static void FormatDate(benchmark::State& state) {
    const QVariant moment(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4), Qt::UTC));
    for (auto _ : state)
        benchmark::DoNotOptimize(Globales::Format(moment, QStringLiteral("dd.MM.yyyy")));
}
BENCHMARK(FormatDate);

static void RoundToCents(benchmark::State& state) {
    double value = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Globales::RoundTo(value, 2));
        // Steps of a tenth of a cent bring the value close to half cents, such as 0.005, as well
        // as to amounts that plainly round up or down.
        value += 0.001;
    }
}
BENCHMARK(RoundToCents);

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
