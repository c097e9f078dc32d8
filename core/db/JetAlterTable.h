#pragma once

#include "core/db/JetTokenizer.h"

#include <QString>
#include <QStringList>

struct sqlite3;
class TableDefinition;

// Runs the Jet forms of ALTER TABLE on SQLite:
//   ALTER TABLE t ADD [COLUMN] c type [, c type ...]    (all columns or none)
//   ALTER TABLE t ALTER [COLUMN] c type                  (keeps the data)
//   ALTER TABLE t DROP [COLUMN] c                        (drops its indexes)
//   ALTER TABLE t ADD CONSTRAINT n PRIMARY KEY|UNIQUE (c, ...) | FOREIGN KEY (c) REFERENCES t2 (c)
//   ALTER TABLE t DROP CONSTRAINT n                      (key, reference or index)
// Index names are per table, as in Jet (see TableDefinition). What SQLite
// cannot change in place goes through TableRebuild. Failures throw AppError
// with the numbers below; the caller refreshes its column catalogue after
// every call.
class JetAlterTable {
public:
    enum ErrorNumber : qint32 {
        TableMissing = 3376,
        ColumnMissing = 3265,
        ColumnExists = 3380,
        IndexExists = 3375,
        PrimaryKeyExists = 3283,
        ConstraintMissing = 3371,
        ColumnInUse = 3280,
    };

    explicit JetAlterTable(sqlite3* db) : db_(db) {}

    // Makes the database layer hand every ALTER TABLE statement to this class.
    static void install();

    void execute(const JetTokens& tokens);
    void execute(const QString& jetSql) { execute(JetTokenizer::tokenize(jetSql)); }

    // What a row of statements adding, changing and dropping columns of one
    // table does, in one rebuild of the table instead of one change of the
    // schema each (every change makes SQLite read the whole schema again).
    // All or nothing: the first statement that fails throws its error and
    // the table stays as it was.
    void alterInOneRebuild(const QString& table, const QStringList& statements);

private:
    class Reader;

    void alterTable(Reader& in);
    void alter(TableDefinition& table, Reader& in);
    void addColumns(TableDefinition& table, Reader& in);
    void alterColumn(TableDefinition& table, Reader& in);
    void dropColumn(TableDefinition& table, const QString& column);
    // Takes the column and its indexes out of the definition (no rebuild).
    void removeColumn(TableDefinition& table, const QString& column);
    void addConstraint(TableDefinition& table, Reader& in);
    void dropConstraint(TableDefinition& table, const QString& constraint);
    void addPrimaryKey(TableDefinition& table, const QString& name, const QStringList& columns);

    TableDefinition table(const QString& name);
    void rebuild(const TableDefinition& before, const TableDefinition& after);
    void exec(const QString& sql);

    sqlite3* db_;
    // While set, changes are made to the definition only and noted in
    // changesCollected_; the caller rebuilds once.
    bool collectChanges_ = false;
    bool changesCollected_ = false;
};
