/*
 * Times competing sides of one job in turn and compares them by medians. Run goes through the
 * rounds, calling a side's preparation, then Measure around its run, then its check, and gathers
 * the figures per side until Median condenses them. The ratios are formed within a round against
 * the first side, which therefore has to be measured before the others. RunAsBenchmark passes the
 * outcome to Google Benchmark as iteration time, counters and, if the checks differed, an error.
 */
#include "bench/firm/AlternatingRuns.h"

#include "bench/firm/PeakMemory.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>

namespace AlternatingRuns {

Measured Measure(const std::function<void()>& work) {
    PeakMemory::resetPeak();
    const long before = PeakMemory::readKb("VmRSS:");
    QElapsedTimer timer;
    // The processor time of all threads counts here, so a run on several threads can show more cpu
    // than elapsed seconds.
    const std::clock_t cpuStart = std::clock();
    timer.start();
    work();
    Measured measured;
    measured.seconds = double(timer.nsecsElapsed()) / 1e9;
    measured.cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    // A start of 51200 kB and a peak of 61440 kB give 10 MB; a peak read below the start counts as
    // 0.
    measured.peakGrowthMb = std::max(0.0, double(PeakMemory::readKb("VmHWM:") - before) / 1024.0);
    return measured;
}

// Sorts its own copy, so the caller's values keep the order of the rounds. 3, 1, 2 give 2; 4, 1
// give 2.5; an empty list gives 0.
double Median(QVector<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Rounds(int fallback) {
    bool ok = false;
    const int rounds = qEnvironmentVariableIntValue("RUVOL_BENCH_ROUNDS", &ok);
    return ok && rounds > 0 ? rounds : fallback;
}

Result Run(const QString& title, int rounds, const QVector<Side>& sides) {
    const qsizetype n = sides.size();
    QVector<QVector<double>> seconds(n), peaks(n), ratios(n), cpuRatios(n);
    Result result;
    for (int round = 1; round <= rounds; ++round) {
        QVector<Measured> measured(n);
        QStringList checks;
        for (qsizetype s = 0; s < n; ++s) {
            const Side& side = sides[s];
            if (side.prepare)
                side.prepare();
            measured[s] = Measure(side.run);
            const QString check = side.check ? side.check() : QString();
            std::printf("%s, round %d: %-28s %9.3f s  cpu %8.3f s  peak +%.1f MB  %s\n", qPrintable(title),
                        round, qPrintable(side.name), measured[s].seconds, measured[s].cpuSeconds,
                        measured[s].peakGrowthMb, qPrintable(check));
            std::fflush(stdout);
            // A side without a check stays out of the comparison; its empty text would otherwise
            // count as a difference.
            if (side.check)
                checks << check;
            seconds[s] << measured[s].seconds;
            peaks[s] << measured[s].peakGrowthMb;
            // Above 1 means that this side was quicker than the first: 6 s against 2 s give 3. The
            // floor of 1e-9 keeps a time of zero from dividing.
            ratios[s] << measured[0].seconds / std::max(measured[s].seconds, 1e-9);
            cpuRatios[s] << measured[0].cpuSeconds / std::max(measured[s].cpuSeconds, 1e-9);
        }
        // Texts are compared within their round only, and the first round that differs provides
        // the message that is kept.
        for (const QString& check : std::as_const(checks))
            if (check != checks.first() && result.failure.isEmpty())
                result.failure = QStringLiteral("the sides did not do the same work: ") +
                                 checks.join(QStringLiteral(" | "));
    }
    for (qsizetype s = 0; s < n; ++s) {
        result.medianSeconds << Median(seconds[s]);
        result.medianPeakMb << Median(peaks[s]);
        result.medianRatio << Median(ratios[s]);
        result.medianCpuRatio << Median(cpuRatios[s]);
    }
    std::printf("%s, median of %d rounds:", qPrintable(title), rounds);
    for (qsizetype s = 0; s < n; ++s) {
        std::printf(" %s %.3f s (peak +%.1f MB)", qPrintable(sides[s].name), result.medianSeconds[s],
                    result.medianPeakMb[s]);
        if (s > 0)
            std::printf(" ratio %.2f (cpu %.2f)", result.medianRatio[s], result.medianCpuRatio[s]);
        std::printf(s + 1 < n ? " |" : "\n");
    }
    if (!result.failure.isEmpty())
        std::printf("%s: %s\n", qPrintable(title), qPrintable(result.failure));
    std::fflush(stdout);
    return result;
}

void RunAsBenchmark(benchmark::State& state, const QString& title, const QVector<Side>& sides) {
    for (auto _ : state) {
        const Result result = Run(title, Rounds(), sides);
        // value(0) yields 0 when there are no sides, where an index would be out of range.
        state.SetIterationTime(result.medianSeconds.value(0));
        for (qsizetype s = 0; s < sides.size(); ++s) {
            const std::string name = sides[s].name.toStdString();
            state.counters[name + "_s"] = result.medianSeconds[s];
            if (s > 0) {
                state.counters["ratio_" + name] = result.medianRatio[s];
                state.counters["cpu_ratio_" + name] = result.medianCpuRatio[s];
            }
        }
        state.counters["peak_growth_MB"] = result.medianPeakMb.value(0);
        if (!result.failure.isEmpty())
            state.SkipWithError(qPrintable(result.failure));
    }
}

} // namespace AlternatingRuns
