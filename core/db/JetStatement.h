#pragma once

#include "core/db/JetTokenizer.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

// Jet SQL text translated for SQLite: what the connection runs for it.
struct JetStatement {
    enum class Kind {
        Select,     // `sql` yields rows
        Write,      // `steps` run in order, all or nothing
        Schema,     // `steps` change the schema
        Crosstab,   // TRANSFORM: see `crosstab`
        SelectInto, // `sql` yields the rows of the new table `table`
        AlterTable, // a form of ALTER TABLE handed to the schema changes (JetDdl)
    };

    // A TRANSFORM ... PIVOT crosstab: one column per pivot value, built when it
    // runs (the values come from the data unless an IN list names them).
    struct Crosstab {
        QString head;            // "SELECT <row headings>"
        QString tail;            // "FROM ... GROUP BY ... ORDER BY ..."
        JetTokens value;         // the TRANSFORM expression, translated
        QString pivot;           // the PIVOT expression, translated
        QStringList fixedValues; // SQLite literals of the IN list
        QStringList fixedNames;  // their column names
        QString distinctSql;     // the pivot values present, in order
    };

    // Crosstabs in parentheses joined by UNION: each part is run as `crosstab`
    // is, the parts joined by their operators and ordered as a whole.
    struct CrosstabUnion {
        QVector<std::shared_ptr<const Crosstab>> parts;
        QStringList operators; // "UNION" or "UNION ALL", one between two parts
        QString orderBy;       // "ORDER BY ..." of the whole, or empty
    };

    Kind kind = Kind::Select;
    QString sql;
    QStringList steps;
    // Write: when set, records affected is this query's result before the last
    // step; else the changes of the last step.
    QString countSql;
    // Select over one table: column 0 is that table's rowid (hidden), so rows
    // are written back by rowid.
    bool hiddenRowid = false;
    QString table; // SelectInto: the new table; AlterTable: the table
    // Select over several sources: per result column, the name of the source
    // it is read from as the query names it (an alias where one is given),
    // "" for a column named by AS or computed; empty when that cannot be told
    // (the recordset then goes by the tables SQLite reports).
    QStringList columnSources;
    std::shared_ptr<const Crosstab> crosstab;
    QString original; // the Jet text
    JetTokens tokens; // AlterTable: the Jet tokens
    // A UNION of crosstabs (`crosstab` is its first part).
    std::shared_ptr<const CrosstabUnion> crosstabUnion;

    // The SQLite query of a crosstab for the given pivot values (SQLite
    // literals) and their column names.
    static QString crosstabSql(const Crosstab& crosstab, const QStringList& literals,
                               const QStringList& names);
};
