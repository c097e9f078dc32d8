#pragma once

#include <QString>
#include <optional>

class ExportCustomer;

// The cash-payer rule "Column=Value" of the exchange window: a customer is
// a cash payer when DS.Barzahler is set or his column of the customer query
// holds the value: a value with double quotes as the text without them
// (blanks squeezed, letter case counting), a number as a number, anything
// else as it stands.
class CashPayerRule {
public:
    // An empty rule marks no one further. A rule without "=" or naming a
    // column the customer query does not deliver marks no one either;
    // *error then says why.
    CashPayerRule(const QString& rule, QString* error);

    bool holds(const ExportCustomer& customer) const;

private:
    QString column_;
    QString value_;
    bool quoted_ = false;
    std::optional<double> number_;
};
