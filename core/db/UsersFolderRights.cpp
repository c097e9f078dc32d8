#include "core/db/UsersFolderRights.h"

#include <QFile>
#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace UsersFolderRights {

#if defined(Q_OS_UNIX)

namespace {

// The rights a class of users (group or others) gets on the entry: reading
// and writing as on the database, and passing through a folder for either.
mode_t grantedLike(mode_t database, mode_t read, mode_t write, mode_t pass, bool folder) {
    mode_t granted = 0;
    if (database & read)
        granted |= read;
    if (database & write)
        granted |= write;
    if (folder && granted != 0)
        granted |= pass;
    return granted;
}

} // namespace

void Share(int descriptor, const QString& databasePath) {
    struct stat database {};
    struct stat entry {};
    if (descriptor < 0 || ::stat(QFile::encodeName(databasePath).constData(), &database) != 0 ||
        ::fstat(descriptor, &entry) != 0 || entry.st_uid != ::geteuid())
        return;
    const bool folder = S_ISDIR(entry.st_mode);
    const mode_t wanted = grantedLike(database.st_mode, S_IRGRP, S_IWGRP, S_IXGRP, folder) |
                          grantedLike(database.st_mode, S_IROTH, S_IWOTH, S_IXOTH, folder);
    const mode_t current = entry.st_mode & 07777;
    // A file system without these rights (a share that maps them) refuses
    // the change; its own rules apply then.
    if ((current & wanted) != wanted) {
        const int changed = ::fchmod(descriptor, current | wanted);
        Q_UNUSED(changed);
    }
}

#else

void Share(int, const QString&) {}

#endif

QString DatabaseOf(const QString& usersFolder) {
    QString database = usersFolder;
    database.chop(QStringLiteral(".users").size());
    return database;
}

} // namespace UsersFolderRights
