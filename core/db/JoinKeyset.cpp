/*
 * Takes apart a SELECT over two or more joined tables so that its rows can be identified by the
 * rowids of those tables and fetched again by them. JoinKeyset::of splits the text into tokens,
 * lets FromClauseParser find the select items, the tables and the rest of the query, and keeps
 * these pieces as written. From them keysetSql and keysOnlySql build queries that deliver the
 * rowids in the query's own order, and rowsSql builds the one that reads rows back for a batch of
 * rowids. A query whose rows do not each stand for one row per table, or whose form the parser
 * does not know, yields an empty keyset.
 */
#include "core/db/JoinKeyset.h"

#include <QSet>
#include <QVector>

namespace {

// A token of SQLite text: enough of the language to find the clauses of a
// query and the tables of its FROM clause.
struct SqlToken {
    // Operators are not put together: "<=" becomes two symbols. The parser needs only parentheses,
    // commas, dots, stars and the semicolon.
    enum Kind { Word, Quoted, String, Number, Symbol } kind = Symbol;
    int start = 0;
    int end = 0;  // one past the last character
    QString text; // Word: upper case; Quoted: the name without its quotes; else as written
};

bool startsSqlWord(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool continuesSqlWord(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The tokens of the text; false when a quote is not closed.
bool tokenizeSql(const QString& sql, QVector<SqlToken>& tokens) {
    // Appends to the list and keeps offsets into the text, so that the parser can cut out clauses
    // in their original spelling.
    const int n = int(sql.size());
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // A comment up to the end of the line yields no token, so a quote or a keyword in it
        // cannot mislead the parser.
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        SqlToken t;
        t.start = i;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
            c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = i + 1;
            QString inner;
            for (;;) {
                if (j >= n)
                    return false;
                // Collects up to the closing quote. A doubled quote stands for one character, so
                // "a""b" gives the name a"b; a closing bracket cannot be doubled and always ends
                // the name.
                if (sql[j] != close) {
                    inner += sql[j++];
                } else if (close != QLatin1Char(']') && j + 1 < n && sql[j + 1] == close) {
                    inner += close; // a doubled quote
                    j += 2;
                } else {
                    break;
                }
            }
            t.kind = c == QLatin1Char('\'') ? SqlToken::String : SqlToken::Quoted;
            t.end = j + 1;
            // A string keeps its quotes, while a quoted name loses them. Since the kind differs
            // from Word, a column quoted as "from" is never taken for the keyword.
            t.text = t.kind == SqlToken::String ? sql.mid(i, t.end - i) : inner;
        } else if (startsSqlWord(c)) {
            int j = i;
            while (j < n && continuesSqlWord(sql[j]))
                ++j;
            t.kind = SqlToken::Word;
            t.end = j;
            t.text = sql.mid(i, j - i).toUpper();
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql[i + 1].isDigit())) {
            int j = i;
            // Letters are accepted for exponents and hexadecimal digits, and a sign only right
            // after an e: "1e-5" is one number, "1-5" is three tokens.
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('.') ||
                             ((sql[j] == QLatin1Char('+') || sql[j] == QLatin1Char('-')) &&
                              (sql[j - 1] == QLatin1Char('e') || sql[j - 1] == QLatin1Char('E')))))
                ++j;
            t.kind = SqlToken::Number;
            t.end = j;
            t.text = sql.mid(i, j - i);
        } else if (c == QLatin1Char('?') || c == QLatin1Char(':') || c == QLatin1Char('@')) {
            // A parameter such as ?12 or :name stays one symbol, so its name is not mistaken for a
            // word of the query.
            int j = i + 1;
            while (j < n && continuesSqlWord(sql[j]))
                ++j;
            t.kind = SqlToken::Symbol;
            t.end = j;
            t.text = sql.mid(i, j - i);
        } else {
            t.kind = SqlToken::Symbol;
            t.end = i + 1;
            t.text = QString(c);
        }
        i = t.end;
        tokens.append(t);
    }
    return true;
}

// An aggregate folds many rows into one, which then has no single rowid per table. The call is
// recognised by name alone, whatever its number of arguments, so a new aggregate function has to
// be added here.
const QSet<QString>& aggregateFunctionNames() {
    static const QSet<QString> names = {
        QStringLiteral("COUNT"),        QStringLiteral("SUM"),       QStringLiteral("AVG"),
        QStringLiteral("MIN"),          QStringLiteral("MAX"),       QStringLiteral("TOTAL"),
        QStringLiteral("GROUP_CONCAT"), QStringLiteral("JET_SUM"),   QStringLiteral("JET_AVG"),
        QStringLiteral("JET_FIRST"),    QStringLiteral("JET_LAST"),  QStringLiteral("JET_FIRST_IF"),
        QStringLiteral("JET_LAST_IF"),  QStringLiteral("JET_STDEV"), QStringLiteral("JET_STDEVP"),
        QStringLiteral("JET_VAR"),      QStringLiteral("JET_VARP")};
    return names;
}

// These words also keep a join from being read as an alias: in "A LEFT JOIN B", LEFT is not a
// second name for A.
const QSet<QString>& joinOperatorWords() {
    static const QSet<QString> words = {
        QStringLiteral("JOIN"),  QStringLiteral("LEFT"),  QStringLiteral("RIGHT"),   QStringLiteral("FULL"),
        QStringLiteral("INNER"), QStringLiteral("CROSS"), QStringLiteral("NATURAL"), QStringLiteral("OUTER")};
    return words;
}

// Words that end a FROM clause.
const QSet<QString>& fromEndingWords() {
    static const QSet<QString> words = {
        QStringLiteral("WHERE"), QStringLiteral("GROUP"),     QStringLiteral("HAVING"),
        QStringLiteral("ORDER"), QStringLiteral("LIMIT"),     QStringLiteral("WINDOW"),
        QStringLiteral("UNION"), QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT")};
    return words;
}

// A parser that refuses what it does not recognise. parse() has to run first and succeed: it sets
// the limits that the other methods rely on and fills the public fields. The text and the tokens
// are held by reference and must outlive the parser.
class FromClauseParser {
public:
    FromClauseParser(const QString& sql, const QVector<SqlToken>& tokens) : sql_(sql), t_(tokens) {}

    struct Source {
        // May carry a schema, as in main.KND, where `name` is KND alone.
        QString table; // as written
        QString alias; // as written
        QString name;  // the table's name alone, without quotes
    };
    QList<Source> sources;
    // Index of the FROM token; the text from here to end() is reused unchanged.
    int fromAt = -1;
    QStringList items;
    QString head;
    // Every select item is a table's column under its own name ("DS.KNR",
    // "DS.*", "*"): no item has a name of its own that a condition could use.
    bool plainItems = true;

    // Walks the tokens once: the select items up to FROM, then the tables, then the clauses behind
    // them. On false the public fields may be partly filled and must not be used.
    bool parse() {
        int end = int(t_.size());
        // The final semicolon is left out, so the text taken up to end() can be used in a new
        // statement.
        if (end > 0 && isSymbol(end - 1, ';'))
            --end;
        end_ = end;
        // The shortest possible query has four tokens: SELECT, an item, FROM and a table.
        if (end_ < 4 || !isWord(0, "SELECT"))
            return false;
        int i = 1;
        head = QStringLiteral("SELECT");
        // DISTINCT merges equal rows, and adding rowids to the items would make them differ again.
        if (isWord(i, "DISTINCT"))
            return false;
        if (isWord(i, "ALL")) {
            head = QStringLiteral("SELECT ALL");
            ++i;
        }
        // The select items, up to FROM.
        int itemStart = i;
        for (; i < end_; ++i) {
            // A group is stepped over as a whole, so the commas in IIF(a, b, c) do not split the
            // item and a FROM inside a sub-query does not end the list.
            if (isSymbol(i, '(')) {
                if (!skipGroup(i))
                    return false;
                continue;
            }
            if (isWord(i, "FROM")) {
                break;
            }
            if (isAggregateCall(i) || isWord(i, "OVER"))
                return false;
            if (isSymbol(i, ',')) {
                items << text(itemStart, i);
                plainItems = plainItems && isPlainItem(itemStart, i);
                itemStart = i + 1;
            }
        }
        // Refuses a query without FROM as well as an empty last item, as in "SELECT a, FROM".
        if (i >= end_ || itemStart == i)
            return false;
        items << text(itemStart, i);
        plainItems = plainItems && isPlainItem(itemStart, i);
        fromAt = i;
        ++i;
        if (!parseJoin(i, end_))
            return false;
        fromEnd_ = i;
        // What follows the tables: conditions and the order, no grouping.
        for (; i < end_; ++i) {
            if (isSymbol(i, '(')) {
                if (!skipGroup(i))
                    return false;
                continue;
            }
            const SqlToken& token = t_[i];
            if (token.kind != SqlToken::Word)
                continue;
            // Grouping and set operations give rows that no longer belong to one row of each
            // table. WHERE, ORDER and LIMIT pass, since they only choose and arrange rows.
            if (token.text == QLatin1String("GROUP") || token.text == QLatin1String("HAVING") ||
                token.text == QLatin1String("WINDOW") || token.text == QLatin1String("UNION") ||
                token.text == QLatin1String("INTERSECT") || token.text == QLatin1String("EXCEPT") ||
                token.text == QLatin1String("OVER") || isAggregateCall(i))
                return false;
        }
        return sources.size() >= 2;
    }

    int end() const { return end_; }

    // Either a lone star or exactly three tokens: name, dot, and name or star. "DS.KNR AS X" is
    // longer and an unqualified KNR is shorter, so both count as not plain.
    bool isPlainItem(int from, int to) const {
        if (to - from == 1)
            return isSymbol(from, '*');
        return to - from == 3 && isName(from) && isSymbol(from + 1, '.') &&
               (isName(from + 2) || isSymbol(from + 2, '*'));
    }

    // Whether the query after its tables orders, if at all, by nothing but
    // columns qualified by one of the tables, each with its collation and
    // direction ("DS.KNR COLLATE JETNOCASE DESC, DLSoll.LNR"):
    // such an order means the same without the select items.
    bool orderNamesTableColumnsOnly(const QStringList& references) const {
        // First looks for ORDER BY outside parentheses, so the order of a sub-query in the
        // condition is passed over. A LIMIT met on the way refuses the query; one after the order
        // fails below, being neither a comma nor the end.
        int i = fromEnd_;
        int depth = 0;
        for (; i < end_; ++i) {
            if (isSymbol(i, '('))
                ++depth;
            else if (isSymbol(i, ')'))
                --depth;
            else if (depth == 0 && isWord(i, "ORDER") && isWord(i + 1, "BY"))
                break;
            else if (depth == 0 && (isWord(i, "LIMIT") || isWord(i, "OFFSET")))
                return false;
        }
        if (i >= end_)
            return true; // no order
        i += 2;
        for (;;) {
            // An unqualified name could be the name of a select item, and a number such as in
            // ORDER BY 2 counts the items; both would lose their meaning once the items are gone.
            if (!isName(i) || !isSymbol(i + 1, '.') || !isName(i + 2))
                return false;
            // The comparison ignores case but not quoting: a table referred to as DS does not
            // match "DS" in quotes, and the answer is then the cautious false.
            if (!references.contains(text(i, i + 1), Qt::CaseInsensitive)) // as written, quotes too
                return false;
            i += 3;
            if (isWord(i, "COLLATE") && isName(i + 1))
                i += 2;
            if (isWord(i, "ASC") || isWord(i, "DESC"))
                ++i;
            if (i == end_)
                return true;
            if (!isSymbol(i, ','))
                return false;
            ++i;
        }
    }
    QString text(int from, int to) const { // tokens from..to-1 as written
        // Cuts from the start of the first token to the end of the last, so the case, quotes and
        // spacing between them survive.
        if (from >= to)
            return QString();
        return sql_.mid(t_[from].start, t_[to - 1].end - t_[from].start).trimmed();
    }

private:
    bool isWord(int i, const char* word) const {
        // An index outside the query is simply no match, which lets callers look ahead with i + 1
        // without a check of their own.
        return i >= 0 && i < end_ && t_[i].kind == SqlToken::Word && t_[i].text == QLatin1String(word);
    }
    bool isSymbol(int i, char symbol) const {
        // Bounded by the token list and not by end_, because parse() asks for the final semicolon
        // before end_ is set.
        return i >= 0 && i < int(t_.size()) && t_[i].kind == SqlToken::Symbol && t_[i].text.size() == 1 &&
               t_[i].text[0] == QLatin1Char(symbol);
    }
    bool isName(int i) const {
        if (i < 0 || i >= end_)
            return false;
        // Anything quoted can be a name, even a keyword. An unquoted word must be none of the
        // words that continue or end a FROM clause, or "KND WHERE" would give the table the alias
        // WHERE.
        if (t_[i].kind == SqlToken::Quoted)
            return true;
        return t_[i].kind == SqlToken::Word && !joinOperatorWords().contains(t_[i].text) &&
               !fromEndingWords().contains(t_[i].text) && t_[i].text != QLatin1String("ON") &&
               t_[i].text != QLatin1String("USING") && t_[i].text != QLatin1String("AS") &&
               t_[i].text != QLatin1String("INDEXED") && t_[i].text != QLatin1String("NOT") &&
               t_[i].text != QLatin1String("SELECT") && t_[i].text != QLatin1String("FROM");
    }
    // The index of the parenthesis closing the one at `open`; -1 when none.
    int matching(int open) const {
        int depth = 0;
        for (int i = open; i < end_; ++i) {
            if (isSymbol(i, '('))
                ++depth;
            else if (isSymbol(i, ')') && --depth == 0)
                return i;
        }
        return -1;
    }
    // Whether the tokens hold an aggregate outside sub-queries (a
    // parenthesis that starts with SELECT is a sub-query of its own).
    bool containsAggregate(int from, int to) const {
        // A sub-query does its own grouping, so (SELECT MAX(x) FROM T) is accepted, while (SUM(x)
        // + 1) is not.
        if (isWord(from, "SELECT") || isWord(from, "WITH") || isWord(from, "VALUES"))
            return false;
        for (int i = from; i < to; ++i) {
            if (isSymbol(i, '(')) {
                // Calls itself through skipGroup for nested groups. A failure there means an
                // aggregate deeper down or a missing parenthesis, and either one refuses the
                // query.
                if (!skipGroup(i))
                    return true;
                continue;
            }
            if (isWord(i, "OVER") || isAggregateCall(i))
                return true;
        }
        return false;
    }
    bool isAggregateCall(int i) const {
        // The parenthesis is required so that a column merely named Count is not taken for a call.
        return t_[i].kind == SqlToken::Word && aggregateFunctionNames().contains(t_[i].text) &&
               isSymbol(i + 1, '(');
    }
    // Steps over the parenthesised group opening at i (to its closing
    // parenthesis); false when it is not closed or holds an aggregate.
    bool skipGroup(int& i) const {
        // The index moves only on success, and then to the closing parenthesis itself; the
        // caller's loop steps past it.
        const int close = matching(i);
        if (close < 0 || containsAggregate(i + 1, close))
            return false;
        i = close;
        return true;
    }
    bool startsJoin(int i) const {
        // LEFT and RIGHT followed by a parenthesis are functions, so LEFT(DS.KNR, 2) in a join
        // condition does not end it.
        return i < end_ && t_[i].kind == SqlToken::Word && joinOperatorWords().contains(t_[i].text) &&
               !isSymbol(i + 1, '(');
    }

    // Tables joined by commas or JOIN up to `end` (exclusive); i stops on
    // the first token after them.
    bool parseJoin(int& i, int end) {
        // Reads one table or group, then one more after each comma or join operator. It calls
        // parseSource, which calls back here for a group in parentheses, so nested joins add their
        // tables in the order in which they are written.
        if (!parseSource(i, end))
            return false;
        for (;;) {
            if (i < end && isSymbol(i, ',')) {
                ++i;
            } else if (startsJoin(i) && i < end) {
                // Steps over the words before JOIN, as in LEFT OUTER JOIN. The kind of join is not
                // recorded, because the keyset queries keep the original FROM text.
                while (i < end && startsJoin(i) && !isWord(i, "JOIN"))
                    ++i;
                if (!isWord(i, "JOIN"))
                    return false;
                ++i;
            } else {
                return true;
            }
            if (!parseSource(i, end))
                return false;
        }
    }

    bool parseSource(int& i, int end) {
        if (i >= end)
            return false;
        if (isSymbol(i, '(')) {
            if (isWord(i + 1, "SELECT") || isWord(i + 1, "WITH") || isWord(i + 1, "VALUES"))
                return false; // a sub-query has no rowids
            const int close = matching(i);
            if (close < 0 || close >= end)
                return false;
            int inner = i + 1;
            // The group must be used up exactly to its closing parenthesis; anything left over is
            // a form not understood here.
            if (!parseJoin(inner, close) || inner != close)
                return false;
            i = close + 1;
            // The keyset addresses each table by its own name, so a group that is given a name as
            // a whole is refused.
            if (isWord(i, "AS") || isName(i))
                return false;
        } else {
            if (!isName(i))
                return false;
            Source source;
            int nameEnd = i + 1;
            if (isSymbol(i + 1, '.') && isName(i + 2))
                nameEnd = i + 3;
            source.table = text(i, nameEnd);
            const SqlToken& name = t_[nameEnd - 1];
            // The text of an unquoted word is in upper case, so its original spelling is taken
            // from the query.
            source.name =
                name.kind == SqlToken::Quoted ? name.text : sql_.mid(name.start, name.end - name.start);
            i = nameEnd;
            if (isSymbol(i, '('))
                return false; // a table-valued function
            if (isWord(i, "AS")) {
                if (!isName(i + 1))
                    return false;
                source.alias = text(i + 1, i + 2);
                i += 2;
            } else if (isName(i)) {
                // An alias without AS. isName has already ruled out ON, USING and the join words
                // that may stand here instead.
                source.alias = text(i, i + 1);
                ++i;
            }
            // Index hints are stepped over and not stored: they remain in the reused FROM text but
            // do not appear in rowsSql.
            if (isWord(i, "INDEXED") && isWord(i + 1, "BY"))
                i += 3;
            else if (isWord(i, "NOT") && isWord(i + 1, "INDEXED"))
                i += 2;
            sources.append(source);
        }
        // The join condition.
        if (isWord(i, "ON")) {
            ++i;
            // The condition runs to the next comma, join operator or clause word outside
            // parentheses. Groups are jumped over, so a comma between function arguments does not
            // end it.
            while (i < end && !isSymbol(i, ',') && !startsJoin(i) &&
                   !(t_[i].kind == SqlToken::Word && fromEndingWords().contains(t_[i].text))) {
                if (isSymbol(i, '(')) {
                    const int close = matching(i);
                    if (close < 0 || close >= end)
                        return false;
                    i = close;
                }
                ++i;
            }
        } else if (isWord(i, "USING")) {
            const int close = isSymbol(i + 1, '(') ? matching(i + 1) : -1;
            if (close < 0 || close >= end)
                return false;
            i = close + 1;
        }
        return true;
    }

    const QString& sql_;
    const QVector<SqlToken>& t_;
    int end_ = 0;
    int fromEnd_ = 0; // the first token after the tables
};

} // namespace

// Each refusal returns an empty keyset, so the caller has to find out whether there is one before
// asking for SQL.
JoinKeyset JoinKeyset::of(const QString& sql) {
    JoinKeyset keyset;
    QVector<SqlToken> tokens;
    if (!tokenizeSql(sql, tokens))
        return keyset;
    FromClauseParser parser(sql, tokens);
    if (!parser.parse())
        return keyset;
    QSet<QString> seen;
    for (const FromClauseParser::Source& s : std::as_const(parser.sources)) {
        Source source{s.table, s.alias, s.name};
        // SQLite compares names without regard to case, so KND and knd count as the same
        // reference.
        const QString key = source.reference().toLower();
        if (seen.contains(key))
            return JoinKeyset(); // the same name twice: its rowid would be ambiguous
        seen.insert(key);
        keyset.sources_.append(source);
        keyset.references_.append(source.reference());
    }
    // tables_, references_ and sources_ run in parallel: position k is the same table in each, and
    // also the k-th rowid in the queries below.
    for (const Source& source : std::as_const(keyset.sources_))
        keyset.tables_.append(source.name);
    keyset.head_ = parser.head;
    keyset.items_ = parser.items;
    // Runs from FROM to the end of the query, so the joins, the condition, the order and any
    // parameters in them stay as they were.
    keyset.rest_ = parser.text(parser.fromAt, parser.end());
    keyset.keysOrderAlone_ = parser.plainItems && parser.orderNamesTableColumnsOnly(keyset.references_);
    return keyset;
}

// The rowids go behind the select items, which therefore keep their positions. With the items A.x,
// B.y and the references A and B it gives "SELECT A.x, B.y, A.rowid, B.rowid FROM ...".
QString JoinKeyset::keysetSql() const {
    QStringList keys;
    for (const QString& reference : references_)
        keys << reference + QStringLiteral(".rowid");
    return head_ + ' ' + items_.join(QStringLiteral(", ")) + QStringLiteral(", ") +
           keys.join(QStringLiteral(", ")) + ' ' + rest_;
}

QString JoinKeyset::keysOnlySql() const {
    // An order that may depend on the select items cannot be kept without them; the empty string
    // tells the caller to use keysetSql instead.
    if (!keysOrderAlone_)
        return {};
    QStringList keys;
    for (const QString& reference : references_)
        keys << reference + QStringLiteral(".rowid");
    return head_ + ' ' + keys.join(QStringLiteral(", ")) + ' ' + rest_;
}

// Builds a statement for up to `tuples` rows, each given by one rowid per table. `tuples` must be
// at least 1, since VALUES needs a row.
QString JoinKeyset::rowsSql(int tuples, int firstParameter, int countParameter) const {
    const int width = keyWidth();
    QStringList columns{QStringLiteral("ruvol_slot")};
    for (int k = 0; k < width; ++k)
        columns << QStringLiteral("ruvol_key%1").arg(k);
    QStringList values;
    for (int slot = 0; slot < tuples; ++slot) {
        QStringList row{QString::number(slot)};
        // Numbered row by row: with two tables and firstParameter 1, slot 0 takes ?1 and ?2, slot
        // 1 takes ?3 and ?4. The caller must bind the rowids in this order and keep countParameter
        // outside the range.
        for (int k = 0; k < width; ++k)
            row << QLatin1Char('?') + QString::number(firstParameter + slot * width + k);
        values << QLatin1Char('(') + row.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // A bare * means every table's columns in the order of the FROM clause.
    QStringList items;
    for (const QString& item : items_) {
        if (item != QLatin1String("*")) {
            items << item;
            continue;
        }
        // The star is written out for each table because here it would also bring in the columns
        // of ruvol_keys.
        for (const QString& reference : references_)
            items << reference + QStringLiteral(".*");
    }
    // Each table by its rowid alone: a table left out by an outer join has
    // no rowid, and its columns stay Null as they were in the join.
    QString from = QStringLiteral(" FROM ruvol_keys");
    // The original join conditions are not repeated, since the rowids already fix the combination.
    // LEFT JOIN also keeps the slot when a row has been deleted since; its columns then come back
    // Null.
    for (int k = 0; k < width; ++k) {
        const Source& source = sources_[k];
        from += QStringLiteral(" LEFT JOIN ") + source.table +
                (source.alias.isEmpty() ? QString() : QStringLiteral(" AS ") + source.alias) +
                QStringLiteral(" ON ") + source.reference() +
                QStringLiteral(".rowid = ruvol_keys.ruvol_key%1").arg(k);
    }
    // The slot comes first in the result and tells which tuple a row belongs to; there is no ORDER
    // BY, so callers should go by it and not by the sequence. The bound count cuts off unused
    // slots, so one prepared statement also serves a shorter batch: with 3 bound, only slots 0 to
    // 2 are returned.
    return QStringLiteral("WITH ruvol_keys(") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(") AS (VALUES ") + values.join(QStringLiteral(", ")) +
           QStringLiteral(") SELECT ruvol_keys.ruvol_slot, ") + items.join(QStringLiteral(", ")) + from +
           QStringLiteral(" WHERE ruvol_keys.ruvol_slot < ?") + QString::number(countParameter);
}
