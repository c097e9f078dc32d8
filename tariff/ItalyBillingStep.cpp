/*
 * Keeps one replaceable billing callback for the whole program and forwards requests to it.
 */
#include "ItalyBillingStep.h"

#include <utility>

namespace tariff {

namespace {
ItalyBillingStep& installedStep() {
    static ItalyBillingStep step;
    return step;
}
} // namespace

void SetItalyBillingStep(ItalyBillingStep step) { installedStep() = std::move(step); }

bool HasItalyBillingStep() { return static_cast<bool>(installedStep()); }

ItalyBillingOutcome RunItalyBillingStep(const ItalyBillingRequest& request) {
    // Calling an empty std::function would throw; the default outcome reports no booked invoice.
    if (!installedStep())
        return {};
    return installedStep()(request);
}

} // namespace tariff
