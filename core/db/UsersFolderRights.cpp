/*
 * Cuts the length of ".users" off a path; the caller must pass one ending so.
 */
#include "core/db/UsersFolderRights.h"

namespace UsersFolderRights {

QString DatabaseOf(const QString& usersFolder) {
    QString database = usersFolder;
    database.chop(QStringLiteral(".users").size());
    return database;
}

} // namespace UsersFolderRights
