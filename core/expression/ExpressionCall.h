#pragma once

#include <QVariant>
#include <vector>

class ExpressionNode;

// One call of a function inside an expression, as the function sees it. The
// arguments are evaluated only when the function asks for them, so a function
// may skip one (IIf) or evaluate one again per row (a band sum).
class ExpressionCall {
public:
    ExpressionCall(const std::vector<const ExpressionNode*>& arguments, const void* site)
        : arguments_(arguments), site_(site) {}

    int count() const { return static_cast<int>(arguments_.size()); }
    // Evaluates argument index (0-based); Null when there is no such argument.
    QVariant value(int index) const;
    QVariantList values() const;

    // Identifies this call within its compiled expression for the
    // expression's lifetime (e.g. to keep one running total per call).
    const void* site() const { return site_; }

    // Ends the evaluation with an error; Expression::evaluate reports it.
    [[noreturn]] static void raise(const QString& message);

private:
    const std::vector<const ExpressionNode*>& arguments_;
    const void* site_;
};
