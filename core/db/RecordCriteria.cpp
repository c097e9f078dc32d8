/*
 * Reads a search criterion such as "Ort = 'Graz' AND ID > 5" into a tree of conditions and tests
 * rows against it. The constructor runs the Parser, which splits the text into tokens, checks the
 * nesting and turns field names into indexes through the caller's lookup; matches then walks the
 * tree and asks its callback for a field's value by that index. The file also holds the order of
 * values used for this: compareValues compares two values directly, while sortKey and compareKeys
 * do it with prepared keys. Both ways must agree, since compareKeys hands values of different
 * kinds to compareValues.
 */
#include "core/db/RecordCriteria.h"

#include "core/db/DbErrors.h"
#include "core/db/JetFunctions.h"
#include "core/db/JetTokenizer.h"

#include <QDateTime>
#include <algorithm>
#include <vector>

// And and Or hold every operand of a chain side by side, so a long chain is
// one level deep; Not holds one.
struct RecordCriteria::Node {
    enum Kind { And, Or, Not, Compare } kind = Compare;
    std::vector<std::unique_ptr<Node>> operands;
    // The index the lookup gave; stays -1 in And, Or and Not nodes.
    int field = -1;
    QString op; // = <> < > <= >= LIKE
    // An invalid QVariant stands for the word Null and turns the comparison into a test for Null;
    // a LIKE pattern is kept here with its wildcards already converted.
    QVariant constant;
    RecordCriteria::SortKey constantKey; // made once, compared with each row's value
};

namespace {

bool isDateLike(const QVariant& v) {
    const int id = v.typeId();
    return id == QMetaType::QDate || id == QMetaType::QDateTime;
}

// Bool counts as a number, so that a flag can be compared with 0, -1 and the constants True and
// False.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

double numberOf(const QVariant& v) {
    // True is -1 as in Jet, the same number that constant() gives for the word TRUE. In an order
    // of values True therefore comes before False.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    return v.toDouble();
}

QDateTime dateTimeOf(const QVariant& v) {
    // A date without a time is taken as midnight, so it equals a date with the time 00:00:00.
    return v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
}

// How deep the criteria nest: parentheses and NOT each go one level down, a
// NOT's level ends with its operand (at the next AND or OR of its level).
// Worked out before parsing, which recurses once per level.
void requireCriteriaNestingWithinLimit(const JetTokens& tokens, const QString& text) {
    // For "NOT (NOT a = 1)" the depth goes 1, 2, 3; the closing parenthesis takes back its own
    // level and the one NOT inside it, which leaves 1 for the outer NOT.
    QVector<int> nots{0}; // NOTs in force per level of parentheses
    int depth = 0;
    for (const JetToken& t : tokens) {
        if (t.kind == JetToken::OpenParen) {
            nots.append(0);
            ++depth;
        } else if (t.kind == JetToken::CloseParen) {
            // The entry for the outermost level is never removed, so nots.last() stays valid with
            // a surplus ')'. The parser reports that one.
            if (nots.size() > 1)
                depth -= 1 + nots.takeLast();
        } else if (t.is("NOT")) {
            ++nots.last();
            ++depth;
        } else if (t.is("AND") || t.is("OR")) {
            depth -= nots.last();
            nots.last() = 0;
        }
        if (depth > DbError::DeepestNesting)
            DbError::raiseNestedTooDeeply(text);
    }
}

class Parser {
public:
    // Keeps a reference to lookup, which must outlive the parser; the constructor of
    // RecordCriteria uses the parser as a temporary, so this holds. The nesting is checked here,
    // before parse() can recurse.
    Parser(const QString& text, const RecordCriteria::FieldLookup& lookup)
        : text_(text), tokens_(JetTokenizer::tokenize(text)), lookup_(lookup) {
        requireCriteriaNestingWithinLimit(tokens_, text_);
    }

    std::unique_ptr<RecordCriteria::Node> parse() {
        auto node = orExpression();
        // Tokens left over mean the text went on after a complete condition: "a = 1 b = 2" fails
        // at b.
        if (at_ != tokens_.size())
            fail(QStringLiteral("unerwartet: ") + tokens_[at_].text);
        return node;
    }

private:
    using NodePtr = std::unique_ptr<RecordCriteria::Node>;

    [[noreturn]] void fail(const QString& what) const {
        DbError::raise(DbError::Command,
                       QStringLiteral("Ungültiges Suchkriterium (%1): %2").arg(what, text_));
    }
    // Null at the end of the text, so callers test it before use. The pointers stay valid because
    // tokens_ does not change after construction.
    const JetToken* peek() const { return at_ < tokens_.size() ? &tokens_[at_] : nullptr; }

    // AND binds tighter than OR.
    NodePtr orExpression() { return chain("OR", RecordCriteria::Node::Or, &Parser::andExpression); }
    NodePtr andExpression() { return chain("AND", RecordCriteria::Node::And, &Parser::factor); }

    // Operands parsed by `operand` and joined by the word `op`, kept as one
    // node of all of them; a single operand stands alone.
    NodePtr chain(const char* op, RecordCriteria::Node::Kind kind, NodePtr (Parser::*operand)()) {
        NodePtr first = (this->*operand)();
        if (!peek() || !peek()->is(op))
            return first;
        auto node = std::make_unique<RecordCriteria::Node>();
        node->kind = kind;
        node->operands.push_back(std::move(first));
        while (peek() && peek()->is(op)) {
            ++at_;
            node->operands.push_back((this->*operand)());
        }
        return node;
    }

    // NOT takes the next factor alone, so it binds tighter than AND: "NOT a = 1 AND b = 2" means
    // (NOT a = 1) AND b = 2. Parentheses leave no node of their own.
    NodePtr factor() {
        const JetToken* t = peek();
        if (!t)
            fail(QStringLiteral("Bedingung fehlt"));
        if (t->kind == JetToken::OpenParen) {
            ++at_;
            auto node = orExpression();
            if (!peek() || peek()->kind != JetToken::CloseParen)
                fail(QStringLiteral("')' fehlt"));
            ++at_;
            return node;
        }
        if (t->is("NOT")) {
            ++at_;
            auto node = std::make_unique<RecordCriteria::Node>();
            node->kind = RecordCriteria::Node::Not;
            node->operands.push_back(factor());
            return node;
        }
        return comparison();
    }

    std::unique_ptr<RecordCriteria::Node> comparison() {
        auto node = std::make_unique<RecordCriteria::Node>();
        const JetToken* name = peek();
        if (!name || (name->kind != JetToken::Word && name->kind != JetToken::Identifier))
            fail(QStringLiteral("Feldname erwartet"));
        ++at_;
        QString field = name->text;
        // Of a qualified name the last part counts: Kunden.Ort looks up Ort. A dot at the end of
        // the text is not consumed and is then reported as a missing comparison.
        while (peek() && peek()->kind == JetToken::Dot && at_ + 1 < tokens_.size()) {
            field = tokens_[at_ + 1].text;
            at_ += 2;
        }
        node->field = lookup_(field);
        if (node->field < 0)
            fail(QStringLiteral("unbekanntes Feld '%1'").arg(field));
        const JetToken* op = peek();
        if (!op)
            fail(QStringLiteral("Vergleich fehlt"));
        ++at_;
        if (op->is("LIKE")) {
            node->op = QStringLiteral("LIKE");
        } else if (op->is("IS")) {
            // IS and IS NOT become = and <>, so "Ort IS NULL" and "Ort = NULL" give the same node.
            const bool negate = peek() && peek()->is("NOT");
            if (negate)
                ++at_;
            node->op = negate ? QStringLiteral("<>") : QStringLiteral("=");
        } else if (op->kind == JetToken::Operator &&
                   QStringList{"=", "<>", "<", ">", "<=", ">=", "!="}.contains(op->text)) {
            node->op = op->text == QLatin1String("!=") ? QStringLiteral("<>") : op->text;
        } else {
            fail(QStringLiteral("Vergleich erwartet statt '%1'").arg(op->text));
        }
        node->constant = constant();
        if (node->op == QLatin1String("LIKE")) {
            // Jet's wildcards become those of SQL, so "Gr*" is matched as "Gr%". Done once here
            // rather than for each row.
            QString pattern = node->constant.toString();
            pattern.replace('*', '%').replace('?', '_');
            node->constant = pattern;
        }
        node->constantKey = RecordCriteria::sortKey(node->constant);
        return node;
    }

    // Reads one value with an optional sign, which must be followed by a number. Numbers, TRUE and
    // FALSE all come back as doubles, so evaluate finds one numeric type in constants.
    QVariant constant() {
        const JetToken* t = peek();
        if (!t)
            fail(QStringLiteral("Wert fehlt"));
        ++at_;
        bool negative = false;
        if (t->isOperator("-") || t->isOperator("+")) {
            negative = t->text == QLatin1String("-");
            t = peek();
            if (!t || t->kind != JetToken::Number)
                fail(QStringLiteral("Zahl erwartet"));
            ++at_;
        }
        switch (t->kind) {
        case JetToken::String:
            return t->text;
        case JetToken::Number: {
            const double n = t->text.toDouble();
            return negative ? -n : n;
        }
        case JetToken::Date: {
            const QString iso = JetTokenizer::isoFromDateLiteral(t->text);
            // Ten characters are a date alone; otherwise the text carries a time and is read with
            // it.
            return iso.size() == 10
                       ? QVariant(QDate::fromString(iso, Qt::ISODate))
                       : QVariant(QDateTime::fromString(iso, QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        }
        // Quoted text is a String token, so 'NULL' in quotes remains ordinary text. Other words
        // leave the switch and end in the error below.
        case JetToken::Word:
            if (t->is("NULL"))
                return QVariant();
            if (t->is("TRUE"))
                return -1.0;
            if (t->is("FALSE"))
                return 0.0;
            break;
        default:
            break;
        }
        fail(QStringLiteral("Wert erwartet statt '%1'").arg(t->text));
    }

    QString text_;
    JetTokens tokens_;
    const RecordCriteria::FieldLookup& lookup_;
    int at_ = 0;
};

// Calls itself once per level of the tree; the nesting limit checked before parsing bounds this
// recursion too. And and Or stop at the first operand that decides the result, so value is not
// asked for the fields behind it.
bool evaluate(const RecordCriteria::Node& node, const std::function<QVariant(int)>& value) {
    switch (node.kind) {
    case RecordCriteria::Node::And:
        return std::all_of(node.operands.cbegin(), node.operands.cend(),
                           [&value](const auto& operand) { return evaluate(*operand, value); });
    case RecordCriteria::Node::Or:
        return std::any_of(node.operands.cbegin(), node.operands.cend(),
                           [&value](const auto& operand) { return evaluate(*operand, value); });
    case RecordCriteria::Node::Not:
        return !evaluate(*node.operands.front(), value);
    case RecordCriteria::Node::Compare:
        break;
    }
    const QVariant v = value(node.field);
    if (!node.constant.isValid()) { // = Null, <> Null
        const bool null = !v.isValid() || v.isNull();
        return node.op == QLatin1String("=") ? null : !null;
    }
    // A Null field fails the comparison whatever the operator, <> included. The result is plain
    // false, so a NOT around it gives true.
    if (!v.isValid() || v.isNull())
        return false;
    if (node.op == QLatin1String("LIKE"))
        return JetFunctions::like(v.toString(), node.constant.toString());
    // Without this, "Flag = 1" would compare -1 with 1 and fail for a set flag. The operators for
    // less and greater go on below with -1 and 0.
    if (v.typeId() == QMetaType::Bool && isNumber(node.constant)) {
        // a flag equals True whatever non-zero it holds
        const bool flag = v.toBool();
        const bool wanted = node.constant.toDouble() != 0;
        if (node.op == QLatin1String("="))
            return flag == wanted;
        if (node.op == QLatin1String("<>"))
            return flag != wanted;
    }
    // The constant's key was made while parsing; just the row's value needs a new one here.
    const int c = RecordCriteria::compareKeys(RecordCriteria::sortKey(v), node.constantKey);
    if (node.op == QLatin1String("="))
        return c == 0;
    if (node.op == QLatin1String("<>"))
        return c != 0;
    if (node.op == QLatin1String("<"))
        return c < 0;
    if (node.op == QLatin1String(">"))
        return c > 0;
    if (node.op == QLatin1String("<="))
        return c <= 0;
    // What remains is >=, as comparison() lets no other operator through.
    return c >= 0;
}

} // namespace

// A criterion that cannot be read raises an error here, so root_ is set in every finished object
// and the methods use it without a check.
RecordCriteria::RecordCriteria(const QString& criteria, const FieldLookup& lookup)
    : root_(Parser(criteria, lookup).parse()) {}

// Defined here because Node is complete in this file, which deleting the tree requires.
RecordCriteria::~RecordCriteria() = default;

bool RecordCriteria::matches(const std::function<QVariant(int)>& value) const {
    return evaluate(*root_, value);
}

namespace {

// Gives each field once, in the order of first appearance: "a = 1 OR b = 2 OR a = 3" yields a, b.
void collectFields(const RecordCriteria::Node& node, QVector<int>& fields) {
    if (node.kind == RecordCriteria::Node::Compare) {
        if (node.field >= 0 && !fields.contains(node.field))
            fields.append(node.field);
        return;
    }
    for (const auto& operand : node.operands)
        collectFields(*operand, fields);
}

} // namespace

QVector<int> RecordCriteria::fields() const {
    QVector<int> result;
    collectFields(*root_, result);
    return result;
}

// True for a criterion that is one single = with a value, also in parentheses: "(ID = 5)"
// qualifies, "ID = 5 AND x = 1" and "ID = Null" do not. The two outputs are written only on true,
// and both pointers must then be given.
bool RecordCriteria::isEquality(int* field, QVariant* constant) const {
    if (root_->kind != Node::Compare || root_->op != QLatin1String("=") || root_->field < 0 ||
        !root_->constant.isValid() || root_->constant.isNull())
        return false;
    *field = root_->field;
    *constant = root_->constant;
    return true;
}

// Returns -1, 0 or 1. Two Nulls are equal and Null comes before any value; the cases below rely on
// neither side being Null.
int RecordCriteria::compareValues(const QVariant& a, const QVariant& b) {
    const bool nullA = !a.isValid() || a.isNull();
    const bool nullB = !b.isValid() || b.isNull();
    if (nullA || nullB)
        return nullA == nullB ? 0 : (nullA ? -1 : 1);
    if (isNumber(a) && isNumber(b)) {
        const double x = numberOf(a), y = numberOf(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Stands before the mixed case so that a date against the text '2024-03-01' is compared as a
    // moment, the text being read as an ISO date.
    if (isDateLike(a) || isDateLike(b)) {
        const QDateTime x = isDateLike(a) ? dateTimeOf(a) : QDateTime::fromString(a.toString(), Qt::ISODate);
        const QDateTime y = isDateLike(b) ? dateTimeOf(b) : QDateTime::fromString(b.toString(), Qt::ISODate);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // A number against text is compared as numbers when the text reads as one: 10 comes after '9',
    // whereas as text it would come before. Otherwise both are compared as text.
    if (isNumber(a) != isNumber(b)) {
        bool ok = false;
        const double other = (isNumber(a) ? b : a).toString().toDouble(&ok);
        if (ok) {
            const double x = isNumber(a) ? numberOf(a) : other, y = isNumber(a) ? other : numberOf(b);
            return x < y ? -1 : x > y ? 1 : 0;
        }
    }
    return JetFunctions::compareText(a.toString(), b.toString());
}

// Prepares a value for many comparisons, so that dates and text are converted once. The value
// itself is kept in the key because compareKeys needs it when the kinds differ.
RecordCriteria::SortKey RecordCriteria::sortKey(const QVariant& value) {
    SortKey key;
    key.value = value;
    if (!value.isValid() || value.isNull())
        return key;
    if (isNumber(value)) {
        key.kind = SortKey::Number;
        key.number = numberOf(value);
    } else if (isDateLike(value)) {
        key.kind = SortKey::Date;
        key.moment = dateTimeOf(value);
    } else {
        key.kind = SortKey::Other;
        key.collation = JetFunctions::collationKey(value.toString());
    }
    return key;
}

// Gives -1, 0 or 1 like compareValues and likewise puts Null first. Keys of the same kind are
// compared by their prepared part.
int RecordCriteria::compareKeys(const SortKey& a, const SortKey& b) {
    if (a.kind == SortKey::Null || b.kind == SortKey::Null)
        return a.kind == b.kind ? 0 : (a.kind == SortKey::Null ? -1 : 1);
    if (a.kind == SortKey::Number && b.kind == SortKey::Number)
        return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    // Brings the result of compare down to -1, 0 or 1; the text itself is not read again.
    if (a.kind == SortKey::Other && b.kind == SortKey::Other)
        return a.collation.compare(b.collation) < 0 ? -1 : (a.collation == b.collation ? 0 : 1);
    if (a.kind == SortKey::Date && b.kind == SortKey::Date)
        return a.moment < b.moment ? -1 : a.moment > b.moment ? 1 : 0;
    return compareValues(a.value, b.value); // values of different kinds
}
