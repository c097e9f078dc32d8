/*
 * Expands templates in three stages: sprintf() first rewrites the backslash escapes, then walks
 * the brackets from left to right, and insertion() supplies the text for each one. Placeholders
 * starting with "=" go on to evaluate(), which runs them as expressions. Their functions read the
 * current values from the shared helper_, so it has to be loaded before each evaluation. Compiled
 * expressions are kept between calls.
 */
#include "core/expression/clsStringFunktionen.h"

#include "core/expression/ExpressionCall.h"
#include "core/expression/ExpressionMessages.h"
#include "core/expression/ExpressionValue.h"
#include "core/util/AppError.h"
#include "core/util/Format.h"

#include <algorithm>

namespace {

// Escaped backslashes and brackets wait as these placeholders until insertion() turns them into
// the plain character. Put into the text directly, a "[" would be taken for the start of a
// placeholder.
const QString HeldBackslash = QStringLiteral("[\\]");
const QString HeldBracket = QStringLiteral("[(]");

QString replaceEscapes(QString text) {
    // Has to run first: a doubled backslash followed by t must end as a backslash and a t, but
    // replacing the tab escape first would consume its second backslash.
    text.replace(QLatin1String("\\\\"), HeldBackslash);
    text.replace(QLatin1String("\\t"), QLatin1String("\t"));
    text.replace(QLatin1String("\\r"), QLatin1String("\r"));
    text.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
    text.replace(QLatin1String("\\["), HeldBracket);
    return text;
}

// Tells the parked escapes from real placeholders, so they do not use up a value of the running
// counter.
bool isHeldEscape(const QString& placeholder) {
    return placeholder == QLatin1String("(") || placeholder == QLatin1String("\\");
}

[[noreturn]] void raise(qint32 number, const QString& description) {
    throw AppError(number, description, QStringLiteral("printf"));
}

} // namespace

clsStringFunktionen::clsStringFunktionen() : registration_(QStringLiteral("clsStringFunktionen")) {
    // The helper's members, with and without the "MSCHelper." prefix.
    for (const QString& prefix : {QString(), QStringLiteral("MSCHelper.")}) {
        environment_.addSimpleFunction(
            prefix + QStringLiteral("Value"),
            [this](const QVariantList& a) {
                bool ok = false;
                const double number = ExpressionValue::toDouble(a[0], &ok);
                if (!ok)
                    ExpressionCall::raise(ExpressionMessages::typeMismatch(ExpressionValue::toText(a[0])));
                // The argument is rounded half to even, so Value(2.5) asks for value 2.
                return helper_.Value(static_cast<int>(ExpressionValue::roundHalfEven(number)));
            },
            1, 1);
        environment_.addSimpleFunction(
            prefix + QStringLiteral("Index"),
            [this](const QVariantList&) { return QVariant(helper_.Index()); }, 0, 0);
        environment_.addSimpleFunction(
            prefix + QStringLiteral("Count"),
            [this](const QVariantList&) { return QVariant(helper_.Count()); }, 0, 0);
    }
}

QString clsStringFunktionen::sprintf(const QString& pattern, const QList<QVariant>& values) {
    QString text = replaceEscapes(pattern);
    int counter = 0;
    qsizetype position = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('['), position);
        if (open < 0)
            return text;
        const qsizetype close = text.indexOf(QLatin1Char(']'), open + 1);
        // The position counts in the text as expanded so far, which can differ from the place in
        // the caller's pattern.
        if (close < 0)
            raise(ErrMissingBracket, QStringLiteral("Missing ']' after '[' at position %1!").arg(open + 1));
        QString placeholder = text.mid(open + 1, close - open - 1);
        // Just one digit is recognised, so "12:" is not an index and stays part of the
        // placeholder.
        const bool explicitValue = placeholder.size() >= 2 && placeholder[0] >= QLatin1Char('1') &&
                                   placeholder[0] <= QLatin1Char('9') && placeholder[1] == QLatin1Char(':');
        int valueIndex = counter;
        if (explicitValue) {
            // Beyond the last value the last one is used: "9:" with three values gives index 2.
            // With no values this is -1, which insertion() rejects if it needs a value.
            valueIndex = std::min(placeholder[0].digitValue() - 1, static_cast<int>(values.size()) - 1);
            placeholder = placeholder.mid(2);
        }
        const QString inserted = insertion(placeholder, values, valueIndex);
        text.replace(open, close - open + 1, inserted);
        // Continues behind the inserted text, so brackets inside a value are left as they are.
        position = open + inserted.size();
        // Explicit indexes leave the counter alone: "[*] [1:*] [*]" with a and b gives "a a b".
        if (!explicitValue && !isHeldEscape(placeholder))
            ++counter;
    }
}

QString clsStringFunktionen::insertion(const QString& placeholder, const QList<QVariant>& values,
                                       int valueIndex) {
    // The cases down to the index check need no value, so they work even with an empty list.
    if (placeholder.isEmpty())
        return {};
    if (placeholder == QLatin1String("("))
        return QStringLiteral("[");
    if (placeholder == QLatin1String("\\"))
        return QStringLiteral("\\");
    if (valueIndex < 0 || valueIndex >= values.size())
        raise(ErrMissingValue,
              QStringLiteral("Missing value in printf-call for format string '[%1]'!").arg(placeholder));
    const QVariant& value = values[valueIndex];
    if (placeholder == QLatin1String("*"))
        return ExpressionValue::toText(value);
    if (placeholder.startsWith(QLatin1Char('=')))
        return evaluate(placeholder.mid(1), values, valueIndex);
    return Globales::Format(value, placeholder);
}

QString clsStringFunktionen::evaluate(const QString& expression, const QList<QVariant>& values,
                                      int valueIndex) {
    // Cached by the expression's text alone. That is enough because the values are not compiled in
    // but come through helper_ on each run.
    auto found = compiled_.find(expression);
    if (found == compiled_.end())
        found = compiled_.insert(expression, Expression::compile(expression, environment_));
    helper_.SetCall(values, valueIndex);
    QString error;
    const QVariant result = found->evaluate(&error);
    if (!error.isEmpty())
        raise(ErrExpression, error);
    return ExpressionValue::toText(result);
}
