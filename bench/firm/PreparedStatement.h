#pragma once

#include <QtGlobal>
#include <sqlite3.h>

// A statement prepared once through SQLite's C API, for the anchors that
// measure the bare reads and writes beside the program's own run. Aborts
// the benchmark on an error.
class PreparedStatement {
public:
    PreparedStatement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            qFatal("prepare: %s", sqlite3_errmsg(db));
    }
    ~PreparedStatement() { sqlite3_finalize(stmt_); }
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;
    operator sqlite3_stmt*() const { return stmt_; }
    bool row() { return sqlite3_step(stmt_) == SQLITE_ROW; }
    void run(sqlite3* db) {
        if (sqlite3_step(stmt_) != SQLITE_DONE)
            qFatal("step: %s", sqlite3_errmsg(db));
        sqlite3_reset(stmt_);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};
