/*
 * Works out what the columns of a prepared query are and composes further SQL that reads the same
 * rows again by rowid. ColumnLayout::of takes names and types from the statement, has nameColumns
 * settle the names, then decides whether rows can be written back. For a query with a hidden rowid
 * it cuts the text up with splitSelect and builds row, range, list and keyset statements from the
 * pieces; for other queries addJoinKeyset tries the rowids of a join's tables. Keyset and row
 * texts are prepared once as a test, and where one fails the query itself remains the way to read.
 */
#include "core/db/ColumnLayout.h"

#include "core/db/ColumnCatalogue.h"
#include "core/db/DatabaseFile.h"
#include "core/db/JoinKeyset.h"
#include "core/db/RowValues.h"
#include "core/util/AppError.h"

#include <sqlite3.h>

namespace {

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == '_';
}

// The parts of a SQLite "SELECT <rowid>, <items> FROM ... [WHERE ...]" text
// that the keyset statements are made of.
struct SelectParts {
    // Stays false unless the text starts with SELECT, its first item ends in .rowid and a FROM
    // follows. The other fields may be half filled by then, so look at this one first.
    bool ok = false;
    QString rowid;
    QStringList items;
    QString from;          // FROM and its tables
    QString tail;          // FROM to the end
    QSet<QString> clauses; // the words of depth 0 after FROM (WHERE, ORDER ...)
};

// Walks the text once, skipping quoted stretches and counting parentheses, so that just the commas
// and keywords of the outer query count: in "SELECT t.rowid, max(a, b) FROM t" the comma inside
// max lies at depth 1 and does not split the item. Compound queries and DISTINCT return with ok
// false, because a result row there need not stand for one table row.
SelectParts splitSelect(const QString& sql) {
    SelectParts parts;
    const int n = sql.size();
    int depth = 0;
    int selectEnd = -1;
    int fromAt = -1;
    int fromEnd = -1;
    QVector<int> commas;
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // A comma, parenthesis or FROM inside a literal or a quoted name must not count, so the
        // whole stretch is passed over. Brackets have no doubled form: the first ] ends the name.
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const QChar close = c == '[' ? QChar(']') : c;
            int j = i + 1;
            while (j < n) {
                if (sql[j] != close) {
                    ++j;
                } else if (close != ']' && j + 1 < n && sql[j + 1] == close) {
                    j += 2; // a doubled quote
                } else {
                    break;
                }
            }
            i = j;
            continue;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (depth == 0 && c == ',' && fromAt < 0) {
            // Commas after FROM separate tables or sort terms and are not gathered.
            commas.append(i);
        } else if (depth == 0 && (c.isLetter() || c == '_') && (i == 0 || !isWordChar(sql[i - 1]))) {
            int j = i;
            while (j < n && isWordChar(sql[j]))
                ++j;
            const QString word = sql.mid(i, j - i).toUpper();
            // Text with a blank or a comment in front has no word at position 0; selectEnd then
            // stays -1 and the text is refused after the loop.
            if (i == 0) {
                if (word != QLatin1String("SELECT"))
                    return parts;
                selectEnd = j;
            } else if (word == QLatin1String("UNION") || word == QLatin1String("EXCEPT") ||
                       word == QLatin1String("INTERSECT") ||
                       (word == QLatin1String("DISTINCT") && fromAt < 0)) {
                return parts;
            } else if (fromAt < 0 && word == QLatin1String("FROM")) {
                fromAt = i;
            } else if (fromAt >= 0 && (word == QLatin1String("WHERE") || word == QLatin1String("GROUP") ||
                                       word == QLatin1String("ORDER") || word == QLatin1String("LIMIT") ||
                                       word == QLatin1String("HAVING") || word == QLatin1String("WINDOW"))) {
                // The first clause word ends the FROM part and later ones leave it there: "FROM t
                // WHERE a = 1 ORDER BY b" gives from as "FROM t", while tail keeps the whole text
                // and clauses holds WHERE and ORDER.
                if (fromEnd < 0)
                    fromEnd = i;
                parts.clauses.insert(word);
            }
            // Back to the last character of the word, since the loop's own step moves on by one;
            // without the -1 a comma right behind a word would be missed.
            i = j - 1;
        }
    }
    if (selectEnd < 0 || fromAt < 0 || commas.isEmpty())
        return parts;
    parts.rowid = sql.mid(selectEnd, commas[0] - selectEnd).trimmed();
    if (!parts.rowid.endsWith(QLatin1String(".rowid")))
        return parts;
    // The position of FROM serves as a closing comma, so that an item always lies between two
    // neighbours. In "SELECT t.rowid, a, b FROM t" the commas are at 14 and 17 and FROM is at 21,
    // which gives the items "a" and "b".
    commas.append(fromAt);
    for (int k = 0; k + 1 < commas.size(); ++k)
        parts.items.append(sql.mid(commas[k] + 1, commas[k + 1] - commas[k] - 1).trimmed());
    parts.from = sql.mid(fromAt, (fromEnd < 0 ? n : fromEnd) - fromAt).trimmed();
    parts.tail = sql.mid(fromAt).trimmed();
    parts.ok = true;
    return parts;
}

// Whether SQLite text prepares to a statement of `columns` columns.
bool prepares(DatabaseFile& file, const QString& sql, int columns) {
    // Text that SQLite rejects is an answer here, not an error: the exception becomes false and
    // the caller does without that statement.
    try {
        Statement stmt(file, sql);
        return sqlite3_column_count(stmt) == columns;
    } catch (const AppError&) {
        return false;
    }
}

// Looks at the first column of an index (seqno 0): one on (Name1, City) contributes just "name1".
// Where an index starts with an expression SQLite gives no column name, and the NULL is skipped.
QSet<QString> indexedColumns(DatabaseFile& file, const QString& table) {
    QSet<QString> names;
    Statement stmt(file, QStringLiteral("SELECT ii.name FROM pragma_index_list(?1) AS il, "
                                        "pragma_index_info(il.name) AS ii WHERE ii.seqno = 0"));
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)))
            names.insert(QString::fromUtf8(text).toLower());
    return names;
}

// The column names of a prepared statement from column `first` on.
QStringList columnNames(sqlite3_stmt* stmt, int first, int count) {
    QStringList names;
    for (int c = first; c < first + count; ++c)
        names << QString::fromUtf8(sqlite3_column_name(stmt, c));
    return names;
}

// Whether the names are tables that have rowids (no views). The table's
// text is found by its name and looked at here: the connection's LIKE folds
// the case of every table's whole text it compares, which cost more than the
// rest of opening a join's rows.
bool rowidTables(DatabaseFile& file, const QStringList& tables) {
    Statement stmt(file, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1 "
                                        "COLLATE NOCASE"));
    for (const QString& table : tables) {
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        const char* text = sqlite3_step(stmt) == SQLITE_ROW
                               ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                               : nullptr;
        // The text belongs to the statement and is gone after sqlite3_reset, so it is judged
        // before. The reset in turn must precede the next bind, which SQLite refuses on a
        // statement in mid-run. A view or an unknown name yields no row, so text is null and found
        // is false.
        const bool found =
            text && !QLatin1String(text).contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive);
        sqlite3_reset(stmt);
        if (!found)
            return false;
    }
    return true;
}

// The statements that read a join's rows by the rowids of its tables, when
// they give exactly the query's columns.
void addJoinKeyset(DatabaseFile& file, sqlite3_stmt* query, const QString& sql, ColumnLayout& layout) {
    const JoinKeyset join = JoinKeyset::of(sql);
    if (join.empty() || !rowidTables(file, join.tables()))
        return;
    const int count = sqlite3_column_count(query);
    const QStringList names = columnNames(query, 0, count);
    const QString keysetSql = join.keysetSql();
    const QString rowsSql =
        join.rowsSql(ColumnLayout::kBatchRows, ColumnLayout::kRowParameter, ColumnLayout::kCountParameter);
    try {
        {
            Statement keys(file, keysetSql);
            // For a query of 5 columns and a key width of 2, the keyset must give 7 columns, the
            // first 5 named as in the query; the rows statement below must give 6, the slot first.
            // Any other count or name means the composed text reads something else.
            if (sqlite3_column_count(keys) != count + join.keyWidth() || columnNames(keys, 0, count) != names)
                return;
        }
        Statement rows(file, rowsSql);
        if (sqlite3_column_count(rows) != count + 1 || columnNames(rows, 1, count) != names)
            return;
    } catch (const AppError&) {
        return; // the rows are read with the query
    }
    // Set together, after both statements have passed: a layout with a keyWidth has both texts,
    // and the early returns leave it at 0.
    layout.keyWidth = join.keyWidth();
    layout.joinKeysetSql = keysetSql;
    layout.joinRowsSql = rowsSql;
    // The shorter statement has the keys from column 0 on instead of behind the query's columns,
    // so the text and joinKeysOnly have to change together.
    if (const QString keysOnly = join.keysOnlySql(); !keysOnly.isEmpty()) {
        try {
            Statement keys(file, keysOnly);
            if (sqlite3_column_count(keys) == join.keyWidth()) {
                layout.joinKeysetSql = keysOnly;
                layout.joinKeysOnly = true;
            }
        } catch (const AppError&) {
            // a condition that names a select item: the keys come with the columns
        }
    }
}

// SQLite's name of a column read from a table under its own name: that name,
// or that name and ":1" where it made a repeated name unique ("ID:1").
bool isOwnName(const QueryColumn& column) {
    if (column.name.compare(column.origin, Qt::CaseInsensitive) == 0)
        return true;
    // With the origin "ID", the name "ID:1" passes: it has at least 4 characters, a colon at
    // position 2 and a number behind it. "ID:x" does not.
    if (!column.name.startsWith(column.origin, Qt::CaseInsensitive) ||
        column.name.size() < column.origin.size() + 2 || column.name[column.origin.size()] != ':')
        return false;
    bool number = false;
    column.name.mid(column.origin.size() + 1).toInt(&number);
    return number;
}

} // namespace

// The first pass picks a plain name and a possible qualifier per column and counts the names
// without regard to case; the second qualifies the names used more than once. ID of DS and ID of
// RG count "id" twice and become "DS.ID" and "RG.ID". A repeated name without a qualifier stays
// bare.
void ColumnLayout::nameColumns(QVector<QueryColumn>& columns, const QStringList& sources) {
    const bool told = sources.size() == columns.size();
    QStringList qualifiers;
    QStringList names;
    QHash<QString, int> uses;
    for (int c = 0; c < columns.size(); ++c) {
        const QueryColumn& column = columns[c];
        QString qualifier;
        QString name = column.name;
        // SQLite reports table and origin for a column renamed by AS too, so without told sources
        // isOwnName has to tell the two apart. Taking the origin as the name also drops a ":1"
        // that SQLite added.
        if (told ? !sources[c].isEmpty() && !column.origin.isEmpty()
                 : !column.table.isEmpty() && isOwnName(column)) {
            qualifier = told ? sources[c] : column.table;
            name = column.origin;
        }
        ++uses[name.toLower()];
        qualifiers.append(qualifier);
        names.append(name);
    }
    for (int c = 0; c < columns.size(); ++c)
        columns[c].name = uses.value(names[c].toLower()) > 1 && !qualifiers[c].isEmpty()
                              ? qualifiers[c] + '.' + names[c]
                              : names[c];
}

std::shared_ptr<const ColumnLayout> ColumnLayout::of(DatabaseFile& file, sqlite3_stmt* stmt,
                                                     const QString& sql, bool hiddenRowid,
                                                     const QString& table, const QStringList& sources,
                                                     const std::shared_ptr<void>& cached) {
    // The cast from void checks nothing, so the cached pointer must have come from an earlier call
    // of this method.
    if (cached)
        return std::static_pointer_cast<const ColumnLayout>(cached);
    auto layout = std::make_shared<ColumnLayout>();
    // The hidden rowid is no column of the layout: with it, layout column 0 is statement column 1.
    const int first = hiddenRowid ? 1 : 0;
    const int count = sqlite3_column_count(stmt) - first;
    for (int c = 0; c < count; ++c) {
        QueryColumn column;
        const int sc = c + first;
        column.name = QString::fromUtf8(sqlite3_column_name(stmt, sc));
        if (const char* decl = sqlite3_column_decltype(stmt, sc))
            column.jet = JetTypes::fromDeclaration(QString::fromUtf8(decl));
        if (const char* origin = sqlite3_column_table_name(stmt, sc))
            column.table = QString::fromUtf8(origin);
        if (const char* origin = sqlite3_column_origin_name(stmt, sc))
            column.origin = QString::fromUtf8(origin);
        column.type = JetTypes::adoType(column.jet.type);
        column.size = JetTypes::adoDefinedSize(column.jet);
        layout->hasComputed = layout->hasComputed || column.jet.type == JetType::Unknown;
        layout->columns.append(column);
    }
    // Has to run before the loop below that clears table and origin of other tables' columns, as
    // the qualifiers come from them, and before the lookups are filled with the final names. Where
    // names still repeat, the lookups keep the last column.
    nameColumns(layout->columns, sources);
    for (int c = 0; c < layout->columns.size(); ++c) {
        layout->byName.insert(layout->columns[c].name, c);
        layout->byLowerName.insert(layout->columns[c].name.toLower(), c);
    }

    layout->writable = hiddenRowid;
    for (QueryColumn& column : layout->columns) {
        if (column.table.isEmpty() || column.table.compare(table, Qt::CaseInsensitive) == 0)
            continue;
        if (hiddenRowid && !column.table.isEmpty()) {
            // A sub-query's column of another table (a tour's short name
            // beside its customer) is read with the row and never written:
            // computed, with the type its own table declares.
            column.table.clear();
            column.origin.clear();
        } else {
            layout->writable = false;
        }
    }

    // In a writable layout a column that still has a table now belongs to `table`; the key search
    // and the sort check below rely on it.
    if (layout->writable) {
        // A single INTEGER key is the rowid itself.
        ColumnCatalogue& catalogue = file.catalogue();
        QString key;
        int keys = 0;
        for (const ColumnInfo& info : catalogue.columns(table)) {
            if (info.primaryKey > 0) {
                ++keys;
                if (info.type.type == JetType::Long || info.type.type == JetType::AutoIncrement)
                    key = info.name;
            }
        }
        // A key of two columns leaves keys at 2 and a text key leaves key empty; either way
        // rowidColumn stays -1.
        for (int c = 0; keys == 1 && !key.isEmpty() && c < layout->columns.size(); ++c)
            if (layout->columns[c].origin.compare(key, Qt::CaseInsensitive) == 0 &&
                !layout->columns[c].table.isEmpty())
                layout->rowidColumn = c;
    }

    if (layout->writable) {
        const SelectParts parts = splitSelect(sql);
        if (parts.ok) {
            const QString items = parts.items.join(QStringLiteral(", "));
            const QString first = QStringLiteral("?") + QString::number(kRowParameter);
            const QString rowSql = QStringLiteral("SELECT ") + items + ' ' + parts.from +
                                   QStringLiteral(" WHERE ") + parts.rowid + QStringLiteral(" = ") + first;
            // The query's conditions are dropped, as the rowid alone finds the row: "SELECT a, b
            // FROM t WHERE t.rowid = ?1001". This test also stands for the range and list texts,
            // which differ just in the added rowid column and the condition.
            if (prepares(file, rowSql, int(layout->columns.size()))) {
                layout->rowSql = rowSql;
                const QString batch = QStringLiteral("SELECT ") + parts.rowid + QStringLiteral(", ") + items +
                                      ' ' + parts.from + QStringLiteral(" WHERE ") + parts.rowid;
                layout->rangeSql = batch + QStringLiteral(" BETWEEN ") + first + QStringLiteral(" AND ?") +
                                   QString::number(kRowParameter + 1);
                QStringList list;
                // The parameters run from ?1001 to ?1064. A Null among them matches no rowid, so a
                // shorter batch can use the same text.
                for (int k = 0; k < kBatchRows; ++k)
                    list.append('?' + QString::number(kRowParameter + k));
                layout->listSql = batch + QStringLiteral(" IN (") + list.join(',') + ')';
                layout->rowidSql = parts.rowid;
                layout->fromClause = parts.from;
                layout->items = parts.items;
            }
            // The rowids alone, where they come in the order the query gives
            // them: over the whole table in its order, or sorted by columns of
            // the table under their own names (ties in rowid order, as a scan
            // gives them).
            QString keysetSql;
            if (!layout->rowSql.isEmpty() && parts.clauses.isEmpty()) {
                keysetSql = QStringLiteral("SELECT ") + parts.rowid + ' ' + parts.from +
                            QStringLiteral(" ORDER BY ") + parts.rowid;
            } else if (!layout->rowSql.isEmpty() && parts.clauses.contains(QStringLiteral("ORDER")) &&
                       !parts.clauses.contains(QStringLiteral("LIMIT")) &&
                       !parts.clauses.contains(QStringLiteral("GROUP"))) {
                // Without the select list the clauses' names mean the
                // table's columns: no result column may hide one of them
                // under its name (a name that is no column of the table
                // fails to prepare and the rows are read with the query).
                QSet<QString> tableColumns;
                for (const ColumnInfo& info : file.catalogue().columns(table))
                    tableColumns.insert(info.name.toLower());
                // For "UPPER(Name1) AS Name1 ... ORDER BY Name1" the query sorts by the
                // expression, but the keyset would sort by the stored column and give another
                // order; such a query gets no keyset. A name that nameColumns has qualified fails
                // the test as well.
                bool plain = true;
                for (const QueryColumn& column : std::as_const(layout->columns))
                    plain =
                        plain && ((!column.table.isEmpty() &&
                                   column.name.compare(column.origin, Qt::CaseInsensitive) == 0) ||
                                  (column.table.isEmpty() && !tableColumns.contains(column.name.toLower())));
                // With LIMIT ruled out the tail ends in the sort terms, so one more can be
                // appended: "FROM t WHERE a > 1 ORDER BY b" gets ", t.rowid" behind b.
                if (plain)
                    keysetSql = QStringLiteral("SELECT ") + parts.rowid + ' ' + parts.tail +
                                QStringLiteral(", ") + parts.rowid;
            }
            if (!keysetSql.isEmpty() && prepares(file, keysetSql, 1))
                layout->keysetSql = keysetSql;
        }
        layout->indexed = indexedColumns(file, table);
        // An INTEGER key that is the rowid has no index of its own in SQLite's list, yet it can be
        // searched like one.
        if (layout->rowidColumn >= 0)
            layout->indexed.insert(layout->columns[layout->rowidColumn].origin.toLower());
    }
    if (!hiddenRowid)
        addJoinKeyset(file, stmt, sql, *layout);
    return layout;
}

// Kind and length are judged separately: for Null, "abc" and a text of 300 characters the sample
// is "abc", but longest is 300 and makes the column a long text.
void ColumnLayout::inferType(QueryColumn& column, const QVector<QVariant>& values) {
    QVariant sample;
    int longest = 0;
    for (const QVariant& v : values) {
        if (!sample.isValid() && v.isValid())
            sample = v;
        if (v.typeId() == QMetaType::QString)
            longest = qMax(longest, int(v.toString().size()));
    }
    switch (sample.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        column.type = AdoType::Integer;
        column.size = 4;
        break;
    case QMetaType::Double:
        column.type = AdoType::Double;
        column.size = 8;
        break;
    case QMetaType::QByteArray:
        column.type = AdoType::LongVarBinary;
        column.size = 1073741823;
        break;
    case QMetaType::QString: {
        const QByteArray bytes = sample.toString().toUtf8();
        // Just the first text is tested for a date. This is also the one case that sets the Jet
        // type along with the ADO type.
        if (RowValues::parseIsoDate(bytes.constData(), int(bytes.size())).isValid()) {
            column.type = AdoType::Date;
            column.size = 8;
            column.jet = {JetType::DateTime, 8};
            break;
        }
        column.type = longest > 255 ? AdoType::LongVarWChar : AdoType::VarWChar;
        column.size = longest > 255 ? 1073741823 : 255;
        break;
    }
    // Also taken when there are no values or all are Null, as the sample is then invalid.
    default:
        column.type = AdoType::VarWChar;
        column.size = 255;
    }
}

// The exact name goes first because names that differ only in case share one entry in byLowerName.
int ColumnLayout::indexOf(const QString& name) const {
    const auto exact = byName.constFind(name);
    if (exact != byName.constEnd())
        return *exact;
    return byLowerName.value(name.toLower(), -1);
}

QString ColumnLayout::expressionOf(int column) const {
    const QueryColumn& c = columns[column];
    if (!c.table.isEmpty() && !c.origin.isEmpty())
        return ColumnCatalogue::quoted(c.origin);
    // A "*" among the items stands for several columns, so the counts differ and an item can no
    // longer be matched to its column by position.
    if (items.size() != columns.size())
        return QString();
    // "expression AS name" or the bare expression
    return items[column];
}
