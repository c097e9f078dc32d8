#pragma once

#include <QString>
#include <QStringList>

// The temporary files and folders the program makes while it copies,
// restores, extracts or creates databases. Their names carry the host and
// the process that made them, so a later start can clear what a crashed or
// killed run left behind without touching the work of another workstation
// that is running right now.
namespace OwnTemporaryFiles {

// A name beside `target` for work on it ("<target>.<purpose>.ruvoltmp-<host>-<pid>-<n>"),
// with a random <n> nobody can tell in advance. Whoever makes the file must
// still refuse a name that exists (FilePlacement::NewFile does).
QString beside(const QString& target, const QString& purpose);
// A new, empty folder of that kind inside `folder`, under a fresh random
// name, that only this user may enter; "" when it cannot be made, with the
// system's error number in *error. A name that exists already, also as a
// link, is never used.
QString makeFolderIn(const QString& folder, const QString& purpose, int* error = nullptr);
// The same in the folder of `target`, under that folder's real path (links
// resolved), so a file made inside can be opened by a name no link stands
// in (SQLITE_OPEN_NOFOLLOW refuses any).
QString makeFolderBeside(const QString& target, const QString& purpose, int* error = nullptr);
// Removes the entries `names` from such a folder (a link among them is
// removed itself, never what it names), then the folder when it is empty.
// Nothing happens when `path` is a link. True when the folder is gone.
bool removeFolderOf(const QString& path, const QStringList& names);
// The same for every entry directly in the folder that is no folder itself
// (a link among them goes, never what it names): a folder left by a run
// that ended. A folder inside keeps what it holds, and so the folder stays.
bool removeEntriesOf(const QString& path);

// Whether a path is one of ours or lies inside one of our folders.
bool isOurs(const QString& path);

// Removes from `folder` (not below it) the temporary files and folders of
// ours whose process on this host has ended, and those of any host older
// than two days. A folder of ours loses only the entries directly in it,
// each by its name (a link goes, never what it names); one holding a folder
// of its own stays. Returns how many were removed.
int clearStale(const QString& folder);

} // namespace OwnTemporaryFiles
