#pragma once

#include <QString>
#include <QVariant>
#include <vector>

// Splits expression text into tokens: numbers, "texts" (with "" for a quote),
// #dates#, names (letters, digits, '_', joined by dots; [bracketed] parts may
// hold any character but ']'), operators, parentheses and commas. Raises
// ExpressionFailure on a character it cannot read or an unclosed text/date.
class ExpressionTokenizer {
public:
    enum class Type { Literal, Name, Symbol, End };

    struct Token {
        Type type = Type::End;
        QString text;     // the name or the symbol ("<=", "And" ...)
        QVariant value;   // the literal's value
        int position = 0; // 1-based position in the expression text
    };

    static std::vector<Token> tokenize(const QString& text);
};
