/*
 * Orders two values through the expression language's own Greater and Less operators, so a sort
 * agrees with what the same comparison gives inside an expression.
 */
#include "core/expression/CSortHelper.h"

#include "core/expression/ExpressionNode.h"

namespace {
// A comparison with Null yields an invalid QVariant, not False, so the type is tested first.
bool holds(const QVariant& truth) {
    return truth.typeId() == QMetaType::Bool && truth.toBool();
}
} // namespace

int CSortHelper::Compare(const QVariant& first, const QVariant& second) {
    ++compares_;
    try {
        if (holds(ExpressionNodes::apply(ExpressionOperator::Greater, first, second)))
            return 1;
        if (holds(ExpressionNodes::apply(ExpressionOperator::Less, first, second)))
            return -1;
    } catch (const ExpressionFailure&) {
        // Values without an order between them count as equal.
    }
    return 0;
}

void CSortHelper::Swap(QVariant& first, QVariant& second) {
    ++swaps_;
    first.swap(second);
}
