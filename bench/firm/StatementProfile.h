#pragma once

// With $RUVOL_BENCH_STATEMENTS set to a number n, every SQLite statement the
// benchmark program runs (the program's and the anchors') is counted by its
// text: how often it ran, its steps through whole tables (full scans) and
// sorts, and its time; at the end the n statements with the most full-scan
// steps, the n slowest and, of those run at least 100 times, the n with the
// most full-scan steps are printed. A statement run once per customer
// whose full-scan steps grow with the firm is a run that grows with the
// square of it.
namespace StatementProfile {

// Starts counting for every connection opened from now on, when asked for.
void StartWhenAsked();
// Prints what was counted (nothing when it was not asked for).
void Print();

} // namespace StatementProfile
