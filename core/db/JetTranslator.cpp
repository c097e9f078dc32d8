#include "core/db/JetTranslator.h"

#include "core/db/ColumnCatalogue.h"
#include "core/db/DbErrors.h"
#include "core/db/JetDdl.h"
#include "core/db/JetTypes.h"

#include <QMap>
#include <QSet>
#include <algorithm>
#include <functional>
#include <optional>

using namespace JetTokenizer;

namespace {

[[noreturn]] void unsupported(const QString& what, const QString& sql) {
    DbError::raise(DbError::Command,
                   QStringLiteral("Die Anweisung kann nicht ausgeführt werden (%1): %2").arg(what, sql));
}

// Jet functions and the SQLite functions that stand for them (JetFunctions).
const QHash<QString, QString>& functionNames() {
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> map;
        const char* const jet[] = {
            "iif",     "nz",       "isnull",   "isnumeric", "isdate",     "format",     "cdbl",
            "clng",    "cint",     "csng",     "ccur",      "cstr",       "cdate",      "cbool",
            "cvdate",  "val",      "left",     "right",     "mid",        "len",        "instr",
            "ucase",   "lcase",    "trim",     "ltrim",     "rtrim",      "year",       "month",
            "day",     "hour",     "minute",   "second",    "weekday",    "dateserial", "timeserial",
            "dateadd", "datediff", "datepart", "datevalue", "date",       "now",        "time",
            "int",     "fix",      "round",    "sgn",       "asc",        "chr",        "space",
            "string",  "strcomp",  "str",      "first",     "last",       "sum",        "avg",
            "switch",  "choose",   "abs",      "sqr",       "strreverse", "hex",
        };
        for (const char* name : jet)
            map.insert(QLatin1String(name), QStringLiteral("jet_") + QLatin1String(name));
        map.insert(QStringLiteral("cvdate"), QStringLiteral("jet_cdate"));
        for (const char* dollar : {"format", "left", "right", "mid", "ucase", "lcase", "trim", "ltrim",
                                   "rtrim", "date", "time", "chr", "space", "string", "str"})
            map.insert(QLatin1String(dollar) + '$', QStringLiteral("jet_") + QLatin1String(dollar));
        return map;
    }();
    return names;
}

const QSet<QString>& aggregateNames() {
    static const QSet<QString> names = {"count",     "min",      "max",   "jet_sum",      "jet_avg",
                                        "jet_first", "jet_last", "total", "group_concat", "cents_balance"};
    return names;
}

const QSet<QString>& dateFunctions() {
    static const QSet<QString> names = {"jet_now",       "jet_date",     "jet_dateserial",
                                        "jet_dateadd",   "jet_cdate",    "jet_time",
                                        "jet_datevalue", "jet_dateplus", "jet_timeserial"};
    return names;
}

bool isKeyword(const JetToken& t) {
    static const QSet<QString> keywords = {
        "SELECT",      "FROM",      "WHERE",   "AND",    "OR",     "NOT",    "IN",    "ON",     "AS",
        "JOIN",        "INNER",     "LEFT",    "RIGHT",  "OUTER",  "FULL",   "CROSS", "BY",     "GROUP",
        "ORDER",       "HAVING",    "VALUES",  "EXISTS", "SET",    "INTO",   "UNION", "ALL",    "DISTINCT",
        "DISTINCTROW", "LIKE",      "BETWEEN", "IS",     "TOP",    "ASC",    "DESC",  "UPDATE", "DELETE",
        "INSERT",      "TRANSFORM", "PIVOT",   "XOR",    "EQV",    "IMP",    "LIMIT", "CASE",   "WHEN",
        "THEN",        "ELSE",      "END",     "MOD",    "ESCAPE", "COLLATE"};
    return t.kind == JetToken::Word && keywords.contains(t.text.toUpper());
}

// A table named like a keyword ([AS]) may be named without brackets where it
// qualifies a column (AS.ID, AS.*): such a word is a name.
void markQualifyingKeywords(JetTokens& t) {
    for (int i = 0; i + 2 < t.size(); ++i) {
        const bool qualifies = t[i + 1].kind == JetToken::Dot &&
                               (t[i + 2].kind == JetToken::Word || t[i + 2].kind == JetToken::Identifier ||
                                t[i + 2].isOperator("*"));
        if (isKeyword(t[i]) && qualifies && (i == 0 || t[i - 1].kind != JetToken::Dot))
            t[i].kind = JetToken::Identifier;
    }
}

bool isOperandEnd(const JetToken& t) {
    switch (t.kind) {
    case JetToken::Number:
    case JetToken::String:
    case JetToken::Date:
    case JetToken::Identifier:
    case JetToken::Parameter:
    case JetToken::Sql:
    case JetToken::CloseParen:
        return true;
    case JetToken::Word:
        return !isKeyword(t);
    default:
        return false;
    }
}

bool isName(const JetToken& t) {
    return (t.kind == JetToken::Word && !isKeyword(t)) || t.kind == JetToken::Identifier;
}

// Precedence of a binary operator at i (Jet's order; higher binds tighter), or -1.
int binaryPrecedence(const JetTokens& t, int i) {
    if (i <= 0 || i >= t.size())
        return -1;
    const JetToken& k = t[i];
    if (k.kind == JetToken::Operator) {
        if (!isOperandEnd(t[i - 1]))
            return -1;
        const QString& o = k.text;
        if (o == QLatin1String("^"))
            return 80;
        if (o == QLatin1String("*") || o == QLatin1String("/"))
            return 70;
        if (o == QLatin1String("\\"))
            return 60;
        if (o == QLatin1String("%"))
            return 50;
        if (o == QLatin1String("+") || o == QLatin1String("-"))
            return 40;
        if (o == QLatin1String("&") || o == QLatin1String("||"))
            return 30;
        return 20;
    }
    if (k.is("MOD"))
        return 50;
    if (k.is("LIKE") || k.is("IS") || k.is("IN") || k.is("BETWEEN"))
        return 20;
    if (k.is("AND"))
        return 10;
    if (k.is("OR") || k.is("XOR"))
        return 5;
    return -1;
}

bool isSign(const JetToken& t) {
    return t.kind == JetToken::Operator && (t.text == QLatin1String("-") || t.text == QLatin1String("+"));
}

// End (exclusive) of the operand starting at i, or -1.
int atomEnd(const JetTokens& t, int i) {
    while (i < t.size() && isSign(t[i]))
        ++i;
    if (i >= t.size())
        return -1;
    const JetToken& k = t[i];
    if (k.kind == JetToken::OpenParen) {
        const int close = matchingParen(t, i);
        return close < 0 ? -1 : close + 1;
    }
    if (!isOperandEnd(k) || k.kind == JetToken::CloseParen)
        return -1;
    int j = i + 1;
    while (j + 1 < t.size() && t[j].kind == JetToken::Dot && isName(t[j + 1]))
        j += 2;
    if (k.kind == JetToken::Word && j < t.size() && t[j].kind == JetToken::OpenParen) {
        const int close = matchingParen(t, j);
        return close < 0 ? -1 : close + 1;
    }
    return j;
}

// Start of the operand ending at j (inclusive), or -1.
int atomStart(const JetTokens& t, int j) {
    if (j < 0 || j >= t.size())
        return -1;
    int s = j;
    if (t[j].kind == JetToken::CloseParen) {
        s = matchingOpenParen(t, j);
        if (s < 0)
            return -1;
        if (s > 0 && t[s - 1].kind == JetToken::Word && !isKeyword(t[s - 1]))
            --s;
    } else if (!isOperandEnd(t[j])) {
        return -1;
    }
    while (s >= 2 && t[s - 1].kind == JetToken::Dot && isName(t[s - 2]))
        s -= 2;
    while (s >= 1 && isSign(t[s - 1]) && (s == 1 || !isOperandEnd(t[s - 2])))
        --s;
    return s;
}

int leftOperandStart(const JetTokens& t, int op, int precedence) {
    int s = atomStart(t, op - 1);
    while (s > 1 && binaryPrecedence(t, s - 1) > precedence) {
        const int before = atomStart(t, s - 2);
        if (before < 0)
            break;
        s = before;
    }
    return s;
}

int rightOperandEnd(const JetTokens& t, int op, int precedence) {
    int e = atomEnd(t, op + 1);
    while (e > 0 && e < t.size() && binaryPrecedence(t, e) > precedence) {
        const int after = atomEnd(t, e + 1);
        if (after < 0)
            break;
        e = after;
    }
    return e;
}

JetTokens call(const QString& function, const JetTokens& left, const JetTokens& right) {
    JetTokens out;
    out.reserve(left.size() + right.size() + 4);
    out.append({JetToken::Word, function});
    out.append({JetToken::OpenParen, QStringLiteral("(")});
    out += left;
    out.append({JetToken::Comma, QStringLiteral(",")});
    out += right;
    out.append({JetToken::CloseParen, QStringLiteral(")")});
    return out;
}

// jet_cat(a, b, ...) of the parts; SQLite takes at most 127 arguments, so a
// longer chain joins calls of up to 100 parts each.
JetTokens concatenationCall(const QList<JetTokens>& parts) {
    constexpr int kPartsPerCall = 100;
    if (parts.size() > kPartsPerCall) {
        QList<JetTokens> groups;
        for (int from = 0; from < parts.size(); from += kPartsPerCall)
            groups.append(concatenationCall(parts.mid(from, kPartsPerCall)));
        return concatenationCall(groups);
    }
    JetTokens out{{JetToken::Word, QStringLiteral("jet_cat")}, {JetToken::OpenParen, QStringLiteral("(")}};
    for (int k = 0; k < parts.size(); ++k) {
        if (k > 0)
            out.append({JetToken::Comma, QStringLiteral(",")});
        out += parts[k];
    }
    out.append({JetToken::CloseParen, QStringLiteral(")")});
    return out;
}

// A chain a & b & c ... becomes one call jet_cat(a, b, c, ...): any length,
// linear in the tokens. The insides of parentheses are done first, so every
// & left at this level is outside them.
JetTokens concatenated(const JetTokens& t) {
    JetTokens u;
    u.reserve(t.size());
    bool any = false;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].kind == JetToken::OpenParen) {
            const int close = matchingParen(t, i);
            if (close > i) {
                u.append(t[i]);
                u += concatenated(t.mid(i + 1, close - i - 1));
                u.append(t[close]);
                i = close;
                continue;
            }
        }
        any = any || t[i].isOperator("&");
        u.append(t[i]);
    }
    if (!any)
        return u;
    JetTokens out;
    out.reserve(u.size() + 8);
    int copied = 0; // tokens of u before this are in out
    for (int i = 1; i < u.size(); ++i) {
        if (!u[i].isOperator("&") || binaryPrecedence(u, i) != 30)
            continue;
        const int s = leftOperandStart(u, i, 30);
        if (s < copied)
            unsupported(QStringLiteral("Operand von '&' fehlt"), toSqlite(t));
        QList<JetTokens> parts{u.mid(s, i - s)};
        int at = i;
        int e = -1;
        while (true) {
            e = rightOperandEnd(u, at, 30);
            if (e < 0)
                unsupported(QStringLiteral("Operand von '&' fehlt"), toSqlite(t));
            parts.append(u.mid(at + 1, e - at - 1));
            if (e >= u.size() || !u[e].isOperator("&") || binaryPrecedence(u, e) != 30)
                break;
            at = e;
        }
        out += u.mid(copied, s - copied);
        out += concatenationCall(parts);
        copied = e;
        i = e;
    }
    out += u.mid(copied);
    return out;
}

using Builder = std::function<std::optional<JetTokens>(const JetTokens& left, const JetTokens& right,
                                                       const JetToken& op)>;

// Rewrites every binary operator `matches` accepts, left to right, into what
// `build` makes of its two operands. The rewrites are kept beside the tokens
// (by the range they replace) and put in at the end, so that a statement of
// many rewritten terms takes time in proportion to its length: a left
// operand that ends in an earlier rewrite takes that rewrite in (a + b + c).
void rewriteBinary(JetTokens& t, int precedence, const std::function<bool(const JetTokens&, int)>& matches,
                   const Builder& build) {
    struct Rewrite {
        int from; // the range of t it replaces
        int to;
        JetTokens tokens;
    };
    QList<Rewrite> rewrites; // in the order of their ranges, which never overlap
    // A position inside a rewritten range stands for the range's start: the
    // operand there is the rewrite, one call.
    const auto outsideRewrites = [&rewrites](int at) {
        for (auto it = rewrites.crbegin(); it != rewrites.crend() && it->to > at; ++it)
            if (it->from < at)
                return it->from;
        return at;
    };
    // The tokens of [from, to) with the rewrites inside put in; `taken`
    // tells how many of the last rewrites that is.
    const auto rewritten = [&](int from, int to, int* taken) {
        int first = int(rewrites.size());
        while (first > 0 && rewrites[first - 1].from >= from)
            --first;
        *taken = int(rewrites.size()) - first;
        JetTokens out;
        int at = from;
        for (int k = first; k < rewrites.size(); ++k) {
            out += t.mid(at, rewrites[k].from - at);
            out += rewrites[k].tokens;
            at = rewrites[k].to;
        }
        out += t.mid(at, to - at);
        return out;
    };
    for (int i = 1; i < t.size(); ++i) {
        if (binaryPrecedence(t, i) != precedence || !matches(t, i))
            continue;
        int s = atomStart(t, i - 1);
        if (s >= 0)
            s = outsideRewrites(s);
        while (s > 1 && binaryPrecedence(t, s - 1) > precedence) {
            const int before = atomStart(t, s - 2);
            if (before < 0)
                break;
            s = outsideRewrites(before);
        }
        const int e = rightOperandEnd(t, i, precedence);
        if (s < 0 || e < 0)
            unsupported(QStringLiteral("Operand von '%1' fehlt").arg(t[i].text), toSqlite(t));
        int taken = 0;
        const JetTokens left = rewritten(s, i, &taken);
        // The loop skips the replaced range, so the right operand's own
        // operators ("a * (1 + 10 / 100)") are rewritten here first.
        JetTokens right = t.mid(i + 1, e - i - 1);
        rewriteBinary(right, precedence, matches, build);
        std::optional<JetTokens> replacement = build(left, right, t[i]);
        if (!replacement)
            continue;
        rewrites.resize(rewrites.size() - taken);
        rewrites.append({s, e, std::move(*replacement)});
        i = e - 1;
    }
    if (!rewrites.isEmpty()) {
        int all = 0;
        t = rewritten(0, int(t.size()), &all);
    }
}

bool isOperator(const JetTokens& t, int i, const char* op) {
    return t[i].isOperator(op);
}

bool isTrueOrFalse(const JetToken& t) {
    return t.is("TRUE") || t.is("FALSE");
}

// The scope end of a SELECT at `select`: the parenthesis closing its group, or the end.
int scopeEnd(const JetTokens& t, int select) {
    int depth = 0;
    for (int i = select; i < t.size(); ++i) {
        if (t[i].kind == JetToken::OpenParen)
            ++depth;
        else if (t[i].kind == JetToken::CloseParen && --depth < 0)
            return i;
    }
    return t.size();
}

QList<QPair<int, int>> splitAtCommas(const JetTokens& t, int from, int to);

// The LIMIT of TOP n over an ORDER BY: Jet returns the rows tied with the
// n-th as well, so the limit counts the rows whose rank is n or better:
// LIMIT (SELECT count(*) FROM (SELECT <list>, rank() OVER (ORDER BY <keys>)
// AS jet_rank FROM ...) WHERE jet_rank <= n). Keys naming a column alias use
// the aliased expression (the window cannot see aliases). Empty where that
// does not apply (no ORDER BY, DISTINCT, a UNION, keys by position).
JetTokens limitWithTies(const JetTokens& t, int select, int end, const QString& count) {
    const int order = findWord(t, "ORDER", select + 1, end);
    const int from = findWord(t, "FROM", select + 1, end);
    if (order < 0 || from < 0 || from > order || order + 2 >= end || !t[order + 1].is("BY") ||
        findWord(t, "UNION", select + 1, end) >= 0)
        return {};
    int list = select + 1;
    while (list < from && t[list].is("ALL"))
        ++list;
    if (t[list].is("DISTINCT") || t[list].is("DISTINCTROW"))
        return {};
    QHash<QString, JetTokens> aliases;
    for (const auto& [a, b] : splitAtCommas(t, list, from))
        if (b - a >= 3 && t[b - 2].is("AS") && isName(t[b - 1]))
            aliases.insert(t[b - 1].text.toLower(), t.mid(a, b - 2 - a));
    JetTokens keys;
    for (const auto& [a, b] : splitAtCommas(t, order + 2, end)) {
        if (t[a].kind == JetToken::Number)
            return {};
        if (!keys.isEmpty())
            keys.append({JetToken::Comma, QStringLiteral(",")});
        const auto alias = aliases.constFind(t[a].text.toLower());
        if (isName(t[a]) && alias != aliases.constEnd() && (a + 1 == b || t[a + 1].kind == JetToken::Word)) {
            keys.append({JetToken::OpenParen, QStringLiteral("(")});
            keys += *alias;
            keys.append({JetToken::CloseParen, QStringLiteral(")")});
            keys += t.mid(a + 1, b - a - 1);
        } else {
            keys += t.mid(a, b - a);
        }
    }
    const JetToken open{JetToken::OpenParen, QStringLiteral("(")};
    const JetToken close{JetToken::CloseParen, QStringLiteral(")")};
    JetTokens limit{{JetToken::Sql, QStringLiteral("LIMIT")},   open,
                    {JetToken::Word, QStringLiteral("SELECT")}, {JetToken::Sql, QStringLiteral("count(*)")},
                    {JetToken::Word, QStringLiteral("FROM")},   open};
    limit += t.mid(select, from - select);
    limit += JetTokens{{JetToken::Comma, QStringLiteral(",")},
                       {JetToken::Sql, QStringLiteral("rank() OVER")},
                       open,
                       {JetToken::Word, QStringLiteral("ORDER")},
                       {JetToken::Word, QStringLiteral("BY")}};
    limit += keys;
    limit += JetTokens{
        close, {JetToken::Word, QStringLiteral("AS")}, {JetToken::Identifier, QStringLiteral("jet_rank")}};
    limit += t.mid(from, order - from);
    limit += JetTokens{close,
                       {JetToken::Word, QStringLiteral("WHERE")},
                       {JetToken::Identifier, QStringLiteral("jet_rank")},
                       {JetToken::Operator, QStringLiteral("<=")},
                       {JetToken::Number, count},
                       close};
    return limit;
}

void rewriteTop(JetTokens& t, const QString& original) {
    for (int i = t.size() - 1; i >= 0; --i) {
        if (!t[i].is("SELECT"))
            continue;
        int top = i + 1;
        while (top < t.size() && (t[top].is("DISTINCT") || t[top].is("ALL")))
            ++top;
        if (top >= t.size() || !t[top].is("TOP"))
            continue;
        if (top + 1 >= t.size() || t[top + 1].kind != JetToken::Number)
            unsupported(QStringLiteral("TOP ohne Anzahl"), original);
        if (top + 2 < t.size() && t[top + 2].is("PERCENT"))
            unsupported(QStringLiteral("TOP PERCENT"), original);
        const QString count = t[top + 1].text;
        t.remove(top, 2);
        const int end = scopeEnd(t, i);
        const JetTokens ties = limitWithTies(t, i, end, count);
        if (ties.isEmpty())
            t.insert(end, {JetToken::Sql, QStringLiteral("LIMIT ") + count});
        else
            t = t.mid(0, end) + ties + t.mid(end);
    }
}

// Splits [from, to) at commas of depth 0 into ranges.
QList<QPair<int, int>> splitAtCommas(const JetTokens& t, int from, int to) {
    QList<QPair<int, int>> parts;
    int depth = 0;
    int start = from;
    for (int i = from; i < to; ++i) {
        if (t[i].kind == JetToken::OpenParen)
            ++depth;
        else if (t[i].kind == JetToken::CloseParen)
            --depth;
        else if (depth == 0 && t[i].kind == JetToken::Comma) {
            parts.append({start, i});
            start = i + 1;
        }
    }
    if (start < to)
        parts.append({start, to});
    return parts;
}

// True for an ORDER BY item "Table.Column" whose column holds numbers in
// every table: a qualified name is no alias of the select list, so its
// values are numbers and sort alike under any collation.
bool ordersByNumberColumn(const JetTokens& t, int first, int end, ColumnCatalogue* catalogue) {
    return catalogue && end - first == 3 && isName(t[first]) && t[first + 1].kind == JetToken::Dot &&
           isName(t[first + 2]) && catalogue->isNumericColumnName(t[first + 2].text);
}

// Every ORDER BY item sorts text as the text columns do (German,
// case-insensitive), also for expressions; numbers are not affected. A
// column known to hold numbers keeps SQLite's own order, so that an index
// on it gives the rows in order without sorting them all first.
void collateOrderBy(JetTokens& t, ColumnCatalogue* catalogue) {
    for (int i = t.size() - 2; i >= 0; --i) {
        if (!t[i].is("ORDER") || !t[i + 1].is("BY"))
            continue;
        int depth = 0;
        int end = i + 2;
        for (; end < t.size(); ++end) {
            const JetToken& k = t[end];
            if (k.kind == JetToken::OpenParen)
                ++depth;
            else if (k.kind == JetToken::CloseParen && --depth < 0)
                break;
            else if (depth == 0 && (k.kind == JetToken::Sql || k.is("UNION") || k.is("PIVOT")))
                break;
        }
        const auto items = splitAtCommas(t, i + 2, end);
        for (auto it = items.crbegin(); it != items.crend(); ++it) {
            int at = it->second;
            if (at - 1 > it->first && (t[at - 1].is("ASC") || t[at - 1].is("DESC")))
                --at;
            if (ordersByNumberColumn(t, it->first, at, catalogue))
                continue;
            t.insert(at, {JetToken::Sql, QStringLiteral("COLLATE ") + JetTypes::kTextCollation});
        }
    }
}

// SQLite refuses an ORDER BY with a collation after a UNION whose later
// SELECT has a GROUP BY; it accepts it over the UNION as a sub-query. So
// "a UNION b ORDER BY T.Name" becomes "SELECT * FROM (a UNION b) ORDER BY 1",
// each key given by its position in the first SELECT. Left as it is when a
// key cannot be found there.
void orderCompoundFromOutside(JetTokens& t) {
    const int union_ = findWord(t, "UNION");
    if (union_ < 0)
        return;
    int last = union_;
    for (int next = findWord(t, "UNION", last + 1); next >= 0; next = findWord(t, "UNION", next + 1))
        last = next;
    const int order = findWord(t, "ORDER", last);
    if (order < 0 || order + 2 >= t.size() || !t[order + 1].is("BY"))
        return;
    int select = 0;
    while (select < union_ && !t[select].is("SELECT"))
        ++select;
    const int from = findWord(t, "FROM", select + 1, union_);
    if (select >= union_ || from < 0)
        return;
    int list = select + 1;
    while (list < from && (t[list].is("DISTINCT") || t[list].is("ALL") || t[list].is("DISTINCTROW")))
        ++list;
    struct Item {
        QString expression;
        QString alias;
        QString name; // the column name of a plain (qualified) column
    };
    QList<Item> items;
    for (const auto& [a, b] : splitAtCommas(t, list, from)) {
        Item item;
        int end = b;
        if (end - a >= 3 && t[end - 2].is("AS")) {
            item.alias = t[end - 1].text;
            end -= 2;
        }
        item.expression = toSqlite(t, a, end);
        if (isName(t[end - 1]) && (end - a == 1 || (end - a == 3 && t[a + 1].kind == JetToken::Dot)))
            item.name = t[end - 1].text;
        items.append(item);
    }
    JetTokens keys;
    for (const auto& [a, b] : splitAtCommas(t, order + 2, t.size())) {
        int end = b;
        if (t[end - 1].is("ASC") || t[end - 1].is("DESC"))
            --end;
        const QString expression = toSqlite(t, a, end);
        const bool plainName =
            isName(t[end - 1]) && (end - a == 1 || (end - a == 3 && t[a + 1].kind == JetToken::Dot));
        int position = 0;
        for (int k = 0; k < items.size() && position == 0; ++k) {
            const Item& item = items[k];
            if (item.expression.compare(expression, Qt::CaseInsensitive) == 0 ||
                (plainName &&
                 (item.alias.compare(t[end - 1].text, Qt::CaseInsensitive) == 0 ||
                  (item.alias.isEmpty() && item.name.compare(t[end - 1].text, Qt::CaseInsensitive) == 0))))
                position = k + 1;
        }
        if (t[a].kind == JetToken::Number && end - a == 1)
            position = t[a].text.toInt();
        if (position == 0)
            return;
        if (!keys.isEmpty())
            keys.append({JetToken::Comma, QStringLiteral(",")});
        keys.append({JetToken::Number, QString::number(position)});
        keys += t.mid(end, b - end);
    }
    JetTokens wrapped{{JetToken::Sql, QStringLiteral("SELECT * FROM")},
                      {JetToken::OpenParen, QStringLiteral("(")}};
    wrapped += t.mid(0, order);
    wrapped += JetTokens{{JetToken::CloseParen, QStringLiteral(")")}, t[order], t[order + 1]};
    wrapped += keys;
    t = wrapped;
}

// The first of the words at depth 0 in [from, to), or `to`.
int clauseEnd(const JetTokens& t, int from, int to, std::initializer_list<const char*> words) {
    int end = to;
    for (const char* word : words) {
        const int at = findWord(t, word, from, to);
        if (at >= 0 && at < end)
            end = at;
    }
    return end;
}

bool hasJoin(const JetTokens& t, int from, int to) {
    for (int i = from; i < to; ++i)
        if (t[i].is("JOIN") || t[i].kind == JetToken::Comma || t[i].kind == JetToken::OpenParen)
            return true;
    return false;
}

// The tables of a FROM clause: real name and the name it is referred to by
// (its alias where it has one, else its name). A sub-query in FROM has no
// table name.
struct TableRef {
    QString table;
    QString alias;
};

bool isJoinWord(const JetToken& k) {
    return k.is("JOIN") || k.is("INNER") || k.is("LEFT") || k.is("RIGHT") || k.is("FULL") || k.is("CROSS") ||
           k.is("OUTER");
}

// The end of the ON condition at `on`: the next join word or comma of its
// level, the parenthesis closing its group, or `to`.
int conditionEnd(const JetTokens& t, int on, int to) {
    int depth = 0;
    for (int i = on + 1; i < to; ++i) {
        if (t[i].kind == JetToken::OpenParen)
            ++depth;
        else if (t[i].kind == JetToken::CloseParen && --depth < 0)
            return i;
        else if (depth == 0 && (isJoinWord(t[i]) || t[i].kind == JetToken::Comma))
            return i;
    }
    return to;
}

// The sources of the FROM clause [from, to), in the order they are written:
// the tables of nested joins at any depth, not the names in ON conditions.
QList<TableRef> tablesOf(const JetTokens& t, int from, int to) {
    QList<TableRef> tables;
    for (int i = from; i < to; ++i) {
        if (t[i].is("ON")) {
            i = conditionEnd(t, i, to) - 1;
            continue;
        }
        const bool starts = i == from || t[i - 1].kind == JetToken::OpenParen || t[i - 1].is("JOIN") ||
                            t[i - 1].kind == JetToken::Comma;
        if (!starts)
            continue;
        int after = i + 1;
        TableRef ref;
        if (t[i].kind == JetToken::OpenParen && i + 1 < to && t[i + 1].is("SELECT")) {
            const int close = matchingParen(t, i);
            if (close < 0 || close >= to)
                break;
            after = close + 1;
        } else if (isName(t[i])) {
            ref = {t[i].text, t[i].text};
        } else {
            continue;
        }
        if (after + 1 < to && t[after].is("AS") && isName(t[after + 1]))
            ref.alias = t[after + 1].text;
        else if (after < to && isName(t[after]))
            ref.alias = t[after].text;
        tables.append(ref);
        i = after - 1;
    }
    return tables;
}

// The end (exclusive) of the FROM source starting at i: a name or a
// parenthesised join or sub-query, with its alias ("T", "T x", "T AS x",
// "(...) AS x"); -1 when no source starts there.
int sourceEnd(const JetTokens& t, int i) {
    if (i >= t.size())
        return -1;
    int after = -1;
    if (t[i].kind == JetToken::OpenParen) {
        const int close = matchingParen(t, i);
        after = close < 0 ? -1 : close + 1;
    } else if (isName(t[i])) {
        after = i + 1;
    }
    if (after < 0)
        return -1;
    if (after + 1 < t.size() && t[after].is("AS") && isName(t[after + 1]))
        return after + 2;
    if (after < t.size() && isName(t[after]))
        return after + 1;
    return after;
}

// The start of the FROM source that ends right before `end` and is the whole
// left side of its join (it follows FROM, "(" or ","), or -1.
int wholeLeftSourceStart(const JetTokens& t, int end) {
    // Where the source may start: the name, or the name or group before
    // an alias with or without AS.
    QList<int> starts;
    const auto addSourceEndingAt = [&t, &starts](int last) {
        if (last < 0)
            return;
        if (t[last].kind == JetToken::CloseParen)
            starts.append(matchingOpenParen(t, last));
        else
            starts.append(last);
    };
    addSourceEndingAt(end - 1);
    if (end - 2 >= 0 && isName(t[end - 1])) {
        if (t[end - 2].is("AS"))
            addSourceEndingAt(end - 3);
        else
            addSourceEndingAt(end - 2);
    }
    for (const int start : starts) {
        if (start < 1)
            continue;
        const JetToken& before = t[start - 1];
        const bool wholeSide = before.is("FROM") || before.is("UPDATE") || before.kind == JetToken::OpenParen ||
                               before.kind == JetToken::Comma;
        if (wholeSide && sourceEnd(t, start) == end)
            return start;
    }
    return -1;
}

// A select list that is a bare "*" lists the columns in the order of the
// tables: turning a join around would reorder them.
bool selectsBareStar(const JetTokens& t) {
    for (int i = 1; i < t.size(); ++i) {
        if (!t[i].isOperator("*"))
            continue;
        const JetToken& before = t[i - 1];
        if (before.is("SELECT") || before.is("DISTINCT") || before.is("ALL") || before.is("DISTINCTROW") ||
            before.kind == JetToken::Comma || before.is("PERCENT") ||
            (before.kind == JetToken::Number && i >= 2 && t[i - 2].is("TOP")))
            return true;
    }
    return false;
}

// "A RIGHT JOIN B ON c" becomes "B LEFT JOIN A ON c": the same rows, but
// SQLite's planner cannot reorder a right join: it reads its left side in
// the outer loop and searches the right side for each row, so a small table
// on the left of a large join scans the whole join once per row (the
// appointment plan's price list beside 800,000 planned months), also where
// an UPDATE finds the rows it writes. Only where the left source is the
// whole left side of its join, and not under a bare "*", whose column order
// would change.
void rightJoinsAsLeftJoins(JetTokens& t) {
    if (selectsBareStar(t))
        return;
    for (int i = 1; i + 1 < t.size(); ++i) {
        if (!t[i].is("RIGHT"))
            continue;
        const int join = t[i + 1].is("OUTER") ? i + 2 : i + 1;
        if (join >= t.size() || !t[join].is("JOIN"))
            continue;
        const int leftStart = wholeLeftSourceStart(t, i);
        const int rightEnd = sourceEnd(t, join + 1);
        if (leftStart < 0 || rightEnd < 0 || rightEnd >= t.size() || !t[rightEnd].is("ON"))
            continue;
        const JetTokens left = t.mid(leftStart, i - leftStart);
        const JetTokens right = t.mid(join + 1, rightEnd - join - 1);
        JetTokens turned = right;
        turned.append({JetToken::Word, QStringLiteral("LEFT")});
        turned.append({JetToken::Word, QStringLiteral("JOIN")});
        turned.append(left);
        t.remove(leftStart, rightEnd - leftStart);
        for (int k = 0; k < turned.size(); ++k)
            t.insert(leftStart + k, turned.at(k));
        i = 0; // the positions moved: look again from the start
    }
}

// A sub-query grouped by a column of the outer query ("... WHERE DL.KundenNr
// = DS.ID GROUP BY DS.ID"): SQLite cannot see outer columns in GROUP BY. Such
// a key is the same for every row of one evaluation, so it is dropped; a GROUP
// BY left without keys groups by a constant, which keeps "no rows, no group".
void dropOuterGroupKeys(JetTokens& t) {
    for (int open = t.size() - 2; open >= 0; --open) {
        if (t[open].kind != JetToken::OpenParen || !t[open + 1].is("SELECT"))
            continue;
        const int close = matchingParen(t, open);
        if (close < 0)
            continue;
        const int from = findWord(t, "FROM", open + 2, close);
        const int group = from < 0 ? -1 : findWord(t, "GROUP", from, close);
        if (group < 0 || group + 2 >= close || !t[group + 1].is("BY"))
            continue;
        const int fromEnd = clauseEnd(t, from + 1, group, {"WHERE"});
        const QList<TableRef> own = tablesOf(t, from + 1, fromEnd);
        const int groupEnd = clauseEnd(t, group + 2, close, {"HAVING", "ORDER", "UNION"});
        JetTokens kept;
        bool dropped = false;
        for (const auto& [a, b] : splitAtCommas(t, group + 2, groupEnd)) {
            QString qualifier;
            if (b - a == 3 && isName(t[a]) && t[a + 1].kind == JetToken::Dot && isName(t[a + 2]))
                qualifier = t[a].text;
            else if (b - a == 1 && t[a].kind == JetToken::Identifier && t[a].text.count('.') == 1)
                qualifier = t[a].text.section('.', 0, 0);
            // An aliased table is named by its alias alone: "FROM KDKesseldaten
            // KDKess ... GROUP BY KDKesseldaten.ID" groups by the outer table.
            bool outer = !qualifier.isEmpty();
            for (const TableRef& ref : own)
                outer = outer && ref.alias.compare(qualifier, Qt::CaseInsensitive) != 0;
            if (outer) {
                dropped = true;
                continue;
            }
            if (!kept.isEmpty())
                kept.append({JetToken::Comma, QStringLiteral(",")});
            kept += t.mid(a, b - a);
        }
        if (!dropped)
            continue;
        if (kept.isEmpty())
            kept.append({JetToken::Sql, QStringLiteral("'jet_outer'")});
        t = t.mid(0, group + 2) + kept + t.mid(groupEnd);
    }
}

const TableRef* findTable(const QList<TableRef>& tables, const QString& name) {
    for (const TableRef& ref : tables)
        if (ref.alias.compare(name, Qt::CaseInsensitive) == 0)
            return &ref;
    for (const TableRef& ref : tables)
        if (ref.table.compare(name, Qt::CaseInsensitive) == 0)
            return &ref;
    return nullptr;
}

QString quotedName(const QString& name) {
    return ColumnCatalogue::quoted(name);
}

// Per result column of the (first) SELECT of `t`, the name of the FROM source
// it is read from, as the query names that source (its alias where it has
// one): "*" and "T.*" give every column of their tables, "T.Column" and a
// bare column of one of the tables give their source, anything named by AS
// or computed gives "". Empty over a single source (nothing can repeat
// there) and where the columns cannot be told from the text: a sub-query or
// an unknown table in FROM.
QStringList resultColumnSources(const JetTokens& t, ColumnCatalogue* catalogue) {
    int select = 0;
    while (select < t.size() && t[select].kind == JetToken::OpenParen)
        ++select;
    if (!catalogue || select >= t.size() || !t[select].is("SELECT"))
        return {};
    const int end = scopeEnd(t, select);
    const int from = findWord(t, "FROM", select + 1, end);
    if (from < 0)
        return {};
    const int fromEnd = clauseEnd(t, from + 1, end, {"WHERE", "GROUP", "ORDER", "HAVING", "UNION"});
    const QList<TableRef> sources = tablesOf(t, from + 1, fromEnd);
    if (sources.size() < 2)
        return {};
    QHash<QString, int> widths; // columns per source alias, lower case
    for (const TableRef& source : sources) {
        if (source.table.isEmpty() || !catalogue->tableExists(source.table))
            return {};
        widths.insert(source.alias.toLower(), int(catalogue->columns(source.table).size()));
    }
    int list = select + 1;
    while (list < from && (t[list].is("ALL") || t[list].is("DISTINCT") || t[list].is("DISTINCTROW")))
        ++list;
    if (list + 1 < from && t[list].is("TOP") && t[list + 1].kind == JetToken::Number)
        list += 2;
    QStringList names;
    const auto addSource = [&](const TableRef& source) {
        for (int k = widths.value(source.alias.toLower()); k > 0; --k)
            names.append(source.alias);
    };
    for (const auto& [a, b] : splitAtCommas(t, list, from)) {
        const bool qualified = b - a == 3 && isName(t[a]) && t[a + 1].kind == JetToken::Dot;
        if (b - a == 1 && t[a].isOperator("*")) {
            for (const TableRef& source : sources)
                addSource(source);
        } else if (qualified && t[a + 2].isOperator("*")) {
            const TableRef* source = findTable(sources, t[a].text);
            if (!source)
                return {};
            addSource(*source);
        } else if (qualified && isName(t[a + 2])) {
            const TableRef* source = findTable(sources, t[a].text);
            names.append(source ? source->alias : t[a].text);
        } else if (b - a == 1 && isName(t[a])) {
            QString owner;
            for (const TableRef& source : sources)
                if (owner.isEmpty() && catalogue->column(source.table, t[a].text))
                    owner = source.alias;
            names.append(owner);
        } else {
            names.append(QString()); // "... AS Name" or an expression
        }
    }
    return names;
}

// What an operand yields, as far as its text tells.
enum class ValueKind { Number, Text, Date, Null, Unknown };

const QSet<QString>& numberFunctions() {
    static const QSet<QString> names = {
        "jet_cdbl",   "jet_clng",      "jet_cint",   "jet_csng",    "jet_ccur",     "jet_cbool",
        "jet_val",    "jet_len",       "jet_instr",  "jet_year",    "jet_month",    "jet_day",
        "jet_hour",   "jet_minute",    "jet_second", "jet_weekday", "jet_datediff", "jet_datepart",
        "jet_int",    "jet_fix",       "jet_abs",    "jet_sgn",     "jet_sqr",      "jet_round",
        "jet_pow",    "jet_idiv",      "jet_asc",    "jet_strcomp", "jet_num",      "jet_mod",
        "jet_isnull", "jet_isnumeric", "jet_isdate", "count",       "jet_sum",      "jet_avg",
        "total",      "jet_assign",    "cents_balance"};
    return names;
}

const QSet<QString>& textFunctions() {
    static const QSet<QString> names = {
        "jet_format", "jet_cstr",   "jet_left",  "jet_right", "jet_mid",        "jet_ucase",
        "jet_lcase",  "jet_trim",   "jet_ltrim", "jet_rtrim", "jet_cat",        "jet_chr",
        "jet_space",  "jet_string", "jet_str",   "jet_hex",   "jet_strreverse", "group_concat"};
    return names;
}

bool isArithmetic(const JetToken& k) {
    static const QSet<QString> operators = {"*", "/", "+", "-", "%", "^", "\\"};
    return k.kind == JetToken::Operator && operators.contains(k.text);
}

bool isComparisonOperator(const JetToken& k) {
    static const QSet<QString> operators = {"=", "<>", "<", ">", "<=", ">="};
    return k.kind == JetToken::Operator && operators.contains(k.text);
}

// The kind of value an operand yields. Names are looked up in the catalogue:
// a column holding numbers everywhere is a number, a date column a date.
ValueKind kindOf(const JetTokens& t, ColumnCatalogue* catalogue) {
    if (t.isEmpty())
        return ValueKind::Unknown;
    int from = 0;
    while (from < t.size() && isSign(t[from]))
        ++from;
    if (from >= t.size())
        return ValueKind::Unknown;
    const int end = atomEnd(t, from);
    if (end != t.size()) {
        // An expression: comparisons and logic give flags, arithmetic gives
        // numbers (its operands have been made numbers already).
        bool arithmetic = true;
        int depth = 0;
        for (int i = from; i < t.size(); ++i) {
            const JetToken& k = t[i];
            if (k.kind == JetToken::OpenParen)
                ++depth;
            else if (k.kind == JetToken::CloseParen)
                --depth;
            else if (depth == 0 && binaryPrecedence(t, i) >= 0) {
                if (isComparisonOperator(k) || k.is("AND") || k.is("OR") || k.is("LIKE"))
                    return ValueKind::Number;
                if (!isArithmetic(k))
                    arithmetic = false;
            }
        }
        return arithmetic ? ValueKind::Number : ValueKind::Unknown;
    }
    const ValueKind inner = [&] {
        const JetToken& k = t[from];
        switch (k.kind) {
        case JetToken::Number:
            return ValueKind::Number;
        case JetToken::String:
            return ValueKind::Text;
        case JetToken::Date:
            return ValueKind::Date;
        case JetToken::OpenParen:
            if (from + 1 < t.size() && t[from + 1].is("SELECT"))
                return ValueKind::Unknown;
            return kindOf(t.mid(from + 1, end - from - 2), catalogue);
        case JetToken::Parameter:
        case JetToken::Sql:
            return ValueKind::Unknown;
        default:
            break;
        }
        if (k.is("TRUE") || k.is("FALSE"))
            return ValueKind::Number;
        if (k.is("NULL"))
            return ValueKind::Null;
        if (k.kind == JetToken::Word && from + 1 < t.size() && t[from + 1].kind == JetToken::OpenParen) {
            const QString name = k.text.toLower();
            if (numberFunctions().contains(name))
                return ValueKind::Number;
            if (textFunctions().contains(name))
                return ValueKind::Text;
            if (dateFunctions().contains(name))
                return ValueKind::Date;
            return ValueKind::Unknown;
        }
        const JetToken& last = t[end - 1];
        if (catalogue && isName(last)) {
            if (catalogue->isNumericColumnName(last.text))
                return ValueKind::Number;
            if (catalogue->isDateColumnName(last.text))
                return ValueKind::Date;
        }
        return ValueKind::Unknown;
    }();
    if (from > 0 && inner != ValueKind::Number && inner != ValueKind::Null)
        return ValueKind::Unknown;
    return inner;
}

bool isNumberOrNull(ValueKind kind) {
    return kind == ValueKind::Number || kind == ValueKind::Null;
}

JetTokens wrapped(const char* function, const JetTokens& operand) {
    JetTokens out;
    out.reserve(operand.size() + 3);
    out.append({JetToken::Word, QString::fromLatin1(function)});
    out.append({JetToken::OpenParen, QStringLiteral("(")});
    out += operand;
    out.append({JetToken::CloseParen, QStringLiteral(")")});
    return out;
}

// The operand as a number: Jet reads text with the regional settings where it
// wants a number ("87,12" * 2 is 174.24), SQLite would read "87,12" as 87.
// Operands that yield numbers anyway stay as they are.
JetTokens numericOperand(const JetTokens& t, ColumnCatalogue* catalogue) {
    int from = 0;
    while (from < t.size() && isSign(t[from]))
        ++from;
    const JetTokens value = t.mid(from);
    if (isNumberOrNull(kindOf(value, catalogue)))
        return t;
    return t.mid(0, from) + wrapped("jet_num", value);
}

// Where a comparison with a number needs the other side as a number: a text
// or an expression of unknown kind. A plain column keeps SQLite's own
// comparison by the column's affinity.
bool comparesAsNumber(const JetTokens& operand, ColumnCatalogue* catalogue) {
    JetTokens t = operand;
    while (t.size() > 2 && t[0].kind == JetToken::OpenParen && matchingParen(t, 0) == t.size() - 1)
        t = t.mid(1, t.size() - 2);
    if (t.isEmpty())
        return false;
    const ValueKind kind = kindOf(t, catalogue);
    if (kind != ValueKind::Text && kind != ValueKind::Unknown)
        return false;
    if (t.size() == 1 && (t[0].kind == JetToken::Parameter || t[0].kind == JetToken::Sql))
        return false;
    const int end = atomEnd(t, 0);
    if (end == t.size() && t[0].kind != JetToken::OpenParen && t[0].kind != JetToken::String &&
        !(t[0].kind == JetToken::Word && t.size() > 1 && t[1].kind == JetToken::OpenParen))
        return false; // a column name
    if (t[0].kind == JetToken::OpenParen && t.size() > 1 && t[1].is("SELECT"))
        return false;
    return true;
}

// The rewriting works through parentheses recursively.
void requireNestingWithinLimit(const JetTokens& t, const QString& sql) {
    int depth = 0;
    for (const JetToken& k : t) {
        if (k.kind == JetToken::OpenParen && ++depth > DbError::DeepestNesting)
            DbError::raiseNestedTooDeeply(sql);
        else if (k.kind == JetToken::CloseParen)
            --depth;
    }
}

// A sign before text negates its number: -Format(x, 'Fixed') is -87.12. The
// operand of each such sign is read as a number, its own signs likewise.
JetTokens negatedAsNumbers(const JetTokens& t, ColumnCatalogue* catalogue) {
    JetTokens out;
    out.reserve(t.size());
    for (int i = 0; i < t.size(); ++i) {
        out.append(t[i]);
        if (i + 1 >= t.size() || !isSign(t[i]) || (i > 0 && isOperandEnd(t[i - 1])) || isSign(t[i + 1]))
            continue;
        const int end = atomEnd(t, i + 1);
        if (end < 0)
            continue;
        const JetTokens operand = t.mid(i + 1, end - i - 1);
        if (!comparesAsNumber(operand, catalogue))
            continue;
        out += wrapped("jet_num", negatedAsNumbers(operand, catalogue));
        i = end - 1;
    }
    return out;
}

} // namespace

JetTranslator::JetTranslator(ColumnCatalogue* catalogue) : catalogue_(catalogue) {}

JetTranslator::~JetTranslator() = default;

std::shared_ptr<const JetStatement> JetTranslator::translate(const QString& jetSql) {
    const auto found = cache_.constFind(jetSql);
    if (found != cache_.constEnd())
        return *found;
    auto statement = std::make_shared<const JetStatement>(translateUncached(jetSql));
    if (cache_.size() > 2000)
        cache_.clear();
    cache_.insert(jetSql, statement);
    return statement;
}

void JetTranslator::clearCache() {
    cache_.clear();
}

void JetTranslator::rewriteExpressions(JetTokens& t) const {
    // Names, functions and word operators.
    for (int i = 0; i < t.size(); ++i) {
        JetToken& k = t[i];
        if (k.kind == JetToken::Word) {
            if (k.is("MOD")) {
                // an operator even before a bracket: "x Mod (y)"
                k = {JetToken::Operator, QStringLiteral("%")};
            } else if (i + 1 < t.size() && t[i + 1].kind == JetToken::OpenParen &&
                (i == 0 || t[i - 1].kind != JetToken::Dot)) {
                const auto mapped = functionNames().constFind(k.text.toLower());
                if (mapped != functionNames().constEnd())
                    k.text = *mapped;
            } else if (k.is("DEFAULT") || k.is("GLOB") || k.is("REGEXP") || k.is("ISNULL") ||
                       k.is("NOTNULL")) {
                // words reserved by SQLite only: names here ("SELECT * FROM default")
                k.kind = JetToken::Identifier;
            }
        } else if (k.kind == JetToken::Identifier && k.text.count('.') == 1 && !k.text.startsWith('.') &&
                   !k.text.endsWith('.')) {
            // [Table.Column] names the column of that table
            const QString column = k.text.section('.', 1);
            k.text = k.text.section('.', 0, 0);
            t.insert(i + 1, {JetToken::Dot, QStringLiteral(".")});
            t.insert(i + 2, {JetToken::Identifier, column});
            i += 2;
        } else if (k.kind == JetToken::Operator) {
            if (k.text == QLatin1String("!="))
                k.text = QStringLiteral("<>");
            else if (k.text == QLatin1String("=="))
                k.text = QStringLiteral("=");
            else if (k.text == QLatin1String("!"))
                unsupported(QStringLiteral("Verweis mit '!'"), toSqlite(t));
        }
    }

    ColumnCatalogue* const catalogue = catalogue_;
    t = negatedAsNumbers(t, catalogue);
    rewriteBinary(
        t, 80, [](const JetTokens& t, int i) { return isOperator(t, i, "^"); },
        [](const JetTokens& l, const JetTokens& r, const JetToken&) { return call("jet_pow", l, r); });
    // * reads text operands as numbers; / always divides as floating point
    // (7/2 is 3.5), which SQLite does only when an operand is not whole.
    rewriteBinary(
        t, 70,
        [](const JetTokens& t, int i) {
            // "SELECT TOP 1 * FROM": a * with no operand after it is no operator
            return (isOperator(t, i, "*") || isOperator(t, i, "/")) && atomEnd(t, i + 1) > 0;
        },
        [catalogue](const JetTokens& l, const JetTokens& r, const JetToken& op) -> std::optional<JetTokens> {
            const JetTokens left = numericOperand(l, catalogue);
            const JetTokens right = numericOperand(r, catalogue);
            if (op.text == QLatin1String("*")) {
                if (left.size() == l.size() && right.size() == r.size())
                    return std::nullopt;
                return left + JetTokens{op} + right;
            }
            JetTokens out{{JetToken::OpenParen, QStringLiteral("(")},
                          {JetToken::Number, QStringLiteral("1.0")},
                          {JetToken::Operator, QStringLiteral("*")}};
            out += left;
            out.append(op);
            out += right;
            out.append({JetToken::CloseParen, QStringLiteral(")")});
            return out;
        });
    rewriteBinary(
        t, 60, [](const JetTokens& t, int i) { return isOperator(t, i, "\\"); },
        [](const JetTokens& l, const JetTokens& r, const JetToken&) { return call("jet_idiv", l, r); });
    rewriteBinary(
        t, 50, [](const JetTokens& t, int i) { return isOperator(t, i, "%"); },
        [](const JetTokens& l, const JetTokens& r, const JetToken&) { return call("jet_mod", l, r); });
    // + and -: date arithmetic, Jet's + (texts join, text numbers add), and
    // - over numbers read from text.
    rewriteBinary(
        t, 40, [](const JetTokens& t, int i) { return isOperator(t, i, "+") || isOperator(t, i, "-"); },
        [catalogue](const JetTokens& l, const JetTokens& r, const JetToken& op) -> std::optional<JetTokens> {
            const bool plus = op.text == QLatin1String("+");
            const ValueKind left = kindOf(l, catalogue);
            const ValueKind right = kindOf(r, catalogue);
            if (left == ValueKind::Date)
                return call(plus ? "jet_dateplus" : "jet_dateminus", l, r);
            if (plus && right == ValueKind::Date)
                return call("jet_dateplus", r, l);
            if (plus)
                return isNumberOrNull(left) && isNumberOrNull(right) ? std::nullopt
                                                                     : std::optional(call("jet_plus", l, r));
            if (!isNumberOrNull(left))
                return call("jet_minus", l, r); // may be a date held as text
            const JetTokens b = numericOperand(r, catalogue);
            if (b.size() == r.size())
                return std::nullopt;
            return l + JetTokens{op} + b;
        });
    t = concatenated(t);
    // A flag compared with True or False holds for any non-zero value.
    rewriteBinary(
        t, 20,
        [](const JetTokens& t, int i) {
            return (isOperator(t, i, "=") || isOperator(t, i, "<>")) &&
                   ((i + 1 < t.size() && isTrueOrFalse(t[i + 1])) || isTrueOrFalse(t[i - 1]));
        },
        [](const JetTokens& l, const JetTokens& r, const JetToken& op) -> std::optional<JetTokens> {
            const bool rightIsConstant = r.size() == 1 && isTrueOrFalse(r[0]);
            const JetTokens& flag = rightIsConstant ? l : r;
            const bool constantTrue = (rightIsConstant ? r[0] : l[0]).is("TRUE");
            const bool equal = op.text == QLatin1String("=");
            JetTokens out;
            out.append({JetToken::OpenParen, QStringLiteral("(")});
            out += flag;
            out.append({JetToken::CloseParen, QStringLiteral(")")});
            out.append(
                {JetToken::Operator, equal == constantTrue ? QStringLiteral("<>") : QStringLiteral("=")});
            out.append({JetToken::Number, QStringLiteral("0")});
            return out;
        });
    // A comparison with a number compares numbers: Format(x, 'Fixed') = 0
    // reads the text with the regional settings, as Jet does.
    rewriteBinary(
        t, 20, [](const JetTokens& t, int i) { return isComparisonOperator(t[i]); },
        [catalogue](const JetTokens& l, const JetTokens& r, const JetToken& op) -> std::optional<JetTokens> {
            const ValueKind left = kindOf(l, catalogue);
            const ValueKind right = kindOf(r, catalogue);
            if (left == ValueKind::Number && comparesAsNumber(r, catalogue))
                return l + JetTokens{op} + wrapped("jet_num", r);
            if (right == ValueKind::Number && comparesAsNumber(l, catalogue))
                return wrapped("jet_num", l) + JetTokens{op} + r;
            return std::nullopt;
        });
    for (JetToken& k : t) {
        if (k.is("TRUE"))
            k = {JetToken::Number, QStringLiteral("-1")};
        else if (k.is("FALSE"))
            k = {JetToken::Number, QStringLiteral("0")};
    }
}

JetStatement JetTranslator::translateUncached(const QString& jetSql) const {
    JetTokens tokens = tokenize(jetSql);
    markQualifyingKeywords(tokens);
    // A semicolon ends the statement or a sub-query; anything after it is a second statement.
    for (int i = tokens.size() - 1; i >= 0; --i) {
        if (tokens[i].kind != JetToken::Semicolon)
            continue;
        const bool last = i == tokens.size() - 1;
        const bool beforeParen = i + 1 < tokens.size() && tokens[i + 1].kind == JetToken::CloseParen;
        if (!last && !beforeParen)
            unsupported(QStringLiteral("mehrere Anweisungen"), jetSql);
        tokens.removeAt(i);
    }
    if (tokens.isEmpty())
        DbError::raise(DbError::Command, QStringLiteral("Leere SQL-Anweisung"));
    requireNestingWithinLimit(tokens, jetSql);
    dropOuterGroupKeys(tokens);

    // DISTINCTROW asks for distinct rows of the tables behind a join; over
    // one table it changes nothing.
    const bool join =
        std::any_of(tokens.cbegin(), tokens.cend(), [](const JetToken& t) { return t.is("JOIN"); });
    if (join && tokens.size() > 2 && tokens[0].is("SELECT") && tokens[1].is("DISTINCTROW"))
        groupByUnderlyingRows(tokens);
    for (int i = tokens.size() - 1; i >= 0; --i)
        if (tokens[i].is("DISTINCTROW")) {
            if (join && tokens[0].is("SELECT"))
                tokens[i].text = QStringLiteral("DISTINCT");
            else
                tokens.removeAt(i);
        }

    // "DISTINCTROW DISTINCTROW" leaves nothing to run.
    if (tokens.isEmpty())
        unsupported(QStringLiteral("keine Anweisung"), jetSql);
    // A copy: the branches below change the token list.
    const JetToken first = tokens.first();
    if (first.is("CREATE") || first.is("DROP") || first.is("ALTER"))
        return JetDdl::translate(tokens, jetSql, *this);

    JetStatement statement;
    int inner = 0;
    while (inner < tokens.size() && tokens[inner].kind == JetToken::OpenParen)
        ++inner;
    if (inner > 0 && inner < tokens.size() && tokens[inner].is("TRANSFORM")) {
        statement = translateCrosstabUnion(tokens);
    } else if (first.is("SELECT") || first.kind == JetToken::OpenParen) {
        statement = translateSelect(tokens);
    } else if (first.is("TRANSFORM")) {
        statement = translateTransform(tokens);
    } else if (first.is("UPDATE")) {
        statement = translateUpdate(tokens);
    } else if (first.is("DELETE")) {
        statement = translateDelete(tokens);
    } else if (first.is("INSERT")) {
        nameInsertedColumns(tokens);
        rewriteExpressions(tokens);
        convertInsertedValues(tokens);
        rewriteTop(tokens, jetSql);
        statement.kind = JetStatement::Kind::Write;
        statement.steps = {toSqlite(tokens)};
    } else {
        unsupported(QStringLiteral("unbekannte Anweisung '%1'").arg(first.text), jetSql);
    }
    statement.original = jetSql;
    return statement;
}

JetStatement JetTranslator::translateSelect(JetTokens t, bool writable) const {
    const QString original = toSqlite(t);
    rightJoinsAsLeftJoins(t);
    rewriteExpressions(t);
    JetStatement statement;
    statement.columnSources = resultColumnSources(t, catalogue_);
    rewriteTop(t, original);
    orderCompoundFromOutside(t);
    collateOrderBy(t, catalogue_);

    const int from = findWord(t, "FROM");
    const int into = findWord(t, "INTO", 0, from < 0 ? t.size() : from);
    if (into >= 0) {
        if (into + 1 >= t.size() || !isName(t[into + 1]))
            unsupported(QStringLiteral("SELECT INTO ohne Tabelle"), original);
        if (into + 2 < t.size() && t[into + 2].is("IN"))
            unsupported(QStringLiteral("SELECT INTO in eine andere Datenbank"), original);
        statement.kind = JetStatement::Kind::SelectInto;
        statement.table = t[into + 1].text;
        t.remove(into, 2);
        statement.sql = toSqlite(t);
        return statement;
    }

    statement.kind = JetStatement::Kind::Select;
    // Rows of a plain query over one table are written back by rowid.
    if (writable && catalogue_ && from > 0 && t[0].is("SELECT") && !t[1].is("DISTINCT") &&
        findWord(t, "GROUP") < 0 && findWord(t, "HAVING") < 0 && findWord(t, "UNION") < 0) {
        bool aggregate = false;
        for (int i = 1; i < from && !aggregate; ++i)
            aggregate = t[i].kind == JetToken::Word && i + 1 < from && t[i + 1].kind == JetToken::OpenParen &&
                        aggregateNames().contains(t[i].text.toLower());
        int end = clauseEnd(t, from + 1, t.size(), {"WHERE", "ORDER"});
        for (int i = from + 1; i < end; ++i)
            if (t[i].kind == JetToken::Sql) // the LIMIT of a TOP
                end = i;
        const int length = end - from - 1;
        const bool single = length == 1 || (length == 2 && isName(t[from + 2])) ||
                            (length == 3 && t[from + 2].is("AS") && isName(t[from + 3]));
        if (!aggregate && single && isName(t[from + 1]) && t[end - 1].kind != JetToken::CloseParen) {
            const QString table = catalogue_->tableName(t[from + 1].text);
            if (!table.isEmpty() && catalogue_->tableExists(table) && !catalogue_->columns(table).isEmpty()) {
                const QString reference = length == 1 ? table : t[end - 1].text;
                const int at = t[1].is("ALL") ? 2 : 1;
                t.insert(at, {JetToken::Comma, QStringLiteral(",")});
                t.insert(at, {JetToken::Sql, quotedName(reference) + QStringLiteral(".rowid")});
                statement.hiddenRowid = true;
                statement.table = table;
                // ORDER BY 2 still means the second column the caller sees.
                const int order = findWord(t, "ORDER");
                int depth = 0;
                for (int i = order + 1; order > 0 && i < t.size(); ++i) {
                    depth += t[i].kind == JetToken::OpenParen    ? 1
                             : t[i].kind == JetToken::CloseParen ? -1
                                                                 : 0;
                    if (depth == 0 && t[i].kind == JetToken::Number &&
                        (t[i - 1].is("BY") || t[i - 1].kind == JetToken::Comma))
                        t[i].text = QString::number(t[i].text.toInt() + 1);
                }
            }
        }
    }
    statement.sql = toSqlite(t);
    return statement;
}

JetStatement JetTranslator::translateTransform(JetTokens t) const {
    const QString original = toSqlite(t);
    rewriteExpressions(t);
    collateOrderBy(t, catalogue_);
    const int select = findWord(t, "SELECT", 1);
    const int pivot = select < 0 ? -1 : findWord(t, "PIVOT", select);
    if (select < 0 || pivot < 0)
        unsupported(QStringLiteral("TRANSFORM ohne SELECT oder PIVOT"), original);
    int valueEnd = select;
    if (valueEnd - 2 > 1 && t[valueEnd - 2].is("AS"))
        valueEnd -= 2;

    auto crosstab = std::make_shared<JetStatement::Crosstab>();
    crosstab->value = t.mid(1, valueEnd - 1);

    const int from = findWord(t, "FROM", select, pivot);
    const int group = findWord(t, "GROUP", select, pivot);
    if (from < 0 || group < 0)
        unsupported(QStringLiteral("TRANSFORM ohne FROM oder GROUP BY"), original);
    crosstab->head = toSqlite(t, select, from);
    crosstab->tail = toSqlite(t, from, pivot);
    if (findWord(t, "ORDER", group, pivot) < 0) {
        const int groupEnd = clauseEnd(t, group + 2, pivot, {"HAVING"});
        crosstab->tail += QStringLiteral(" ORDER BY ") + toSqlite(t, group + 2, groupEnd);
    }

    int in = findWord(t, "IN", pivot + 1);
    if (in >= 0 && (in + 1 >= t.size() || t[in + 1].kind != JetToken::OpenParen))
        in = -1;
    const int pivotEnd = in >= 0 ? in : t.size();
    if (pivotEnd <= pivot + 1)
        unsupported(QStringLiteral("PIVOT ohne Ausdruck"), original);
    crosstab->pivot = toSqlite(t, pivot + 1, pivotEnd);
    crosstab->distinctSql = QStringLiteral("SELECT DISTINCT ") + crosstab->pivot + ' ' +
                            toSqlite(t, from, group) + QStringLiteral(" ORDER BY 1");
    if (in >= 0) {
        const int close = matchingParen(t, in + 1);
        if (close < 0)
            unsupported(QStringLiteral("IN-Liste ohne Ende"), original);
        for (const auto& [a, b] : splitAtCommas(t, in + 2, close)) {
            crosstab->fixedValues.append(toSqlite(t, a, b));
            const JetToken& value = t[b - 1];
            crosstab->fixedNames.append(b - a == 1 && value.kind != JetToken::Sql ? value.text
                                                                                  : toSqlite(t, a, b));
        }
    }

    JetStatement statement;
    statement.kind = JetStatement::Kind::Crosstab;
    statement.crosstab = crosstab;
    return statement;
}

JetStatement JetTranslator::translateCrosstabUnion(const JetTokens& t) const {
    const QString original = toSqlite(t);
    auto crosstabs = std::make_shared<JetStatement::CrosstabUnion>();
    int i = 0;
    while (true) {
        if (i >= t.size() || t[i].kind != JetToken::OpenParen)
            unsupported(QStringLiteral("UNION von Kreuztabellen ohne Klammern"), original);
        const int close = matchingParen(t, i);
        if (close < 0)
            unsupported(QStringLiteral("Klammer ohne Ende"), original);
        JetTokens part = t.mid(i + 1, close - i - 1);
        while (part.size() > 1 && part.first().kind == JetToken::OpenParen &&
               matchingParen(part, 0) == part.size() - 1)
            part = part.mid(1, part.size() - 2);
        if (part.isEmpty() || !part.first().is("TRANSFORM"))
            unsupported(QStringLiteral("UNION von Kreuztabellen und anderen Abfragen"), original);
        crosstabs->parts.append(translateTransform(part).crosstab);
        i = close + 1;
        if (i >= t.size() || !t[i].is("UNION"))
            break;
        const bool all = i + 1 < t.size() && t[i + 1].is("ALL");
        crosstabs->operators.append(all ? QStringLiteral("UNION ALL") : QStringLiteral("UNION"));
        i += all ? 2 : 1;
    }
    if (i < t.size()) {
        if (!t[i].is("ORDER") || i + 2 >= t.size() || !t[i + 1].is("BY"))
            unsupported(QStringLiteral("'%1' nach einer UNION von Kreuztabellen").arg(t[i].text), original);
        JetTokens order = t.mid(i);
        rewriteExpressions(order);
        collateOrderBy(order, catalogue_);
        crosstabs->orderBy = toSqlite(order);
    }
    JetStatement statement;
    statement.kind = JetStatement::Kind::Crosstab;
    statement.crosstab = crosstabs->parts.first();
    statement.crosstabUnion = crosstabs;
    return statement;
}

QString JetStatement::crosstabSql(const Crosstab& crosstab, const QStringList& literals,
                                  const QStringList& names) {
    QStringList columns;
    for (int k = 0; k < literals.size(); ++k) {
        const QString condition = literals[k].compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0
                                      ? QString('(' + crosstab.pivot + QStringLiteral(") IS NULL"))
                                      : QString('(' + crosstab.pivot + QStringLiteral(") = ") + literals[k]);
        // Each aggregate of the value sees only the rows of this pivot value.
        JetTokens value = crosstab.value;
        for (int i = 0; i + 1 < value.size(); ++i) {
            if (value[i].kind != JetToken::Word || value[i + 1].kind != JetToken::OpenParen ||
                !aggregateNames().contains(value[i].text.toLower()))
                continue;
            const int close = matchingParen(value, i + 1);
            if (close < 0)
                break;
            const bool star = close == i + 3 && value[i + 2].isOperator("*");
            const QString argument = star ? QStringLiteral("1") : toSqlite(value, i + 2, close);
            // First and Last take the first and last row of the value, Null or not.
            const QString name = value[i].text.toLower();
            const bool firstOrLast = name == QLatin1String("jet_first") || name == QLatin1String("jet_last");
            if (firstOrLast)
                value[i].text = name + QStringLiteral("_if");
            const QString filtered =
                firstOrLast ? QString(condition + QStringLiteral(", (") + argument + ')')
                            : QString(QStringLiteral("CASE WHEN ") + condition + QStringLiteral(" THEN (") +
                                      argument + QStringLiteral(") END"));
            value.remove(i + 2, close - i - 2);
            value.insert(i + 2, {JetToken::Sql, filtered});
            i += 2;
        }
        columns.append(QStringLiteral("CASE WHEN max(") + condition + QStringLiteral(") THEN ") +
                       toSqlite(value) + QStringLiteral(" END AS ") + quotedName(names[k]));
    }
    const bool noHeadings =
        crosstab.head.trimmed().compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0;
    QString sql = crosstab.head;
    if (!columns.isEmpty())
        sql += (noHeadings ? QStringLiteral(" ") : QStringLiteral(", ")) + columns.join(QStringLiteral(", "));
    return sql + ' ' + crosstab.tail;
}

JetStatement JetTranslator::translateUpdate(JetTokens t) const {
    const QString original = toSqlite(t);
    rightJoinsAsLeftJoins(t);
    const int setAt = findWord(t, "SET", 1);
    if (setAt < 0)
        unsupported(QStringLiteral("UPDATE ohne SET"), original);
    const int whereAt = findWord(t, "WHERE", setAt);
    const int setEnd = whereAt < 0 ? t.size() : whereAt;

    // The = of an assignment is no comparison: the parts are rewritten apart.
    struct Assignment {
        QString qualifier;
        QString column;
        JetTokens value;
    };
    QList<Assignment> assignments;
    for (const auto& [a, b] : splitAtCommas(t, setAt + 1, setEnd)) {
        int eq = a;
        while (eq < b && !t[eq].isOperator("="))
            ++eq;
        if (eq >= b || eq == a)
            unsupported(QStringLiteral("Zuweisung ohne '='"), original);
        Assignment assignment;
        assignment.column = t[eq - 1].text;
        if (eq - a == 3 && t[a + 1].kind == JetToken::Dot)
            assignment.qualifier = t[a].text;
        else if (eq - a != 1)
            unsupported(QStringLiteral("Zuweisung an einen Ausdruck"), original);
        assignment.value = t.mid(eq + 1, b - eq - 1);
        rewriteExpressions(assignment.value);
        assignments.append(assignment);
    }
    {
        const QList<TableRef> targets = tablesOf(t, 1, setAt);
        for (Assignment& assignment : assignments) {
            const TableRef* ref =
                assignment.qualifier.isEmpty() ? nullptr : findTable(targets, assignment.qualifier);
            QString table = ref ? ref->table : QString();
            for (int k = 0; table.isEmpty() && k < targets.size(); ++k)
                if (catalogue_ && catalogue_->column(targets[k].table, assignment.column))
                    table = targets[k].table;
            assignment.value = assignedValue(assignment.value, table, assignment.column);
        }
    }
    JetTokens joined = t.mid(1, setAt - 1);
    rewriteExpressions(joined);
    JetTokens condition = whereAt < 0 ? JetTokens() : t.mid(whereAt);
    rewriteExpressions(condition);
    t = JetTokens{t[0]} + joined + JetTokens{t[setAt]} + condition;
    const int set = 1 + joined.size();
    const int where = condition.isEmpty() ? -1 : set + 1;

    JetStatement statement;
    statement.kind = JetStatement::Kind::Write;
    if (!hasJoin(t, 1, set)) {
        QStringList sets;
        for (const Assignment& assignment : assignments)
            sets.append(quotedName(assignment.column) + QStringLiteral(" = ") + toSqlite(assignment.value));
        statement.steps = {toSqlite(t, 0, set + 1) + ' ' + sets.join(QStringLiteral(", ")) +
                           (where < 0 ? QString() : ' ' + toSqlite(t, where, t.size()))};
        return statement;
    }

    // Over a join: first compute the new values of every joined row (all from
    // the rows as they were), then write each table.
    const QList<TableRef> tables = tablesOf(t, 1, set);
    if (tables.isEmpty())
        unsupported(QStringLiteral("UPDATE ohne Tabelle"), original);
    QStringList selected;
    QHash<QString, QStringList> setsByTable;
    QStringList tableOrder;
    for (int k = 0; k < assignments.size(); ++k) {
        const Assignment& assignment = assignments[k];
        const TableRef* ref = nullptr;
        if (!assignment.qualifier.isEmpty()) {
            ref = findTable(tables, assignment.qualifier);
        } else {
            for (const TableRef& candidate : tables)
                if (!ref && catalogue_ && catalogue_->column(candidate.table, assignment.column))
                    ref = &candidate;
            if (!ref)
                ref = &tables.first();
        }
        if (!ref)
            unsupported(QStringLiteral("unbekannte Tabelle '%1'").arg(assignment.qualifier), original);
        if (!setsByTable.contains(ref->alias)) {
            tableOrder.append(ref->alias);
            const QStringList key = rowKeyColumns(ref->table);
            for (int j = 0; j < key.size(); ++j)
                selected.append(quotedName(ref->alias) + '.' + key[j] +
                                QStringLiteral(" AS r%1_%2").arg(tableOrder.size() - 1).arg(j));
        }
        selected.append(toSqlite(assignment.value) + QStringLiteral(" AS v") + QString::number(k));
        setsByTable[ref->alias].append(quotedName(assignment.column) + QStringLiteral(" = u.v") +
                                       QString::number(k));
    }
    const QString temp = QStringLiteral("temp._jet_update");
    statement.steps.append(QStringLiteral("DROP TABLE IF EXISTS ") + temp);
    statement.steps.append(QStringLiteral("CREATE TABLE ") + temp + QStringLiteral(" AS SELECT ") +
                           selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                           toSqlite(t, 1, set) +
                           (where < 0 ? QString() : ' ' + toSqlite(t, where, t.size())));
    for (int k = 0; k < tableOrder.size(); ++k) {
        const QString name = findTable(tables, tableOrder[k])->table;
        const QString table = quotedName(name);
        const QStringList key = rowKeyColumns(name);
        QStringList sameRow;
        for (int j = 0; j < key.size(); ++j)
            sameRow.append(QStringLiteral("u.r%1_%2 = ").arg(k).arg(j) + table + '.' + key[j]);
        statement.steps.append(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                               setsByTable[tableOrder[k]].join(QStringLiteral(", ")) +
                               QStringLiteral(" FROM ") + temp + QStringLiteral(" AS u WHERE ") +
                               sameRow.join(QStringLiteral(" AND ")));
    }
    statement.countSql = QStringLiteral("SELECT count(*) FROM ") + temp;
    statement.steps.append(QStringLiteral("DROP TABLE ") + temp);
    return statement;
}

// INSERT INTO t SELECT s.* FROM s ... fills the columns of t by the names of
// s's columns, not by their positions; SQLite needs those names listed.
void JetTranslator::nameInsertedColumns(JetTokens& t) const {
    if (!catalogue_ || t.size() < 6 || !t[1].is("INTO") || !isName(t[2]) || !t[3].is("SELECT"))
        return;
    int item = 4;
    while (item < t.size() && (t[item].is("DISTINCT") || t[item].is("ALL")))
        ++item;
    QString qualifier;
    if (item + 2 < t.size() && isName(t[item]) && t[item + 1].kind == JetToken::Dot) {
        qualifier = t[item].text;
        item += 2;
    }
    if (item + 1 >= t.size() || !t[item].isOperator("*") || !t[item + 1].is("FROM"))
        return;
    const int from = item + 1;
    int fromEnd = from + 1;
    while (fromEnd < t.size() && !t[fromEnd].is("WHERE") && !t[fromEnd].is("GROUP") &&
           !t[fromEnd].is("ORDER"))
        ++fromEnd;
    const QList<TableRef> tables = tablesOf(t, from + 1, fromEnd);
    const TableRef* source =
        qualifier.isEmpty() ? (tables.size() == 1 ? &tables.first() : nullptr) : findTable(tables, qualifier);
    if (!source || !catalogue_->tableExists(t[2].text))
        return;
    QStringList names;
    for (const ColumnInfo& column : catalogue_->columns(source->table))
        names.append(quotedName(column.name));
    if (names.isEmpty())
        return;
    t.insert(3, {JetToken::Sql, '(' + names.join(QStringLiteral(", ")) + ')'});
}

JetTokens JetTranslator::assignedValue(const JetTokens& value, const QString& table,
                                       const QString& column) const {
    if (!catalogue_ || table.isEmpty())
        return value;
    const ColumnInfo* info = catalogue_->column(table, column);
    if (!info || !JetTypes::isNumeric(info->type.type) || info->type.type == JetType::Logical)
        return value;
    const bool whole = JetTypes::isWholeNumber(info->type.type);
    const ValueKind kind = kindOf(value, catalogue_);
    if (kind == ValueKind::Null)
        return value;
    if (kind == ValueKind::Number) {
        // A whole number needs no rounding; anything else into a whole-number
        // column is rounded as Jet rounds it.
        int from = 0;
        while (from < value.size() && isSign(value[from]))
            ++from;
        const bool wholeLiteral = from + 1 == value.size() && value[from].kind == JetToken::Number &&
                                  !value[from].text.contains('.') &&
                                  !value[from].text.contains('e', Qt::CaseInsensitive);
        if (!whole || wholeLiteral)
            return value;
    }
    JetTokens out = wrapped("jet_assign", value);
    out.insert(out.size() - 1, {JetToken::Comma, QStringLiteral(",")});
    out.insert(out.size() - 1, {JetToken::Number, whole ? QStringLiteral("1") : QStringLiteral("0")});
    return out;
}

// INSERT INTO t [(columns)] VALUES (...) or SELECT ...: each value assigned to
// a numeric column is converted by the column's type (assignedValue).
void JetTranslator::convertInsertedValues(JetTokens& t) const {
    if (!catalogue_ || t.size() < 4 || !t[1].is("INTO") || !isName(t[2]))
        return;
    const QString table = t[2].text;
    QStringList columns;
    int at = 3;
    if (t[at].kind == JetToken::OpenParen) {
        const int close = matchingParen(t, at);
        if (close < 0)
            return;
        for (const auto& [a, b] : splitAtCommas(t, at + 1, close))
            columns.append(b - a == 1 ? t[a].text : QString());
        at = close + 1;
    } else if (t[at].kind == JetToken::Sql) {
        return; // columns named by nameInsertedColumns: values come from columns of the same names
    } else {
        for (const ColumnInfo& column : catalogue_->columns(table))
            columns.append(column.name);
    }
    if (at >= t.size())
        return;
    // The ranges of the values, in column order, each rewritten from the back.
    QList<QPair<int, int>> values;
    if (t[at].is("VALUES")) {
        for (int row = at + 1; row < t.size() && t[row].kind == JetToken::OpenParen;) {
            const int close = matchingParen(t, row);
            if (close < 0)
                return;
            values += splitAtCommas(t, row + 1, close);
            row = close + 1;
            if (row < t.size() && t[row].kind == JetToken::Comma)
                ++row;
        }
    } else if (t[at].is("SELECT")) {
        int item = at + 1;
        while (item < t.size() && (t[item].is("DISTINCT") || t[item].is("ALL")))
            ++item;
        if (item + 1 < t.size() && t[item].is("TOP"))
            item += 2;
        const int from = findWord(t, "FROM", item);
        for (auto [a, b] : splitAtCommas(t, item, from < 0 ? t.size() : from)) {
            if (b - a > 2 && t[b - 2].is("AS"))
                b -= 2;
            values.append({a, b});
        }
    }
    for (int k = values.size() - 1; k >= 0; --k) {
        const int column = columns.isEmpty() ? -1 : k % columns.size();
        if (column < 0 || columns[column].isEmpty())
            continue;
        const auto [a, b] = values[k];
        const JetTokens converted = assignedValue(t.mid(a, b - a), table, columns[column]);
        if (converted.size() == b - a)
            continue;
        t = t.mid(0, a) + converted + t.mid(b);
    }
}

// SELECT DISTINCTROW over a join keeps one row per distinct combination of
// the underlying rows of the tables whose fields it selects (two customers
// of the same name stay two rows; one customer with three services is one):
// the query is grouped by those tables' row keys. Where that cannot be told
// (aggregates, GROUP BY, unknown names) it stays a DISTINCT of the output.
void JetTranslator::groupByUnderlyingRows(JetTokens& t) const {
    if (!catalogue_)
        return;
    const int from = findWord(t, "FROM", 2);
    if (from < 0 || findWord(t, "GROUP", from) >= 0 || findWord(t, "UNION", from) >= 0)
        return;
    const int fromEnd = clauseEnd(t, from + 1, t.size(), {"WHERE", "ORDER", "HAVING"});
    const QList<TableRef> tables = tablesOf(t, from + 1, fromEnd);
    QStringList selected; // aliases of the tables whose fields are selected
    for (const auto& [a, b] : splitAtCommas(t, 2, from)) {
        int end = b;
        if (end - a >= 3 && t[end - 2].is("AS"))
            end -= 2;
        QString alias;
        if (end - a == 3 && isName(t[a]) && t[a + 1].kind == JetToken::Dot)
            alias = t[a].text;
        else if (end - a == 1 && isName(t[a]))
            for (const TableRef& ref : tables)
                if (alias.isEmpty() && catalogue_->column(ref.table, t[a].text))
                    alias = ref.alias;
        const TableRef* ref = alias.isEmpty() ? nullptr : findTable(tables, alias);
        if (!ref || ref->table.isEmpty())
            return; // an expression, an unknown name or a sub-query: keep DISTINCT
        if (!selected.contains(ref->alias, Qt::CaseInsensitive))
            selected.append(ref->alias);
    }
    if (selected.size() == tables.size()) {
        t.removeAt(1); // every table's fields: every row is distinct already
        return;
    }
    QStringList keys;
    for (const QString& alias : selected)
        for (const QString& column : rowKeyColumns(findTable(tables, alias)->table))
            keys.append(quotedName(alias) + '.' + column);
    const int groupAt = clauseEnd(t, from + 1, t.size(), {"ORDER", "HAVING"});
    t.insert(groupAt, {JetToken::Sql, QStringLiteral("GROUP BY ") + keys.join(QStringLiteral(", "))});
    t.removeAt(1);
}

// How the rows of a table are told apart when it is written over a join.
// SQLite hides the rowid inside a bracketed join; a counter column is the
// rowid under its own name and stays visible there, and so do the columns of
// a primary key. Only a table with neither is addressed by its rowid.
QStringList JetTranslator::rowKeyColumns(const QString& table) const {
    if (!catalogue_)
        return {QStringLiteral("rowid")};
    QMap<int, QString> key;
    for (const ColumnInfo& column : catalogue_->columns(table)) {
        if (column.autoIncrement)
            return {quotedName(column.name)};
        if (column.primaryKey > 0)
            key.insert(column.primaryKey, quotedName(column.name));
    }
    return key.isEmpty() ? QStringList{QStringLiteral("rowid")} : key.values();
}

JetStatement JetTranslator::translateDelete(JetTokens t) const {
    const QString original = toSqlite(t);
    rewriteExpressions(t);
    while (t.size() > 1 && t[1].is("DISTINCT"))
        t.removeAt(1);
    const int from = findWord(t, "FROM", 1);
    if (from < 0)
        unsupported(QStringLiteral("DELETE ohne FROM"), original);
    const int where = findWord(t, "WHERE", from);
    const int fromEnd = where < 0 ? t.size() : where;
    const QString condition = where < 0 ? QString() : ' ' + toSqlite(t, where, t.size());

    JetStatement statement;
    statement.kind = JetStatement::Kind::Write;
    if (!hasJoin(t, from + 1, fromEnd)) {
        statement.steps = {QStringLiteral("DELETE FROM ") + toSqlite(t, from + 1, fromEnd) + condition};
        return statement;
    }
    const QList<TableRef> tables = tablesOf(t, from + 1, fromEnd);
    const TableRef* target = tables.isEmpty() ? nullptr : &tables.first();
    if (from > 1 && isName(t[1]))
        target = findTable(tables, t[1].text);
    if (!target)
        unsupported(QStringLiteral("DELETE: Tabelle nicht im FROM-Teil"), original);
    const QStringList key = rowKeyColumns(target->table);
    QStringList qualified;
    for (const QString& column : key)
        qualified.append(quotedName(target->alias) + '.' + column);
    const QString keyList = key.size() == 1 ? key.first() : '(' + key.join(QStringLiteral(", ")) + ')';
    statement.steps = {QStringLiteral("DELETE FROM ") + quotedName(target->table) +
                       QStringLiteral(" WHERE ") + keyList + QStringLiteral(" IN (SELECT ") +
                       qualified.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                       toSqlite(t, from + 1, fromEnd) + condition + ')'};
    return statement;
}
