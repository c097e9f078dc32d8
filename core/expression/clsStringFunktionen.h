#pragma once

#include "core/expression/Expression.h"
#include "core/expression/ExpressionEnvironment.h"
#include "core/util/InstanceList.h"
#include "core/util/clsMSCHelper.h"

#include <QHash>
#include <QList>

// Builds messages and log lines from a template and a list of values.
//
// Escapes: "\\" a backslash, "\t" tab, "\r" carriage return, "\n" carriage
// return + line feed, "\[" an opening bracket (a closing one needs none).
// Placeholders in brackets take the next value of a running counter, or the
// n-th value with "n:" in front (1..9; beyond the last means the last):
//   []            nothing (the counter still moves on)
//   [*]           the value as text
//   [=expr]       the value of an expression, which may use Value(n)
//                 (n < 0: this placeholder's value), Index and Count
//   [0.00] ...    the value through Format with the text as pattern
// Inserted text is never scanned again.
class clsStringFunktionen {
public:
    // Error numbers raised by sprintf (the user-defined error base + 1, + 2).
    static constexpr qint32 ErrMissingBracket = static_cast<qint32>(0x80040001u);
    static constexpr qint32 ErrMissingValue = static_cast<qint32>(0x80040002u);
    // A failing "=" expression.
    static constexpr qint32 ErrExpression = 5;

    clsStringFunktionen();

    // Raises AppError (source "printf") for a "[" without "]", a placeholder
    // without its value or a failing expression.
    QString sprintf(const QString& pattern, const QList<QVariant>& values = {});

private:
    QString insertion(const QString& placeholder, const QList<QVariant>& values, int valueIndex);
    QString evaluate(const QString& expression, const QList<QVariant>& values, int valueIndex);

    InstanceRegistration registration_;
    clsMSCHelper helper_;
    ExpressionEnvironment environment_;
    QHash<QString, Expression> compiled_;
};
