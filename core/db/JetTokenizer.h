#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A token of Jet SQL text.
struct JetToken {
    enum Kind {
        Word,       // keyword, name or function name (may end in "$": Left$)
        Identifier, // [Name with blanks] or `Name`; text without the brackets
        String,     // 'text' or "text"; text without quotes, doubled quotes undone
        Number,     // 12, 1.5, 1E3
        Date,       // #12/31/2026# or #10:30 12/31/2026#; text between the #
        Operator,   // = <> < > <= >= + - * / \ & ^ ! ||
        OpenParen,
        CloseParen,
        Comma,
        Dot,
        Semicolon,
        Parameter, // ? or :name or @name
        Sql,       // already translated SQLite text, emitted as it stands
    };
    Kind kind;
    QString text;

    // Case-insensitive comparison for words ("SELECT", "from" ...).
    bool is(const char* word) const;
    bool isWord() const { return kind == Word; }
    bool isOperator(const char* op) const { return kind == Operator && text == QLatin1String(op); }
};

using JetTokens = QList<JetToken>;

namespace JetTokenizer {

// Splits Jet SQL text into tokens; throws AppError for an unterminated
// string, bracket or date literal.
JetTokens tokenize(const QString& sql);
// The same, with the [start, end) of every token in the text.
JetTokens tokenize(const QString& sql, QList<QPair<int, int>>* spans);

// SQLite text for tokens: names quoted, strings in single quotes, words and
// numbers as they stand.
QString toSqlite(const JetTokens& tokens);
QString toSqlite(const JetTokens& tokens, int from, int to); // [from, to)

// The index of the parenthesis closing the one at `open`, or -1.
int matchingParen(const JetTokens& tokens, int open);
// The index of the parenthesis opening the one at `close`, or -1.
int matchingOpenParen(const JetTokens& tokens, int close);

// The first index >= from of a word at nesting depth 0 (relative to from), or -1.
int findWord(const JetTokens& tokens, const char* word, int from = 0, int to = -1);

// The ISO text of a date literal's contents ("12/31/2026" -> "2026-12-31",
// "10:30 12/31/2026" -> "2026-12-31 10:30:00"); throws for an invalid date.
QString isoFromDateLiteral(const QString& literal);

// A single-quoted SQLite string literal.
QString quoteString(const QString& text);

} // namespace JetTokenizer
