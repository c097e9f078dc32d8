#pragma once

#include "shell/FirmFacts.h"

#include <QString>

// The company database steps of the start and of the dispatch, each behind
// one function so the shell does not depend on how the database is built.
namespace StartDatabase {

// Creates the current company's database when it is missing and checks that
// it opens; false when it cannot be used.
bool EnsureCompanyDatabase();
// Whether the database's schema is as new as the program.
bool DatabaseIsCurrent();
// Runs the schema upgrade; returns its collected error text.
QString UpgradeDatabase();
// The firm settings the main window needs.
FirmFacts ReadFirmFacts();

// Whether the steps above reach a company database at all in this build.
bool Available();

} // namespace StartDatabase
