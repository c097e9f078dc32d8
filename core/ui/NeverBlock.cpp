#include "core/ui/NeverBlock.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace NeverBlock {

namespace {

std::atomic<bool>& switchedOn() {
    static std::atomic<bool> on{!qEnvironmentVariableIsEmpty("RUVOL_NEVER_BLOCK")};
    return on;
}

} // namespace

void enable() {
    switchedOn() = true;
}

bool enabled() {
    return switchedOn();
}

void refuseIfEnabled(const char* kind, const QString& text) {
    if (!enabled())
        return;
    std::fprintf(stderr, "unexpected %s: %s\n", kind, qPrintable(text));
    std::fflush(nullptr);
    // No clean-up: whatever asked may hold locks or a half-done write, and
    // the run is over either way.
    std::_Exit(kExitStatus);
}

} // namespace NeverBlock
