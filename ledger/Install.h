#pragma once

// The ledger's entry point: registers the reconciliation of account sheets
// and open items as the main window's routine.
namespace ledger {

void install();

} // namespace ledger
