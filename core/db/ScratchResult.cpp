/*
 * Runs an already prepared query to its end and stores the rows in a table of the scratch
 * database, so that they can be read again by row number. The constructor creates the table,
 * derives a layout whose SELECTs address it by rowid, and fills it within one transaction. The
 * table starts empty and rows go in as the query yields them, so rowids run from 1 to rows_ in
 * query order. The table lives as long as the object.
 */
#include "core/db/ScratchResult.h"

#include "core/db/ColumnLayout.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/util/AppError.h"

#include <sqlite3.h>

namespace {

QString nextTableName() {
    static qint64 counter = 0;
    return QStringLiteral("ergebnis_%1").arg(++counter);
}

// The statements of a layout that read the copy's rows by rowid.
std::shared_ptr<const ColumnLayout> copyLayout(const ColumnLayout& query, const QString& table) {
    // Starts from the query's layout so that column details not reset below carry over; whatever
    // refers to the source tables or their keys must be cleared.
    auto layout = std::make_shared<ColumnLayout>(query);
    QStringList columns;
    for (int c = 0; c < layout->columns.size(); ++c) {
        columns << QStringLiteral("c%1").arg(c);
        // the copy's columns are plain values: read as themselves, never written
        layout->columns[c].table.clear();
        layout->columns[c].origin.clear();
    }
    const QString list = columns.join(QStringLiteral(", "));
    const QString first = QStringLiteral("?") + QString::number(ColumnLayout::kRowParameter);
    layout->writable = false;
    layout->rowidColumn = -1;
    layout->indexed.clear();
    layout->keyWidth = 0;
    layout->joinKeysetSql.clear();
    layout->joinKeysOnly = false;
    layout->joinRowsSql.clear();
    layout->keysetSql.clear();
    layout->items = columns;
    layout->rowidSql = QStringLiteral("rowid");
    layout->fromClause = QStringLiteral("FROM ") + table;
    layout->rowSql = QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + table +
                     QStringLiteral(" WHERE rowid = ") + first;
    const QString batch = QStringLiteral("SELECT rowid, ") + list + QStringLiteral(" FROM ") + table +
                          QStringLiteral(" WHERE rowid");
    layout->rangeSql = batch + QStringLiteral(" BETWEEN ") + first + QStringLiteral(" AND ?") +
                       QString::number(ColumnLayout::kRowParameter + 1);
    QStringList parameters;
    // The number of placeholders is fixed. One left unbound is NULL and matches no rowid, so a
    // shorter batch can use the same statement.
    for (int k = 0; k < ColumnLayout::kBatchRows; ++k)
        parameters << QLatin1Char('?') + QString::number(ColumnLayout::kRowParameter + k);
    layout->listSql = batch + QStringLiteral(" IN (") + parameters.join(QLatin1Char(',')) + QLatin1Char(')');
    return layout;
}

} // namespace

// The query's leading columns before first are skipped: with first = 1, c0 receives result column
// 1 through parameter 1.
ScratchResult::ScratchResult(DatabaseFile& source, sqlite3_stmt* query, int first, const ColumnLayout& layout,
                             const QString& sqlForErrors)
    : file_(DatabaseFile::scratch()), table_(nextTableName()) {
    const int count = int(layout.columns.size());
    QStringList columns, parameters;
    for (int c = 0; c < count; ++c) {
        columns << QStringLiteral("c%1").arg(c);
        parameters << QStringLiteral("?");
    }
    // Columns without a type keep each value as the query gave it.
    file_->exec(QStringLiteral("CREATE TABLE ") + table_ + QStringLiteral(" (") +
                (count > 0 ? columns.join(QStringLiteral(", ")) : QStringLiteral("c0")) + QLatin1Char(')'));
    layout_ = copyLayout(layout, table_);
    file_->exec(QStringLiteral("BEGIN"));
    try {
        // Declared inside the try block so that it is destroyed before the handler rolls back and
        // drops the table.
        Statement insert(*file_,
                         QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" VALUES (") +
                             (count > 0 ? parameters.join(QLatin1Char(',')) : QStringLiteral("NULL")) +
                             QLatin1Char(')'));
        int rc;
        while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
            for (int c = 0; c < count; ++c)
                sqlite3_bind_value(insert, c + 1, sqlite3_column_value(query, c + first));
            if (sqlite3_step(insert) != SQLITE_DONE)
                DbError::throwSqlite(file_->handle(), sqlite3_errcode(file_->handle()), sqlForErrors);
            // SQLite refuses new bindings on a stepped statement until it is reset.
            sqlite3_reset(insert);
            ++rows_;
        }
        if (rc != SQLITE_DONE)
            DbError::throwSqlite(source.handle(), rc, sqlForErrors);
        file_->exec(QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(file_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        // The destructor does not run when a constructor throws, so the table is dropped here.
        dropTable();
        throw;
    }
}

ScratchResult::~ScratchResult() {
    dropTable();
}

void ScratchResult::dropTable() {
    // A table that cannot be dropped now goes with the file.
    const QByteArray sql = QByteArrayLiteral("DROP TABLE IF EXISTS ") + table_.toUtf8();
    // Calls SQLite directly and ignores the result, since this runs in the destructor and while
    // another exception is being handled.
    sqlite3_exec(file_->handle(), sql.constData(), nullptr, nullptr, nullptr);
}
