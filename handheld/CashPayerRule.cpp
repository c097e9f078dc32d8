/*
 * Decides whether a customer pays cash, from the Barzahler flag or a rule of the form
 * column=value. The constructor parses the rule once and holds applies it to each customer. A
 * faulty rule sets *error and leaves column_ empty, so only the flag counts then.
 */
#include "handheld/CashPayerRule.h"

#include "core/util/ValueReading.h"
#include "handheld/ExportSelection.h"
#include "handheld/ExportWriters.h"
#include "handheld/clsEKKDatabase.h"

#include <cmath>

CashPayerRule::CashPayerRule(const QString& rule, QString* error) {
    if (rule.trimmed().isEmpty())
        return;
    const qsizetype equals = rule.indexOf(QLatin1Char('='));
    if (equals < 0) {
        *error = QStringLiteral("Die Barzahlerkennung '%1' hat kein '='.").arg(rule);
        return;
    }
    column_ = rule.left(equals).remove(QLatin1Char(' '));
    if (!ExportSelection::CustomerColumns().contains(column_, Qt::CaseInsensitive)) {
        *error = QStringLiteral("Die Barzahlerkennung '%1' nennt die unbekannte Spalte '%2'.").arg(rule, column_);
        column_.clear();
        return;
    }
    value_ = rule.mid(equals + 1);
    if (value_.contains(QLatin1Char('"'))) {
        quoted_ = true;
        value_ = Globales::RemoveText(value_, QStringLiteral("\"")).simplified();
    } else {
        number_ = Globales::ReadNumberText(value_.trimmed());
    }
}

bool CashPayerRule::holds(const ExportCustomer& customer) const {
    if (customer.value(QStringLiteral("Barzahler")).toBool())
        return true;
    if (column_.isEmpty())
        return false;
    const QVariant field = customer.value(column_);
    if (field.isNull())
        return false;
    // Quotes force a text comparison, even for digits.
    if (quoted_)
        return field.toString() == value_;
    // Compared as numbers with a small tolerance, so differences in notation or rounding do not
    // matter; a field that is no number does not match.
    if (number_) {
        const std::optional<double> number = Globales::ReadNumberText(field.toString());
        return number && std::abs(*number - *number_) < 1e-9;
    }
    return field.toString() == value_;
}
