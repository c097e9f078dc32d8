#pragma once

#include <QString>

// Runs SQLite text on the current company's database as it stands, without
// the program's dialect: triggers that make a write fail, schema changes
// that put a database back to an earlier version.
void RunRawSql(const QString& sql);
