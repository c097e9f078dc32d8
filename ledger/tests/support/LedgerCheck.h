#pragma once

#include <gtest/gtest.h>

class Connection;

// The ledger's consistency, checked after every posting in the tests of the
// ledger and of the subsystems that post through it.
namespace LedgerCheck {

// Every account-sheet line with a journal line has one, of the same
// customer and the same gross in both currencies, so the sheet's sum equals
// the journal's gross sum; and per customer the account-sheet balance equals
// the open sum of his unsettled items (in cents, both currencies).
::testing::AssertionResult Consistent(Connection& connection);

} // namespace LedgerCheck
