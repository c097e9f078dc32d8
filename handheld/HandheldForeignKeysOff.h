#pragma once

#include <sqlite3.h>

// Foreign keys switched off on a handle for the life of the object, as
// before afterwards: a table rebuilt inside a transaction needs them off,
// and they can only be switched before the transaction begins.
class HandheldForeignKeysOff {
public:
    explicit HandheldForeignKeysOff(sqlite3* db) : db_(db) {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FKEY, -1, &previous_);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FKEY, 0, nullptr);
    }
    ~HandheldForeignKeysOff() { sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FKEY, previous_, nullptr); }
    HandheldForeignKeysOff(const HandheldForeignKeysOff&) = delete;
    HandheldForeignKeysOff& operator=(const HandheldForeignKeysOff&) = delete;

private:
    sqlite3* db_;
    int previous_ = 1;
};
