/*
 * Turns the tokens of Jet's CREATE, DROP and ALTER TABLE statements into something SQLite can run.
 * translate looks at the first words and picks the function for the statement. The result is
 * either a Schema statement with finished SQL in its steps or an AlterTable statement that carries
 * the tokens on for the handler set with setAlterTableHandler. CREATE TABLE and the simple form of
 * ADD COLUMN share one path: parseColumn reads a column into a ColumnDefinition and sqliteColumn
 * writes it out. What cannot be read raises DbError::Command with the text concerned.
 */
#include "core/db/JetDdl.h"

#include "core/db/DbErrors.h"
#include "core/db/JetTranslator.h"

using namespace JetTokenizer;

namespace JetDdl {

namespace {

// Created on first use, so a handler may be set however early in the program start. Until one is
// set the slot holds a default-constructed handler.
AlterTableHandler& handlerSlot() {
    static AlterTableHandler handler;
    return handler;
}

[[noreturn]] void syntax(const QString& what, const QString& sql) {
    DbError::raise(DbError::Command,
                   QStringLiteral("Syntaxfehler in der Tabellenanweisung (%1): %2").arg(what, sql));
}

// A String token is not a name here, unlike in the reader of JetAlterTable.
bool isName(const JetToken& t) {
    return t.kind == JetToken::Word || t.kind == JetToken::Identifier;
}

QString q(const QString& name) {
    return ColumnCatalogue::quoted(name);
}

// "(a, b DESC)" -> "("a", "b" DESC)" from the tokens between the parentheses.
QString columnList(const JetTokens& t, int open, int* end, const QString& sql) {
    // Tests the position before reading it, as callers pass the place where a list should begin
    // even when the statement ends there. For the tokens ( a , b DESC ) starting at 0, the closing
    // one is at 5, end becomes 6 and the text holds both names quoted. On an error end keeps its
    // old value.
    const int close = open < t.size() && t[open].kind == JetToken::OpenParen ? matchingParen(t, open) : -1;
    if (close < 0)
        syntax(QStringLiteral("Spaltenliste erwartet"), sql);
    QStringList columns;
    QString current;
    for (int i = open + 1; i < close; ++i) {
        if (t[i].kind == JetToken::Comma) {
            columns.append(current);
            current.clear();
        } else if (t[i].is("ASC") || t[i].is("DESC")) {
            current += ' ' + t[i].text.toUpper();
        } else if (isName(t[i])) {
            current += q(t[i].text);
        } else {
            syntax(QStringLiteral("Spaltenname erwartet"), sql);
        }
    }
    columns.append(current);
    *end = close + 1;
    return '(' + columns.join(QStringLiteral(", ")) + ')';
}

// The words that can begin a column's next clause. parseColumn uses them to find where a DEFAULT
// expression stops.
bool startsClause(const JetToken& t) {
    return t.is("NOT") || t.is("NULL") || t.is("PRIMARY") || t.is("UNIQUE") || t.is("CONSTRAINT") ||
           t.is("REFERENCES") || t.is("WITH") || t.is("DEFAULT") || t.is("CHECK");
}

struct TableConstraint {
    QString name;
    QString kind; // PRIMARY, UNIQUE, FOREIGN
    QStringList columns;
    // createTable empties this when the counter column takes over the key; an empty text is then
    // left out of the statement.
    QString sql;
};

// Reads the tokens from `from` up to but not including `to`, which is the comma or closing
// parenthesis behind the definition. Each kind has to consume the range to its end; whatever is
// left over raises a syntax error.
TableConstraint parseTableConstraint(const JetTokens& t, int from, int to, const QString& sql) {
    TableConstraint c;
    int i = from;
    if (t[i].is("CONSTRAINT")) {
        if (i + 1 >= to || !isName(t[i + 1]))
            syntax(QStringLiteral("Name der Einschränkung fehlt"), sql);
        c.name = t[i + 1].text;
        i += 2;
    }
    if (i >= to)
        syntax(QStringLiteral("Einschränkung ohne Art"), sql);
    QString body;
    int end = to;
    if (t[i].is("PRIMARY") && i + 1 < to && t[i + 1].is("KEY")) {
        c.kind = QStringLiteral("PRIMARY");
        body = QStringLiteral("PRIMARY KEY ") + columnList(t, i + 2, &end, sql);
    } else if (t[i].is("UNIQUE")) {
        c.kind = QStringLiteral("UNIQUE");
        body = QStringLiteral("UNIQUE ") + columnList(t, i + 1, &end, sql);
    } else if (t[i].is("FOREIGN") && i + 1 < to && t[i + 1].is("KEY")) {
        c.kind = QStringLiteral("FOREIGN");
        body = QStringLiteral("FOREIGN KEY ") + columnList(t, i + 2, &end, sql);
        // REFERENCES needs at least the parent's name behind it. The list of parent columns may be
        // missing; in that case only the two words are stepped over.
        if (end >= to || !t[end].is("REFERENCES") || end + 1 >= to)
            syntax(QStringLiteral("REFERENCES erwartet"), sql);
        body += QStringLiteral(" REFERENCES ") + q(t[end + 1].text);
        if (end + 2 < to && t[end + 2].kind == JetToken::OpenParen)
            body += ' ' + columnList(t, end + 2, &end, sql);
        else
            end += 2;
        // Whatever follows the reference, such as ON DELETE CASCADE, is carried over as it stands,
        // so the range counts as read to its end.
        body += (end < to ? ' ' + toSqlite(t, end, to) : QString());
        end = to;
    } else {
        syntax(QStringLiteral("unbekannte Einschränkung"), sql);
    }
    if (end != to)
        syntax(QStringLiteral("unerwartet: ") + toSqlite(t, end, to), sql);
    const int open = body.indexOf('(');
    for (QString column : body.mid(open + 1, body.indexOf(')') - open - 1).split(QStringLiteral(", ")))
        c.columns.append(column.section(' ', 0, 0).remove('"'));
    c.sql = (c.name.isEmpty() ? QString() : QStringLiteral("CONSTRAINT ") + q(c.name) + ' ') + body;
    return c;
}

JetStatement schema(const QStringList& steps) {
    JetStatement statement;
    statement.kind = JetStatement::Kind::Schema;
    statement.steps = steps;
    return statement;
}

JetStatement createTable(const JetTokens& t, const QString& sql, const JetTranslator& translator) {
    if (t.size() < 5 || !isName(t[2]) || t[3].kind != JetToken::OpenParen)
        syntax(QStringLiteral("CREATE TABLE name (...)"), sql);
    const int close = matchingParen(t, 3);
    // The parenthesis opened behind the table's name must close at the very last token; anything
    // after it is an error.
    if (close != t.size() - 1)
        syntax(QStringLiteral("Klammer"), sql);

    QList<ColumnDefinition> columns;
    QList<TableConstraint> constraints;
    int depth = 0;
    int start = 4;
    // Splits the body at the commas outside inner parentheses, so the comma in DECIMAL(10, 2) does
    // not start a new column. The final parenthesis ends the last definition, which has no comma
    // behind it. For CREATE TABLE t (a LONG, b TEXT(50)) the comma is token 6 and the last
    // parenthesis token 12, giving the ranges 4 to 6 and 7 to 12, ends not included.
    for (int i = 4; i <= close; ++i) {
        if (t[i].kind == JetToken::OpenParen)
            ++depth;
        else if (t[i].kind == JetToken::CloseParen && i != close)
            --depth;
        if ((depth == 0 && t[i].kind == JetToken::Comma) || i == close) {
            // Two commas in a row, a comma before the closing parenthesis and an empty body all
            // end up here.
            if (i == start)
                syntax(QStringLiteral("leere Spaltendefinition"), sql);
            const JetToken& head = t[start];
            // PRIMARY, UNIQUE and FOREIGN count as a constraint only together with the token that
            // must follow, so that a column with such a name is still read as a column.
            if (head.is("CONSTRAINT") || (head.is("PRIMARY") && t[start + 1].is("KEY")) ||
                (head.is("UNIQUE") && t[start + 1].kind == JetToken::OpenParen) ||
                (head.is("FOREIGN") && t[start + 1].is("KEY")))
                constraints.append(parseTableConstraint(t, start, i, sql));
            else
                columns.append(parseColumn(t, start, i, translator));
            start = i + 1;
        }
    }

    // A counter becomes SQLite's INTEGER PRIMARY KEY AUTOINCREMENT; a primary
    // key declared on other columns then stays a unique constraint.
    ColumnDefinition* counter = nullptr;
    for (ColumnDefinition& column : columns) {
        if (column.column.type.type != JetType::AutoIncrement)
            continue;
        // SQLite can number only one column per table, as AUTOINCREMENT belongs to the primary
        // key.
        if (counter)
            syntax(QStringLiteral("mehr als ein Zählerfeld"), sql);
        counter = &column;
    }
    if (counter) {
        for (TableConstraint& c : constraints) {
            if (c.kind != QLatin1String("PRIMARY"))
                continue;
            // With ID as counter, CONSTRAINT pk PRIMARY KEY (ID) moves its name to the column, and
            // the constraint itself is dropped because the table would otherwise declare two
            // primary keys. With PRIMARY KEY (Nr) the constraint stays as UNIQUE (Nr) under its
            // name.
            if (c.columns.size() == 1 &&
                c.columns.first().compare(counter->column.name, Qt::CaseInsensitive) == 0) {
                counter->constraintName = c.name;
                c.sql.clear();
            } else {
                c.sql.replace(QStringLiteral("PRIMARY KEY"), QStringLiteral("UNIQUE"));
            }
        }
        for (ColumnDefinition& column : columns)
            if (&column != counter && column.primaryKey) {
                column.primaryKey = false;
                column.constraintsSql += QStringLiteral(" UNIQUE");
            }
        // Set even when the statement declares no key at all, since sqliteColumn writes
        // AUTOINCREMENT only for a column marked as primary key.
        counter->primaryKey = true;
    }

    QStringList parts;
    for (const ColumnDefinition& column : columns)
        parts.append(sqliteColumn(column));
    for (const TableConstraint& c : constraints)
        if (!c.sql.isEmpty())
            parts.append(c.sql);
    return schema({QStringLiteral("CREATE TABLE ") + q(t[2].text) + QStringLiteral(" (") +
                   parts.join(QStringLiteral(", ")) + ')'});
}

JetStatement createIndex(const JetTokens& t, const QString& sql) {
    // UNIQUE moves the rest of the statement one token on, so the positions below count from
    // INDEX.
    int i = 1;
    const bool unique = t[i].is("UNIQUE");
    if (unique)
        ++i;
    if (i + 3 >= t.size() || !t[i].is("INDEX") || !isName(t[i + 1]) || !t[i + 2].is("ON") ||
        !isName(t[i + 3]))
        syntax(QStringLiteral("CREATE INDEX name ON tabelle (...)"), sql);
    const QString name = t[i + 1].text;
    const QString table = t[i + 3].text;
    int end = 0;
    const QString columns = columnList(t, i + 4, &end, sql);
    bool primary = false;
    if (end < t.size()) {
        if (!t[end].is("WITH") || end + 1 >= t.size())
            syntax(QStringLiteral("unerwartet: ") + toSqlite(t, end, t.size()), sql);
        for (int k = end + 1; k < t.size(); ++k) {
            // A primary index becomes a unique one: SQLite has no way to give an existing table
            // its primary key through CREATE INDEX.
            if (t[k].is("PRIMARY"))
                primary = true;
            else if (!(t[k].is("DISALLOW") || t[k].is("IGNORE") || t[k].is("NULL")))
                syntax(QStringLiteral("WITH ") + t[k].text, sql);
        }
    }
    // CREATE INDEX k ON t (a) creates the index t$k, because index names are unique in the whole
    // SQLite database but only within a table in Jet.
    return schema({QStringLiteral("CREATE ") + (unique || primary ? QStringLiteral("UNIQUE ") : QString()) +
                   QStringLiteral("INDEX ") + q(indexName(table, name)) + QStringLiteral(" ON ") + q(table) +
                   ' ' + columns});
}

JetStatement drop(const JetTokens& t, const QString& sql) {
    if (t.size() < 3 || !isName(t[2]))
        syntax(QStringLiteral("DROP"), sql);
    if (t[1].is("TABLE") && t.size() == 3)
        return schema({QStringLiteral("DROP TABLE ") + q(t[2].text)});
    // Procedures are dropped as views because translate has createView store them as such.
    if ((t[1].is("VIEW") || t[1].is("PROCEDURE")) && t.size() == 3)
        return schema({QStringLiteral("DROP VIEW ") + q(t[2].text)});
    // The table must be named, as the index's name in SQLite is built from it.
    if (t[1].is("INDEX") && t.size() == 5 && t[3].is("ON") && isName(t[4]))
        return schema({QStringLiteral("DROP INDEX ") + q(indexName(t[4].text, t[2].text))});
    syntax(QStringLiteral("DROP TABLE/INDEX ... ON .../VIEW"), sql);
}

JetStatement createView(const JetTokens& t, const QString& sql, const JetTranslator& translator) {
    if (t.size() < 5 || !isName(t[2]) || !t[3].is("AS"))
        syntax(QStringLiteral("CREATE VIEW name AS SELECT"), sql);
    // A view shows the columns of its query only (no rowid for writing back).
    const JetStatement select = translator.translateSelect(t.mid(4), false);
    // Applies to CREATE PROCEDURE as well, so a procedure that changes data is refused: a view can
    // hold only a query.
    if (select.kind != JetStatement::Kind::Select)
        syntax(QStringLiteral("CREATE VIEW braucht ein SELECT"), sql);
    return schema({QStringLiteral("CREATE VIEW ") + q(t[2].text) + QStringLiteral(" AS ") + select.sql});
}

// Decides who runs the statement. Adding one column that needs no key becomes a single SQL step;
// other forms go to the handler as tokens. The fields for the handler are filled first because
// each early return hands over this same statement.
JetStatement alterTable(const JetTokens& t, const QString& sql, const JetTranslator& translator) {
    if (t.size() < 4 || !t[1].is("TABLE") || !isName(t[2]))
        syntax(QStringLiteral("ALTER TABLE name ..."), sql);
    JetStatement statement;
    statement.kind = JetStatement::Kind::AlterTable;
    statement.table = t[2].text;
    statement.tokens = t;
    statement.original = sql;

    if (!t[3].is("ADD"))
        return statement;
    // Position 4 is the column's name, or the word COLUMN, with the name then at 5.
    const int first = t.size() > 4 && t[4].is("COLUMN") ? 5 : 4;
    // A constraint or a list in parentheses cannot be read by parseColumn and is left to the
    // handler.
    if (first >= t.size() || t[first].is("CONSTRAINT") || t[first].is("PRIMARY") || t[first].is("UNIQUE") ||
        t[first].is("FOREIGN") || t[first].kind == JetToken::OpenParen)
        return statement;
    // Only a comma outside parentheses means a second column; the one in DECIMAL(10, 2) does not
    // count.
    int depth = 0;
    for (int k = first; k < t.size(); ++k) {
        if (t[k].kind == JetToken::OpenParen)
            ++depth;
        else if (t[k].kind == JetToken::CloseParen)
            --depth;
        else if (depth == 0 && t[k].kind == JetToken::Comma)
            return statement; // several columns
    }
    const ColumnDefinition column = parseColumn(t, first, t.size(), translator);
    // SQLite's ADD COLUMN takes no primary key, and NOT NULL only with a default that gives the
    // existing rows a value. Such columns go to the handler.
    if (column.column.type.type == JetType::AutoIncrement || column.primaryKey ||
        (column.column.notNull && column.column.defaultSql.isEmpty()))
        return statement;
    return schema({QStringLiteral("ALTER TABLE ") + q(t[2].text) + QStringLiteral(" ADD COLUMN ") +
                   sqliteColumn(column)});
}

} // namespace

// Reads one column from the tokens `from` up to but not including `to`. The name and the type word
// must be there; the clauses after them may come in any order. Error messages quote this column
// only, not the whole statement.
ColumnDefinition parseColumn(const JetTokens& t, int from, int to, const JetTranslator& translator) {
    const QString sql = toSqlite(t, from, to);
    if (to - from < 2 || !isName(t[from]) || t[from + 1].kind != JetToken::Word)
        syntax(QStringLiteral("Spalte und Typ erwartet"), sql);
    ColumnDefinition d;
    d.column.name = t[from].text;
    int i = from + 1;
    QString typeWord = t[i++].text;
    // DOUBLE PRECISION is one type in two words; the second is skipped so that it is not taken for
    // a clause.
    if (i < to && t[i].is("PRECISION") && typeWord.compare(QLatin1String("DOUBLE"), Qt::CaseInsensitive) == 0)
        ++i;
    int size = 0;
    if (i < to && t[i].kind == JetToken::OpenParen) {
        const int close = matchingParen(t, i);
        if (close < 0 || close >= to)
            syntax(QStringLiteral("Klammer"), sql);
        // Only the first value in the parentheses is used: TEXT(50) gives 50 and DECIMAL(10, 2)
        // gives 10. A text that is no number gives 0, the same as a type without parentheses.
        size = t[i + 1].text.toInt();
        i = close + 1;
    }
    d.column.type = JetTypes::fromWord(typeWord, size);
    if (d.column.type.type == JetType::Unknown)
        syntax(QStringLiteral("unbekannter Spaltentyp '%1'").arg(typeWord), sql);
    d.column.autoIncrement = d.column.type.type == JetType::AutoIncrement;

    while (i < to) {
        const JetToken& k = t[i];
        if (k.is("NOT") && i + 1 < to && t[i + 1].is("NULL")) {
            d.column.notNull = true;
            i += 2;
        } else if (k.is("NULL")) {
            ++i;
        } else if (k.is("WITH")) {
            i += 2; // WITH COMP[RESSION]: SQLite stores text as it is
        } else if (k.is("DEFAULT")) {
            int end = i + 1;
            // The first token after DEFAULT belongs to the value even if it could begin a clause.
            // In DEFAULT NULL NOT NULL the first NULL is therefore the value and NOT ends it.
            while (end < to && !(startsClause(t[end]) && end > i + 1))
                ++end;
            JetTokens value = t.mid(i + 1, end - i - 1);
            translator.rewriteExpressions(value);
            const QString text = toSqlite(value);
            // SQLite wants an expression as default in parentheses, while a plain or signed
            // literal may stand alone: 0 and -1 stay as they are, 1 + 1 is wrapped. The tokens are
            // counted after the rewriting, since that may change their number.
            const bool literal =
                value.size() == 1 || (value.size() == 2 && value[0].kind == JetToken::Operator);
            d.column.defaultSql = literal ? text : '(' + text + ')';
            i = end;
        } else if (k.is("CONSTRAINT") && i + 1 < to) {
            // Kept until the key clause that it names: UNIQUE uses it up below, while for PRIMARY
            // KEY it stays for sqliteColumn to write.
            d.constraintName = t[i + 1].text;
            i += 2;
        } else if (k.is("PRIMARY") && i + 1 < to && t[i + 1].is("KEY")) {
            d.primaryKey = true;
            i += 2;
        } else if (k.is("UNIQUE")) {
            d.constraintsSql +=
                (d.constraintName.isEmpty() ? QString()
                                            : QStringLiteral(" CONSTRAINT ") + q(d.constraintName)) +
                QStringLiteral(" UNIQUE");
            // Used up here, otherwise a PRIMARY KEY on the same column would be written with the
            // same name again.
            d.constraintName.clear();
            ++i;
        } else if (k.is("REFERENCES") && i + 1 < to) {
            d.constraintsSql += QStringLiteral(" REFERENCES ") + q(t[i + 1].text);
            i += 2;
            if (i < to && t[i].kind == JetToken::OpenParen) {
                int end = 0;
                d.constraintsSql += ' ' + columnList(t, i, &end, sql);
                i = end;
            }
        } else {
            syntax(QStringLiteral("unerwartet: ") + k.text, sql);
        }
    }
    return d;
}

// The counter form is complete in itself and returns early. Other columns get their text from
// ColumnCatalogue, with the key and the collected constraints behind it.
QString sqliteColumn(const ColumnDefinition& d) {
    const QString constraint =
        d.constraintName.isEmpty() ? QString() : QStringLiteral(" CONSTRAINT ") + q(d.constraintName);
    if (d.column.type.type == JetType::AutoIncrement && d.primaryKey)
        return q(d.column.name) + QStringLiteral(" INTEGER") + constraint +
               QStringLiteral(" PRIMARY KEY AUTOINCREMENT") + d.constraintsSql;
    ColumnInfo plain = d.column;
    plain.autoIncrement = false;
    // A counter not marked as key cannot be numbered by SQLite and is written as a plain Long
    // column. createTable marks its counter beforehand, so it does not come this way.
    if (plain.type.type == JetType::AutoIncrement)
        plain.type = {JetType::Long, 4};
    QString sql = ColumnCatalogue::columnDefinition(plain);
    if (d.primaryKey)
        sql += constraint + QStringLiteral(" PRIMARY KEY");
    return sql + d.constraintsSql;
}

// The tokens must not be empty, as the first is read unchecked. The length is tested before each
// further token, so a lone CREATE ends in the syntax error. The original text is set at the end
// for all kinds of statement.
JetStatement translate(const JetTokens& t, const QString& original, const JetTranslator& translator) {
    JetStatement statement;
    if (t[0].is("CREATE") && t.size() > 1 && t[1].is("TABLE"))
        statement = createTable(t, original, translator);
    else if (t[0].is("CREATE") && t.size() > 2 &&
             (t[1].is("INDEX") || (t[1].is("UNIQUE") && t[2].is("INDEX"))))
        statement = createIndex(t, original);
    else if (t[0].is("CREATE") && t.size() > 1 && (t[1].is("VIEW") || t[1].is("PROCEDURE")))
        statement = createView(t, original, translator);
    else if (t[0].is("DROP"))
        statement = drop(t, original);
    else if (t[0].is("ALTER"))
        statement = alterTable(t, original, translator);
    else
        syntax(QStringLiteral("unbekannte Tabellenanweisung"), original);
    statement.original = original;
    return statement;
}

// Replaces the handler set before; there is one for the whole program.
void setAlterTableHandler(AlterTableHandler handler) {
    handlerSlot() = std::move(handler);
}

// Returns a reference to the slot, so a handler set later is seen through it as well.
const AlterTableHandler& alterTableHandler() {
    return handlerSlot();
}

// Index Nr of table Kunden becomes Kunden$Nr. createIndex and drop both build the name here; with
// another pattern, DROP INDEX would no longer find the indexes in existing databases.
QString indexName(const QString& table, const QString& index) {
    return table + '$' + index;
}

} // namespace JetDdl
