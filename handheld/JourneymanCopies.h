#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Connection;

// The XML copies of a journeyman's tables in his folder, one file per table
// named after it. The handheld reads them as one set, so a save replaces
// them all or none: every copy is first written into a folder of its own
// inside the journeyman's folder, and only when all are complete are they
// moved into place, each by a rename. A save that fails leaves the old set
// as it was; a rename replaces a link planted at a copy's path instead of
// writing through it.
namespace JourneymanCopies {

// Writes the copies of `tables` into `folder` (ending in a separator).
// Throws AppError, naming the file, when one cannot be written.
void Write(Connection& connection, const QString& folder, const QStringList& tables);

// Removes what a save killed before its end left in `folder`; true when
// there was such a save, whose renames may have stopped halfway: the next
// save then writes every table, so the set belongs together again.
bool ClearUnfinished(const QString& folder);

// For tests: called after each copy moved into place, with the count moved.
void SetMovedHook(std::function<void(int moved)> hook);

} // namespace JourneymanCopies
