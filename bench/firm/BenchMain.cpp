#include "bench/firm/BenchMain.h"

#include "bench/firm/StatementProfile.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int RunBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    StatementProfile::StartWhenAsked();
    benchmark::RunSpecifiedBenchmarks();
    StatementProfile::Print();
    benchmark::Shutdown();
    return 0;
}
