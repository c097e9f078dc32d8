#pragma once

#include <QString>

// A run that nobody watches (a benchmark) must never wait for a person. In
// this mode a modal request that nothing answers ends the process at once
// with kExitStatus, writing what was asked to stderr, instead of opening a
// window that would stay open until a timeout kills the run.
namespace NeverBlock {

constexpr int kExitStatus = 3;

// Turns the mode on for this process. It is also on in a process started
// with RUVOL_NEVER_BLOCK set to a non-empty value.
void enable();
bool enabled();

// In the mode, writes "unexpected <kind>: <text>" to stderr and ends the
// process; otherwise does nothing.
void refuseIfEnabled(const char* kind, const QString& text);

} // namespace NeverBlock
