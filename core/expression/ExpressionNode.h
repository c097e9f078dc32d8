#pragma once

#include "core/expression/ExpressionEnvironment.h"

#include <QVariant>
#include <memory>
#include <vector>

// The compiled form of an expression: a tree of nodes, each evaluating to a
// value. Evaluation errors travel as ExpressionFailure up to
// Expression::evaluate, which turns them into an error message.
struct ExpressionFailure {
    QString message;
};

class ExpressionNode {
public:
    virtual ~ExpressionNode() = default;
    virtual QVariant evaluate() const = 0;
};

using ExpressionNodePtr = std::unique_ptr<ExpressionNode>;

enum class ExpressionOperator {
    Power,
    Multiply,
    Divide,
    IntegerDivide,
    Modulo,
    Add,
    Subtract,
    Concatenate,
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    And,
    Or,
    Xor,
};

namespace ExpressionNodes {

ExpressionNodePtr constant(const QVariant& value);
ExpressionNodePtr variable(ExpressionEnvironment::Getter getter);
ExpressionNodePtr negate(ExpressionNodePtr operand);
ExpressionNodePtr logicalNot(ExpressionNodePtr operand);
ExpressionNodePtr binary(ExpressionOperator op, ExpressionNodePtr left, ExpressionNodePtr right);
ExpressionNodePtr call(ExpressionEnvironment::Function function, std::vector<ExpressionNodePtr> arguments);

// The operators' rules on values, also for callers that combine values the
// way the language does.
QVariant apply(ExpressionOperator op, const QVariant& left, const QVariant& right);

} // namespace ExpressionNodes
