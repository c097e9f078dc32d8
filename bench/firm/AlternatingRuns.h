#pragma once

#include <QString>
#include <QVector>
#include <functional>

namespace benchmark {
class State;
}

// Runs that are measured once each (a billing or tariff run over a whole
// firm, an output job), taken in rounds that run every side once, one after
// the other: the program and its anchors alternate, so that the load of a
// shared machine falls on all of them alike and cannot decide a ratio. Each
// side's preparation (a fresh copy of the firm) is not timed; its check runs
// after it, untimed, and a text it returns fails the benchmark.
namespace AlternatingRuns {

struct Side {
    QString name;
    std::function<void()> prepare{};
    std::function<void()> run;
    // What the run left, said in a line ("invoices 20000, lines ..."); sides
    // whose checks differ did not do the same work.
    std::function<QString()> check{};
};

// One run of a side: its time, the processor time the process spent on it
// (which a loaded machine's waiting for a processor does not stretch), and
// its resident set's peak above the start.
struct Measured {
    double seconds = 0;
    double cpuSeconds = 0;
    double peakGrowthMb = 0;
};
Measured Measure(const std::function<void()>& work);

double Median(QVector<double> values);

struct Result {
    // Per side: the median time and peak growth, and the median of the
    // rounds' ratios of the first side to that side, in time and in
    // processor time.
    QVector<double> medianSeconds;
    QVector<double> medianPeakMb;
    QVector<double> medianRatio;
    QVector<double> medianCpuRatio;
    // Empty, or why the sides did not do the same work.
    QString failure;
};

// The rounds to run: $RUVOL_BENCH_ROUNDS, else `fallback`.
int Rounds(int fallback = 3);

// Runs `rounds` rounds of all sides; every round, the medians and ratios are
// printed under `title`.
Result Run(const QString& title, int rounds, const QVector<Side>& sides);

// Runs the rounds inside a benchmark of one iteration (manual time): its
// time is the first side's median; the counters are each side's median
// seconds ("<name>_s"), its ratio ("ratio_<name>", in processor time
// "cpu_ratio_<name>") and the first side's peak growth; sides that did
// different work fail it.
void RunAsBenchmark(benchmark::State& state, const QString& title, const QVector<Side>& sides);

} // namespace AlternatingRuns
