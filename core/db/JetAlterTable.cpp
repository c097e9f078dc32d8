/*
 * Carries out Jet's ALTER TABLE on a SQLite database. Reader walks the tokens of one statement,
 * alter picks the operation, and the operation edits a TableDefinition read from the database.
 * rebuild then hands the state before and the state after to TableRebuild or, while
 * alterInOneRebuild is collecting, only notes that something changed, so that one rebuild covers a
 * whole row of statements. Two operations go round the rebuild: adding plain columns, and dropping
 * an index. A failed check throws with a number from ErrorNumber or with DbError::Command, before
 * the statement has written anything.
 */
#include "core/db/JetAlterTable.h"

#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/JetDdl.h"
#include "core/db/JetTypes.h"
#include "core/db/TableDefinition.h"
#include "core/db/TableRebuild.h"

#include <QScopeGuard>

#include <sqlite3.h>

namespace {

// The callers rely on this not returning: after a failed lookup they go on to use an index that
// would be -1.
[[noreturn]] void fail(qint32 number, const QString& message) {
    DbError::raise(number, message);
}

// Names compare without regard to case, so ID and Id are the same column. Compare names through
// this function, otherwise a duplicate that differs only in case slips past the checks.
bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString quotedList(const QStringList& names) {
    QStringList quoted;
    for (const QString& name : names)
        quoted << TableDefinition::quoted(name);
    return quoted.join(QStringLiteral(", "));
}

// The text of a counter column: the table's AUTOINCREMENT key.
QString counterSql(const QString& column, const QString& constraintName) {
    QString sql = TableDefinition::quoted(column) + QStringLiteral(" INTEGER");
    if (!constraintName.isEmpty())
        sql += QStringLiteral(" CONSTRAINT ") + TableDefinition::quoted(constraintName);
    return sql + QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
}

// SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY column, so a counter is the table's
// primary key as well and both flags are set together. Column ID with the constraint name PK
// gives: ID INTEGER CONSTRAINT PK PRIMARY KEY AUTOINCREMENT, both names quoted.
TableItem counterItem(const QString& column, const QString& constraintName) {
    TableItem item;
    item.name = column;
    item.constraintName = constraintName;
    item.sql = counterSql(column, constraintName);
    item.primaryKey = true;
    item.autoIncrement = true;
    return item;
}

// Builds a table-level key. The fields and the SQL text say the same thing twice, so a change to
// one needs the other changed too. A Unique item named k on a and b gives: CONSTRAINT k UNIQUE (a,
// b), names quoted; without a name the CONSTRAINT part is left out. The tail carries the
// REFERENCES part of a foreign key.
TableItem keyItem(TableItem::Kind kind, const QString& name, const QStringList& columns,
                  const QString& tail = {}) {
    TableItem item;
    item.kind = kind;
    item.name = name;
    item.columns = columns;
    const char* word = kind == TableItem::PrimaryKey ? "PRIMARY KEY"
                       : kind == TableItem::Unique   ? "UNIQUE"
                                                     : "FOREIGN KEY";
    item.sql =
        (name.isEmpty() ? QString() : QStringLiteral("CONSTRAINT ") + TableDefinition::quoted(name) + ' ') +
        QLatin1String(word) + QStringLiteral(" (") + quotedList(columns) + ')' + tail;
    return item;
}

// A column as a Jet statement declares it.
struct JetColumn {
    QString name;
    JetColumnType type;
    bool notNull = false;
    QString defaultSql;
    QString constraintName;
    enum { None, PrimaryKey, Unique, References } key = None;
    QString referencedTable;
    QStringList referencedColumns;

    bool isCounter() const { return type.type == JetType::AutoIncrement; }
    // SQLite's ADD COLUMN takes no PRIMARY KEY or UNIQUE column, and NOT NULL only with a default.
    // Here NOT NULL leads to the rebuild even when there is a default; a column with REFERENCES
    // may still be added in place.
    bool addableInPlace() const { return !isCounter() && key != PrimaryKey && key != Unique && !notNull; }

    // The parts follow in a fixed order: type, NOT NULL, DEFAULT, the type's own rules, then the
    // key clause with its name. Used both for the in-place ADD COLUMN and for the text of a
    // rebuilt table, so it has to be valid in either.
    QString sqliteText() const {
        QString sql = TableDefinition::quoted(name) + ' ' + JetTypes::sqliteDeclaration(type);
        // NOT NULL on a Logical column is left out of the text, here and in alterColumn alike.
        if (notNull && type.type != JetType::Logical)
            sql += QStringLiteral(" NOT NULL");
        if (!defaultSql.isEmpty())
            sql += QStringLiteral(" DEFAULT ") + defaultSql;
        sql += JetTypes::columnRules(type, TableDefinition::quoted(name), !defaultSql.isEmpty());
        // A constraint name without a key clause ends here and is not written, since it would name
        // nothing.
        if (key == None)
            return sql;
        if (!constraintName.isEmpty())
            sql += QStringLiteral(" CONSTRAINT ") + TableDefinition::quoted(constraintName);
        if (key == PrimaryKey)
            return sql + QStringLiteral(" PRIMARY KEY");
        if (key == Unique)
            return sql + QStringLiteral(" UNIQUE");
        sql += QStringLiteral(" REFERENCES ") + TableDefinition::quoted(referencedTable);
        if (!referencedColumns.isEmpty())
            sql += QStringLiteral(" (") + quotedList(referencedColumns) + ')';
        return sql;
    }

    // The form in which the column enters a TableDefinition. A counter takes over only its name
    // and its constraint name, because the rest of its text is fixed by counterSql. The two key
    // flags set for other columns are what removeColumn later checks before it lets the column go.
    TableItem item() const {
        if (isCounter())
            return counterItem(name, constraintName);
        TableItem item;
        item.name = name;
        item.constraintName = constraintName;
        item.sql = sqliteText();
        item.primaryKey = key == PrimaryKey;
        item.references = key == References;
        return item;
    }
};

} // namespace

// Reads the tokens of one statement from the front.
class JetAlterTable::Reader {
public:
    // Semicolons at the end are cut off so that atEnd and expectEnd see the end of the statement
    // itself.
    explicit Reader(const JetTokens& tokens) : tokens_(tokens) {
        while (!tokens_.isEmpty() && tokens_.last().kind == JetToken::Semicolon)
            tokens_.removeLast();
    }

    bool atEnd() const { return pos_ >= tokens_.size(); }
    bool peek(const char* word) const { return !atEnd() && tokens_[pos_].is(word); }
    // Looks at two tokens without consuming either, so the caller can turn a statement away and
    // still leave it unread.
    bool peekPair(const char* first, const char* second) const {
        return peek(first) && pos_ + 1 < tokens_.size() && tokens_[pos_ + 1].is(second);
    }
    bool peekKind(JetToken::Kind kind) const { return !atEnd() && tokens_[pos_].kind == kind; }
    bool accept(const char* word) {
        if (!peek(word))
            return false;
        ++pos_;
        return true;
    }
    void expect(const char* word) {
        if (!accept(word))
            syntax(QStringLiteral("'%1' erwartet").arg(QLatin1String(word)));
    }
    bool acceptKind(JetToken::Kind kind) {
        if (!peekKind(kind))
            return false;
        ++pos_;
        return true;
    }
    void expectKind(JetToken::Kind kind, const char* what) {
        if (!acceptKind(kind))
            syntax(QStringLiteral("'%1' erwartet").arg(QLatin1String(what)));
    }
    // A String token passes as a name too, so a name in quotation marks is accepted wherever the
    // statement expects one.
    QString name() {
        if (!peekKind(JetToken::Word) && !peekKind(JetToken::Identifier) && !peekKind(JetToken::String))
            syntax(QStringLiteral("Name erwartet"));
        return tokens_[pos_++].text;
    }
    // "(a, b)": the names (an order word after a name is allowed and ignored).
    QStringList nameList() {
        expectKind(JetToken::OpenParen, "(");
        QStringList names;
        do {
            names << name();
            if (!accept("ASC"))
                accept("DESC");
        } while (acceptKind(JetToken::Comma));
        expectKind(JetToken::CloseParen, ")");
        return names;
    }
    // Reads a type word with an optional size in parentheses. Only a number standing first counts:
    // TEXT(50) gives 50, DECIMAL(10, 2) gives 10 and the rest is skipped. Without parentheses the
    // size passed on is 0.
    JetColumnType type() {
        const QString word = name();
        int size = 0;
        if (acceptKind(JetToken::OpenParen)) {
            if (peekKind(JetToken::Number))
                size = tokens_[pos_++].text.toInt();
            while (!atEnd() && !peekKind(JetToken::CloseParen))
                ++pos_;
            expectKind(JetToken::CloseParen, ")");
        }
        const JetColumnType type = JetTypes::fromWord(word, size);
        if (type.type == JetType::Unknown)
            syntax(QStringLiteral("unbekannter Datentyp '%1'").arg(word));
        return type;
    }
    // Reads the name, the type and then the clauses in whatever order they come, up to a comma or
    // the end. The comma itself stays unread, because addColumns uses it to tell whether another
    // column follows. Commas inside parentheses do not end the column, as type and nameList
    // consume their parentheses whole.
    JetColumn column() {
        JetColumn column;
        column.name = name();
        column.type = type();
        while (!atEnd() && !peekKind(JetToken::Comma)) {
            if (accept("NOT")) {
                expect("NULL");
                column.notNull = true;
            } else if (accept("NULL")) {
                column.notNull = false;
            } else if (accept("DEFAULT")) {
                column.defaultSql = literal();
            } else if (accept("CONSTRAINT")) {
                column.constraintName = name();
            } else if (accept("PRIMARY")) {
                expect("KEY");
                column.key = JetColumn::PrimaryKey;
            } else if (accept("UNIQUE")) {
                column.key = JetColumn::Unique;
            } else if (accept("REFERENCES")) {
                column.key = JetColumn::References;
                column.referencedTable = name();
                if (peekKind(JetToken::OpenParen))
                    column.referencedColumns = nameList();
            } else if (accept("WITH")) {
                expect("COMPRESSION"); // Jet's text compression: nothing to do here
            } else {
                syntax(QStringLiteral("unerwartetes '%1'").arg(tokens_[pos_].text));
            }
        }
        return column;
    }
    // Returns the default value as SQLite text. Strings are quoted again, and Jet's TRUE becomes
    // -1 and FALSE 0, the numbers Jet stores for them.
    QString literal() {
        if (atEnd())
            syntax(QStringLiteral("Wert erwartet"));
        const JetToken& t = tokens_[pos_++];
        if (t.kind == JetToken::String)
            return JetTokenizer::quoteString(t.text);
        if (t.is("TRUE"))
            return QStringLiteral("-1");
        if (t.is("FALSE"))
            return QStringLiteral("0");
        // The sign and the number are separate tokens; DEFAULT -5 is put together again here as
        // -5. Without this the 5 would stay behind and column would report it as unexpected.
        if (t.isOperator("-") && peekKind(JetToken::Number))
            return '-' + tokens_[pos_++].text;
        return t.text;
    }
    void expectEnd() {
        if (!atEnd())
            syntax(QStringLiteral("unerwartetes '%1'").arg(tokens_[pos_].text));
    }
    // Quotes the whole statement in the message, not only the part still unread, so that the
    // failing statement can be recognised.
    [[noreturn]] void syntax(const QString& what) const {
        fail(DbError::Command, QStringLiteral("Syntaxfehler in der Tabellenänderung: %1 (%2)")
                                   .arg(what, JetTokenizer::toSqlite(tokens_)));
    }

private:
    JetTokens tokens_;
    int pos_ = 0;
};

// Has to run before the first ALTER TABLE that JetDdl passes on to the handler. Each statement
// gets a JetAlterTable of its own on the file's handle, so no collecting state carries over from
// one statement to the next.
void JetAlterTable::install() {
    JetDdl::setAlterTableHandler([](DatabaseFile& file, const JetStatement& statement) {
        JetAlterTable(file.handle()).execute(statement.tokens);
    });
}

void JetAlterTable::execute(const JetTokens& tokens) {
    Reader in(tokens);
    in.expect("ALTER");
    in.expect("TABLE");
    alterTable(in);
}

// The definition is read from the database anew for each statement, so a change made by the
// statement before is seen.
void JetAlterTable::alterTable(Reader& in) {
    TableDefinition definition = table(in.name());
    alter(definition, in);
}

// The statements run one after another on the same definition, so a later one sees the columns an
// earlier one added or dropped. The database is written only after the last statement has passed
// its checks; an error before that discards the definition and leaves the table alone.
void JetAlterTable::alterInOneRebuild(const QString& tableName, const QStringList& statements) {
    TableDefinition definition = table(tableName);
    const TableDefinition before = definition;
    collectChanges_ = true;
    changesCollected_ = false;
    // Resets the mode even when a statement throws. If it stayed set, later calls to execute on
    // this object would edit their definition and write nothing.
    const auto stopCollecting = qScopeGuard([this] { collectChanges_ = false; });
    for (const QString& statement : statements) {
        Reader in(JetTokenizer::tokenize(statement));
        in.expect("ALTER");
        in.expect("TABLE");
        // Constraints are refused because dropConstraint removes an index with DROP INDEX at once,
        // which would break the rule that nothing is written before all statements are checked. A
        // statement for another table is refused because the definition describes this one only.
        if (!sameName(in.name(), tableName) || in.peekPair("ADD", "CONSTRAINT") ||
            in.peekPair("DROP", "CONSTRAINT"))
            in.syntax(QStringLiteral("nur Felder der Tabelle '%1' erwartet").arg(tableName));
        alter(definition, in);
    }
    // Statements that change nothing, such as setting a type the column already has, cause no
    // rebuild. Adding a column and dropping it again does cause one, since the note is not taken
    // back.
    if (changesCollected_)
        TableRebuild(db_).run(before, definition);
}

// COLUMN is an optional word in all three forms. For DROP the statement is read to its end before
// anything is changed, so left-over words raise a syntax error and not half a change.
void JetAlterTable::alter(TableDefinition& definition, Reader& in) {
    if (in.accept("ADD")) {
        if (in.accept("CONSTRAINT"))
            addConstraint(definition, in);
        else
            addColumns(definition, in);
    } else if (in.accept("ALTER")) {
        in.accept("COLUMN");
        alterColumn(definition, in);
    } else if (in.accept("DROP")) {
        if (in.accept("CONSTRAINT")) {
            const QString constraint = in.name();
            in.expectEnd();
            dropConstraint(definition, constraint);
        } else {
            in.accept("COLUMN");
            const QString column = in.name();
            in.expectEnd();
            dropColumn(definition, column);
        }
    } else {
        in.syntax(QStringLiteral("ADD, ALTER oder DROP erwartet"));
    }
}

void JetAlterTable::addColumns(TableDefinition& definition, Reader& in) {
    in.accept("COLUMN");
    QList<JetColumn> columns;
    do {
        columns << in.column();
    } while (in.acceptKind(JetToken::Comma));
    in.expectEnd();

    // Checks all the columns before one is added. The inner loop catches a name given twice in the
    // same statement: with ADD a LONG, A TEXT the second column fails with ColumnExists although
    // the table has neither. A single column that cannot be added in place sends the whole
    // statement to the rebuild.
    bool inPlace = true;
    for (int i = 0; i < columns.size(); ++i) {
        const JetColumn& column = columns[i];
        bool twice = definition.columnIndex(column.name) >= 0;
        for (int j = 0; j < i; ++j)
            twice = twice || sameName(columns[j].name, column.name);
        if (twice)
            fail(ColumnExists, QStringLiteral("Feld '%1' ist bereits in Tabelle '%2' vorhanden.")
                                   .arg(column.name, definition.name));
        inPlace = inPlace && column.addableInPlace();
    }

    // While changes are being collected even plain columns go into the definition, as adding them
    // here would write to the table before the remaining statements are checked.
    if (inPlace && !collectChanges_) {
        // SQLite adds plain columns in place; the savepoint makes several all or none.
        exec(QStringLiteral("SAVEPOINT jet_add_columns"));
        try {
            for (const JetColumn& column : columns)
                exec(QStringLiteral("ALTER TABLE ") + TableDefinition::quoted(definition.name) +
                     QStringLiteral(" ADD COLUMN ") + column.sqliteText());
            exec(QStringLiteral("RELEASE jet_add_columns"));
        } catch (...) {
            // ROLLBACK TO undoes the columns but leaves the savepoint open, so RELEASE has to
            // follow. The call goes to SQLite directly and its result is not looked at, so that
            // the first error is the one thrown on.
            sqlite3_exec(db_, "ROLLBACK TO jet_add_columns; RELEASE jet_add_columns", nullptr, nullptr,
                         nullptr);
            throw;
        }
        return;
    }

    const TableDefinition before = definition;
    // Columns enter the definition one by one, so the key check for a later column sees an earlier
    // one. Two counters in one statement therefore fail: the second finds the first as the table's
    // primary key.
    for (const JetColumn& column : columns) {
        const bool wantsKey = column.isCounter() || column.key == JetColumn::PrimaryKey;
        // A table has one primary key. A plain column declared as key is refused when there is one
        // already. A counter takes the place of a table-level key: with CONSTRAINT PK PRIMARY KEY
        // (a) in the table, adding ID as a counter leaves CONSTRAINT PK UNIQUE (a) and makes ID
        // the key. A key declared on a column itself is not converted but refused.
        if (wantsKey && !definition.primaryKeyColumns().isEmpty()) {
            if (!column.isCounter())
                fail(PrimaryKeyExists, QStringLiteral("Primärschlüssel ist bereits vorhanden."));
            // A counter becomes the row key; the old key stays as a unique
            // constraint under its name until a statement drops it.
            for (TableItem& item : definition.items) {
                if (item.kind == TableItem::PrimaryKey)
                    item = keyItem(TableItem::Unique, item.name, item.columns);
                else if (item.isColumn() && item.primaryKey)
                    fail(PrimaryKeyExists, QStringLiteral("Primärschlüssel ist bereits vorhanden."));
            }
        }
        // Columns stand before the table's constraints.
        int at = 0;
        // SQLite's CREATE TABLE does not allow a column after a table constraint. Each new column
        // goes behind the last one, so several keep the order of the statement.
        while (at < definition.items.size() && definition.items[at].isColumn())
            ++at;
        definition.items.insert(at, column.item());
    }
    rebuild(before, definition);
}

void JetAlterTable::alterColumn(TableDefinition& definition, Reader& in) {
    const QString name = in.name();
    const JetColumnType type = in.type();
    bool notNull = false;
    if (in.accept("NOT")) {
        in.expect("NULL");
        notNull = true;
    } else {
        in.accept("NULL");
    }
    in.expectEnd();
    const int at = definition.columnIndex(name);
    if (at < 0)
        fail(ColumnMissing,
             QStringLiteral("Feld '%1' ist in Tabelle '%2' nicht vorhanden.").arg(name, definition.name));
    TableItem& item = definition.items[at];
    const TableDefinition before = definition;
    // A counter changed to another type becomes a plain column built from its name and the new
    // type; the key, its name and the numbering go with the old text.
    if (item.autoIncrement) {
        if (type.type == JetType::AutoIncrement || type.type == JetType::Long)
            return; // a counter already holds 32-bit whole numbers
        JetColumn plain;
        plain.name = item.name;
        plain.type = type;
        item = plain.item();
    } else if (type.type == JetType::AutoIncrement) {
        fail(DbError::Command,
             QStringLiteral("Das Feld '%1' kann nicht in einen Zähler geändert werden.").arg(name));
    } else {
        QString declaration = JetTypes::sqliteDeclaration(type);
        if (notNull && type.type != JetType::Logical)
            declaration += QStringLiteral(" NOT NULL");
        // The rules that came with the old type are removed first, since they would otherwise stay
        // beside those of the new type. The default is looked for in the text without the rules,
        // and the rules for the new type depend on whether there is one.
        const QString plain = JetTypes::withoutColumnRules(item.sql);
        const bool hasDefault = plain.contains(QLatin1String(" DEFAULT "), Qt::CaseInsensitive);
        declaration += JetTypes::columnRules(type, TableDefinition::quoted(item.name), hasDefault);
        const QString changed = TableDefinition::withDeclaration(plain, declaration);
        // Comparing the finished text avoids copying the table when the new declaration comes out
        // the same as the old one.
        if (changed == item.sql)
            return; // already of that type
        item.sql = changed;
    }
    rebuild(before, definition);
}

void JetAlterTable::dropColumn(TableDefinition& definition, const QString& column) {
    const TableDefinition before = definition;
    removeColumn(definition, column);
    rebuild(before, definition);
}

// Runs its checks before it touches the definition. A column that is a key, has a reference of its
// own or is used by another item of the table is refused with ColumnInUse; the constraint has to
// be dropped first. SQLite has no table without columns, so the last one is refused too.
void JetAlterTable::removeColumn(TableDefinition& definition, const QString& column) {
    const int at = definition.columnIndex(column);
    if (at < 0)
        fail(ColumnMissing,
             QStringLiteral("Feld '%1' ist in Tabelle '%2' nicht vorhanden.").arg(column, definition.name));
    const TableItem& item = definition.items[at];
    bool needed = item.primaryKey || item.references;
    for (const TableItem& other : definition.items)
        needed = needed || definition.usesColumn(other, column);
    if (needed)
        fail(ColumnInUse,
             QStringLiteral("Das Feld '%1' ist Teil eines Schlüssels oder einer Beziehung und kann "
                            "nicht gelöscht werden.")
                 .arg(column));
    if (definition.columnNames().size() == 1)
        fail(ColumnInUse, QStringLiteral("Das letzte Feld der Tabelle '%1' kann nicht gelöscht werden.")
                              .arg(definition.name));
    definition.items.removeAt(at);
    // Jet drops the indexes of a dropped field with it.
    for (int i = definition.indexes.size() - 1; i >= 0; --i)
        for (const QString& indexed : definition.indexes[i].columnNames)
            if (sameName(indexed, column)) {
                // The outer loop runs backwards so that removing an entry does not shift those
                // still to be looked at. The break is needed because the inner loop walks the
                // names of the entry just removed.
                definition.indexes.removeAt(i);
                break;
            }
}

void JetAlterTable::addConstraint(TableDefinition& definition, Reader& in) {
    const QString name = in.name();
    // The name must be free within this table only; another table may use it for a constraint or
    // index of its own.
    if (definition.hasNamedItem(name))
        fail(IndexExists,
             QStringLiteral("Tabelle '%1' hat bereits einen Index namens '%2'.").arg(definition.name, name));
    if (in.accept("PRIMARY")) {
        in.expect("KEY");
        const QStringList columns = in.nameList();
        in.expectEnd();
        addPrimaryKey(definition, name, columns);
        return;
    }
    const TableDefinition before = definition;
    if (in.accept("UNIQUE")) {
        const QStringList columns = in.nameList();
        in.expectEnd();
        definition.items << keyItem(TableItem::Unique, name, columns);
    } else {
        in.expect("FOREIGN");
        in.expect("KEY");
        const QStringList columns = in.nameList();
        in.expect("REFERENCES");
        const QString parent = in.name();
        QString tail = QStringLiteral(" REFERENCES ") + TableDefinition::quoted(parent);
        // Without a column list the reference goes to the parent's primary key, as SQLite defines
        // it. Only this table's columns are checked below; the parent's are not looked up.
        if (in.peekKind(JetToken::OpenParen))
            tail += QStringLiteral(" (") + quotedList(in.nameList()) + ')';
        in.expectEnd();
        definition.items << keyItem(TableItem::ForeignKey, name, columns, tail);
    }
    // The new item is in the definition already when its columns are checked. A missing column
    // throws before rebuild, and the changed definition is dropped with the call.
    for (const QString& column : definition.items.last().columns)
        if (definition.columnIndex(column) < 0)
            fail(ColumnMissing, QStringLiteral("Feld '%1' ist in Tabelle '%2' nicht vorhanden.")
                                    .arg(column, definition.name));
    rebuild(before, definition);
}

void JetAlterTable::addPrimaryKey(TableDefinition& definition, const QString& name,
                                  const QStringList& columns) {
    for (const QString& column : columns)
        if (definition.columnIndex(column) < 0)
            fail(ColumnMissing, QStringLiteral("Feld '%1' ist in Tabelle '%2' nicht vorhanden.")
                                    .arg(column, definition.name));
    const TableDefinition before = definition;
    const TableItem* counter = definition.counterColumn();
    // Holds only for a counter whose key has no name yet and is the single column listed. With ID
    // as the counter, PRIMARY KEY (ID) named PK just names the existing key. A list such as (ID,
    // a), or a counter whose key is named already, goes on to the next branch and fails with
    // PrimaryKeyExists.
    if (counter && counter->constraintName.isEmpty() && columns.size() == 1 &&
        sameName(columns[0], counter->name)) {
        // The counter is the row key already; the statement gives the key its name.
        definition.items[definition.columnIndex(counter->name)] = counterItem(counter->name, name);
    } else if (!definition.primaryKeyColumns().isEmpty()) {
        fail(PrimaryKeyExists, QStringLiteral("Primärschlüssel ist bereits vorhanden."));
    } else {
        definition.items << keyItem(TableItem::PrimaryKey, name, columns);
    }
    rebuild(before, definition);
}

// Looks through the table's constraints and the constraints written on columns first, and through
// the indexes only when none matches. Each branch returns right after its rebuild, because the
// list may have changed under the loop.
void JetAlterTable::dropConstraint(TableDefinition& definition, const QString& constraint) {
    const TableDefinition before = definition;
    for (int i = 0; i < definition.items.size(); ++i) {
        TableItem& item = definition.items[i];
        // Columns are left out here, so a column that happens to have the constraint's name is not
        // removed.
        if (!item.isColumn() && sameName(item.name, constraint)) {
            definition.items.removeAt(i);
            rebuild(before, definition);
            return;
        }
        if (item.isColumn() && sameName(item.constraintName, constraint)) {
            if (item.autoIncrement) { // a counter keeps numbering its rows; only the key's name goes
                item = counterItem(item.name, QString());
            } else {
                // The flags must follow the text: with them cleared, the column counts as free in
                // later checks such as the one in removeColumn.
                item.sql = TableDefinition::withoutConstraint(item.sql, constraint);
                item.constraintName.clear();
                item.primaryKey = false;
                item.references = false;
            }
            rebuild(before, definition);
            return;
        }
    }
    const int index = definition.indexOf(constraint);
    if (index < 0)
        fail(ConstraintMissing, QStringLiteral("Kein Index und keine Einschränkung '%1' in Tabelle '%2'.")
                                    .arg(constraint, definition.name));
    // An index is no part of the CREATE TABLE text, so it is dropped directly without copying the
    // table. The name SQLite knows is built from the table's name and the index's Jet name.
    exec(QStringLiteral("DROP INDEX ") + TableDefinition::quoted(TableDefinition::sqliteIndexName(
                                             definition.name, definition.indexes[index].jetName)));
}

TableDefinition JetAlterTable::table(const QString& name) {
    TableDefinition definition;
    if (!TableDefinition::read(db_, name, definition))
        fail(TableMissing, QStringLiteral("Tabelle '%1' ist nicht vorhanden.").arg(name));
    return definition;
}

// Every change of a definition ends here, so this is the one place that decides between writing
// now and writing later.
void JetAlterTable::rebuild(const TableDefinition& before, const TableDefinition& after) {
    if (collectChanges_)
        changesCollected_ = true; // the definition holds the change; one rebuild follows
    else
        TableRebuild(db_).run(before, after);
}

void JetAlterTable::exec(const QString& sql) {
    TableRebuild::exec(db_, sql);
}
