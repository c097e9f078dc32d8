#pragma once

#include "core/expression/ExpressionNode.h"

class ExpressionEnvironment;

// Builds the node tree of an expression by recursive descent, binding its
// names to the environment's variables and functions. Precedence, highest
// first: ^, unary -, * /, \, Mod, + -, &, comparisons, Not, And, Or, Xor.
// Raises ExpressionFailure on a syntax error or an unknown name.
class ExpressionParser {
public:
    static ExpressionNodePtr parse(const QString& text, const ExpressionEnvironment& environment);
};
