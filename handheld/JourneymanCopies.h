#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class SqliteConnection;

// The XML copies of a journeyman's tables in his folder, one file per table
// named after it. The handheld reads them as one set, of one moment, so a
// save replaces them all or none: every table is read in one read
// transaction and written into a folder of its own inside the journeyman's
// folder; only when all are complete are they put in place. Each old copy
// is first kept aside under a second name (a hard link) and the new one
// renamed over it, so every name always holds a whole copy, also for a
// reader opening it in the middle of a save; when a rename fails the old
// copies are put back. A save claims the folder for its whole length,
// through a lock file in the folder itself, so two workstations saving one
// journeyman take turns; one that finds another saving waits a moment,
// then says who is saving, and where no claim can be taken at all nothing
// is saved unclaimed. Under the claim whatever a dead save left there is
// cleared, whichever host left it. A save of changed tables that does not
// complete marks them, so the next save writes them whatever it was told
// changed. A rename replaces a link planted at a copy's path instead of
// writing through it.
namespace JourneymanCopies {

// Writes into `folder` (ending in a separator) the copies of those of
// `tables` that `changed` names, that a save which did not complete marked,
// or that have no copy yet; of every one when `changed` is null or the set
// there is unfinished (a save died or could not put the old copies back).
// Throws AppError, naming the file or the folder, when one cannot be
// written or the folder cannot be claimed; the old set then stays whole and
// the tables are marked for the next save.
void Write(SqliteConnection& connection, const QString& folder, const QStringList& tables,
           const QStringList* changed);

// The claim's lock file in `folder`.
QString ClaimFile(const QString& folder);

// For tests: called after each copy moved into place, with the count moved.
void SetMovedHook(std::function<void(int moved)> hook);

} // namespace JourneymanCopies
