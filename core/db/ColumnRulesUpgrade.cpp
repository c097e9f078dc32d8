/*
 * Adds the column rules to tables that lack them, one table at a time. run lists the tables, reads
 * each definition, and lets withRules extend a copy of it with the help of the column catalogue;
 * when something was added, Nulls in the affected Yes/No columns are set to 0 and TableRebuild
 * goes from the old definition to the new one.
 */
#include "core/db/ColumnRulesUpgrade.h"

#include "core/db/ColumnCatalogue.h"
#include "core/db/JetTypes.h"
#include "core/db/TableDefinition.h"
#include "core/db/TableRebuild.h"
#include "core/util/AppError.h"

#include <sqlite3.h>

namespace ColumnRulesUpgrade {

namespace {

// The names are collected and the statement finalized before any table is rebuilt, since SQLite
// will not drop a table while a statement is still reading.
QStringList tableNames(sqlite3* db) {
    QStringList names;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                           "ORDER BY name",
                           -1, &stmt, nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW)
            names.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    sqlite3_finalize(stmt);
    return names;
}

// Taking the rules out changes the text only if it had some.
bool hasRules(const QString& columnSql) {
    return JetTypes::withoutColumnRules(columnSql) != columnSql;
}

// The table with the rules added to each column that lacks them; false when
// nothing is missing. `flags` receives the Yes/No columns.
bool withRules(ColumnCatalogue& catalogue, TableDefinition& definition, QStringList& flags) {
    bool changed = false;
    for (TableItem& item : definition.items) {
        if (!item.isColumn() || item.autoIncrement)
            continue;
        const ColumnInfo* column = catalogue.column(definition.name, item.name);
        if (!column)
            continue;
        const QString rules = JetTypes::columnRules(column->type, TableDefinition::quoted(item.name),
                                                    !column->defaultSql.isEmpty());
        if (rules.isEmpty() || hasRules(item.sql))
            continue;
        // Columns that already have their rules were passed over above, so run updates just the
        // newly ruled ones.
        if (column->type.type == JetType::Logical)
            flags.append(item.name);
        item.sql += rules;
        changed = true;
    }
    return changed;
}

} // namespace

QStringList run(sqlite3* db) {
    QStringList refused;
    // One catalogue serves the whole run without invalidate(): a table's columns are looked up
    // before its own rebuild and not again.
    ColumnCatalogue catalogue(db);
    for (const QString& table : tableNames(db)) {
        TableDefinition before;
        if (!TableDefinition::read(db, table, before))
            continue;
        TableDefinition after = before;
        QStringList flags;
        if (!withRules(catalogue, after, flags))
            continue;
        // Caught per table, so that a refused one does not keep the rest from their rules.
        try {
            for (const QString& flag : flags)
                TableRebuild::exec(db, QStringLiteral("UPDATE ") + TableDefinition::quoted(table) +
                                           QStringLiteral(" SET ") + TableDefinition::quoted(flag) +
                                           QStringLiteral(" = 0 WHERE ") + TableDefinition::quoted(flag) +
                                           QStringLiteral(" IS NULL"));
            TableRebuild(db).run(before, after);
        } catch (const AppError& error) {
            refused.append(table + QStringLiteral(": ") + error.err.Description);
        }
    }
    return refused;
}

} // namespace ColumnRulesUpgrade
