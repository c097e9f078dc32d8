#pragma once

#include <QString>

// The database files this process has open through SQLite. SQLite keeps its
// locks on them as POSIX record locks, which belong to the process: closing
// any other descriptor of such a file drops every one of them without a word,
// and the next workstation that closes the database then deletes the
// write-ahead log this program still writes into. So nothing but SQLite may
// open these files: code that opens files the user chose or found in a
// folder asks here first.
namespace ProtectedFiles {

// Counts one more (or one less) open SQLite database at this path.
void add(const QString& databasePath);
void remove(const QString& databasePath);

// Whether `path` is one of those databases, a file SQLite keeps beside one
// (-wal, -shm, -journal) or a lock file in its ".users" folder.
bool contains(const QString& path);

} // namespace ProtectedFiles
