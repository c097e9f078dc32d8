#pragma once

#include <QString>

// The folder "<database>.users" beside a company database, the entries of
// who has it open and the lock files in it serve every workstation that
// opens the firm, whatever system user it runs as. Made under the usual
// umask they would be writable by their maker alone: another user could
// then take no lock and leave no entry. So they get the rights the database
// file itself grants: whoever may read the file may read them (and pass
// through the folder), whoever may write it may write them. Rights are only
// added, never taken, and only their owner can change them; one made before
// the database exists gets them at its owner's next opening.
namespace UsersFolderRights {

// Gives the folder, or an entry or lock file in it (by an open descriptor),
// the rights of `databasePath`, the database the folder stands beside.
void Share(int descriptor, const QString& databasePath);

// The database a folder "<database>.users" stands beside.
QString DatabaseOf(const QString& usersFolder);

} // namespace UsersFolderRights
