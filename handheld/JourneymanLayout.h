#pragma once

#include <QString>
#include <QStringList>

// The tables a journeyman database shares with the handheld program: their
// names and columns are what the handheld program reads and writes, so they
// stay as they are. A new file gets every table in the current layout, with
// the columns and tables the upgrade would add already in place.
namespace JourneymanLayout {

// The thirteen tables in the order the handheld program lists them.
const QStringList& TableNames();
// The statements (Jet DDL) that create the current layout in an empty file.
const QStringList& CreateStatements();

// Creates the journeyman database at `path`: built in a temporary file beside
// it and given its name only when complete, never over an existing file.
// Throws AppError with the reason.
void CreateDatabase(const QString& path);

} // namespace JourneymanLayout
