/*
 * Takes literals out of Jet SQL text so that texts differing in their values can share one
 * translation. normalise picks value tokens, builds a key with a numbered placeholder in place of
 * each and returns the values beside it; parameterise later finds those placeholders in the
 * translated SQLite text and writes ?1, ?2 ... there; bind hands the values to the prepared
 * statement. The three steps are tied by position: placeholder k, values[k] and parameter k + 1
 * belong together, so count must be the number of placeholders put in. Where a step cannot go on,
 * normalise returns the text itself without values and parameterise returns false.
 */
#include "core/db/LiteralNormaliser.h"

#include "core/db/JetStatement.h"
#include "core/db/JetTokenizer.h"
#include "core/util/AppError.h"
#include "core/util/ValueReading.h"

#include <sqlite3.h>

namespace {

// Keeps placeholderDate within one year: the last index, 299, gives month 11 and day 20, while
// index 336 would ask for month 13.
constexpr int kMaxLiterals = 300;

// NumericText is quoted like Text, but its placeholder is made of digits so that it still reads as
// a number.
enum class Kind { Whole, Decimal, Text, NumericText, Date, DateTime };

// The placeholders are values nobody writes: numbers with a fixed prefix and
// dates in the year 1111; text placeholders carry control characters.
const QLatin1String kWholePrefix("91735");
// The prefixes differ in their last digit, so the placeholders of two kinds with the same serial
// number cannot be mistaken for each other.
const QLatin1String kDecimalPrefix("91736");
const QLatin1String kNumericTextPrefix("91737");
const QChar kTextMark(0x01);

// Padding to five digits keeps one placeholder from being the beginning of another: 1 becomes
// 00001 and 10 becomes 00010.
QString serial(int k) {
    return QStringLiteral("%1").arg(k, 5, 10, QChar('0'));
}

// Counts 28 days to a month because each month has at least that many, so no index falls on a
// missing day. Index 30 gives month 2 and day 3, 1111-02-03.
QDate placeholderDate(int k) {
    return QDate(1111, 1 + k / 28, 1 + k % 28);
}

// The placeholder as it stands in the Jet key.
QString jetPlaceholder(Kind kind, int k) {
    switch (kind) {
    case Kind::Whole:
        return kWholePrefix + serial(k);
    case Kind::Decimal:
        return kDecimalPrefix + serial(k) + QStringLiteral(".5");
    case Kind::NumericText:
        return '\'' + kNumericTextPrefix + serial(k) + '\'';
    case Kind::Text:
        return QStringLiteral("'") + kTextMark + 'T' + serial(k) + kTextMark + '\'';
    case Kind::Date:
        return '#' + placeholderDate(k).toString(QStringLiteral("MM/dd/yyyy")) + '#';
    case Kind::DateTime:
        // Time first and date after it here, whereas sqlitePlaceholder expects the date first. If
        // the translation writes the literal in another form, the search finds nothing and
        // parameterise refuses it.
        return QStringLiteral("#11:11:11 ") + placeholderDate(k).toString(QStringLiteral("MM/dd/yyyy")) + '#';
    }
    return QString();
}

// The placeholder as the translation writes it for SQLite.
QString sqlitePlaceholder(Kind kind, int k) {
    // Numbers and quoted texts are looked for exactly as they stand in the key. Dates change their
    // spelling on the way: index 0 is #01/01/1111# in the key and '1111-01-01' in the translation.
    switch (kind) {
    case Kind::Whole:
    case Kind::Decimal:
        return jetPlaceholder(kind, k);
    case Kind::NumericText:
    case Kind::Text:
        return jetPlaceholder(kind, k);
    case Kind::Date:
        return '\'' + placeholderDate(k).toString(Qt::ISODate) + '\'';
    case Kind::DateTime:
        return '\'' + placeholderDate(k).toString(Qt::ISODate) + QStringLiteral(" 11:11:11'");
    }
    return QString();
}

bool isComparison(const JetToken& t) {
    static const char* const ops[] = {"=", "<>", "<", ">", "<=", ">=", "!=", "=="};
    for (const char* op : ops)
        if (t.isOperator(op))
            return true;
    return false;
}

// Goes by the token's kind alone, so a Word passes whether it is a name or a keyword. It is asked
// about the token before a comparison or BETWEEN, to make sure that something stands on the left.
bool endsOperand(const JetToken& t) {
    switch (t.kind) {
    case JetToken::Word:
    case JetToken::Identifier:
    case JetToken::CloseParen:
    case JetToken::Number:
    case JetToken::String:
    case JetToken::Date:
        return true;
    default:
        return false;
    }
}

// What may follow a value that stands alone as an operand.
bool endsValue(const JetTokens& t, int i) {
    // The end of the text ends a value too. An operator does not: in "ID = 5 + 1" the 5 is part of
    // an expression and stays in the text.
    if (i >= t.size())
        return true;
    const JetToken& k = t[i];
    if (k.kind == JetToken::CloseParen || k.kind == JetToken::Comma || k.kind == JetToken::Semicolon)
        return true;
    static const char* const words[] = {"AND",   "OR",   "ORDER", "GROUP", "HAVING", "UNION",
                                        "WHERE", "THEN", "ELSE",  "END",   "WHEN"};
    for (const char* word : words)
        if (k.is(word))
            return true;
    return false;
}

// An empty string is not taken, so it stays in the key as written.
bool isLiteral(const JetToken& t) {
    return t.kind == JetToken::Number || t.kind == JetToken::Date ||
           (t.kind == JetToken::String && !t.text.isEmpty());
}

// A bound of "x BETWEEN a AND b": a range of customer numbers or dates
// differs from run to run in its bounds alone.
bool isBetweenBound(const JetTokens& t, int i) {
    // For "x BETWEEN 1 AND 5" the 1 is the lower bound, with BETWEEN before it and AND behind it.
    // The 5 is found by looking back four tokens over AND, 1, BETWEEN and x, so it is taken only
    // when the lower bound is a single literal as well.
    const bool lower =
        i >= 2 && t[i - 1].is("BETWEEN") && endsOperand(t[i - 2]) && i + 1 < t.size() && t[i + 1].is("AND");
    const bool upper = i >= 4 && t[i - 1].is("AND") && isLiteral(t[i - 2]) && t[i - 3].is("BETWEEN") &&
                       endsOperand(t[i - 4]) && endsValue(t, i + 1);
    return lower || upper;
}

// Which tokens are literal values to take (see the class comment).
QVector<int> valuePositions(const JetTokens& t) {
    QVector<int> positions;
    QVector<bool> lists; // per open parenthesis: an IN or VALUES list
    for (int i = 0; i < t.size(); ++i) {
        const JetToken& k = t[i];
        if (k.kind == JetToken::OpenParen) {
            // The literals of IN (SELECT ...) are no list items; inside the sub-query the rules
            // for comparisons and BETWEEN decide. Other parentheses, such as those of a function
            // call, are pushed as false so that the closing one brings back the state outside.
            const bool list = i > 0 && (t[i - 1].is("IN") || t[i - 1].is("VALUES")) &&
                              !(i + 1 < t.size() && t[i + 1].is("SELECT"));
            lists.append(list);
            continue;
        }
        if (k.kind == JetToken::CloseParen) {
            if (!lists.isEmpty())
                lists.removeLast();
            continue;
        }
        if (!isLiteral(k))
            continue;
        // An item must fill its place between parenthesis and commas alone. In VALUES (3, -4, 'a')
        // the 3 and the 'a' are taken, but the 4 follows an operator and stays.
        const bool inList = !lists.isEmpty() && lists.last() && i > 0 &&
                            (t[i - 1].kind == JetToken::OpenParen || t[i - 1].kind == JetToken::Comma) &&
                            i + 1 < t.size() &&
                            (t[i + 1].kind == JetToken::Comma || t[i + 1].kind == JetToken::CloseParen);
        // Needs the literal on the right: in "5 = ID" no comparison stands before the 5, so it
        // stays in the text.
        const bool compared = i >= 2 && isComparison(t[i - 1]) && endsOperand(t[i - 2]) && endsValue(t, i + 1);
        if (inList || compared || isBetweenBound(t, i))
            positions.append(i);
    }
    return positions;
}

// A text that already has parameters is refused, as its own would clash with the numbers given
// here. INTO is refused after SELECT or TRANSFORM but not after INSERT, and a TRANSFORM further on
// means more than one crosstab.
bool statementTakesParameters(const JetTokens& t) {
    if (t.isEmpty() || !(t[0].is("SELECT") || t[0].is("UPDATE") || t[0].is("DELETE") || t[0].is("INSERT") ||
                         t[0].is("TRANSFORM")))
        return false;
    for (int i = 0; i < t.size(); ++i) {
        const JetToken& k = t[i];
        if (k.kind == JetToken::Parameter || (i > 0 && k.is("TRANSFORM")) ||
            (k.is("INTO") && (t[0].is("SELECT") || t[0].is("TRANSFORM"))))
            return false;
    }
    return true;
}

// The tokens whose literals may be taken: in a crosstab only those between
// its SELECT and its PIVOT (row headings, FROM, WHERE, GROUP BY). The value
// expression is copied once per column and the PIVOT values name the
// columns, so theirs stay in the text.
QPair<int, int> parameterRange(const JetTokens& t) {
    // Reads the first token unchecked; normalise calls it after statementTakesParameters, which
    // refuses an empty list. The range includes its start and excludes its end.
    if (!t[0].is("TRANSFORM"))
        return {0, int(t.size())};
    // Counting parentheses keeps a sub-query's SELECT inside the value expression from being taken
    // for the crosstab's own. Without both words at the outer level the range is empty and nothing
    // is taken.
    int select = -1;
    int depth = 0;
    for (int i = 1; i < t.size(); ++i) {
        if (t[i].kind == JetToken::OpenParen)
            ++depth;
        else if (t[i].kind == JetToken::CloseParen)
            --depth;
        else if (depth == 0 && select < 0 && t[i].is("SELECT"))
            select = i;
        else if (depth == 0 && select >= 0 && t[i].is("PIVOT"))
            return {select, i};
    }
    return {0, 0};
}

// Whether the text could hold a placeholder of its own.
bool mayHoldPlaceholders(const QString& sql) {
    // Gives true when none of the marks occurs in the text, so that a placeholder found later can
    // only come from this class. The test is coarse on purpose of certainty: "ID = 11115" contains
    // 1111 and is left without parameters.
    return !sql.contains(kWholePrefix) && !sql.contains(kDecimalPrefix) && !sql.contains(kNumericTextPrefix) &&
           !sql.contains(kTextMark) && !sql.contains(QLatin1String("1111"));
}

bool isNumberChar(QChar c) {
    return c.isLetterOrNumber() || c == '_' || c == '.';
}

// Replaces every whole occurrence of `placeholder` by `parameter`; the number
// of replacements, or -1 when it also stands as part of something else.
int replaceWhole(QString& sql, const QString& placeholder, const QString& parameter, bool quoted) {
    int replaced = 0;
    for (int at = sql.indexOf(placeholder); at >= 0; at = sql.indexOf(placeholder, at)) {
        const int end = at + placeholder.size();
        // The edges of the text count as blanks. A quote beside a quoted placeholder means it lies
        // within a longer string, and a letter, digit or point beside a number means it is part of
        // another number or name.
        const QChar before = at > 0 ? sql[at - 1] : QChar(' ');
        const QChar after = end < sql.size() ? sql[end] : QChar(' ');
        const bool whole = quoted ? before != '\'' && after != '\''
                                  : !isNumberChar(before) && before != '\'' && before != '"' &&
                                        !isNumberChar(after) && after != '\'';
        // Replacements made before this point remain in sql, so a statement that parameterise
        // refused must not be run.
        if (!whole)
            return -1;
        sql.replace(at, placeholder.size(), parameter);
        // Goes on behind the inserted parameter, so the new text is not searched again.
        at += parameter.size();
        ++replaced;
    }
    return replaced;
}

} // namespace

LiteralNormaliser::Normalised LiteralNormaliser::normalise(const QString& jetSql) {
    Normalised result{jetSql, {}};
    if (!mayHoldPlaceholders(jetSql))
        return result;
    QList<QPair<int, int>> spans;
    JetTokens tokens;
    try {
        tokens = JetTokenizer::tokenize(jetSql, &spans);
    } catch (const AppError&) {
        return result; // the translation reports it
    }
    if (!statementTakesParameters(tokens))
        return result;
    const auto [from, to] = parameterRange(tokens);
    // The whole token list is walked before the range is applied, because the stack of parentheses
    // is right only when counted from the start.
    QVector<int> positions = valuePositions(tokens);
    positions.removeIf([from, to](int at) { return at < from || at >= to; });
    if (positions.isEmpty() || positions.size() > kMaxLiterals)
        return result;

    QString key;
    key.reserve(jetSql.size() + positions.size() * 8);
    QVector<QVariant> values;
    values.reserve(positions.size());
    int copied = 0;
    for (int k = 0; k < positions.size(); ++k) {
        const JetToken& token = tokens[positions[k]];
        Kind kind;
        QVariant value;
        switch (token.kind) {
        case JetToken::Number: {
            bool whole = false;
            // A number with a point or an exponent, or one beyond 64 bits, does not read as a
            // whole number and is kept as a double with a decimal placeholder.
            const qlonglong n = token.text.toLongLong(&whole);
            kind = whole ? Kind::Whole : Kind::Decimal;
            value = whole ? QVariant(n) : QVariant(token.text.toDouble());
            break;
        }
        case JetToken::Date: {
            QString iso;
            try {
                iso = JetTokenizer::isoFromDateLiteral(token.text);
            } catch (const AppError&) {
                return Normalised{jetSql, {}};
            }
            // Ten characters are yyyy-MM-dd alone; a longer text carries a time.
            kind = iso.size() > 10 ? Kind::DateTime : Kind::Date;
            value = iso;
            break;
        }
        default:
            // What reaches this case is a string, since valuePositions passes nothing but numbers,
            // dates and non-empty strings.
            kind = Globales::ReadNumberText(token.text).has_value() ? Kind::NumericText : Kind::Text;
            value = token.text;
        }
        // Copies the text between the last literal and this one unchanged. "ID=5 AND Ort='Graz'"
        // gets a whole-number placeholder with serial 00000 and a text one with 00001, and the
        // values are 5 and Graz.
        const auto [start, end] = spans[positions[k]];
        key += QStringView(jetSql).mid(copied, start - copied);
        key += jetPlaceholder(kind, k);
        copied = end;
        values.append(value);
    }
    key += QStringView(jetSql).mid(copied);
    return Normalised{key, values};
}

QString LiteralNormaliser::withPlaceholders(const QString& jetSql, int& count) {
    count = 0;
    if (!mayHoldPlaceholders(jetSql))
        return QString();
    QList<QPair<int, int>> spans;
    JetTokens tokens;
    try {
        tokens = JetTokenizer::tokenize(jetSql, &spans);
    } catch (const AppError&) {
        return QString();
    }
    QString text;
    int copied = 0;
    for (int i = 0; i < tokens.size(); ++i) {
        // Parameters written in another way stay as they are. For "a = ? AND b = ?" the serials
        // are 00000 and 00001 and count ends at 2; a text without ? comes back unchanged with
        // count 0.
        if (tokens[i].kind != JetToken::Parameter || tokens[i].text != QLatin1String("?"))
            continue;
        text += QStringView(jetSql).mid(copied, spans[i].first - copied);
        text += jetPlaceholder(Kind::Whole, count++);
        copied = spans[i].second;
    }
    text += QStringView(jetSql).mid(copied);
    return text;
}

// Changes the SQL texts in place. Each placeholder has to turn up in at least one of them, but may
// do so several times, as when the count query repeats a condition of the steps.
bool LiteralNormaliser::parameterise(JetStatement& statement, int count) {
    if (statement.crosstabUnion ||
        (statement.kind != JetStatement::Kind::Select && statement.kind != JetStatement::Kind::Write &&
         statement.kind != JetStatement::Kind::Crosstab))
        return false;
    QVector<QString*> targets;
    std::shared_ptr<JetStatement::Crosstab> crosstab;
    if (statement.kind == JetStatement::Kind::Crosstab) {
        if (!statement.crosstab)
            return false;
        // The value expression and the PIVOT values keep their literals.
        crosstab = std::make_shared<JetStatement::Crosstab>(*statement.crosstab);
        // These parts are not searched for placeholders, so one that ended up here would stay in
        // the SQL as a made-up value; the statement is refused instead.
        QStringList kept = crosstab->fixedValues;
        kept.append(crosstab->pivot);
        for (const JetToken& token : std::as_const(crosstab->value))
            kept.append(token.text);
        if (!mayHoldPlaceholders(kept.join(' ')))
            return false;
        // The pointers lead into the copy, so the crosstab object that statement shares is not
        // touched, and it is exchanged only after the last check.
        targets = {&crosstab->head, &crosstab->tail, &crosstab->distinctSql};
    } else if (statement.kind == JetStatement::Kind::Select) {
        targets.append(&statement.sql);
    } else {
        for (QString& step : statement.steps)
            targets.append(&step);
        if (!statement.countSql.isEmpty())
            targets.append(&statement.countSql);
    }
    for (int k = 0; k < count; ++k) {
        // Try the kinds a placeholder can have; exactly one of them was used.
        int found = 0;
        for (Kind kind : {Kind::Whole, Kind::Decimal, Kind::NumericText, Kind::Text, Kind::Date, Kind::DateTime}) {
            const QString placeholder = sqlitePlaceholder(kind, k);
            const bool quoted = placeholder.startsWith('\'');
            for (QString* sql : targets) {
                // The explicit number lets one value stand in several places and in another order
                // than in the Jet text.
                const int replaced = replaceWhole(*sql, placeholder, '?' + QString::number(k + 1), quoted);
                if (replaced < 0)
                    return false;
                found += replaced;
            }
        }
        // The translation dropped or rewrote this literal, so its value would have no place to go.
        if (found == 0)
            return false;
    }
    // Catches remains that match no placeholder exactly, for instance a date the translation has
    // spelled differently in one place.
    for (const QString* sql : targets)
        if (!mayHoldPlaceholders(*sql))
            return false;
    if (crosstab)
        statement.crosstab = crosstab;
    return true;
}

void LiteralNormaliser::bind(sqlite3_stmt* statement, const QVector<QVariant>& values) {
    // Surplus values are ignored, and parameters without a value stay unbound, which SQLite reads
    // as NULL.
    const int count = qMin(int(values.size()), sqlite3_bind_parameter_count(statement));
    for (int k = 0; k < count; ++k) {
        const QVariant& value = values[k];
        switch (value.typeId()) {
        case QMetaType::LongLong:
            sqlite3_bind_int64(statement, k + 1, value.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(statement, k + 1, value.toDouble());
            break;
        default: {
            const QByteArray bytes = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because bytes is gone
            // at the end of this block.
            sqlite3_bind_text(statement, k + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
        }
    }
}
