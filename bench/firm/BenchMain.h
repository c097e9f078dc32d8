#pragma once

// The main() of every benchmark program: an application object on the
// offscreen platform unless another is chosen (windows are measured headless),
// then the benchmarks the command line selects.
int RunBenchmarks(int argc, char** argv);
