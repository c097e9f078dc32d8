#pragma once

#include "shell/FirmFacts.h"

#include <QString>

// The company database steps of the start and of the dispatch, each behind
// one function so the shell does not depend on how the database is built.
namespace StartDatabase {

// Creates the current company's database when it is missing; false when it
// cannot be used (the reason was reported).
bool EnsureCompanyDatabase();
// Why no connection may open the company database at `path` here; empty
// when one may.
QString RefusedUse(const QString& path);
// Brings an older database up to the program's version and says so; true
// when the upgrade ran.
bool UpgradeAtStart();
// Runs the schema upgrade on demand; returns the text to show (empty when
// there is nothing to say).
QString UpgradeDatabase();
// The firm settings the main window needs; none without a usable database.
FirmFacts ReadFirmFacts();

} // namespace StartDatabase
