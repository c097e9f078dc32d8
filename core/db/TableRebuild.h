#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;
class TableDefinition;

// Foreign keys switched off on a handle for the life of the object, as
// before afterwards. A rebuild inside a transaction needs them off, and they
// can only be switched before the transaction begins.
class ForeignKeysOff {
public:
    explicit ForeignKeysOff(sqlite3* db);
    ~ForeignKeysOff();
    ForeignKeysOff(const ForeignKeysOff&) = delete;
    ForeignKeysOff& operator=(const ForeignKeysOff&) = delete;

private:
    sqlite3* db_;
    int previous_ = 1;
};

// Rebuilds a table in a new form, the way SQLite changes what ALTER TABLE
// cannot: foreign keys off (outside any transaction; inside one they must be
// off already, and the rebuild becomes a savepoint), then in one
// transaction the rows set aside in a temporary table, the table dropped and
// created in its new form, the rows put back, the indexes created again and
// the foreign keys checked; then
// foreign keys back on. Columns of the new form that the old one had keep
// their values (converted by the new declaration); new columns start empty,
// a new counter column numbers the rows in their order. The counter of an
// AUTOINCREMENT table keeps its highest value. All or nothing: on any error
// the table is left as it was and AppError is thrown.
class TableRebuild {
public:
    explicit TableRebuild(sqlite3* db) : db_(db) {}

    void run(const TableDefinition& before, const TableDefinition& after);

    // Runs SQLite text as it stands; throws AppError with SQLite's message.
    static void exec(sqlite3* db, const QString& sql);
    // Whether the handle enforces foreign keys now.
    static bool foreignKeysEnforced(sqlite3* db);

private:
    void exec(const QString& sql);
    // The quoted columns of the new form that the old one had.
    static QStringList keptColumns(const TableDefinition& before, const TableDefinition& after);
    bool hasRows(const QString& table);
    void keepRows(const QString& table, const QStringList& columns);
    void restoreRows(const QString& table, const QStringList& columns);
    qint64 sequenceOf(const QString& table);
    void keepSequence(const TableDefinition& table, qint64 sequence);
    void checkForeignKeys(const QString& table);

    sqlite3* db_;
};
