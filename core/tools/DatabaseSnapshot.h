#pragma once

#include "core/ui/BackgroundWork.h"

#include <QString>
#include <functional>

// Copies and replaces company database files without ever reading or
// overwriting a file that is being written: a copy is taken through SQLite's
// online backup from a connection of its own, under one read transaction (it
// sees the last committed state and finishes however often other
// workstations commit meanwhile), made in a new folder of its own beside the
// target (so no link planted under a name the copy might take can lead it
// to another file), checked with PRAGMA integrity_check and published by an
// atomic rename that replaces whatever stands at the target, a link too.
// Failures name the target and the cause in the firm's language.
//
// The functions touch no window and no connection of the program, so they
// may run on a thread of their own (see BackgroundWork).
namespace DatabaseSnapshot {

// How a long copy reports its progress and learns that it is to stop.
struct Progress {
    std::function<void(int percent)> percent;
    std::function<bool()> cancelled;
};

// The progress of a run on a thread of its own (BackgroundWork).
Progress reportingTo(BackgroundWork::Control& control);

// Copies the database `source` to `target` (replacing it). False, with the
// reason in *error, when the source cannot be read, the copy is not sound or
// it was cancelled; a failed copy leaves no file behind. The target ends as
// a file of its own, also where a link stood under its name.
bool copy(const QString& source, const QString& target, QString* error, const Progress& progress = {});

// Whether the file is a sound SQLite database; *error says why not.
bool integrityOk(const QString& path, QString* error, const Progress& progress = {});

struct RestoreOptions {
    // A company database must hold the firm settings table; a journeyman
    // database need only be a sound database.
    bool companyDatabase = true;
    // Keep the replaced file as database + ".vor Ruecksicherung " + date
    // and time.
    bool keepReplaced = true;
};

// Puts the database `backup` in place of `database`, under the restore lock
// (DatabaseAccessLock; taken here when the caller does not hold it).
// Refused while this process has the database open or another process holds
// it. The backup is checked, copied into a folder of its own beside the
// database and checked there; the replaced file is kept (*keptCopy); then the copy is
// renamed over the database in one step while the old file's write lock is
// held, and the journal files of the replaced file are removed, never to be
// applied to the new one.
bool restore(const QString& backup, const QString& database, QString* keptCopy, QString* error,
             const RestoreOptions& options = {}, const Progress& progress = {});

} // namespace DatabaseSnapshot
