#pragma once

#include "core/db/JetTypes.h"
#include "core/db/Recordset.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <limits>
#include <memory>

class DatabaseFile;
struct sqlite3_stmt;

// One column of a recordset: its name, Jet and ADO type, and where it comes from.
struct QueryColumn {
    QString name;
    JetColumnType jet;
    AdoType type = AdoType::Empty;
    int size = 0;
    QString table;  // the table the column comes from; empty when computed
    QString origin; // its name there
};

// What a recordset needs to know of the columns of a prepared query, worked
// out once per prepared statement and kept with it (DatabaseFile metadata):
// names and types, the lookup by name, whether rows can be written back,
// and the statements that read a row (or some columns of all rows) by rowid.
class ColumnLayout {
public:
    // The layout of the query `sql` (column 0 the rowid of `table` when
    // hiddenRowid) as prepared in `statement`, from the statement cache when
    // it was worked out before.
    // `sources` names the source of each column as the translator told it
    // (JetStatement::columnSources; see nameColumns).
    static std::shared_ptr<const ColumnLayout> of(DatabaseFile& file, sqlite3_stmt* statement,
                                                  const QString& sql, bool hiddenRowid, const QString& table,
                                                  const QStringList& sources,
                                                  const std::shared_ptr<void>& cached);

    // Names the columns of a query as Jet names its fields: each by its own
    // name (the name given by AS, else the column's name in its table), and
    // "Source.Column" where two columns of the result share that name, the
    // source as the query names it ("DSUnter.Name1" beside "DS.Name1",
    // "RG.ID" beside "DS.ID"). `sources` holds the source of each column
    // ("" for one named by AS or computed); without one per column the
    // tables SQLite reports stand in (their real names, not aliases).
    static void nameColumns(QVector<QueryColumn>& columns, const QStringList& sources);

    int indexOf(const QString& name) const; // -1 when there is none (case-insensitive)
    // Works out the type (and size) of a computed column from values of it:
    // the first that is not Null tells the kind, the longest text the size.
    static void inferType(QueryColumn& column, const QVector<QVariant>& values);

    QVector<QueryColumn> columns;
    QHash<QString, int> byName;      // exact names
    QHash<QString, int> byLowerName; // lower-case names
    bool writable = false;
    int rowidColumn = -1;     // the column that is the table's rowid, if any
    bool hasComputed = false; // a column of unknown type (its type comes from the values)

    // Reading rows by the rowid of `table` (empty when the query's rows cannot
    // be read back that way; the recordset then keeps the rows it read). The
    // rowids are bound from parameter kRowParameter on, above the numbers the
    // query's own literals take (bind those as well: a select item may hold one).
    static constexpr int kRowParameter = 1001;
    static constexpr int kBatchRows = 64; // rowids of listSql
    QString rowSql;                       // the columns of one row: bind rowid
    QString rangeSql;      // rowid, then the columns, of the rows with rowids from..to (two parameters)
    QString listSql;       // rowid, then the columns, of up to kBatchRows rowids (unused ones Null)
    QString keysetSql;     // the rowids alone, in the query's order (empty: step the query)
    QString rowidSql;      // the expression of the rowid
    QString fromClause;    // "FROM ..." of the query, without conditions
    QStringList items;     // the query's select items ("*" included as written)
    QSet<QString> indexed; // lower-case names of the columns that lead an index of `table`

    // Reading the rows of a join again by the rowids of its tables (see
    // JoinKeyset); keyWidth 0 when the query's rows are no tuples of table rows.
    int keyWidth = 0;
    QString joinKeysetSql; // the query, each table's rowid after its columns
    // joinKeysetSql gives the tables' rowids alone (its order needs no select
    // item): the sort of a large join then carries the keys, not every column.
    bool joinKeysOnly = false;
    QString
        joinRowsSql; // slot, then the columns, of up to kBatchRows rows (rowids bound from kRowParameter on)
    static constexpr int kCountParameter = kRowParameter - 1; // the number of rows joinRowsSql reads
    // The rowid of a table that an outer join left out of a row.
    static constexpr qint64 kNoRow = std::numeric_limits<qint64>::min();

    // The SQL expression of a column for a statement over fromClause; empty
    // when it has none.
    QString expressionOf(int column) const;
};
