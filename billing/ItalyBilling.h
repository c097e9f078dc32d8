#pragma once

#include "tariff/ItalyBillingStep.h"

namespace billing {

// The Italy quick invoice's billing step: one customer billed with
// bookings (a repeat invoice when it names one), whatever its marks say.
tariff::ItalyBillingOutcome BillForItaly(const tariff::ItalyBillingRequest& request);

} // namespace billing
