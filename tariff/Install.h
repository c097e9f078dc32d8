#pragma once

namespace tariff {

// Registers the tariff windows, commands and routines.
void install();

} // namespace tariff
