#pragma once

#include <QString>

// The folder "<database>.users" beside a company database, the entries of
// who has it open and the lock files in it serve every workstation that
// opens the firm, whatever system user it runs as: they get the group and
// rights the database file grants (FirmFileRights).
namespace UsersFolderRights {

// The database a folder "<database>.users" stands beside.
QString DatabaseOf(const QString& usersFolder);

} // namespace UsersFolderRights
