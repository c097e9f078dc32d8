/*
 * Turns the CREATE statements SQLite keeps for a table into a list of items and indexes, and turns
 * such a list back into SQL. read() fetches the statements from sqlite_master, cuts the table's
 * body at its top-level commas and classifies each part; index statements go through a parser of
 * their own. All of this rests on one small scanner whose pieces remember their offsets, so text
 * can be cut from the original with its spelling intact. The SQL written back is joined from those
 * stored texts, not from the flags parsed out of them.
 */
#include "core/db/TableDefinition.h"

#include "core/db/DbErrors.h"
#include "core/db/JetDdl.h"

#include <sqlite3.h>

namespace {

// A piece of SQLite schema text: a bare word, a quoted name, a string, a
// parenthesis, a comma or any other character.
struct Piece {
    enum Kind { Word, Name, String, Open, Close, Comma, Other };
    Kind kind;
    QString text; // words and names without quotes
    // Offsets into the scanned text, end exclusive. For quoted pieces they include the quotes,
    // which text does not, so cutting by them keeps the quoting.
    int start;
    int end;
    // Only a bare word can be a keyword: a column quoted as "Check" has kind Name and is not
    // mistaken for a CHECK constraint.
    bool isWord(const char* w) const {
        return kind == Word && text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool isName() const { return kind == Word || kind == Name; }
};

// Splits the text into pieces and drops white space. Digits count as word characters, so
// DECIMAL(10, 2) gives DECIMAL, (, 10, a comma, 2 and ).
QList<Piece> scan(const QString& s) {
    QList<Piece> pieces;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c.isLetterOrNumber() || c == '_' || c == '$') {
            int j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == '_' || s[j] == '$'))
                ++j;
            pieces.append({Piece::Word, s.mid(i, j - i), i, j});
            i = j;
        } else if (c == '"' || c == '`' || c == '\'' || c == '[') {
            const QChar close = c == '[' ? QChar(']') : c;
            QString text;
            int j = i + 1;
            while (j < n) {
                if (s[j] == close) {
                    // A doubled quote stands for one quote character inside the name: "a""b"
                    // becomes a"b. Square brackets have no such escape, so the first ] ends the
                    // name.
                    if (close != ']' && j + 1 < n && s[j + 1] == close) {
                        text += close;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += s[j++];
            }
            // If the closing quote is missing, j has reached n: end is clamped to the text's
            // length, and i moves past it, which ends the loop.
            pieces.append({c == '\'' ? Piece::String : Piece::Name, text, i, qMin(j + 1, n)});
            i = j + 1;
        } else {
            const Piece::Kind kind = c == '('   ? Piece::Open
                                     : c == ')' ? Piece::Close
                                     : c == ',' ? Piece::Comma
                                                : Piece::Other;
            pieces.append({kind, QString(c), i, i + 1});
            ++i;
        }
    }
    return pieces;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The names inside the first parenthesis of a part: "PRIMARY KEY (a, b)".
QStringList parenthesisedNames(const QList<Piece>& pieces, int from) {
    QStringList names;
    int depth = 0;
    for (int i = from; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        if (p.kind == Piece::Open) {
            ++depth;
        } else if (p.kind == Piece::Close) {
            // Stops once the first parenthesis is closed, so FOREIGN KEY (a) REFERENCES t (b)
            // gives a and not b.
            if (--depth == 0)
                break;
        } else if (depth == 1 && p.isName() &&
                   (i == 0 || pieces[i - 1].kind == Piece::Open || pieces[i - 1].kind == Piece::Comma)) {
            // Only a name directly after the parenthesis or a comma counts; in (a DESC, b) the
            // word DESC follows a name and is passed over.
            names << p.text;
        }
    }
    return names;
}

// The first word after an optional CONSTRAINT name decides the kind. What does not begin with a
// table constraint's keyword is taken as a column, whose first piece is its name.
TableItem parseItem(const QString& text) {
    const QList<Piece> pieces = scan(text);
    TableItem item;
    item.sql = text.trimmed();
    if (pieces.isEmpty())
        return item;
    int at = 0;
    QString constraintName;
    if (pieces[0].isWord("CONSTRAINT") && pieces.size() > 1) {
        constraintName = pieces[1].text;
        at = 2;
    }
    // The bound matters for a text that ends after the constraint's name: with two pieces at is 2,
    // and piece 1 is looked at instead of one past the end.
    const Piece& head = pieces[qMin(at, pieces.size() - 1)];
    if (head.isWord("PRIMARY") || head.isWord("UNIQUE") || head.isWord("FOREIGN") || head.isWord("CHECK")) {
        item.kind = head.isWord("PRIMARY")   ? TableItem::PrimaryKey
                    : head.isWord("UNIQUE")  ? TableItem::Unique
                    : head.isWord("FOREIGN") ? TableItem::ForeignKey
                                             : TableItem::Check;
        item.name = constraintName;
        item.columns = parenthesisedNames(pieces, at);
        return item;
    }
    item.kind = TableItem::Column;
    item.name = pieces[0].text;
    for (int i = 1; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        if (p.isWord("CONSTRAINT") && i + 1 < pieces.size()) {
            // Normally the word after the constraint's name, which tells what is being named. The
            // loop goes on to that word as well, so a named PRIMARY KEY still sets primaryKey.
            const int next = i + 2 < pieces.size() ? i + 2 : i + 1;
            if (pieces[next].isWord("PRIMARY") || pieces[next].isWord("REFERENCES"))
                item.constraintName = pieces[i + 1].text;
        } else if (p.isWord("PRIMARY")) {
            item.primaryKey = true;
        } else if (p.isWord("AUTOINCREMENT")) {
            item.autoIncrement = true;
        } else if (p.isWord("REFERENCES")) {
            item.references = true;
        }
    }
    return item;
}

IndexDefinition parseIndex(const QString& table, const QString& sqliteName, const QString& sql) {
    IndexDefinition index;
    index.jetName = TableDefinition::jetIndexName(table, sqliteName);
    const QList<Piece> pieces = scan(sql);
    index.unique = pieces.size() > 1 && pieces[1].isWord("UNIQUE");
    const int open = sql.indexOf('(');
    const int close = sql.lastIndexOf(')');
    if (open >= 0 && close > open) {
        // The list ("KundenID" ASC, Name) gives the columns "KundenID" ASC and Name, kept as
        // written for createIndexSql, and the bare names KundenID and Name for comparing.
        index.columns = SqlText::splitTopLevel(sql.mid(open + 1, close - open - 1));
        for (const QString& column : index.columns)
            index.columnNames << SqlText::leadingName(column);
    }
    return index;
}

} // namespace

namespace SqlText {

// Commas inside quotes belong to a name or string piece and do not split. In "a DECIMAL(10, 2), b"
// the first comma is met at depth 1 and skipped, the second at depth 0 ends the part "a
// DECIMAL(10, 2)". An empty text gives no parts.
QStringList splitTopLevel(const QString& text) {
    QStringList parts;
    const QList<Piece> pieces = scan(text);
    int depth = 0;
    int start = 0;
    for (const Piece& p : pieces) {
        if (p.kind == Piece::Open) {
            ++depth;
        } else if (p.kind == Piece::Close) {
            --depth;
        } else if (p.kind == Piece::Comma && depth == 0) {
            parts << text.mid(start, p.start - start).trimmed();
            start = p.end;
        }
    }
    const QString last = text.mid(start).trimmed();
    if (!last.isEmpty())
        parts << last;
    return parts;
}

// The end offset lies behind the closing quote, if there is one. For a text without pieces it is
// left unset, so a caller must initialise it.
QString leadingName(const QString& text, int* end) {
    const QList<Piece> pieces = scan(text);
    if (pieces.isEmpty())
        return QString();
    if (end)
        *end = pieces[0].end;
    return pieces[0].text;
}

// Words inside round parentheses are included, and so are numbers, since the scanner makes words
// of them.
QStringList words(const QString& text) {
    QStringList out;
    for (const Piece& p : scan(text))
        if (p.kind == Piece::Word)
            out << p.text.toUpper();
    return out;
}

} // namespace SqlText

// Embedded quotes are doubled, so A"b becomes "A""b". The copy is needed because replace() changes
// the string in place.
QString TableDefinition::quoted(const QString& identifier) {
    QString name = identifier;
    return '"' + name.replace('"', QStringLiteral("\"\"")) + '"';
}

QString TableDefinition::sqliteIndexName(const QString& table, const QString& jetName) {
    return JetDdl::indexName(table, jetName);
}

// The prefix is what JetDdl::indexName gives for an empty index name. A name that does not start
// with it is returned whole.
QString TableDefinition::jetIndexName(const QString& table, const QString& sqliteName) {
    const QString prefix = JetDdl::indexName(table, QString());
    if (sqliteName.startsWith(prefix, Qt::CaseInsensitive))
        return sqliteName.mid(prefix.size());
    return sqliteName;
}

bool TableDefinition::read(sqlite3* db, const QString& table, TableDefinition& out) {
    sqlite3_stmt* stmt = nullptr;
    // Descending type puts 'table' before 'index', so out.name is already known when the indexes
    // are parsed and their prefix is cut off.
    const char* query =
        "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE tbl_name = ?1 COLLATE NOCASE "
        "AND type IN ('table', 'index') ORDER BY type DESC, rowid";
    int rc = sqlite3_prepare_v2(db, query, -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        DbError::throwSqlite(db, rc, QStringLiteral("Tabellendefinition lesen"));
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
    // Whatever the caller had in out is discarded, even if the table turns out not to exist.
    out = TableDefinition();
    bool found = false;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        const QString objectName =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        const auto* sqlText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
        const QString sql = sqlText ? QString::fromUtf8(sqlText) : QString();
        if (type == QLatin1String("table")) {
            found = true;
            // The spelling stored in the schema replaces the caller's: asked for "kunden", the
            // definition may be named "Kunden".
            out.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
            const int open = sql.indexOf('(');
            const int close = sql.lastIndexOf(')');
            for (const QString& part : SqlText::splitTopLevel(sql.mid(open + 1, close - open - 1)))
                out.items << parseItem(part);
        } else if (!sql.isEmpty()) { // automatic indexes of constraints have no text
            out.indexes << parseIndex(out.name.isEmpty() ? table : out.name, objectName, sql);
        }
    }
    // Finalized before the check below, so the statement is released even when reading failed and
    // an exception is thrown.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        DbError::throwSqlite(db, rc, QStringLiteral("Tabellendefinition lesen"));
    return found;
}

// The result is a position in items, which also holds the table constraints; it is not a count of
// columns.
int TableDefinition::columnIndex(const QString& column) const {
    for (int i = 0; i < items.size(); ++i)
        if (items[i].isColumn() && sameName(items[i].name, column))
            return i;
    return -1;
}

QStringList TableDefinition::columnNames() const {
    QStringList names;
    for (const TableItem& item : items)
        if (item.isColumn())
            names << item.name;
    return names;
}

// The pointer leads into items and is invalid once that list is changed.
const TableItem* TableDefinition::column(const QString& column) const {
    const int i = columnIndex(column);
    return i < 0 ? nullptr : &items[i];
}

const TableItem* TableDefinition::counterColumn() const {
    for (const TableItem& item : items)
        if (item.isColumn() && item.primaryKey && item.autoIncrement)
            return &item;
    return nullptr;
}

// SQLite allows one primary key per table, so the first one found, inline or as a table
// constraint, is the whole answer.
QStringList TableDefinition::primaryKeyColumns() const {
    for (const TableItem& item : items) {
        if (item.isColumn() && item.primaryKey)
            return {item.name};
        if (item.kind == TableItem::PrimaryKey)
            return item.columns;
    }
    return {};
}

bool TableDefinition::hasNamedItem(const QString& jetName) const {
    for (const TableItem& item : items) {
        // For a column the name of its inline constraint is compared, not the column's own name.
        // Unnamed constraints are skipped.
        const QString& itemName = item.isColumn() ? item.constraintName : item.name;
        if (!itemName.isEmpty() && sameName(itemName, jetName))
            return true;
    }
    return indexOf(jetName) >= 0;
}

int TableDefinition::indexOf(const QString& jetName) const {
    for (int i = 0; i < indexes.size(); ++i)
        if (sameName(indexes[i].jetName, jetName))
            return i;
    return -1;
}

// Concerns table constraints only. For a foreign key it looks at the columns of this table, not at
// those of the referenced one.
bool TableDefinition::usesColumn(const TableItem& item, const QString& column) const {
    if (item.isColumn())
        return false;
    for (const QString& c : item.columns)
        if (sameName(c, column))
            return true;
    return false;
}

// Built from each item's sql alone: changing an item's name or flags has no effect here unless its
// sql is changed too.
QString TableDefinition::createTableSql(const QString& tableName) const {
    QStringList parts;
    for (const TableItem& item : items)
        parts << item.sql;
    return QStringLiteral("CREATE TABLE ") + quoted(tableName) + QStringLiteral(" (") +
           parts.join(QStringLiteral(", ")) + ')';
}

// Takes columns, with their sort order, rather than columnNames. The table is this definition's
// own name, so it must exist under that name when the statement runs.
QString TableDefinition::createIndexSql(const IndexDefinition& index) const {
    return QStringLiteral("CREATE ") + (index.unique ? QStringLiteral("UNIQUE ") : QString()) +
           QStringLiteral("INDEX ") + quoted(sqliteIndexName(name, index.jetName)) + QStringLiteral(" ON ") +
           quoted(name) + QStringLiteral(" (") + index.columns.join(QStringLiteral(", ")) + ')';
}

namespace {

// Words that end a column's declared type and begin its constraints.
bool beginsConstraint(const Piece& p) {
    static const char* const words[] = {"CONSTRAINT", "PRIMARY", "NOT",        "NULL",      "UNIQUE",
                                        "CHECK",      "DEFAULT", "REFERENCES", "GENERATED", "AS"};
    for (const char* w : words)
        if (p.isWord(w))
            return true;
    return false;
}

} // namespace

// With the declaration INTEGER, the text "Preis" REAL NOT NULL DEFAULT 0 is kept up to the end of
// its name, REAL is dropped, and everything from NOT on is appended: "Preis" INTEGER NOT NULL
// DEFAULT 0.
QString TableDefinition::withDeclaration(const QString& columnSql, const QString& declaration) {
    const QList<Piece> pieces = scan(columnSql);
    if (pieces.isEmpty())
        return columnSql;
    // Stays at the number of pieces when the column has no constraints; nothing is appended then.
    int tail = pieces.size();
    for (int i = 1; i < pieces.size(); ++i) {
        if (beginsConstraint(pieces[i])) {
            tail = i;
            break;
        }
    }
    QString sql = columnSql.left(pieces[0].end) + ' ' + declaration;
    if (tail < pieces.size())
        sql += ' ' + columnSql.mid(pieces[tail].start).trimmed();
    return sql;
}

// Cuts from the word CONSTRAINT to the start of the piece after the clause. Removing fk from
// KundeNr INTEGER CONSTRAINT fk REFERENCES Kunden (Nr) NOT NULL leaves KundeNr INTEGER NOT NULL.
// Without a constraint of that name the text comes back unchanged.
QString TableDefinition::withoutConstraint(const QString& columnSql, const QString& constraintName) {
    const QList<Piece> pieces = scan(columnSql);
    // The bound guarantees a name and at least one further piece after CONSTRAINT, so both can be
    // read below without a check.
    for (int i = 1; i + 2 < pieces.size(); ++i) {
        if (!pieces[i].isWord("CONSTRAINT") || !sameName(pieces[i + 1].text, constraintName))
            continue;
        int end = i + 2; // the clause: PRIMARY KEY [ASC|DESC] or REFERENCES t [(c, ...)]
        if (pieces[end].isWord("PRIMARY")) {
            end += 2;
            while (end < pieces.size() && (pieces[end].isWord("ASC") || pieces[end].isWord("DESC")))
                ++end;
        } else if (pieces[end].isWord("REFERENCES")) {
            // Passes REFERENCES and the table's name; a column list, if one follows, is passed up
            // to and including its closing parenthesis.
            end += 2;
            if (end < pieces.size() && pieces[end].kind == Piece::Open) {
                while (end < pieces.size() && pieces[end].kind != Piece::Close)
                    ++end;
                ++end;
            }
        } else {
            end += 1;
        }
        const int from = pieces[i].start;
        const int to = end < pieces.size() ? pieces[end].start : columnSql.size();
        // The spaces on both sides of the cut would otherwise stand next to each other;
        // simplified() makes them one.
        return QString(columnSql.left(from) + columnSql.mid(to)).simplified();
    }
    return columnSql;
}
