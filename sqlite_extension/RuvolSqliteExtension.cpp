#include "core/db/JetFunctions.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

// The entry point SQLite derives from the file name "ruvol_sqlite": it
// registers on the opening connection what the program registers on its own.
extern "C" __attribute__((visibility("default"))) int
sqlite3_ruvolsqlite_init(sqlite3* db, char** /*errorMessage*/, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    JetFunctions::registerAll(db);
    return SQLITE_OK;
}
