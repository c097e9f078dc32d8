/*
 * Keeps the caller's variables and functions in two hashes keyed by lower-case name and answers
 * lookups from them before turning to the built-in tables. Fixed values and simple functions are
 * wrapped into the general forms, Getter and Function, so whoever looks a name up handles one form
 * of each. Adding a name again, in whatever case, replaces its earlier entry.
 */
#include "core/expression/ExpressionEnvironment.h"

#include "core/expression/ExpressionBuiltins.h"
#include "core/expression/ExpressionCall.h"

namespace {
QString keyOf(const QString& name) {
    return name.toLower();
}
} // namespace

void ExpressionEnvironment::setVariable(const QString& name, const QVariant& value) {
    addVariable(name, [value] { return value; });
}

void ExpressionEnvironment::addVariable(const QString& name, Getter getter) {
    variables_.insert(keyOf(name), std::move(getter));
}

void ExpressionEnvironment::addFunction(const QString& name, Function function, int minArguments,
                                        int maxArguments) {
    functions_.insert(keyOf(name), FunctionEntry{std::move(function), minArguments, maxArguments});
}

void ExpressionEnvironment::addSimpleFunction(const QString& name, SimpleFunction function, int minArguments,
                                              int maxArguments) {
    // The wrapper evaluates all arguments before the function starts, so a simple function cannot
    // skip one the way IIf does.
    addFunction(
        name,
        [function = std::move(function)](const ExpressionCall& call) { return function(call.values()); },
        minArguments, maxArguments);
}

ExpressionEnvironment::Getter ExpressionEnvironment::variable(const QString& name) const {
    const QString key = keyOf(name);
    if (const auto found = variables_.constFind(key); found != variables_.constEnd())
        return found.value();
    const QHash<QString, QVariant>& constants = ExpressionBuiltins::constants();
    if (const auto found = constants.constFind(key); found != constants.constEnd()) {
        const QVariant value = found.value();
        return [value] { return value; };
    }
    return {};
}

// The result points into a hash, so use it before the next addFunction, which may move the
// entries.
const ExpressionEnvironment::FunctionEntry* ExpressionEnvironment::function(const QString& name) const {
    const QString key = keyOf(name);
    if (const auto found = functions_.constFind(key); found != functions_.constEnd())
        return &found.value();
    const QHash<QString, FunctionEntry>& builtins = ExpressionBuiltins::functions();
    if (const auto found = builtins.constFind(key); found != builtins.constEnd())
        return &found.value();
    return nullptr;
}
