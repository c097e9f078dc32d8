#pragma once

#include <QString>
#include <QStringList>

// How the rows of a query over several tables are read again by the rowids
// of its tables. A row of a join (inner, outer, cross, in any nesting of
// parentheses) is one table row of each of its tables, or none of a table
// that an outer join left out: the rowids of those rows name the result row.
// A query whose rows are no such tuple (DISTINCT, GROUP BY, aggregates,
// compound queries, window functions, sub-queries or views in FROM) has no
// join keyset.
//
// Works on the SQLite text of a query (as the translator gives it); the
// statements it makes still have to be prepared and compared with the
// query's columns (ColumnLayout does) before they are used.
class JoinKeyset {
public:
    // The analysis of a query; empty() when its rows cannot be read by rowids.
    static JoinKeyset of(const QString& sql);

    bool empty() const { return references_.isEmpty(); }
    // The tables' names in the query (alias or name, as written), in the
    // order of the FROM clause.
    const QStringList& references() const { return references_; }
    int keyWidth() const { return int(references_.size()); }
    // The tables themselves (names without quotes), in the same order.
    const QStringList& tables() const { return tables_; }

    // The query with the rowid of each table after its own columns: the
    // same rows in the same order, the keys last.
    QString keysetSql() const;
    // The tables' rowids alone, in the query's order; empty unless the
    // select items are columns of the tables under their own names (so no
    // condition can name an item of its own) and the order names nothing
    // but columns qualified by one of the tables, each with its collation
    // and ASC or DESC (no position, unqualified name or expression that
    // could mean an item).
    QString keysOnlySql() const;
    // The columns of up to `tuples` rows, each given by its rowids (bound to
    // ?firstParameter on, keyWidth() per row, Null for a table left out) and
    // its slot (0 ...) in the first column; rows of slots at or above the
    // value bound to ?countParameter are left out.
    QString rowsSql(int tuples, int firstParameter, int countParameter) const;

private:
    struct Source {
        QString table; // as written, with a schema where one is given
        QString alias; // as written; empty when there is none
        QString name;  // the table's name without quotes
        QString reference() const { return alias.isEmpty() ? table : alias; }
    };

    QList<Source> sources_;
    QStringList references_;
    QStringList tables_;
    QString head_;      // "SELECT" or "SELECT ALL"
    QStringList items_; // the select items as written
    QString rest_;      // from FROM to the end (without a closing ';')
    bool keysOrderAlone_ = false; // plain items, an order of qualified table columns only
};
