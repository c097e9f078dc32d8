/*
 * Cuts Jet SQL text into a flat token list and turns such a list back into SQLite text. tokenize
 * strips quotes, brackets and # marks, so the token kind alone then tells a name from a text or a
 * date; toSqlite puts SQLite's quoting back by that kind. In between, JetTranslator rewrites the
 * list, finding its way with findWord and the two parenthesis searches, which count nesting
 * instead of building a tree. Date literals stay raw until toSqlite converts them, so a wrong date
 * raises its error there and not while tokenizing. The functions share no state.
 */
#include "core/db/JetTokenizer.h"

#include "core/db/DbErrors.h"

#include <QDate>
#include <QTime>

bool JetToken::is(const char* word) const {
    // Only a Word can match: a bracketed [From] is an Identifier, so it is not taken for the
    // keyword.
    return kind == Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

namespace JetTokenizer {

namespace {

// Words after which a parenthesis opens a group, not the arguments of a call.
bool isClauseWord(const JetToken& t) {
    // Used only for spacing in toSqlite: "IN (1, 2)" keeps its blank, while "left(x, 2)" is
    // written as a call.
    static const char* const words[] = {"IN",   "AS",      "ON",     "JOIN", "FROM",   "WHERE",  "AND",
                                        "OR",   "NOT",     "SELECT", "BY",   "HAVING", "VALUES", "EXISTS",
                                        "SET",  "THEN",    "ELSE",   "WHEN", "UNION",  "ALL",    "DISTINCT",
                                        "LIKE", "BETWEEN", "IS",     "XOR",  "MOD"};
    for (const char* word : words)
        if (t.is(word))
            return true;
    return false;
}

bool isWordStart(QChar c) {
    // isLetter accepts umlauts too, so German names need no brackets. A digit cannot start a word,
    // which keeps 12 a number.
    return c.isLetter() || c == '_';
}

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == '_';
}

// Does not return, so callers may use the position they searched for without another check.
[[noreturn]] void unterminated(const QString& what, const QString& sql) {
    DbError::raise(DbError::Command,
                   QStringLiteral("Syntaxfehler: %1 ohne Ende in der Anweisung: %2").arg(what, sql));
}

} // namespace

JetTokens tokenize(const QString& sql) {
    return tokenize(sql, nullptr);
}

// `spans` may be null; otherwise it must come in empty, because its size is compared with the
// token count to see whether the last round added a token.
JetTokens tokenize(const QString& sql, QList<QPair<int, int>>* spans) {
    JetTokens tokens;
    const int n = sql.size();
    int i = 0;
    int start = 0;
    while (i < n) {
        // Records the token of the previous round: `start` still holds its first position and `i`
        // is already past its end. This must come before `start` moves on. Blanks add no token and
        // so get no span.
        if (spans && spans->size() < tokens.size())
            spans->append({start, i});
        start = i;
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (isWordStart(c)) {
            int j = i + 1;
            while (j < n && isWordChar(sql[j]))
                ++j;
            // A trailing $ belongs to the name, so Left$ is one word and can be looked up as a
            // function.
            if (j < n && sql[j] == '$')
                ++j;
            tokens.append({JetToken::Word, sql.mid(i, j - i)});
            // A leading dot starts a number only where no name or closing parenthesis precedes it:
            // "= .5" gives the number .5, but "T.5" gives T, a dot and 5.
            i = j;
        } else if (c.isDigit() || (c == '.' && i + 1 < n && sql[i + 1].isDigit() &&
                                   (tokens.isEmpty() || (tokens.last().kind != JetToken::Word &&
                                                         tokens.last().kind != JetToken::Identifier &&
                                                         tokens.last().kind != JetToken::CloseParen)))) {
            int j = i;
            while (j < n && (sql[j].isDigit() || sql[j] == '.'))
                ++j;
            // The e is taken only when digits follow, with or without a sign: 1E3 and 1e-5 are
            // single numbers, while "2 e" or "2ex" leaves the e to start a word.
            if (j < n && (sql[j] == 'e' || sql[j] == 'E') && j + 1 < n &&
                (sql[j + 1].isDigit() ||
                 ((sql[j + 1] == '-' || sql[j + 1] == '+') && j + 2 < n && sql[j + 2].isDigit()))) {
                j += 2;
                while (j < n && sql[j].isDigit())
                    ++j;
            }
            tokens.append({JetToken::Number, sql.mid(i, j - i)});
            i = j;
        } else if (c == '\'' || c == '"') {
            QString text;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    unterminated(QStringLiteral("Text"), sql);
                // A doubled quote stands for one: 'it''s' yields it's. The other kind of quote is
                // plain text here.
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += sql[j++];
            }
            tokens.append({JetToken::String, text});
            i = j + 1;
        } else if (c == '[' || c == '`') {
            const QChar close = c == '[' ? QChar(']') : QChar('`');
            const int end = sql.indexOf(close, i + 1);
            if (end < 0)
                unterminated(QStringLiteral("Name"), sql);
            tokens.append({JetToken::Identifier, sql.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (c == '#') {
            const int end = sql.indexOf('#', i + 1);
            if (end < 0)
                unterminated(QStringLiteral("Datum"), sql);
            tokens.append({JetToken::Date, sql.mid(i + 1, end - i - 1).trimmed()});
            i = end + 1;
        } else if (c == '(') {
            tokens.append({JetToken::OpenParen, QStringLiteral("(")});
            ++i;
        } else if (c == ')') {
            tokens.append({JetToken::CloseParen, QStringLiteral(")")});
            ++i;
        } else if (c == ',') {
            tokens.append({JetToken::Comma, QStringLiteral(",")});
            ++i;
        } else if (c == '.') {
            tokens.append({JetToken::Dot, QStringLiteral(".")});
            ++i;
        } else if (c == ';') {
            tokens.append({JetToken::Semicolon, QStringLiteral(";")});
            ++i;
        } else if (c == '?') {
            tokens.append({JetToken::Parameter, QStringLiteral("?")});
            // The prefix stays in the token text. A : or @ without a name after it falls through
            // to the operator branch and is refused there.
            ++i;
        } else if ((c == ':' || c == '@') && i + 1 < n && isWordStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isWordChar(sql[j]))
                ++j;
            tokens.append({JetToken::Parameter, sql.mid(i, j - i)});
            i = j;
        } else {
            // Two-character operators win over their first character, so "<=" does not split into
            // < and =.
            static const char* const twoChar[] = {"<>", "<=", ">=", "!=", "||", "=="};
            QString op(c);
            for (const char* two : twoChar)
                if (i + 1 < n && c == QLatin1Char(two[0]) && sql[i + 1] == QLatin1Char(two[1]))
                    op = QLatin1String(two);
            if (!QStringLiteral("=<>+-*/\\&^!|").contains(c) && op.size() == 1)
                DbError::raise(DbError::Command,
                               QStringLiteral("Syntaxfehler: unerwartetes Zeichen '%1' in der Anweisung: %2")
                                   .arg(c)
                                   .arg(sql));
            tokens.append({JetToken::Operator, op});
            i += op.size();
        }
    }
    if (spans && spans->size() < tokens.size())
        spans->append({start, i});
    return tokens;
}

QString isoFromDateLiteral(const QString& literal) {
    // Jet's day zero, kept when the literal holds only a time: #10:30# becomes "1899-12-30
    // 10:30:00".
    QDate date(1899, 12, 30);
    QTime time(0, 0);
    bool ok = !literal.isEmpty();
    bool pm = false;
    bool am = false;
    for (const QString& part : literal.split(' ', Qt::SkipEmptyParts)) {
        if (part.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0) {
            pm = true;
        } else if (part.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0) {
            am = true;
        } else if (part.contains(':')) {
            const QStringList hms = part.split(':');
            // value() gives an empty text for missing seconds, which reads as 0.
            time = QTime(hms.value(0).toInt(), hms.value(1).toInt(), hms.value(2).toInt());
            ok = ok && hms.size() >= 2 && time.isValid();
        } else if (part.contains('/')) {
            const QStringList mdy = part.split('/');
            int year = mdy.value(2).toInt();
            // Two-digit years split at 30: 29 becomes 2029, 30 becomes 1930.
            if (mdy.value(2).size() <= 2)
                year += year < 30 ? 2000 : 1900;
            date = QDate(year, mdy.value(0).toInt(), mdy.value(1).toInt());
            ok = ok && mdy.size() == 3 && date.isValid();
        } else if (part.contains('-')) {
            date = QDate::fromString(part, Qt::ISODate);
            ok = ok && date.isValid();
        } else {
            ok = false;
        }
    }
    // Applied after the loop, so the marker may stand before or after the time. 1 PM becomes
    // 13:00, 12 PM stays 12:00 and 12 AM becomes 00:00.
    if (pm && time.hour() < 12)
        time = time.addSecs(12 * 3600);
    if (am && time.hour() == 12)
        time = time.addSecs(-12 * 3600);
    if (!ok)
        DbError::raise(DbError::Command, QStringLiteral("Ungültiges Datum #%1#").arg(literal));
    if (time == QTime(0, 0))
        return date.toString(Qt::ISODate);
    return date.toString(Qt::ISODate) + ' ' + time.toString(QStringLiteral("hh:mm:ss"));
}

QString quoteString(const QString& text) {
    QString quoted = text;
    quoted.replace('\'', QStringLiteral("''"));
    return '\'' + quoted + '\'';
}

// Joins the tokens with single blanks except where `glue` holds. The tokens T . [My Name] come out
// as T."My Name". Only tokens inside [from, to) affect the spacing.
QString toSqlite(const JetTokens& tokens, int from, int to) {
    QString out;
    out.reserve((to - from) * 8);
    for (int i = from; i < to; ++i) {
        const JetToken& t = tokens[i];
        const bool glue =
            i > from && (t.kind == JetToken::Dot || tokens[i - 1].kind == JetToken::Dot ||
                         t.kind == JetToken::CloseParen || t.kind == JetToken::Comma ||
                         tokens[i - 1].kind == JetToken::OpenParen ||
                         (t.kind == JetToken::OpenParen && tokens[i - 1].kind == JetToken::Word &&
                          !isClauseWord(tokens[i - 1])));
        if (i > from && !glue)
            out += ' ';
        switch (t.kind) {
        case JetToken::Identifier: {
            QString name = t.text;
            out += '"' + name.replace('"', QStringLiteral("\"\"")) + '"';
            break;
        }
        case JetToken::String:
            out += quoteString(t.text);
            break;
        case JetToken::Date:
            out += quoteString(isoFromDateLiteral(t.text));
            break;
        default:
            // Words, numbers, operators and Sql tokens go out unchanged; an Sql token must
            // therefore already be valid SQLite text.
            out += t.text;
        }
    }
    return out;
}

QString toSqlite(const JetTokens& tokens) {
    return toSqlite(tokens, 0, tokens.size());
}

// `open` must be the index of the parenthesis itself, which raises the depth to 1. In "( a ( b ) c
// )" the depth runs 1, 2, 1, 0, giving index 6 for open 0.
int matchingParen(const JetTokens& tokens, int open) {
    int depth = 0;
    for (int i = open; i < tokens.size(); ++i) {
        if (tokens[i].kind == JetToken::OpenParen)
            ++depth;
        else if (tokens[i].kind == JetToken::CloseParen && --depth == 0)
            return i;
    }
    return -1;
}

int matchingOpenParen(const JetTokens& tokens, int close) {
    int depth = 0;
    for (int i = close; i >= 0; --i) {
        if (tokens[i].kind == JetToken::CloseParen)
            ++depth;
        else if (tokens[i].kind == JetToken::OpenParen && --depth == 0)
            return i;
    }
    return -1;
}

// Skips nested groups: in "SELECT (SELECT a FROM b) FROM c" a search for FROM from 0 finds index
// 7, the outer one. A negative `to` means the end of the list.
int findWord(const JetTokens& tokens, const char* word, int from, int to) {
    if (to < 0)
        to = tokens.size();
    int depth = 0;
    for (int i = from; i < to; ++i) {
        const JetToken& t = tokens[i];
        if (t.kind == JetToken::OpenParen)
            ++depth;
        else if (t.kind == JetToken::CloseParen) {
            // The group that `from` lies in has closed, so a search begun inside a sub-query does
            // not run on into the outer query.
            if (--depth < 0)
                return -1;
        } else if (depth == 0 && t.is(word))
            return i;
    }
    return -1;
}

} // namespace JetTokenizer
