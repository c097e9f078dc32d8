/*
 * Counts the open databases of the process by resolved path in one mutex-guarded table. add and
 * remove must come in pairs around each open database, since a path opened twice stays listed
 * until both are closed. contains tries the path itself and then the database it would belong to
 * as a companion file.
 */
#include "core/util/ProtectedFiles.h"

#include "core/util/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace {

struct OpenDatabases {
    QMutex mutex;
    QHash<QString, int> counts; // by normalised path
};

OpenDatabases& openDatabases() {
    static OpenDatabases databases;
    return databases;
}

// The database a path belongs to, when it is one of the files beside it.
QString databaseOf(const QString& normalised) {
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (normalised.endsWith(QLatin1String(suffix)))
            return normalised.chopped(int(qstrlen(suffix)));
    const QFileInfo info(normalised);
    const QString folder = info.absolutePath();
    // Drops the six characters of ".users": a lock file in "/d/a.db.users" leads to "/d/a.db".
    if (folder.endsWith(QLatin1String(".users")) && info.fileName().endsWith(QLatin1String(".lock")))
        return folder.chopped(6);
    return normalised;
}

} // namespace

namespace ProtectedFiles {

void add(const QString& databasePath) {
    OpenDatabases& databases = openDatabases();
    const QMutexLocker lock(&databases.mutex);
    ++databases.counts[Globales::ResolvedPath(databasePath)];
}

void remove(const QString& databasePath) {
    OpenDatabases& databases = openDatabases();
    const QMutexLocker lock(&databases.mutex);
    const auto found = databases.counts.find(Globales::ResolvedPath(databasePath));
    // An unknown path is ignored. At zero the entry goes, because contains tests for the key and
    // not its count.
    if (found != databases.counts.end() && --found.value() <= 0)
        databases.counts.erase(found);
}

bool contains(const QString& path) {
    if (path.isEmpty())
        return false;
    const QString normalised = Globales::ResolvedPath(path);
    OpenDatabases& databases = openDatabases();
    const QMutexLocker lock(&databases.mutex);
    return databases.counts.contains(normalised) || databases.counts.contains(databaseOf(normalised));
}

} // namespace ProtectedFiles
