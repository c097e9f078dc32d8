#include "core/db/TableRebuild.h"

#include "core/db/DbErrors.h"
#include "core/db/TableDefinition.h"

#include <sqlite3.h>

namespace {

// Foreign keys switched off for the life of the object, as before afterwards.
class ForeignKeysOff {
public:
    explicit ForeignKeysOff(sqlite3* db) : db_(db) {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FKEY, -1, &previous_);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FKEY, 0, nullptr);
    }
    ~ForeignKeysOff() { sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FKEY, previous_, nullptr); }
    ForeignKeysOff(const ForeignKeysOff&) = delete;
    ForeignKeysOff& operator=(const ForeignKeysOff&) = delete;

private:
    sqlite3* db_;
    int previous_ = 1;
};

const char* const kTemporarySuffix = "$umbau";

} // namespace

void TableRebuild::exec(sqlite3* db, const QString& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        DbError::raise(DbError::Provider, text);
    }
}

void TableRebuild::exec(const QString& sql) {
    exec(db_, sql);
}

bool TableRebuild::foreignKeysEnforced(sqlite3* db) {
    int enabled = 1;
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FKEY, -1, &enabled);
    return enabled != 0;
}

void TableRebuild::run(const TableDefinition& before, const TableDefinition& after) {
    // Foreign keys can only be switched off outside a transaction. Inside one
    // (the schema upgrade runs in one) the caller must have switched them off
    // before it began; the rebuild is then a savepoint of that transaction.
    const bool nested = !sqlite3_get_autocommit(db_);
    if (nested && foreignKeysEnforced(db_))
        DbError::raise(
            DbError::Provider,
            QStringLiteral("Die Tabelle '%1' kann während einer Transaktion nicht umgebaut werden.")
                .arg(before.name));
    const ForeignKeysOff foreignKeysOff(db_);
    const QString temporary = before.name + QLatin1String(kTemporarySuffix);
    const qint64 sequence = sequenceOf(before.name);
    exec(nested ? QStringLiteral("SAVEPOINT table_rebuild") : QStringLiteral("BEGIN IMMEDIATE"));
    try {
        exec(after.createTableSql(temporary));
        copyRows(before, after, temporary);
        exec(QStringLiteral("DROP TABLE ") + TableDefinition::quoted(before.name));
        exec(QStringLiteral("ALTER TABLE ") + TableDefinition::quoted(temporary) +
             QStringLiteral(" RENAME TO ") + TableDefinition::quoted(after.name));
        for (const IndexDefinition& index : after.indexes)
            exec(after.createIndexSql(index));
        keepSequence(after.name, sequence);
        checkForeignKeys(after.name);
        exec(nested ? QStringLiteral("RELEASE table_rebuild") : QStringLiteral("COMMIT"));
    } catch (...) {
        if (nested) {
            sqlite3_exec(db_, "ROLLBACK TO table_rebuild", nullptr, nullptr, nullptr);
            sqlite3_exec(db_, "RELEASE table_rebuild", nullptr, nullptr, nullptr);
        } else {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        throw;
    }
}

void TableRebuild::copyRows(const TableDefinition& before, const TableDefinition& after,
                            const QString& target) {
    QStringList columns;
    for (const QString& column : after.columnNames())
        if (before.columnIndex(column) >= 0)
            columns << TableDefinition::quoted(column);
    if (columns.isEmpty())
        return;
    const QString list = columns.join(QStringLiteral(", "));
    exec(QStringLiteral("INSERT INTO ") + TableDefinition::quoted(target) + QStringLiteral(" (") + list +
         QStringLiteral(") SELECT ") + list + QStringLiteral(" FROM ") +
         TableDefinition::quoted(before.name) + QStringLiteral(" ORDER BY rowid"));
}

qint64 TableRebuild::sequenceOf(const QString& table) {
    sqlite3_stmt* stmt = nullptr;
    qint64 sequence = -1;
    if (sqlite3_prepare_v2(db_, "SELECT seq FROM sqlite_sequence WHERE name = ?1 COLLATE NOCASE", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(stmt, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            sequence = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt); // no sqlite_sequence yet: no counter to keep
    return sequence;
}

void TableRebuild::keepSequence(const QString& table, qint64 sequence) {
    if (sequence < 0 || sequenceOf(table) < 0)
        return;
    QString name = table;
    exec(QStringLiteral("UPDATE sqlite_sequence SET seq = MAX(seq, %1) WHERE name = '%2'")
             .arg(sequence)
             .arg(name.replace('\'', QStringLiteral("''"))));
}

void TableRebuild::checkForeignKeys(const QString& table) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql =
        (QStringLiteral("PRAGMA foreign_key_check(") + TableDefinition::quoted(table) + ')').toUtf8();
    int rc = sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        DbError::throwSqlite(db_, rc, QStringLiteral("Fremdschlüssel prüfen"));
    rc = sqlite3_step(stmt);
    const QString parent =
        rc == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)))
                         : QString();
    sqlite3_finalize(stmt);
    if (rc == SQLITE_ROW)
        DbError::raise(DbError::Provider,
                       QStringLiteral("Die Tabelle '%1' enthält Zeilen ohne passenden Datensatz in '%2'.")
                           .arg(table, parent));
}
