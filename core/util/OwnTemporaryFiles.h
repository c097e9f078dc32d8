#pragma once

#include <QString>

// The temporary files and folders the program makes while it copies,
// restores, extracts or creates databases. Their names carry the host and
// the process that made them, so a later start can clear what a crashed or
// killed run left behind without touching the work of another workstation
// that is running right now.
namespace OwnTemporaryFiles {

// A name beside `target` for work on it ("<target>.<purpose>.ruvoltmp-<host>-<pid>-<n>").
QString beside(const QString& target, const QString& purpose);
// A new, empty folder of that kind inside `folder`; "" when it cannot be made.
QString makeFolderIn(const QString& folder, const QString& purpose);

// Whether a path is one of ours or lies inside one of our folders.
bool isOurs(const QString& path);

// Removes from `folder` (not below it) the temporary files and folders of
// ours whose process on this host has ended, and those of any host older
// than two days. Returns how many were removed.
int clearStale(const QString& folder);

} // namespace OwnTemporaryFiles
