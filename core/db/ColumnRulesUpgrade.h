#pragma once

#include <QStringList>

struct sqlite3;

// Brings the tables of a company database made before the column rules
// (JetTypes::columnRules) up to them, once: Nulls in Yes/No columns become
// False (0), and each table whose columns lack their rules is rebuilt with
// them. A table that already has them is left alone, so a second run changes
// nothing. A table whose rows break a rule (text longer than its column, text
// in a numeric column) stays as it was and is named in the result; every
// other table is brought up to date.
namespace ColumnRulesUpgrade {

// Runs outside any transaction (each table is rebuilt in its own).
// Returns the tables that could not be brought up to the rules, each with why.
QStringList run(sqlite3* db);

} // namespace ColumnRulesUpgrade
