/*
 * Turns expression text into a flat list of typed tokens in one pass from left to right. A single
 * cursor, at_, is the only changing state: run() skips blanks, and next() picks a reader from the
 * character under the cursor. That reader moves the cursor past what it consumed, so the following
 * one starts right behind it. Errors leave as an ExpressionFailure, and no partial list is
 * returned. Operator words such as And or Mod come out as Name tokens, since they start with a
 * letter.
 */
#include "core/expression/ExpressionTokenizer.h"

#include "core/expression/ExpressionMessages.h"
#include "core/expression/ExpressionNode.h"
#include "core/expression/ExpressionValue.h"

#include <QDateTime>

namespace {

using Token = ExpressionTokenizer::Token;
using Type = ExpressionTokenizer::Type;

// Keeps only a reference to the text, so the string must outlive the scanner.
class Scanner {
public:
    explicit Scanner(const QString& text) : text_(text) {}

    std::vector<Token> run() {
        std::vector<Token> tokens;
        for (;;) {
            skipBlanks();
            if (at_ >= text_.size())
                break;
            tokens.push_back(next());
        }
        // The closing End token sits one past the last character: position 4 for "a+b".
        tokens.push_back(Token{Type::End, QString(), QVariant(), static_cast<int>(at_) + 1});
        return tokens;
    }

private:
    // Takes a 0-based offset and reports it 1-based, like the token positions.
    [[noreturn]] void fail(qsizetype position, const QString& detail) const {
        throw ExpressionFailure{ExpressionMessages::syntaxError(static_cast<int>(position) + 1, detail)};
    }

    // Past the end this gives a null QChar, which is neither digit, letter nor quote. The reading
    // loops therefore stop there without a length check of their own.
    QChar peek(qsizetype offset = 0) const {
        return at_ + offset < text_.size() ? text_.at(at_ + offset) : QChar();
    }

    void skipBlanks() {
        while (at_ < text_.size() && text_.at(at_).isSpace())
            ++at_;
    }

    Token next() {
        const QChar c = peek();
        // A dot counts as a number only with a digit behind it, so ".5" is read as 0.5 while a
        // lone "." ends as an error in symbol().
        if (c.isDigit() || (c == QLatin1Char('.') && peek(1).isDigit()))
            return number();
        if (c == QLatin1Char('"'))
            return quoted();
        if (c == QLatin1Char('#'))
            return date();
        if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('['))
            return name();
        return symbol();
    }

    Token literal(const QVariant& value, qsizetype start) const {
        return Token{Type::Literal, QString(), value, static_cast<int>(start) + 1};
    }

    Token number() {
        const qsizetype start = at_;
        bool isFloat = false;
        while (peek().isDigit())
            ++at_;
        if (peek() == QLatin1Char('.')) {
            isFloat = true;
            ++at_;
            while (peek().isDigit())
                ++at_;
        }
        // The exponent is taken only when a digit really follows: "2e5" and "2e-5" are one number,
        // but in "2em" the number ends at 2 and "em" becomes a name.
        if ((peek() == QLatin1Char('e') || peek() == QLatin1Char('E')) &&
            (peek(1).isDigit() ||
             ((peek(1) == QLatin1Char('+') || peek(1) == QLatin1Char('-')) && peek(2).isDigit()))) {
            isFloat = true;
            // Skips the "e" and the sign or first digit that the condition has already checked.
            at_ += 2;
            while (peek().isDigit())
                ++at_;
        }
        const QString digits = text_.mid(start, at_ - start);
        // Whole digits too large for 64 bits fall through and are read as floating point instead
        // of failing.
        if (!isFloat) {
            bool ok = false;
            const qint64 value = digits.toLongLong(&ok);
            if (ok)
                return literal(ExpressionValue::fromInteger(value), start);
        }
        return literal(QLocale::c().toDouble(digits), start);
    }

    Token quoted() {
        const qsizetype start = at_++;
        QString value;
        for (;;) {
            if (at_ >= text_.size())
                fail(start, QStringLiteral("\" ?"));
            const QChar c = text_.at(at_++);
            if (c != QLatin1Char('"')) {
                value.append(c);
                continue;
            }
            // A quote followed by another is a literal quote, and any other quote closes the text:
            // "a""b" gives a"b. An unclosed text is reported at its opening quote.
            if (peek() != QLatin1Char('"'))
                break;
            value.append(c);
            ++at_;
        }
        return literal(value, start);
    }

    Token date() {
        const qsizetype start = at_++;
        const qsizetype end = text_.indexOf(QLatin1Char('#'), at_);
        if (end < 0)
            fail(start, QStringLiteral("# ?"));
        const QString body = text_.mid(at_, end - at_);
        at_ = end + 1;
        bool ok = false;
        const QDateTime moment = ExpressionValue::parseDateLiteral(body, &ok);
        if (!ok)
            fail(start, QLatin1Char('#') + body + QLatin1Char('#'));
        // A literal at midnight is stored as a plain QDate, so #12/13/2026# and #12/13/2026 0:00#
        // give the same value.
        if (moment.time() == QTime(0, 0))
            return literal(moment.date(), start);
        return literal(moment, start);
    }

    QString namePart() {
        if (peek() == QLatin1Char('[')) {
            const qsizetype end = text_.indexOf(QLatin1Char(']'), at_);
            if (end < 0)
                fail(at_, QStringLiteral("] ?"));
            const QString part = text_.mid(at_ + 1, end - at_ - 1);
            at_ = end + 1;
            return part;
        }
        const qsizetype start = at_;
        while (peek().isLetterOrNumber() || peek() == QLatin1Char('_'))
            ++at_;
        if (at_ == start)
            fail(at_, QString(peek()));
        return text_.mid(start, at_ - start);
    }

    Token name() {
        const qsizetype start = at_;
        QString name = namePart();
        // Brackets are dropped while the dots stay, so [Order Date].Year becomes "Order
        // Date.Year". A dot before a digit is not part of the name: "a.5" gives the name a and the
        // number 0.5.
        while (peek() == QLatin1Char('.') &&
               (peek(1).isLetter() || peek(1) == QLatin1Char('_') || peek(1) == QLatin1Char('['))) {
            ++at_;
            name += QLatin1Char('.') + namePart();
        }
        return Token{Type::Name, name, QVariant(), static_cast<int>(start) + 1};
    }

    Token symbol() {
        static const char* const twoCharacter[] = {"<>", "<=", ">=", "=<", "=>"};
        static const QString single = QStringLiteral("+-*/\\^&=<>(),");
        const qsizetype start = at_;
        // Pairs are tried before single characters, otherwise "<=" would split into "<" and "=".
        for (const char* candidate : twoCharacter) {
            if (text_.mid(at_, 2) == QLatin1String(candidate)) {
                at_ += 2;
                QString text = QString::fromLatin1(candidate);
                // Normalises the reversed spellings: "=<" becomes "<=" and "=>" becomes ">=", so
                // later code needs to know only one form of each.
                if (text.startsWith(QLatin1Char('=')))
                    std::swap(text[0], text[1]);
                return Token{Type::Symbol, text, QVariant(), static_cast<int>(start) + 1};
            }
        }
        if (!single.contains(peek()))
            fail(at_, QString(peek()));
        ++at_;
        return Token{Type::Symbol, QString(text_.at(start)), QVariant(), static_cast<int>(start) + 1};
    }

    const QString& text_;
    qsizetype at_ = 0;
};

} // namespace

std::vector<ExpressionTokenizer::Token> ExpressionTokenizer::tokenize(const QString& text) {
    return Scanner(text).run();
}
