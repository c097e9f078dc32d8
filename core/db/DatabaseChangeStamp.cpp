/*
 * Combines two counters read from the file's shared handle with the identity of whatever its path
 * names now; all three queries first cast the connection, and one that is no SqliteConnection
 * yields the empty stamp or false.
 */
#include "core/db/DatabaseChangeStamp.h"

#include "core/db/DatabaseFile.h"
#include "core/db/DatabaseFileGuard.h"
#include "core/db/SqliteConnection.h"
#include "core/db/clsDatabase.h"

#include <sqlite3.h>

namespace {

DatabaseFile* fileOf(clsDatabase& db) {
    auto* sqlite = dynamic_cast<SqliteConnection*>(&db.GetConnection());
    return sqlite ? &sqlite->file() : nullptr;
}

} // namespace

DatabaseChangeStamp DatabaseChangeStamp::of(clsDatabase& db) {
    DatabaseFile* file = fileOf(db);
    if (!file)
        return {};
    sqlite3* handle = file->handle();
    sqlite3_stmt* stmt = nullptr;
    qint64 version = -1;
    // A failed prepare or step raises nothing: version stays -1.
    if (sqlite3_prepare_v2(handle, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    const auto identity = DatabaseFileGuard::identityOf(file->path());
    // Inserting 3 rows through this handle leaves data_version at, say, 7 but moves the change
    // count from 40 to 43.
    return {version, qint64(sqlite3_total_changes64(handle)), identity ? identity->device : 0,
            identity ? identity->inode : 0};
}

bool DatabaseChangeStamp::fileReplaced(clsDatabase& db) {
    DatabaseFile* file = fileOf(db);
    // False as well for a file opened with create, which gets no guard.
    return file && file->replaced();
}

bool DatabaseChangeStamp::writeInProgress(clsDatabase& db) {
    DatabaseFile* file = fileOf(db);
    // Levels pushed by beginRead count too.
    return file && file->anyTransaction();
}
