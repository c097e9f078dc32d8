/*
 * Inserts, updates and deletes the rows of one table through bound SQL statements. A one-row call
 * builds a FindingRowWriter for that call alone, while a run over many rows keeps one writer and
 * so reuses its prepared statements. A write turns the column names into table positions, takes
 * the statement cached for that set of positions, binds the values in the same order and executes
 * it. Reading the text widths and cutting a text to them are separate steps for the caller.
 */
#include "findings/FindingRows.h"

#include "core/db/BoundStatement.h"
#include "core/db/ColumnCatalogue.h"
#include "core/db/Connection.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/SqliteConnection.h"

#include <algorithm>

namespace {

QString bracketed(const QString& name) {
    return QLatin1Char('[') + name + QLatin1Char(']');
}

} // namespace

qint64 FindingRows::Insert(Connection& connection, const ColumnValues& values) const {
    return FindingRowWriter(connection, table_).Insert(values);
}

bool FindingRows::Update(Connection& connection, qint64 id, const ColumnValues& values) const {
    return FindingRowWriter(connection, table_).Update(id, values);
}

bool FindingRows::Delete(Connection& connection, qint64 id) const {
    return FindingRowWriter(connection, table_).Delete(id);
}

QHash<QString, int> FindingRows::TextWidths(Connection& connection) const {
    QHash<QString, int> widths;
    // The query serves for its field descriptions; no row is read from it.
    RecordsetPtr record = connection.OpenRecordset(QStringLiteral("SELECT * FROM ") + table_ +
                                                   QStringLiteral(" WHERE ID = 0;"));
    for (int i = 0; i < record->FieldCount(); ++i) {
        const Field& field = record->FieldAt(i);
        if (field.Type == AdoType::VarWChar && field.DefinedSize > 0)
            widths.insert(field.Name.toLower(), field.DefinedSize);
    }
    return widths;
}

QString FindingRows::Fit(const QHash<QString, int>& widths, const QString& column, const QString& text) {
    // A column without an entry gives 0, which means no limit. With a width of 50, a text of 60
    // characters keeps its first 50 and one of exactly 50 stays whole.
    const int width = widths.value(column.toLower(), 0);
    return width > 0 && text.size() > width ? text.left(width) : text;
}

FindingRowWriter::FindingRowWriter(Connection& connection, const QString& table) : connection_(connection) {
    auto* sqlite = dynamic_cast<SqliteConnection*>(&connection);
    if (!sqlite)
        DbError::raise(DbError::Closed,
                       QStringLiteral("Die Tabelle '%1' ist nicht beschreibbar.").arg(table));
    ColumnCatalogue& catalogue = sqlite->file().catalogue();
    table_ = catalogue.tableName(table);
    if (table_.isEmpty())
        DbError::raise(DbError::ItemNotFound,
                       QStringLiteral("Die Tabelle '%1' fehlt in der Datenbank.").arg(table));
    // A column's position is the same in names_ and types_ and is the value in byName_, so the
    // three must be filled together.
    for (const ColumnInfo& column : catalogue.columns(table_)) {
        byName_.insert(column.name.toLower(), int(names_.size()));
        names_.append(column.name);
        types_.append(column.type.type);
    }
}

// Defined here because the header only declares BoundStatement, and the unique_ptr members need
// the full type to delete it.
FindingRowWriter::~FindingRowWriter() = default;

int FindingRowWriter::columnIndex(const QString& name) {
    if (const auto found = byName_.constFind(name); found != byName_.cend())
        return *found;
    const auto lower = byName_.constFind(name.toLower());
    if (lower == byName_.cend())
        DbError::raiseFieldNotFound(name);
    // Copied before the insert below, which may rehash byName_ and invalidate the iterator.
    const int index = *lower;
    byName_.insert(name, index); // the next row names it the same way
    return index;
}

// The result points into the caller's values, so these must outlive it.
QList<FindingRowWriter::Chosen> FindingRowWriter::choose(const ColumnValues& values) {
    QList<Chosen> chosen;
    chosen.reserve(values.size());
    for (const auto& [name, value] : values) {
        const int column = columnIndex(name);
        const auto same = std::find_if(chosen.begin(), chosen.end(),
                                       [column](const Chosen& c) { return c.column == column; });
        if (same != chosen.end())
            same->value = &value;
        else
            chosen.append({column, &value});
    }
    // Sorting makes the result independent of the caller's order, so the same set of columns finds
    // the same cached statement.
    std::sort(chosen.begin(), chosen.end(),
              [](const Chosen& a, const Chosen& b) { return a.column < b.column; });
    return chosen;
}

BoundStatement& FindingRowWriter::statement(QHash<QList<int>, std::shared_ptr<BoundStatement>>& cache,
                                            const QList<Chosen>& chosen, bool insert) {
    QList<int> key;
    key.reserve(chosen.size());
    for (const Chosen& c : chosen)
        key.append(c.column);
    // The slot is created empty. If preparing the statement throws, it stays empty and the next
    // call tries again.
    std::shared_ptr<BoundStatement>& slot = cache[key];
    if (slot)
        return *slot;
    QStringList names;
    for (const Chosen& c : chosen)
        names << bracketed(names_.at(c.column));
    // For columns A and B the update reads SET [A] = ?, [B] = ? WHERE ID = ?, so the values come
    // first and the ID last.
    QString sql;
    if (insert && names.isEmpty())
        sql = QStringLiteral("INSERT INTO %1 (ID) VALUES (Null)").arg(bracketed(table_));
    else if (insert)
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(bracketed(table_), names.join(QStringLiteral(", ")),
                       QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    else
        sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?")
                  .arg(bracketed(table_), names.join(QStringLiteral(" = ?, ")));
    slot = std::make_shared<BoundStatement>(connection_, sql);
    return *slot;
}

// The SQL is used only while the slot is empty, so a slot must always be given the same text.
BoundStatement& FindingRowWriter::byKey(std::unique_ptr<BoundStatement>& slot, const QString& sql) {
    if (!slot)
        slot = std::make_unique<BoundStatement>(connection_, sql.arg(bracketed(table_)));
    return *slot;
}

void FindingRowWriter::bindValues(BoundStatement& statement, const QList<Chosen>& chosen) {
    for (int k = 0; k < chosen.size(); ++k)
        statement.bindAs(k, *chosen[k].value, types_.at(chosen[k].column));
}

qint64 FindingRowWriter::Insert(const ColumnValues& values) {
    const QList<Chosen> chosen = choose(values);
    BoundStatement& insert = statement(inserts_, chosen, true);
    bindValues(insert, chosen);
    insert.execute();
    return insert.lastInsertId();
}

bool FindingRowWriter::Update(qint64 id, const ColumnValues& values) {
    const QList<Chosen> chosen = choose(values);
    // An UPDATE with nothing to set is not valid SQL, so an empty list only checks that the row
    // exists and keeps the meaning of the result.
    if (chosen.isEmpty()) {
        BoundStatement& exists = byKey(exists_, QStringLiteral("SELECT ID FROM %1 WHERE ID = ?"));
        exists.query(id);
        const bool found = exists.next();
        exists.finish();
        return found;
    }
    BoundStatement& update = statement(updates_, chosen, false);
    bindValues(update, chosen);
    // Parameters count from 0: with two columns the values take 0 and 1, and the ID takes 2.
    update.bind(int(chosen.size()), id);
    return update.execute() > 0;
}

bool FindingRowWriter::Delete(qint64 id) {
    return byKey(delete_, QStringLiteral("DELETE FROM %1 WHERE ID = ?")).execute(id) > 0;
}
