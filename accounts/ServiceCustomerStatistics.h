#pragma once

#include "customers/CustomerTurnover.h"

#include <QString>
#include <QStringList>

class clsLLVariablen;

// The performed and tariff-calculated services of a range of months per
// service number or group of numbers, per customer or over all customers of
// a customer-number range, restricted by criteria. One statement for the
// report engine.
namespace ServiceCustomerStatistics {

struct Request {
    CustomerTurnover::Period period; // as picked; the ends are exchanged when the to-year lies before
    int grouping = 1;                // 1: 1xxx, 2: 11xx, 3: 111x, anything else: the whole number
    QString lnrFrom = QStringLiteral("0000"), lnrTo = QStringLiteral("9999");
    QString knrFrom = QStringLiteral("[Erster]"), knrTo = QStringLiteral("[Letzter]");
    bool allCustomers = false; // "Gruppieren": one sum over all customers
    QStringList criteria{};
    QString key = QStringLiteral("KNRLNR"); // "LNRKNR" or "KNRLNR" choose the order
};

struct Statement {
    QString formKey{};
    QString sql{};
};

// The grouping as the report sees it: 1 to 4.
int GroupingValue(int grouping);
Statement Build(const Request& request);
// The variables of the print, criteria texts aside.
void AddVariables(clsLLVariablen& variables, const Request& request);

} // namespace ServiceCustomerStatistics
