/*
 * Evaluates a compiled expression: each node asks its operands for their values and combines them,
 * and binary nodes hand both values to ExpressionNodes::apply, which picks the rules for joining,
 * comparing, logic or arithmetic. Null is an empty QVariant and mostly passes through as a result
 * instead of raising an error. Real errors leave through fail as an ExpressionFailure, so the
 * helpers return plain values. Nodes own their operands and store no results, so a tree can be
 * evaluated repeatedly and reads its variables afresh.
 */
#include "core/expression/ExpressionNode.h"

#include "core/expression/ExpressionCall.h"
#include "core/expression/ExpressionMessages.h"
#include "core/expression/ExpressionValue.h"
#include "core/util/ValueReading.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <optional>

using ExpressionValue::Kind;

namespace {

[[noreturn]] void fail(const QString& message) {
    throw ExpressionFailure{message};
}

// Reads an operand as a number; the ok flag is what tells a genuine 0 from a value that cannot be
// read, which ends the evaluation with a type mismatch.
double number(const QVariant& value) {
    bool ok = false;
    const double result = ExpressionValue::toDouble(value, &ok);
    if (!ok)
        fail(ExpressionMessages::typeMismatch(ExpressionValue::toText(value)));
    return result;
}

bool isWhole(Kind kind) {
    return kind == Kind::Integer || kind == Kind::Boolean;
}

// True has to become -1 by hand because QVariant would convert it to 1; so True + 1 is 0. Other
// kinds than Boolean and Integer must be kept out by the caller, since toLongLong would not report
// a failed conversion.
qint64 whole(const QVariant& value) {
    return value.typeId() == QMetaType::Bool ? (value.toBool() ? -1 : 0) : value.toLongLong();
}

// Rounds an operand of \ and Mod to a whole number, as the language does.
qint64 roundedWhole(const QVariant& value) {
    const double rounded = ExpressionValue::roundHalfEven(number(value));
    // The limit lies just under the qint64 maximum of about 9.22e18, so larger magnitudes are
    // refused before the cast. It also keeps out the smallest qint64, whose division by -1 would
    // overflow.
    if (std::fabs(rounded) > 9.2e18)
        fail(ExpressionMessages::overflow());
    return static_cast<qint64>(rounded);
}

// Date arithmetic is done on serial numbers; a serial that yields no date is reported as an
// overflow.
QVariant dateResult(double serial) {
    const std::optional<QDateTime> moment = Globales::SerialToDate(serial);
    if (!moment)
        fail(ExpressionMessages::overflow());
    return ExpressionValue::fromDateTime(*moment);
}

// Computes exactly in 64 bits and, when the result does not fit, repeats the operation in double,
// trading exact digits for range instead of failing. Only Add, Subtract and Multiply may be
// passed: the default branches multiply.
QVariant wholeArithmetic(ExpressionOperator op, qint64 a, qint64 b) {
    qint64 result = 0;
    bool overflow = false;
    switch (op) {
    case ExpressionOperator::Add:
        overflow = __builtin_add_overflow(a, b, &result);
        break;
    case ExpressionOperator::Subtract:
        overflow = __builtin_sub_overflow(a, b, &result);
        break;
    default:
        overflow = __builtin_mul_overflow(a, b, &result);
        break;
    }
    if (overflow)
        return QVariant(op == ExpressionOperator::Add        ? double(a) + double(b)
                        : op == ExpressionOperator::Subtract ? double(a) - double(b)
                                                             : double(a) * double(b));
    return ExpressionValue::fromInteger(result);
}

QVariant arithmetic(ExpressionOperator op, const QVariant& left, const QVariant& right) {
    const Kind kl = ExpressionValue::kindOf(left);
    const Kind kr = ExpressionValue::kindOf(right);
    // Tested before any operator's own rules, so Null / 0 is Null and not a division by zero.
    if (kl == Kind::Null || kr == Kind::Null)
        return {};
    switch (op) {
    case ExpressionOperator::Add:
        // Only two texts are joined by +. A text with a number goes on to number(), which reads
        // the text as a number or fails.
        if (kl == Kind::Text && kr == Kind::Text)
            return QString(left.toString() + right.toString());
        if (kl == Kind::Date || kr == Kind::Date)
            return dateResult(number(left) + number(right));
        break;
    case ExpressionOperator::Subtract:
        // Date minus Date is a plain number, while Date minus number is again a Date. Number minus
        // Date matches neither case and ends as a plain number in the double arithmetic below.
        if (kl == Kind::Date && kr == Kind::Date)
            return number(left) - number(right);
        if (kl == Kind::Date)
            return dateResult(number(left) - number(right));
        break;
    case ExpressionOperator::Divide: {
        // Both operands are converted before the test for zero, so an unreadable dividend is
        // reported as a type mismatch even when the divisor is 0.
        const double divisor = number(right);
        const double dividend = number(left);
        if (divisor == 0)
            fail(ExpressionMessages::divisionByZero());
        return dividend / divisor;
    }
    case ExpressionOperator::IntegerDivide:
    case ExpressionOperator::Modulo: {
        const qint64 dividend = roundedWhole(left);
        const qint64 divisor = roundedWhole(right);
        if (divisor == 0)
            fail(ExpressionMessages::divisionByZero());
        return ExpressionValue::fromInteger(op == ExpressionOperator::Modulo ? dividend % divisor
                                                                             : dividend / divisor);
    }
    case ExpressionOperator::Power:
        return std::pow(number(left), number(right));
    default:
        break;
    }
    // Only +, - and * get this far. Two whole operands stay whole, and one operand of another kind
    // makes the result a double: 2 * 3 is the whole number 6, 2 * 3.5 the double 7.
    if (isWhole(kl) && isWhole(kr))
        return wholeArithmetic(op, whole(left), whole(right));
    const double a = number(left);
    const double b = number(right);
    switch (op) {
    case ExpressionOperator::Add:
        return a + b;
    case ExpressionOperator::Subtract:
        return a - b;
    default:
        return a * b;
    }
}

// Treats numbers as equal within a tolerance that grows with the larger magnitude but is at least
// 1e-12: 0.1 + 0.2 equals 0.3, and around 1,000,000 a difference of up to 1e-6 is ignored.
int compareNumbers(double a, double b) {
    const double tolerance = 1e-12 * std::max({1.0, std::fabs(a), std::fabs(b)});
    if (std::fabs(a - b) <= tolerance)
        return 0;
    return a < b ? -1 : 1;
}

int sign(int value) {
    return (value > 0) - (value < 0);
}

// Compares a text with a value of another kind: as dates or numbers when the
// text reads as one, else as texts.
int compareTextWith(const QString& text, const QVariant& other, Kind otherKind) {
    bool ok = false;
    if (otherKind == Kind::Date) {
        const QDateTime moment = ExpressionValue::toDateTime(text, &ok);
        if (ok)
            return compareNumbers(Globales::DateToSerial(moment), number(other));
    } else {
        // Reading the text as a number first matters for the order: "10" is greater than 9 as a
        // number but would come before "9" as a text.
        const double value = ExpressionValue::toDouble(text, &ok);
        if (ok)
            return compareNumbers(value, number(other));
    }
    return sign(text.compare(ExpressionValue::toText(other)));
}

std::optional<int> compare(const QVariant& left, const QVariant& right) {
    const Kind kl = ExpressionValue::kindOf(left);
    const Kind kr = ExpressionValue::kindOf(right);
    if (kl == Kind::Null || kr == Kind::Null)
        return std::nullopt;
    // Two texts are compared as texts, with regard to case, even when both look like numbers: "10"
    // < "9" is True.
    if (kl == Kind::Text && kr == Kind::Text)
        return sign(left.toString().compare(right.toString()));
    if (kl == Kind::Text)
        return compareTextWith(left.toString(), right, kr);
    // compareTextWith wants the text first, so the sides are swapped and the result is turned
    // round: for 9 < "10" it gives 1, which becomes -1, and the comparison is True.
    if (kr == Kind::Text)
        return -compareTextWith(right.toString(), left, kl);
    // Whole numbers are compared as integers, because the tolerance of compareNumbers would make
    // large neighbouring values equal.
    if (isWhole(kl) && isWhole(kr)) {
        const qint64 a = whole(left);
        const qint64 b = whole(right);
        return (a > b) - (a < b);
    }
    return compareNumbers(number(left), number(right));
}

QVariant comparison(ExpressionOperator op, const QVariant& left, const QVariant& right) {
    // No order means that one side is Null, and the comparison is then Null rather than False;
    // even Null = Null gives Null.
    const std::optional<int> order = compare(left, right);
    if (!order)
        return {};
    switch (op) {
    case ExpressionOperator::Equal:
        return *order == 0;
    case ExpressionOperator::NotEqual:
        return *order != 0;
    case ExpressionOperator::Less:
        return *order < 0;
    case ExpressionOperator::LessOrEqual:
        return *order <= 0;
    case ExpressionOperator::Greater:
        return *order > 0;
    default:
        return *order >= 0;
    }
}

// The operand of a logical operator as bits: True is -1, False 0.
qint64 logicalBits(const QVariant& value) {
    if (ExpressionValue::kindOf(value) == Kind::Text) {
        bool ok = false;
        const bool truth = ExpressionValue::toBoolean(value, &ok);
        if (!ok)
            fail(ExpressionMessages::typeMismatch(value.toString()));
        // A text that toBoolean accepts and that is also numeric goes on as its number, so its
        // single bits survive; any other accepted text counts as -1 or 0.
        if (!ExpressionValue::isNumeric(value))
            return truth ? -1 : 0;
    }
    return value.typeId() == QMetaType::Bool ? whole(value) : roundedWhole(value);
}

bool isLogicalOrNull(Kind kind) {
    return kind == Kind::Boolean || kind == Kind::Null;
}

// And, Or and Xor: bitwise on numbers, three-valued with Null (False And
// Null is False, True Or Null is True, anything else with Null is Null).
QVariant logical(ExpressionOperator op, const QVariant& left, const QVariant& right) {
    const Kind kl = ExpressionValue::kindOf(left);
    const Kind kr = ExpressionValue::kindOf(right);
    // The result is a Boolean only if each side is a Boolean or Null. True And False is False, but
    // True And 1 is the whole number 1, from -1 & 1.
    const bool boolean = isLogicalOrNull(kl) && isLogicalOrNull(kr);
    auto result = [boolean](qint64 bits) {
        return boolean ? QVariant(bits != 0) : ExpressionValue::fromInteger(bits);
    };
    if (kl == Kind::Null && kr == Kind::Null)
        return {};
    // With one Null the result is known only when the other side settles all bits: 0 does for And,
    // -1 for Or. 1 Or Null stays Null, since 1 fixes just one bit.
    if (kl == Kind::Null || kr == Kind::Null) {
        const qint64 known = logicalBits(kl == Kind::Null ? right : left);
        if (op == ExpressionOperator::And && known == 0)
            return result(0);
        if (op == ExpressionOperator::Or && known == -1)
            return result(-1);
        return {};
    }
    const qint64 a = logicalBits(left);
    const qint64 b = logicalBits(right);
    switch (op) {
    case ExpressionOperator::And:
        return result(a & b);
    case ExpressionOperator::Or:
        return result(a | b);
    default:
        return result(a ^ b);
    }
}

class ConstantNode : public ExpressionNode {
public:
    explicit ConstantNode(const QVariant& value) : value_(value) {}
    QVariant evaluate() const override { return value_; }

private:
    QVariant value_;
};

// Calls the getter at each evaluation instead of holding a value. The getter must not be empty, as
// calling an empty std::function throws; the parser tests it before building the node.
class VariableNode : public ExpressionNode {
public:
    explicit VariableNode(ExpressionEnvironment::Getter getter) : getter_(std::move(getter)) {}
    QVariant evaluate() const override { return getter_(); }

private:
    ExpressionEnvironment::Getter getter_;
};

class NegateNode : public ExpressionNode {
public:
    explicit NegateNode(ExpressionNodePtr operand) : operand_(std::move(operand)) {}
    QVariant evaluate() const override {
        const QVariant value = operand_->evaluate();
        const Kind kind = ExpressionValue::kindOf(value);
        if (kind == Kind::Null)
            return {};
        // Negating as 0 - value reuses the overflow handling of wholeArithmetic, so the smallest
        // qint64 becomes a double. It also makes -True the whole number 1.
        if (isWhole(kind))
            return wholeArithmetic(ExpressionOperator::Subtract, 0, whole(value));
        return -number(value);
    }

private:
    ExpressionNodePtr operand_;
};

class NotNode : public ExpressionNode {
public:
    explicit NotNode(ExpressionNodePtr operand) : operand_(std::move(operand)) {}
    QVariant evaluate() const override {
        const QVariant value = operand_->evaluate();
        const Kind kind = ExpressionValue::kindOf(value);
        if (kind == Kind::Null)
            return {};
        // A Boolean is flipped and stays a Boolean, while other values have their bits inverted:
        // Not 5 is -6, which is not zero either.
        if (kind == Kind::Boolean)
            return !value.toBool();
        return ExpressionValue::fromInteger(~logicalBits(value));
    }

private:
    ExpressionNodePtr operand_;
};

class BinaryNode : public ExpressionNode {
public:
    BinaryNode(ExpressionOperator op, ExpressionNodePtr left, ExpressionNodePtr right)
        : op_(op), left_(std::move(left)), right_(std::move(right)) {}
    // Both operands are evaluated before apply sees them, so And and Or do not skip the right
    // side. C++ leaves open which side runs first, so functions with side effects must not count
    // on an order.
    QVariant evaluate() const override {
        return ExpressionNodes::apply(op_, left_->evaluate(), right_->evaluate());
    }

private:
    ExpressionOperator op_;
    ExpressionNodePtr left_;
    ExpressionNodePtr right_;
};

// Keeps the arguments twice: arguments_ owns the nodes and view_ lends plain pointers to them, the
// form ExpressionCall takes. The pointers hold because neither vector changes after the
// constructor.
class CallNode : public ExpressionNode {
public:
    CallNode(ExpressionEnvironment::Function function, std::vector<ExpressionNodePtr> arguments)
        : function_(std::move(function)), arguments_(std::move(arguments)) {
        for (const ExpressionNodePtr& argument : arguments_)
            view_.push_back(argument.get());
    }
    // The node's own address serves as the site, so two calls of the same function in one
    // expression stay distinct. The ExpressionCall is a temporary, and a function must not keep a
    // reference to it.
    QVariant evaluate() const override { return function_(ExpressionCall(view_, this)); }

private:
    ExpressionEnvironment::Function function_;
    std::vector<ExpressionNodePtr> arguments_;
    std::vector<const ExpressionNode*> view_;
};

} // namespace

// Nothing is cached, so asking twice evaluates the argument twice. A missing argument looks the
// same as one that is Null; only count() tells them apart.
QVariant ExpressionCall::value(int index) const {
    if (index < 0 || index >= count())
        return {};
    return arguments_[static_cast<size_t>(index)]->evaluate();
}

QVariantList ExpressionCall::values() const {
    QVariantList out;
    out.reserve(count());
    for (const ExpressionNode* argument : arguments_)
        out.append(argument->evaluate());
    return out;
}

void ExpressionCall::raise(const QString& message) {
    fail(message);
}

namespace ExpressionNodes {

ExpressionNodePtr constant(const QVariant& value) {
    return std::make_unique<ConstantNode>(value);
}

ExpressionNodePtr variable(ExpressionEnvironment::Getter getter) {
    return std::make_unique<VariableNode>(std::move(getter));
}

ExpressionNodePtr negate(ExpressionNodePtr operand) {
    return std::make_unique<NegateNode>(std::move(operand));
}

ExpressionNodePtr logicalNot(ExpressionNodePtr operand) {
    return std::make_unique<NotNode>(std::move(operand));
}

ExpressionNodePtr binary(ExpressionOperator op, ExpressionNodePtr left, ExpressionNodePtr right) {
    return std::make_unique<BinaryNode>(op, std::move(left), std::move(right));
}

ExpressionNodePtr call(ExpressionEnvironment::Function function, std::vector<ExpressionNodePtr> arguments) {
    return std::make_unique<CallNode>(std::move(function), std::move(arguments));
}

QVariant apply(ExpressionOperator op, const QVariant& left, const QVariant& right) {
    switch (op) {
    case ExpressionOperator::Concatenate:
        // Unlike arithmetic, & gives Null only when both sides are Null; a single Null is joined
        // through toText like any other value.
        if (ExpressionValue::isNull(left) && ExpressionValue::isNull(right))
            return {};
        return QString(ExpressionValue::toText(left) + ExpressionValue::toText(right));
    case ExpressionOperator::Equal:
    case ExpressionOperator::NotEqual:
    case ExpressionOperator::Less:
    case ExpressionOperator::LessOrEqual:
    case ExpressionOperator::Greater:
    case ExpressionOperator::GreaterOrEqual:
        return comparison(op, left, right);
    case ExpressionOperator::And:
    case ExpressionOperator::Or:
    case ExpressionOperator::Xor:
        return logical(op, left, right);
    // Takes the arithmetic operators. An operator newly added to the enum without its own case
    // would also land here and end up being multiplied.
    default:
        return arithmetic(op, left, right);
    }
}

} // namespace ExpressionNodes
