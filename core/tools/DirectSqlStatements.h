#pragma once

#include <QList>
#include <QString>

// The statements of the direct SQL window's text: pieces between semicolons
// outside quoted texts, names and date literals, line breaks turned into
// blanks so that words on two lines stay apart, pieces of fewer than six
// characters skipped.
namespace DirectSqlStatements {

enum class Kind {
    Query,       // SELECT, TRANSFORM: shown in the result window
    Change,      // UPDATE, DELETE: counted, confirmed and logged
    Destructive, // DROP, ALTER: run only after the user agreed
    Other,       // INSERT, CREATE, …: run without a message
};

struct Statement {
    QString text;
    Kind kind = Kind::Other;
    QString verb; // the first word in upper case ("UPDATE")
};

// Throws AppError for text whose quotes, brackets or date literals are not
// closed: nothing of such a text is run.
QList<Statement> Split(const QString& text);

Kind KindOf(const QString& statement);

} // namespace DirectSqlStatements
