#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

class ExpressionCall;

// The names an expression may use, bound when it is compiled: variables
// (read each time the expression is evaluated) and functions. Names are
// looked up without regard to case and may contain dots ("Kunde.Name").
// A name is bound to the first of: the caller's variables, the constants
// (True, Null ...), the caller's functions, the built-in functions (IIf,
// Mid, Len ...; a caller may replace one), the resolver. A function without
// arguments may be called without parentheses ("Now", "Count").
class ExpressionEnvironment {
public:
    using Getter = std::function<QVariant()>;
    // Sees its arguments unevaluated (ExpressionCall::value evaluates one).
    using Function = std::function<QVariant(const ExpressionCall&)>;
    // Gets all arguments evaluated, left to right.
    using SimpleFunction = std::function<QVariant(const QVariantList&)>;
    // Asked at compile time for a name that is neither a variable, a
    // constant nor a function; an empty Getter means the name is unknown.
    using Resolver = std::function<Getter(const QString& name)>;

    static constexpr int AnyCount = -1;

    struct FunctionEntry {
        Function function;
        int minArguments = 0;
        int maxArguments = AnyCount;
    };

    void setVariable(const QString& name, const QVariant& value);
    void addVariable(const QString& name, Getter getter);
    void setResolver(Resolver resolver) { resolver_ = std::move(resolver); }
    void addFunction(const QString& name, Function function, int minArguments = 0,
                     int maxArguments = AnyCount);
    void addSimpleFunction(const QString& name, SimpleFunction function, int minArguments = 0,
                           int maxArguments = AnyCount);

    // The getter for a variable name: the caller's variables, then the
    // constants (True, False, Null, vbCrLf ...). Empty when unknown.
    Getter variable(const QString& name) const;
    // The caller's function of that name, else the built-in one; null when
    // there is none.
    const FunctionEntry* function(const QString& name) const;
    // What the resolver gives for the name; empty without one.
    Getter resolve(const QString& name) const { return resolver_ ? resolver_(name) : Getter(); }

private:
    QHash<QString, Getter> variables_;
    QHash<QString, FunctionEntry> functions_;
    Resolver resolver_;
};
