#pragma once

#include "core/db/JetStatement.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class ColumnCatalogue;

// Translates SQL text in the Jet dialect into SQLite statements: date
// literals, "text", [names], & concatenation, True/False, Mod and \, TOP,
// DISTINCTROW, the Jet functions (mapped onto the jet_* functions that
// JetFunctions registers), date arithmetic, SELECT ... INTO, TRANSFORM ...
// PIVOT, UPDATE and DELETE over joins, and the schema statements (JetDdl).
// Works on tokens, never on the raw text. Translations are cached by text.
//
// A statement it cannot translate faithfully throws AppError
// (DbError::Command) naming what is not supported.
class JetTranslator {
public:
    // The catalogue tells date columns (for date arithmetic) and tables (for
    // rows written back); without it those features are off.
    explicit JetTranslator(ColumnCatalogue* catalogue = nullptr);
    ~JetTranslator();

    std::shared_ptr<const JetStatement> translate(const QString& jetSql);
    // Translation without the cache (measurements, tests).
    JetStatement translateUncached(const QString& jetSql) const;
    void clearCache();

    // Rewrites the expressions of a token list in place (literals, names,
    // functions, operators); used for criteria and defaults too.
    void rewriteExpressions(JetTokens& tokens) const;

    // A SELECT (or SELECT ... INTO) from its tokens; `writable` adds the
    // hidden rowid of a single-table query (CREATE VIEW passes false).
    JetStatement translateSelect(JetTokens tokens, bool writable = true) const;

private:
    JetStatement translateTransform(JetTokens tokens) const;
    // "(TRANSFORM ...) UNION (TRANSFORM ...) [ORDER BY ...]"
    JetStatement translateCrosstabUnion(const JetTokens& tokens) const;
    JetStatement translateUpdate(JetTokens tokens) const;
    JetStatement translateDelete(JetTokens tokens) const;
    // How a joined query names the rows of `table` for writing them back:
    // its counter, else its primary key columns, else rowid.
    QStringList rowKeyColumns(const QString& table) const;
    void nameInsertedColumns(JetTokens& tokens) const;
    // A value assigned to a column of `table`, converted as Jet converts it
    // for a numeric column (text read as a number or refused, rounding for
    // whole numbers); unchanged where it needs no conversion.
    JetTokens assignedValue(const JetTokens& value, const QString& table, const QString& column) const;
    void convertInsertedValues(JetTokens& tokens) const;
    void groupByUnderlyingRows(JetTokens& tokens) const;

    ColumnCatalogue* catalogue_;
    QHash<QString, std::shared_ptr<const JetStatement>> cache_;
};
