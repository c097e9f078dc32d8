#pragma once

#include "customers/tests/support/CustomerFixture.h"

// The program's own company database (company 1) with customers, for tests of
// the installations and the subsystems above them.
class InstallationFixture : public CustomerFixture {};
