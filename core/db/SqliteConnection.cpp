/*
 * Runs Jet SQL on a shared SQLite file. A text is first translated into a JetStatement, its
 * literals taken out as bound values where possible and the translation kept in the file's cache;
 * run then acts on the statement's kind. Queries end in a recordset, while writes go step by step
 * through runStep, which asks for write access and wraps the step in a SingleWrite. The values of
 * the running statement lie in parameters_, which run sets before any step or crosstab binds them.
 * Transactions are passed to the file with this connection as their owner.
 */
#include "core/db/SqliteConnection.h"

#include "core/db/ColumnCatalogue.h"
#include "core/db/DatabaseFile.h"
#include "core/db/DbErrors.h"
#include "core/db/ForwardRecordset.h"
#include "core/db/JetDdl.h"
#include "core/db/JetStatement.h"
#include "core/db/JetTokenizer.h"
#include "core/db/JetTranslator.h"
#include "core/db/LiteralNormaliser.h"
#include "core/db/SqliteRecordset.h"
#include "core/util/Format.h"

#include <QDate>
#include <algorithm>
#include <optional>
#include <sqlite3.h>

SqliteConnection::SqliteConnection(std::shared_ptr<DatabaseFile> file) : file_(std::move(file)) {}

SqliteConnection::SqliteConnection(const QString& path, bool create)
    : file_(DatabaseFile::open(path, create)) {}

SqliteConnection::~SqliteConnection() {
    // Transactions nest, so one rollback may leave outer levels open; the loop goes on until this
    // connection holds none. A failing rollback ends it, since the error must not leave a
    // destructor and trying again could go round forever.
    while (file_->inTransaction(this)) {
        try {
            file_->rollback(this);
        } catch (const AppError&) {
            break;
        }
    }
}

RecordsetPtr SqliteConnection::Execute(const QString& sql, long* recordsAffected) {
    return run(sql, recordsAffected);
}

RecordsetPtr SqliteConnection::OpenRecordset(const QString& sql) {
    return run(sql, nullptr);
}

RecordsetPtr SqliteConnection::OpenForwardOnly(const QString& sql) {
    const Translation translation = translate(sql);
    const JetStatement& statement = *translation.statement;
    // Only a plain SELECT can be read row by row as it runs. Other kinds go through run, which
    // looks the translation up again in the file's cache.
    if (statement.kind != JetStatement::Kind::Select)
        return run(sql, nullptr);
    return std::make_unique<ForwardRecordset>(
        file_, ForwardRecordset::Options{sql, statement.sql, statement.hiddenRowid, statement.table,
                                         translation.parameters, statement.columnSources});
}

long SqliteConnection::CountRows(const QString& sql) {
    // Counting the rows only spares SQLite building every column of every
    // row (a list print counts a whole firm's join for its progress).
    if (const QString rowsOnly = rowsOnlyForm(sql); !rowsOnly.isEmpty()) {
        try {
            return countSelected(rowsOnly);
        } catch (const AppError&) {
            // counted in the statement's own form below, which reports its failure
        }
    }
    return countSelected(sql);
}

long SqliteConnection::countSelected(const QString& sql) {
    const Translation translation = translate(sql);
    const JetStatement& statement = *translation.statement;
    // Kinds that are not one plain SELECT, such as a crosstab, cannot be wrapped in a sub-query as
    // they stand and are left to the base class.
    if (statement.kind != JetStatement::Kind::Select)
        return Connection::CountRows(sql);
    // The sub-query keeps the parameter marks of the translation, so the same values are bound as
    // for the query itself. An error names the caller's text, not this wrapped one.
    const QString count = QStringLiteral("SELECT count(*) FROM (") + statement.sql + QLatin1Char(')');
    Statement stmt(*file_, count);
    LiteralNormaliser::bind(stmt, translation.parameters);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW)
        DbError::throwSqlite(file_->handle(), rc, sql);
    return long(sqlite3_column_int64(stmt, 0));
}

// Goes once over the tokens, finds the FROM outside all parentheses and the ORDER BY after it, and
// cuts the text between them out of the caller's own. "SELECT a, IIf(b,1,2) FROM t WHERE c=1 ORDER
// BY a;" gives "SELECT 1 FROM t WHERE c=1". An empty result is no error: it tells CountRows to
// count the statement in its own form.
QString SqliteConnection::rowsOnlyForm(const QString& sql) {
    QList<QPair<int, int>> spans;
    JetTokens tokens;
    try {
        tokens = JetTokenizer::tokenize(sql, &spans);
    } catch (const AppError&) {
        return {};
    }
    // Tokens and spans are removed in pairs, because spans[i] must stay the place of tokens[i] for
    // the cut at the end.
    while (!tokens.isEmpty() && tokens.last().kind == JetToken::Semicolon) {
        tokens.removeLast();
        spans.removeLast();
    }
    if (tokens.isEmpty() || !tokens.first().is("SELECT"))
        return {};
    static const char* const kColumnsDecide[] = {"DISTINCT", "DISTINCTROW", "TOP", "INTO"};
    static const char* const kClausesDecide[] = {"GROUP",  "HAVING", "UNION", "INTERSECT", "EXCEPT",
                                                 "LIMIT",  "PIVOT",  "INTO",  "WINDOW"};
    // Calls that make one row of many (or number rows): a column list that
    // calls one of them is counted in its own form.
    static const char* const kRowsDecidingCalls[] = {
        "Avg", "Count", "First", "Last", "Max", "Min", "StDev", "StDevP", "Sum", "Var", "VarP", "Total",
        "group_concat", "string_agg", "json_group_array", "json_group_object"};
    const auto isOneOf = [](const JetToken& token, const auto& words) {
        return std::any_of(std::begin(words), std::end(words), [&token](const char* w) { return token.is(w); });
    };
    int depth = 0;
    // The depth a sub-query of the column list opened at, while in it: its
    // sums and counts make one value of its own rows, never fewer rows.
    int subqueryAt = -1;
    int from = -1;
    int end = int(tokens.size());
    // Token 0 is the SELECT, so starting at 1 keeps tokens[i - 1] valid. Setting end to the place
    // of an ORDER BY also stops the loop.
    for (int i = 1; i < tokens.size() && end == tokens.size(); ++i) {
        const JetToken& token = tokens[i];
        const bool inSubquery = subqueryAt >= 0;
        if (token.kind == JetToken::OpenParen) {
            // A due date worked out per row (IIf, DateSerial ...) counts no rows.
            if (from < 0 && !inSubquery && isOneOf(tokens[i - 1], kRowsDecidingCalls))
                return {};
            // The depth outside the parenthesis is noted, so the matching close is the one that
            // returns to it. In "SELECT (SELECT Max(x) FROM u) FROM t" the note is 0; Max and the
            // inner FROM are met at depth 1 and passed over, the close brings the depth back to 0
            // and clears the note, and the second FROM is taken.
            if (from < 0 && !inSubquery && i + 1 < tokens.size() && tokens[i + 1].is("SELECT"))
                subqueryAt = depth;
            ++depth;
        } else if (from < 0 && !inSubquery && token.is("OVER")) {
            return {};
        } else if (token.kind == JetToken::CloseParen) {
            if (--depth == subqueryAt)
                subqueryAt = -1;
        } else if (depth == 0 && token.kind == JetToken::Word) {
            // Words count at depth 0 only. Before the FROM the words that concern the column list
            // are looked for, after it those of the clauses, so a GROUP BY inside a sub-query of
            // the WHERE does not stop the short form.
            if (from < 0 && token.is("FROM"))
                from = i;
            else if (from < 0 ? isOneOf(token, kColumnsDecide) : isOneOf(token, kClausesDecide))
                return {};
            else if (from >= 0 && token.is("ORDER") && i + 1 < tokens.size() && tokens[i + 1].is("BY"))
                end = i;
        }
    }
    if (from < 0)
        return {};
    // The end is that of the last token kept, so the ORDER BY and the closing semicolons fall away
    // while the text between stays exactly as the caller wrote it.
    const int last = spans[end - 1].second;
    return QStringLiteral("SELECT 1 ") + sql.mid(spans[from].first, last - spans[from].first);
}

void SqliteConnection::BeginTrans() {
    // The connection names itself as owner in these calls, which is how the file tells its levels
    // from those of other connections on the same handle.
    file_->begin(this);
}

bool SqliteConnection::BeginReadTrans() {
    return file_->beginRead(this);
}

void SqliteConnection::CommitTrans() {
    file_->commit(this);
}

void SqliteConnection::RollbackTrans() {
    file_->rollback(this);
}

bool SqliteConnection::TransactionInProgress() const {
    return file_->inTransaction(this);
}

bool SqliteConnection::IsOpen() const {
    return file_ != nullptr;
}

QString SqliteConnection::FileName() const {
    return file_->path();
}

namespace {

// Besides Write and Schema, SelectInto and AlterTable count as writing; only the two kinds that
// give rows do not.
bool writes(const JetStatement& statement) {
    return statement.kind != JetStatement::Kind::Select && statement.kind != JetStatement::Kind::Crosstab;
}

// Stands in the translation cache for a normalised text whose translation
// cannot take parameters: the text is translated as it stands.
const std::shared_ptr<const JetStatement>& notParameterised() {
    static const auto marker = std::make_shared<const JetStatement>();
    return marker;
}

} // namespace

// Looks in the cache twice: first by the text with its literals taken out, so that "Id = 5" and
// "Id = 7" can share one translation with 5 or 7 as its value, then by the text as it stands. The
// second way returns no values, since the literals are still in the statement.
SqliteConnection::Translation SqliteConnection::translate(const QString& sql) {
    LiteralNormaliser::Normalised normalised = LiteralNormaliser::normalise(sql);
    if (!normalised.values.isEmpty()) {
        std::shared_ptr<const JetStatement> cached = file_->cachedTranslation(normalised.key);
        if (!cached) {
            // The marker is set before the attempt, so a translation that fails or cannot take
            // parameters leaves it in the cache. The next text of the same form then skips the
            // attempt and goes straight to its own translation.
            cached = notParameterised();
            try {
                JetStatement statement = file_->translator().translateUncached(normalised.key);
                if (LiteralNormaliser::parameterise(statement, int(normalised.values.size())))
                    cached = std::make_shared<const JetStatement>(std::move(statement));
            } catch (const AppError&) {
                // the text as it stands reports its own error, if any
            }
            file_->cacheTranslation(normalised.key, cached);
        }
        // The marker is told by its address, not its content; it is an empty statement and must
        // not reach run.
        if (cached != notParameterised())
            return {cached, std::move(normalised.values)};
    }
    std::shared_ptr<const JetStatement> cached = file_->cachedTranslation(sql);
    if (!cached) {
        cached = std::make_shared<const JetStatement>(file_->translator().translateUncached(sql));
        file_->cacheTranslation(sql, cached);
    }
    return {cached, {}};
}

RecordsetPtr SqliteConnection::OpenWithValues(const QString& sql, const QVector<QVariant>& values) {
    return run(sql, translateWithValues(sql, values), nullptr);
}

SqliteConnection::Translation SqliteConnection::translateWithValues(const QString& sql,
                                                                    const QVector<QVariant>& values) {
    // The mark keeps these keys apart from the texts of the other statements.
    const QString key = QChar(0x03) + sql;
    std::shared_ptr<const JetStatement> cached = file_->cachedTranslation(key);
    if (!cached) {
        int count = 0;
        const QString text = LiteralNormaliser::withPlaceholders(sql, count);
        JetStatement statement = file_->translator().translateUncached(text.isEmpty() ? sql : text);
        // Goes on only with a SELECT whose marks were all taken as parameters, one for each value.
        // Otherwise the error is raised before the translation is put into the cache.
        if (text.isEmpty() || count != values.size() || statement.kind != JetStatement::Kind::Select ||
            !LiteralNormaliser::parameterise(statement, count))
            DbError::raise(DbError::Command,
                           QStringLiteral("Diese Abfrage kann ihre %1 Werte nicht gebunden nehmen: ")
                                   .arg(values.size()) +
                               sql);
        cached = std::make_shared<const JetStatement>(std::move(statement));
        file_->cacheTranslation(key, cached);
    }
    return {cached, values};
}

RecordsetPtr SqliteConnection::run(const QString& sql, long* recordsAffected) {
    return run(sql, translate(sql), recordsAffected);
}

RecordsetPtr SqliteConnection::run(const QString& sql, const Translation& translation, long* recordsAffected) {
    const std::shared_ptr<const JetStatement>& statement = translation.statement;
    // Kept in the object because runStep, the count in runSteps and runCrosstab bind from it
    // without being handed the values. It has to be set before the switch, or they would bind
    // those of the statement before.
    parameters_ = translation.parameters;
    if (writes(*statement)) {
        file_->requireWriteAccess(this);
        // A write or a change of the schema checks the file in its own
        // single write or transaction.
        if (statement->kind != JetStatement::Kind::Write && statement->kind != JetStatement::Kind::Schema)
            file_->beforeWrite();
    }
    // Stays -1 for statements that give rows, so a caller can tell a query from a write that
    // touched 0 rows.
    long affected = -1;
    RecordsetPtr result;
    switch (statement->kind) {
    case JetStatement::Kind::Select: {
        // The recordset gets this connection as its owner, under whose name it later asks for
        // write access when a row is changed or deleted through it.
        auto rs = std::make_unique<SqliteRecordset>(
            file_, SqliteRecordset::Options{sql, statement->sql, statement->hiddenRowid, statement->table,
                                            translation.parameters, statement->columnSources, this});
        rs->load();
        result = std::move(rs);
        break;
    }
    case JetStatement::Kind::Crosstab:
        result = runCrosstab(*statement, sql);
        break;
    case JetStatement::Kind::Write:
        affected = runSteps(*statement);
        break;
    case JetStatement::Kind::Schema:
        try {
            // The file is told of a schema change whether the steps succeed or fail, and before
            // the error goes on to the caller; runSelectInto and runAlterTable do the same.
            affected = runSteps(*statement);
        } catch (...) {
            file_->schemaChanged();
            throw;
        }
        file_->schemaChanged();
        break;
    case JetStatement::Kind::SelectInto:
        affected = runSelectInto(*statement);
        break;
    case JetStatement::Kind::AlterTable:
        runAlterTable(*statement);
        affected = 0;
        break;
    }
    if (recordsAffected)
        *recordsAffected = affected;
    // A statement without rows gives an empty recordset, so the caller gets an object and not a
    // null pointer.
    return result ? std::move(result) : SqliteRecordset::empty(sql);
}

long SqliteConnection::runStep(const QString& sql) {
    Statement stmt(*file_, sql);
    // SQLite itself says whether the prepared statement writes; the kind of the Jet statement is
    // not asked here.
    const bool writing = !sqlite3_stmt_readonly(stmt);
    if (writing)
        file_->requireWriteAccess(this);
    LiteralNormaliser::bind(stmt, parameters_);
    std::optional<DatabaseFile::SingleWrite> write;
    int rc;
    if (writing) {
        write.emplace(*file_);
        rc = write->step(stmt);
    } else {
        // A reading step is run to its end and its rows are dropped, so that an error in a later
        // row is still reported.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
    }
    if (rc != SQLITE_DONE)
        DbError::throwSqlite(file_->handle(), rc, sql);
    // Read right after the step and before the commit, so that no other statement can change the
    // number in between.
    const long changes = sqlite3_changes(file_->handle());
    if (write)
        write->commit();
    return changes;
}

long SqliteConnection::runSteps(const JetStatement& statement) {
    // One step without a count needs no transaction of its own, since runStep already puts it into
    // a SingleWrite.
    if (statement.steps.size() == 1 && statement.countSql.isEmpty())
        return runStep(statement.steps.first());
    // Several steps are one statement to the caller: all or nothing (a
    // level of this connection's own transaction when one is open).
    file_->begin(this);
    long affected = 0;
    try {
        for (int i = 0; i < statement.steps.size(); ++i) {
            // The count runs inside the transaction, after the earlier steps and just before the
            // last one, and its number becomes the result. Without a count the last step's changes
            // are reported: steps changing 10, 0 and 4 rows give 4.
            if (i == statement.steps.size() - 1 && !statement.countSql.isEmpty()) {
                Statement count(*file_, statement.countSql);
                LiteralNormaliser::bind(count, parameters_);
                if (sqlite3_step(count) == SQLITE_ROW)
                    affected = long(sqlite3_column_int64(count, 0));
            }
            const long changes = runStep(statement.steps[i]);
            if (statement.countSql.isEmpty())
                affected = changes;
        }
        file_->commit(this);
    } catch (...) {
        // Only a level that is still open is rolled back; the first error then goes on to the
        // caller.
        if (file_->inTransaction(this))
            file_->rollback(this);
        throw;
    }
    return affected;
}

namespace {

// The SQLite query of one crosstab, its columns taken from the data where no
// IN list names them.
QString crosstabQuery(DatabaseFile& file, const JetStatement::Crosstab& crosstab, const QString& source,
                      const QVector<QVariant>& parameters) {
    // The two lists run in parallel: literals[i] is compared with the data, names[i] becomes the
    // column's heading.
    QStringList literals = crosstab.fixedValues;
    QStringList names = crosstab.fixedNames;
    if (literals.isEmpty()) {
        Statement stmt(file, crosstab.distinctSql);
        LiteralNormaliser::bind(stmt, parameters);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            switch (sqlite3_column_type(stmt, 0)) {
            case SQLITE_NULL:
                literals.append(QStringLiteral("NULL"));
                names.append(QStringLiteral("<>"));
                break;
            case SQLITE_INTEGER:
                literals.append(QString::number(sqlite3_column_int64(stmt, 0)));
                names.append(literals.last());
                break;
            case SQLITE_FLOAT: {
                const double value = sqlite3_column_double(stmt, 0);
                // 17 digits are enough for the literal to read back as exactly the same double;
                // the heading takes the shorter display form.
                literals.append(QString::number(value, 'g', 17));
                names.append(Globales::Format(value));
                break;
            }
            default: {
                const QString text =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
                literals.append(JetTokenizer::quoteString(text));
                const QDate date = QDate::fromString(text, Qt::ISODate);
                // The literal keeps the stored text, as it must match the data, and only the
                // heading is formatted. The length of 10 admits plain dates such as 2024-03-05; a
                // text with a time keeps its own form as heading.
                names.append(text.size() == 10 && date.isValid() ? Globales::Format(date) : text);
            }
            }
        }
        if (rc != SQLITE_DONE)
            DbError::throwSqlite(file.handle(), rc, source);
    }
    return JetStatement::crosstabSql(crosstab, literals, names);
}

} // namespace

RecordsetPtr SqliteConnection::runCrosstab(const JetStatement& statement, const QString& source) {
    QString sql;
    if (statement.crosstabUnion) {
        // Each part in a sub-query of its own: a part keeps its ORDER BY, the
        // whole takes the column names of the first.
        const JetStatement::CrosstabUnion& crosstabs = *statement.crosstabUnion;
        for (int k = 0; k < crosstabs.parts.size(); ++k) {
            if (k > 0)
                sql += ' ' + crosstabs.operators[k - 1] + ' ';
            // Two parts joined by UNION give "SELECT * FROM (A) UNION SELECT * FROM (B)". A common
            // ORDER BY is put around the whole afterwards, so that it sorts the joined rows and
            // not the last part.
            sql += QStringLiteral("SELECT * FROM (") +
                   crosstabQuery(*file_, *crosstabs.parts[k], source, {}) + ')';
        }
        if (!crosstabs.orderBy.isEmpty())
            sql = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") ") + crosstabs.orderBy;
    } else {
        sql = crosstabQuery(*file_, *statement.crosstab, source, parameters_);
    }
    auto rs = std::make_unique<SqliteRecordset>(
        file_, SqliteRecordset::Options{source, sql, false, QString(), parameters_, {}});
    rs->load();
    return rs;
}

long SqliteConnection::runSelectInto(const JetStatement& statement) {
    // The new table takes the declared types of the query's columns.
    QStringList columns;
    {
        // The query is prepared here but not run: names and declared types are known without a
        // row. The block ends the statement before the table is created.
        Statement stmt(*file_, statement.sql);
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            ColumnInfo column;
            column.name = QString::fromUtf8(sqlite3_column_name(stmt, c));
            // SQLite gives no declaration for a computed column, so the pointer must be tested
            // before it is turned into text.
            const char* decl = sqlite3_column_decltype(stmt, c);
            column.type = JetTypes::fromDeclaration(decl ? QString::fromUtf8(decl) : QString());
            // The copied numbers are plain data in the new table, so the column becomes an
            // ordinary Long instead of counting on by itself.
            if (column.type.type == JetType::AutoIncrement)
                column.type = {JetType::Long, 4};
            columns.append(ColumnCatalogue::columnDefinition(column).trimmed());
        }
    }
    JetStatement steps;
    steps.kind = JetStatement::Kind::Write;
    const QString table = ColumnCatalogue::quoted(statement.table);
    // As two steps of one statement they share a transaction: if the insert fails, the new table
    // goes too. The affected count is that of the INSERT, the last step.
    steps.steps = {QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (") +
                       columns.join(QStringLiteral(", ")) + ')',
                   QStringLiteral("INSERT INTO ") + table + ' ' + statement.sql};
    long affected = 0;
    try {
        affected = runSteps(steps);
    } catch (...) {
        file_->schemaChanged();
        throw;
    }
    file_->schemaChanged();
    return affected;
}

void SqliteConnection::runAlterTable(const JetStatement& statement) {
    const JetDdl::AlterTableHandler& handler = JetDdl::alterTableHandler();
    // The handler is a replaceable function that may be empty; then the error carries the Jet text
    // of the statement.
    if (!handler)
        DbError::raise(DbError::Command, QStringLiteral("Diese Tabellenänderung wird nicht unterstützt: ") +
                                             statement.original);
    try {
        handler(*file_, statement);
    } catch (...) {
        file_->schemaChanged();
        throw;
    }
    file_->schemaChanged();
}
