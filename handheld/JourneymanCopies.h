#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class SqliteConnection;

// The XML copies of a journeyman's tables in his folder, one file per table
// named after it. The handheld reads them as one set, of one moment, so a
// save replaces them all or none: every table is read in one read
// transaction and written into a folder of its own inside the journeyman's
// folder; only when all are complete are they moved into place, each by a
// rename, the old copies kept aside until every new one is in place and put
// back when a rename fails. A save claims the folder for its whole length,
// so two workstations saving one journeyman take turns, and under the claim
// whatever a dead save left there is cleared, whichever host left it. A
// rename replaces a link planted at a copy's path instead of writing
// through it.
namespace JourneymanCopies {

// Writes into `folder` (ending in a separator) the copies of those of
// `tables` that `changed` names or that have no copy yet; of every one when
// `changed` is null or the set there is unfinished (a save died or could not
// put the old copies back). Throws AppError, naming the file, when one
// cannot be written; the old set then stays whole.
void Write(SqliteConnection& connection, const QString& folder, const QStringList& tables,
           const QStringList* changed);

// For tests: called after each copy moved into place, with the count moved.
void SetMovedHook(std::function<void(int moved)> hook);

} // namespace JourneymanCopies
