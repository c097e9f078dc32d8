#pragma once

#include <QString>
#include <functional>

// What the program makes beside a firm's database for every workstation
// (the folder "<database>.users" with its entries and lock files, the start
// trace, the log, the PDF folder, exports, the engine's journal files)
// serves every system user who works with the firm. Made under the usual
// umask and with its maker's own group, it would be writable by its maker
// alone: another user could then take no lock, write no log and not even
// start. So it gets what the database file itself grants: its group, where
// the maker belongs to that group (the system decides), and its rights:
// whoever may read the file may read it (and pass through a folder), whoever
// may write it may write it too. A folder shared with the file's group keeps
// that group for what is made in it later (the setgid bit). Rights are only
// added, never taken, and only an entry's owner changes them; one made before
// the database exists gets them at its owner's next use. On a folder of one
// user's own nothing changes: the database grants nobody else anything.
namespace FirmFileRights {

// Gives the entry open as `descriptor` the group and rights of `model`.
void Share(int descriptor, const QString& model);

// The same for the entry at `path`, never through a link standing there.
// Only for files this process holds no record lock on: closing a descriptor
// of a file ends the process's locks on it.
void Share(const QString& path, const QString& model);

// The same with the current company's database as the model.
void ShareWithFirm(const QString& path);
void ShareWithFirm(int descriptor);

// Gives a journal file the engine keeps beside the database `model` (and
// has open, with its locks) the database's group; the engine gives it the
// rights itself. Through its name, never opening it, and never through a
// link there.
void ShareJournalGroup(const QString& journal, const QString& model);

// Replaces the file at `path`, which another user made before the firm
// shared its files and this user may not write, by one of this user's own
// with the firm's rights (and the old content where `keepContent`), where
// the folder lets this user do so. True when the file may now be opened.
bool TakeOver(const QString& path, bool keepContent);

// The current company's database file, as the database layer names it.
void SetFirmDatabase(std::function<QString()> current);

// Why `path`, an entry of the firm another user made, cannot be used by
// this user, in the office's words: its owner, group and rights, and what
// every user of the firm needs on it (as on `model`, the database file).
QString NeedsText(const QString& path, const QString& model);

} // namespace FirmFileRights
