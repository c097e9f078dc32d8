#pragma once

// The price list's entry point: registers its windows and routines with the
// command dispatch (the price list, the three recalculation windows and the
// re-link of planned and performed services).
namespace pricelist {

void install();

} // namespace pricelist
