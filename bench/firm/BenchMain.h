#pragma once

// The main() of every benchmark program: settings of its own (never the
// user's), a seam that ends the run rather than wait on an unanswered
// question, an application object on the
// offscreen platform unless another is chosen (windows are measured headless),
// then the benchmarks the command line selects. Ends with 1 when one of them
// reported an error, such as sides that did not do the same work, or when
// the command line selected none (a filter that matches nothing).
int RunBenchmarks(int argc, char** argv);
