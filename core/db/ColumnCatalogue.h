#pragma once

#include "core/db/JetTypes.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

struct sqlite3;

// One column of a table as the schema statements know it.
struct ColumnInfo {
    QString name;
    JetColumnType type;
    bool notNull = false;
    QString defaultSql; // the DEFAULT expression as SQLite holds it; empty for none
    int primaryKey = 0; // 1-based position in the primary key; 0 when not part of it
    bool autoIncrement = false;
};

// The column catalogue of a database file: each table's columns with their
// Jet types and sizes. The declared type of a column in SQLite names its Jet
// type (see JetTypes), so the catalogue reads the file's own schema and stays
// right whatever changed the tables; it caches per table until invalidate().
//
// Table rebuilds (ALTER COLUMN, DROP COLUMN, constraints) create the new
// table from columnDefinition() of each ColumnInfo, so the rebuilt table keeps
// the same declarations, collations and counters.
class ColumnCatalogue {
public:
    explicit ColumnCatalogue(sqlite3* db) : db_(db) {}

    // The columns of a table in their order; empty when there is no such table.
    // Table names are matched without regard to case.
    const QList<ColumnInfo>& columns(const QString& table);
    // One column (name without regard to case); nullptr when there is none.
    const ColumnInfo* column(const QString& table, const QString& name);
    bool tableExists(const QString& table);
    // The name of the table as it was created ("ds" -> "DS"); empty if none.
    QString tableName(const QString& table);

    // True when some table has a date column of that name (the translator's
    // guess for date arithmetic in SQL text).
    bool isDateColumnName(const QString& name);
    // True when every column of that name in every table holds numbers (the
    // translator then needs no conversion of its values in arithmetic).
    bool isNumericColumnName(const QString& name);

    // Forget what was read; called after every schema change.
    void invalidate();

    // "[Name] VARCHAR(50) COLLATE JETNOCASE NOT NULL DEFAULT 'x'", and for an
    // AUTOINCREMENT key "INTEGER PRIMARY KEY AUTOINCREMENT".
    static QString columnDefinition(const ColumnInfo& column);
    // A name quoted for SQLite: "Name".
    static QString quoted(const QString& identifier);

private:
    void loadDateColumns();
    void loadNumericColumns();

    sqlite3* db_;
    QHash<QString, QList<ColumnInfo>> tables_; // by lower-case table name
    QSet<QString> dateColumns_;                // lower-case column names
    bool dateColumnsLoaded_ = false;
    QSet<QString> numericColumns_; // lower-case column names
    bool numericColumnsLoaded_ = false;
};
