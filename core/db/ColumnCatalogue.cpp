/*
 * Answers questions about tables and their columns from SQLite's own schema and writes a column
 * back as SQL. Column lists are kept per table, and two sets hold the names of date and numeric
 * columns across all tables; each is filled when first asked for. Nothing here notices a change of
 * the schema, so invalidate() has to follow one before the next question. columnDefinition() and
 * quoted() work on their arguments alone.
 */
#include "core/db/ColumnCatalogue.h"

#include <sqlite3.h>

namespace {

QString text(sqlite3_stmt* stmt, int column) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(stmt, column)) : QString();
}

// Gives the CREATE TABLE text as the schema stores it, or an empty string when there is no such
// table or the query cannot be prepared.
QString tableSql(sqlite3* db, const QString& table) {
    sqlite3_stmt* stmt = nullptr;
    QString sql;
    if (sqlite3_prepare_v2(db,
                           "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                           -1, &stmt, nullptr) == SQLITE_OK) {
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(stmt, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            sql = text(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return sql;
}

} // namespace

// The key is in lower case, so all spellings of a name share one entry. An unknown table gives an
// empty list, which is kept as well: a table created later stays unknown until invalidate(). The
// reference points into the cache and must not be held beyond that call.
const QList<ColumnInfo>& ColumnCatalogue::columns(const QString& table) {
    const QString key = table.toLower();
    auto found = tables_.find(key);
    if (found != tables_.end())
        return *found;

    QList<ColumnInfo> result;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = "PRAGMA table_info(" + quoted(table).toUtf8() + ")";
    if (sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ColumnInfo column;
            column.name = text(stmt, 1);
            column.type = JetTypes::fromDeclaration(text(stmt, 2));
            column.notNull = sqlite3_column_int(stmt, 3) != 0;
            // The default arrives as SQL source, with a string's quotes still on it, and can go
            // back into a DEFAULT clause unchanged.
            column.defaultSql = text(stmt, 4);
            // The column's place in the primary key counted from 1, or 0 outside it; a key over
            // two columns gives 1 and 2.
            column.primaryKey = sqlite3_column_int(stmt, 5);
            result.append(column);
        }
    }
    // Finalizing a null statement does nothing, so this also holds after a failed prepare.
    sqlite3_finalize(stmt);

    // A single INTEGER key of a table declared with AUTOINCREMENT is its counter.
    int keyColumns = 0;
    for (const ColumnInfo& c : result)
        keyColumns += c.primaryKey > 0 ? 1 : 0;
    // table_info does not report AUTOINCREMENT, so the table's own text is searched, and only when
    // exactly one column forms the key.
    if (keyColumns == 1 &&
        tableSql(db_, table).contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive)) {
        for (ColumnInfo& c : result) {
            if (c.primaryKey > 0 && c.type.type == JetType::Long) {
                c.autoIncrement = true;
                c.type = {JetType::AutoIncrement, 4};
            }
        }
    }
    return *tables_.insert(key, result);
}

// Returns a pointer into the cached list, valid no longer than that list; null when the table or
// the column is missing.
const ColumnInfo* ColumnCatalogue::column(const QString& table, const QString& name) {
    for (const ColumnInfo& c : columns(table))
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Views count as well, since table_info lists their columns too.
bool ColumnCatalogue::tableExists(const QString& table) {
    return !columns(table).isEmpty();
}

// Returns the name in the spelling of the schema, whatever case was asked for, or an empty string.
// This asks the database on each call.
QString ColumnCatalogue::tableName(const QString& table) {
    sqlite3_stmt* stmt = nullptr;
    QString name;
    if (sqlite3_prepare_v2(
            db_, "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE",
            -1, &stmt, nullptr) == SQLITE_OK) {
        const QByteArray bytes = table.toUtf8();
        sqlite3_bind_text(stmt, 1, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            name = text(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return name;
}

// Goes by the name alone: one table that declares it as a date is enough, whatever the others do.
bool ColumnCatalogue::isDateColumnName(const QString& name) {
    if (!dateColumnsLoaded_)
        loadDateColumns();
    return dateColumns_.contains(name.toLower());
}

void ColumnCatalogue::loadDateColumns() {
    // Set before the query, so a failure leaves an empty set that is not tried again until
    // invalidate().
    dateColumnsLoaded_ = true;
    dateColumns_.clear();
    sqlite3_stmt* stmt = nullptr;
    const char* sql = "SELECT p.name FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
                      "WHERE m.type = 'table' AND upper(p.type) IN ('DATETIME', 'DATE', 'TIME', 'TIMESTAMP')";
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW)
            dateColumns_.insert(text(stmt, 0).toLower());
    sqlite3_finalize(stmt);
}

bool ColumnCatalogue::isNumericColumnName(const QString& name) {
    if (!numericColumnsLoaded_)
        loadNumericColumns();
    return numericColumns_.contains(name.toLower());
}

void ColumnCatalogue::loadNumericColumns() {
    numericColumnsLoaded_ = true;
    numericColumns_.clear();
    QSet<QString> other;
    sqlite3_stmt* stmt = nullptr;
    const char* sql = "SELECT p.name, p.type FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
                      "WHERE m.type = 'table'";
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const QString name = text(stmt, 0).toLower();
            if (JetTypes::isNumeric(JetTypes::fromDeclaration(text(stmt, 1)).type))
                numericColumns_.insert(name);
            else
                other.insert(name);
        }
    }
    sqlite3_finalize(stmt);
    // A name counts as numeric only if each table that has it declares it so. With Nr as a number
    // in one table and as text in another, it lands in both sets and is taken out here.
    numericColumns_.subtract(other);
}

void ColumnCatalogue::invalidate() {
    numericColumns_.clear();
    numericColumnsLoaded_ = false;
    tables_.clear();
    dateColumns_.clear();
    dateColumnsLoaded_ = false;
}

QString ColumnCatalogue::columnDefinition(const ColumnInfo& column) {
    QString definition = quoted(column.name) + ' ';
    // The counter's clause already makes it the key, so NOT NULL, default and column rules are
    // left off.
    if (column.autoIncrement || column.type.type == JetType::AutoIncrement)
        return definition + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    definition += JetTypes::sqliteDeclaration(column.type);
    const bool flag = column.type.type == JetType::Logical; // never Null anyway
    if (column.notNull && !flag)
        definition += QStringLiteral(" NOT NULL");
    if (!column.defaultSql.isEmpty())
        definition += QStringLiteral(" DEFAULT ") + column.defaultSql;
    return definition + JetTypes::columnRules(column.type, quoted(column.name), !column.defaultSql.isEmpty());
}

// Doubles the quotes inside a name, so a"b becomes "a""b" and cannot end the identifier early. It
// works on a copy because replace() changes the string in place.
QString ColumnCatalogue::quoted(const QString& identifier) {
    QString name = identifier;
    return '"' + name.replace('"', QStringLiteral("\"\"")) + '"';
}
