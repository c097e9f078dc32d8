/*
 * Turns expression text into a node tree once and runs that tree on each evaluation; exceptions of
 * either stage end here as a message.
 */
#include "core/expression/Expression.h"

#include "core/util/AppError.h"
#include "core/expression/ExpressionParser.h"

namespace {
void setError(QString* target, const QString& message) {
    if (target)
        *target = message;
}
} // namespace

Expression Expression::compile(const QString& text, const ExpressionEnvironment& environment) {
    Expression expression;
    expression.text_ = text;
    try {
        expression.root_ = ExpressionParser::parse(text, environment);
    } catch (const ExpressionFailure& failure) {
        // root_ stays null, which is what isValid() and evaluate() test.
        expression.error_ = failure.message;
    }
    return expression;
}

QVariant Expression::evaluate(const QString& text, const ExpressionEnvironment& environment, QString* error) {
    return compile(text, environment).evaluate(error);
}

QVariant Expression::evaluate(QString* error) const {
    // Clears what an earlier call left in the caller's string, since a successful evaluation
    // writes nothing more to it.
    setError(error, QString());
    if (!root_) {
        setError(error, error_);
        return {};
    }
    try {
        return root_->evaluate();
    } catch (const ExpressionFailure& failure) {
        setError(error, failure.message);
    } catch (const AppError& failure) {
        setError(error, failure.err.Description);
    } catch (const std::exception& failure) {
        setError(error, QString::fromUtf8(failure.what()));
    }
    return {};
}
