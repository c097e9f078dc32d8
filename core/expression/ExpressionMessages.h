#pragma once

#include <QString>

// The evaluator's error texts in the firm's language.
namespace ExpressionMessages {

QString typeMismatch(const QString& what);
QString divisionByZero();
QString overflow();
QString invalidUseOfNull(const QString& function);
QString invalidArgument(const QString& function);
QString unknownName(const QString& name);
QString wrongArgumentCount(const QString& function);
QString syntaxError(int position, const QString& detail);
QString nestedTooDeeply(int limit);

} // namespace ExpressionMessages
