#pragma once

// The customer accounts' entry point: registers the account sheet ("frmKT")
// and installs the customer balance for the customer master.
namespace accounts {

void install();

} // namespace accounts
