#pragma once

#include <QString>
#include <QVariant>
#include <memory>

class ExpressionEnvironment;
class ExpressionNode;

// An expression of the program's VBScript-like expression language, compiled
// once and evaluated as often as needed (a report evaluates its expressions
// per row). Values are QVariants, an invalid one being Null; Null propagates
// through operators and functions as the language does, except '&', which
// reads Null as "".
//
//   ExpressionEnvironment env;
//   env.addVariable("Kunde.Name", [&] { return row.value("Name"); });
//   Expression e = Expression::compile("IIf(IsNull(Kunde.Name), \"-\", Kunde.Name)", env);
//   QString error;
//   QVariant v = e.evaluate(&error); // Null and a message on failure
//
// Compiling binds every name to the environment's variables and functions;
// what they capture must outlive the expression. Errors never escape as
// exceptions: a compile error makes the expression invalid, an evaluation
// error (also an AppError or other exception thrown by a caller's function)
// gives Null and the message.
class Expression {
public:
    Expression() = default;

    static Expression compile(const QString& text, const ExpressionEnvironment& environment);
    // Compiles and evaluates once.
    static QVariant evaluate(const QString& text, const ExpressionEnvironment& environment,
                             QString* error = nullptr);

    bool isValid() const { return root_ != nullptr; }
    const QString& text() const { return text_; }
    // The compile error; empty when the expression is valid.
    const QString& errorMessage() const { return error_; }

    QVariant evaluate(QString* error = nullptr) const;

private:
    std::shared_ptr<const ExpressionNode> root_;
    QString text_;
    QString error_;
};
