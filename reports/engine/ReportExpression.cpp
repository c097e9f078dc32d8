#include "reports/engine/ReportExpression.h"

#include "reports/engine/ReportFormat.h"
#include "reports/engine/ReportNames.h"

#include <QStringList>

namespace ReportEngine {
namespace {

// Splits at the "&" operators that stand outside text literals.
bool splitOperands(const QString& expression, QStringList& operands) {
    QString current;
    bool inLiteral = false;
    for (QChar c : expression) {
        if (c == '"')
            inLiteral = !inLiteral;
        if (c == '&' && !inLiteral) {
            operands.append(current.trimmed());
            current.clear();
            continue;
        }
        current.append(c);
    }
    operands.append(current.trimmed());
    return !inLiteral;
}

QVariant operandValue(const QString& operand, const ReportNames& names, QString* error) {
    if (operand.size() >= 2 && operand.startsWith('"') && operand.endsWith('"'))
        return operand.mid(1, operand.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    bool isNumber = false;
    const double number = operand.toDouble(&isNumber);
    if (isNumber)
        return number;
    QString name = operand;
    if (name.startsWith('[') && name.endsWith(']'))
        name = name.mid(1, name.size() - 2);
    if (const ReportValue* v = names.find(name))
        return v->value.isValid() ? v->value : QVariant(QString());
    if (error)
        *error = QStringLiteral("Unbekannter Name: %1").arg(operand);
    return QVariant();
}

} // namespace

QVariant ReportExpression::evaluate(const QString& expression, const ReportNames& names, QString* error) {
    if (expression.trimmed().isEmpty())
        return QString();
    QStringList operands;
    if (!splitOperands(expression, operands)) {
        if (error)
            *error = QStringLiteral("Nicht abgeschlossener Text in: %1").arg(expression);
        return QVariant();
    }
    if (operands.size() == 1)
        return operandValue(operands.first(), names, error);
    QString joined;
    for (const QString& operand : operands) {
        QString operandError;
        const QVariant v = operandValue(operand, names, &operandError);
        if (!operandError.isEmpty()) {
            if (error)
                *error = operandError;
            return QVariant();
        }
        joined += ReportFormat::apply(v);
    }
    return joined;
}

bool ReportExpression::holds(const QString& condition, const ReportNames& names, QString* error) {
    if (condition.trimmed().isEmpty())
        return true;
    const QVariant v = evaluate(condition, names, error);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString().trimmed();
        if (text.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 ||
            text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return ReportFormat::toNumber(v) != 0;
}

} // namespace ReportEngine
