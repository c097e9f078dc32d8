#pragma once

#include "core/db/ColumnCatalogue.h"
#include "core/db/JetStatement.h"

#include <functional>

class DatabaseFile;
class JetTranslator;

// The schema statements of the Jet dialect, translated for SQLite:
// CREATE TABLE (with CONSTRAINT ... PRIMARY KEY / UNIQUE / FOREIGN KEY and
// AUTOINCREMENT or COUNTER keys), CREATE [UNIQUE] INDEX ... ON ... [WITH
// PRIMARY | DISALLOW NULL | IGNORE NULL], DROP TABLE, DROP INDEX ... ON ...,
// CREATE/DROP VIEW and ALTER TABLE ... ADD [COLUMN] of one column.
//
// Every other ALTER TABLE form (ALTER COLUMN, ADD/DROP CONSTRAINT, ADD of
// several columns, DROP COLUMN, an AUTOINCREMENT column added to a table, a
// NOT NULL column without default) becomes a JetStatement of kind AlterTable
// that the connection hands to the handler installed here; without a handler
// it fails with DbError::Command.
namespace JetDdl {

JetStatement translate(const JetTokens& tokens, const QString& original, const JetTranslator& translator);

// Runs an ALTER TABLE statement on the file inside the caller's transaction
// level; throws AppError on failure. statement.table is the table named,
// statement.tokens the Jet tokens, statement.original the Jet text. The
// connection invalidates its caches afterwards.
using AlterTableHandler = std::function<void(DatabaseFile& file, const JetStatement& statement)>;
void setAlterTableHandler(AlterTableHandler handler);
const AlterTableHandler& alterTableHandler();

// Index names are per table in Jet but per database in SQLite: the SQLite
// name of index `index` on `table`.
QString indexName(const QString& table, const QString& index);

// One column definition as Jet writes it ("KNR TEXT(10) NOT NULL DEFAULT 'x'",
// "ID AUTOINCREMENT CONSTRAINT PK PRIMARY KEY").
struct ColumnDefinition {
    ColumnInfo column;       // name, Jet type, NOT NULL, default (SQLite text)
    bool primaryKey = false; // declared PRIMARY KEY on the column
    QString constraintName;  // of its PRIMARY KEY / UNIQUE constraint
    QString constraintsSql;  // UNIQUE, REFERENCES ... as SQLite text
};
// Parses tokens [from, to); throws AppError for an unknown type word.
ColumnDefinition parseColumn(const JetTokens& tokens, int from, int to, const JetTranslator& translator);
// The SQLite column definition for it.
QString sqliteColumn(const ColumnDefinition& definition);

} // namespace JetDdl
