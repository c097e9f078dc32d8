#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

// One part of a CREATE TABLE statement as SQLite keeps it: a column with its
// declaration and inline constraints, or a table constraint.
struct TableItem {
    enum Kind { Column, PrimaryKey, Unique, ForeignKey, Check };
    Kind kind = Column;
    QString name;               // the column's name; for a table constraint its name (may be empty)
    QString constraintName;     // a column's named inline constraint (PRIMARY KEY or REFERENCES)
    QString sql;                // the item's text, as it stands in the statement
    QStringList columns;        // the columns a table constraint covers
    bool primaryKey = false;    // a column declared PRIMARY KEY inline
    bool autoIncrement = false; // ... with AUTOINCREMENT (the table's counter)
    bool references = false;    // a column with an inline REFERENCES clause

    bool isColumn() const { return kind == Column; }
};

// An index of a table. Jet names indexes per table, SQLite per database: the
// SQLite name joins both (JetDdl::indexName).
struct IndexDefinition {
    QString jetName;
    bool unique = false;
    QStringList columns; // each as written: "\"KundenID\" ASC"
    QStringList columnNames;
};

// The definition of one table, read from the database's own schema, changed
// by the schema statements and written back as SQLite text. Names compare
// without regard to case, as Jet does.
class TableDefinition {
public:
    // Reads the table; false when there is none.
    static bool read(sqlite3* db, const QString& table, TableDefinition& out);

    static QString sqliteIndexName(const QString& table, const QString& jetName);
    static QString jetIndexName(const QString& table, const QString& sqliteName);
    static QString quoted(const QString& identifier);

    QString name;
    QList<TableItem> items;
    QList<IndexDefinition> indexes;

    int columnIndex(const QString& column) const; // -1 when missing
    QStringList columnNames() const;
    const TableItem* column(const QString& column) const;
    // The column whose inline PRIMARY KEY is the table's counter, or nullptr.
    const TableItem* counterColumn() const;
    // The primary key columns (inline or table constraint); empty when none.
    QStringList primaryKeyColumns() const;
    bool hasNamedItem(const QString& jetName) const; // constraint or index of that name
    int indexOf(const QString& jetName) const;       // index position, -1 when none
    bool usesColumn(const TableItem& item, const QString& column) const;

    QString createTableSql(const QString& tableName) const;

    // A column's text with another declared type, its constraints kept.
    static QString withDeclaration(const QString& columnSql, const QString& declaration);
    // A column's text without its named inline constraint.
    static QString withoutConstraint(const QString& columnSql, const QString& constraintName);
    QString createIndexSql(const IndexDefinition& index) const;
};

namespace SqlText {
// The top-level parts of a parenthesised list ("a, b (c, d), e" -> three parts).
QStringList splitTopLevel(const QString& text);
// The name at the start of a part ("\"A b\" INTEGER" -> "A b") and where it ends.
QString leadingName(const QString& text, int* end = nullptr);
// The words of a text outside quotes and brackets, upper case.
QStringList words(const QString& text);
} // namespace SqlText
