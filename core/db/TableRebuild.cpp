#include "core/db/TableRebuild.h"

#include "core/db/DbErrors.h"
#include "core/db/TableDefinition.h"

#include <sqlite3.h>

namespace {

const char* const kKeptRows = "ruvol_umbau_zeilen";

} // namespace

ForeignKeysOff::ForeignKeysOff(sqlite3* db) : db_(db) {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FKEY, -1, &previous_);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FKEY, 0, nullptr);
}

ForeignKeysOff::~ForeignKeysOff() {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_FKEY, previous_, nullptr);
}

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
    const qint64 sequence = sequenceOf(before.name);
    exec(nested ? QStringLiteral("SAVEPOINT table_rebuild") : QStringLiteral("BEGIN IMMEDIATE"));
    try {
        // The rows wait in a temporary table while the table is dropped and
        // created again under its own name. Renaming a new table into place
        // would make SQLite rewrite and reparse the whole schema several times
        // over, which is most of the cost of a rebuild on a large schema.
        const QStringList columns = keptColumns(before, after);
        const bool withRows = !columns.isEmpty() && hasRows(before.name);
        if (withRows)
            keepRows(before.name, columns);
        exec(QStringLiteral("DROP TABLE ") + TableDefinition::quoted(before.name));
        exec(after.createTableSql(after.name));
        if (withRows)
            restoreRows(after.name, columns);
        for (const IndexDefinition& index : after.indexes)
            exec(after.createIndexSql(index));
        keepSequence(after, sequence);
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

QStringList TableRebuild::keptColumns(const TableDefinition& before, const TableDefinition& after) {
    QStringList columns;
    for (const QString& column : after.columnNames())
        if (before.columnIndex(column) >= 0)
            columns << TableDefinition::quoted(column);
    return columns;
}

bool TableRebuild::hasRows(const QString& table) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = (QStringLiteral("SELECT 1 FROM ") + TableDefinition::quoted(table) +
                            QStringLiteral(" LIMIT 1"))
                               .toUtf8();
    const int rc = sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt, nullptr);
    const bool found = rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK)
        DbError::throwSqlite(db_, rc, QStringLiteral("Tabelle umbauen"));
    return found;
}

// The keeping table has no declared types, so every value waits there
// exactly as stored; the new declaration converts it on the way back, as a
// direct copy would.
void TableRebuild::keepRows(const QString& table, const QStringList& columns) {
    const QString list = columns.join(QStringLiteral(", "));
    exec(QStringLiteral("CREATE TEMP TABLE ") + QLatin1String(kKeptRows) + QStringLiteral(" (") + list + ')');
    exec(QStringLiteral("INSERT INTO temp.") + QLatin1String(kKeptRows) + QStringLiteral(" SELECT ") + list +
         QStringLiteral(" FROM main.") + TableDefinition::quoted(table) + QStringLiteral(" ORDER BY rowid"));
}

void TableRebuild::restoreRows(const QString& table, const QStringList& columns) {
    const QString list = columns.join(QStringLiteral(", "));
    exec(QStringLiteral("INSERT INTO main.") + TableDefinition::quoted(table) + QStringLiteral(" (") + list +
         QStringLiteral(") SELECT ") + list + QStringLiteral(" FROM temp.") + QLatin1String(kKeptRows) +
         QStringLiteral(" ORDER BY rowid"));
    exec(QStringLiteral("DROP TABLE temp.") + QLatin1String(kKeptRows));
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

// Dropping the table dropped its counter too; the rows put back raise it only
// as far as the highest key they hold, so the highest value ever given out
// is written back (an emptied table would otherwise start at 1 again).
void TableRebuild::keepSequence(const TableDefinition& table, qint64 sequence) {
    if (sequence < 0 || !table.counterColumn())
        return;
    QString name = table.name;
    name.replace('\'', QStringLiteral("''"));
    exec(QStringLiteral("UPDATE sqlite_sequence SET seq = MAX(seq, %1) WHERE name = '%2'").arg(sequence).arg(name));
    if (sqlite3_changes(db_) == 0)
        exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('%1', %2)").arg(name).arg(sequence));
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
