#pragma once

#include <QString>

// Copies and replaces company database files without ever reading or
// overwriting a file that is being written: a copy is taken through SQLite's
// online backup from a connection of its own (it sees the last committed
// state, whatever another connection holds open), checked with
// PRAGMA integrity_check and published by an atomic rename.
namespace DatabaseSnapshot {

// Copies the database `source` to `target` (replacing it). False, with the
// reason in *error, when the source cannot be read or the copy is not sound;
// a failed copy leaves no file behind.
bool copy(const QString& source, const QString& target, QString* error);

// Whether the file is a sound SQLite database; *error says why not.
bool integrityOk(const QString& path, QString* error);

// Puts the database `backup` in place of `database`. Refused while this
// process has the database open. The backup is copied into a temporary file
// beside the database and checked there; the file it replaces is kept as
// *keptCopy (database + ".vor Ruecksicherung " + date and time); then the
// copy is renamed over the database in one step and journal files left by
// the replaced file are removed.
bool restore(const QString& backup, const QString& database, QString* keptCopy, QString* error);

} // namespace DatabaseSnapshot
