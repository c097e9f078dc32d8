#pragma once

#include <optional>

class clsDatabase;

// Closes a year for billing: customers still behind move to tariff calculated
// and billed up to December of the old year, performed services of the old
// year and before count as calculated and billed, and the journal gets a
// marker line. No transaction: running it again for the same year completes
// a run that stopped, as its statements only touch rows still behind.
namespace YearChange {

struct Counts {
    long customers = 0; // K
    long services = 0;  // L
};

// The old year is newYear - 1. nullopt when a statement failed (reported);
// the statements before it stay done.
std::optional<Counts> Run(clsDatabase& db, int newYear);

} // namespace YearChange
