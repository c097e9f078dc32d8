#include "bench/firm/BenchMain.h"

#include "bench/firm/StatementProfile.h"
#include "core/ui/NeverBlock.h"
#include "testsupport/SettingsOfItsOwn.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

// The console report that also remembers whether a benchmark ended in an
// error (a side that did not do the anchor's work, a firm that could not be
// built), so the program can say so in its exit status as well as on screen.
class ErrorCountingReporter final : public benchmark::ConsoleReporter {
public:
    // Coloured on a terminal only, so that a log reads plainly.
    ErrorCountingReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.error_occurred)
                ++errors;
        ConsoleReporter::ReportRuns(runs);
    }

    int errors = 0;
};

} // namespace

int RunBenchmarks(int argc, char** argv) {
    UseSettingsOfItsOwn();
    NeverBlock::enable();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    StatementProfile::StartWhenAsked();
    ErrorCountingReporter reporter;
    // A filter that matches nothing ran nothing, which is no success.
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    StatementProfile::Print();
    benchmark::Shutdown();
    return reporter.errors == 0 && ran > 0 ? 0 : 1;
}
