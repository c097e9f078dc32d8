#include "core/base/ProtectedFiles.h"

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

// One spelling per file, also for files that do not exist yet: the folder
// resolved, the name as it stands.
QString normalisedPath(const QString& path) {
    const QFileInfo info(path);
    QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(info.absolutePath());
    return folder + QLatin1Char('/') + info.fileName();
}

// The database a path belongs to, when it is one of the files beside it.
QString databaseOf(const QString& normalised) {
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (normalised.endsWith(QLatin1String(suffix)))
            return normalised.chopped(int(qstrlen(suffix)));
    const QFileInfo info(normalised);
    const QString folder = info.absolutePath();
    if (folder.endsWith(QLatin1String(".users")) && info.fileName().endsWith(QLatin1String(".lock")))
        return folder.chopped(6);
    return normalised;
}

} // namespace

namespace ProtectedFiles {

void add(const QString& databasePath) {
    OpenDatabases& databases = openDatabases();
    const QMutexLocker lock(&databases.mutex);
    ++databases.counts[normalisedPath(databasePath)];
}

void remove(const QString& databasePath) {
    OpenDatabases& databases = openDatabases();
    const QMutexLocker lock(&databases.mutex);
    const auto found = databases.counts.find(normalisedPath(databasePath));
    if (found != databases.counts.end() && --found.value() <= 0)
        databases.counts.erase(found);
}

bool contains(const QString& path) {
    if (path.isEmpty())
        return false;
    const QString normalised = normalisedPath(path);
    OpenDatabases& databases = openDatabases();
    const QMutexLocker lock(&databases.mutex);
    return databases.counts.contains(normalised) || databases.counts.contains(databaseOf(normalised));
}

} // namespace ProtectedFiles
