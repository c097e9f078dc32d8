#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The customers for whom no invoice was written in a period, within a
// customer-number range and criteria, who have performed services (of any
// period). The count and the print use the same condition.
namespace CustomersWithoutInvoice {

struct Request {
    QString knrFrom = QStringLiteral("[Erster]"), knrTo = QStringLiteral("[Letzter]");
    QDate from, to;
    QStringList criteria; // WHERE fragments of the criteria dialog
};

// The condition after WHERE.
QString Condition(const Request& request);
QString CountStatement(const Request& request);
QString PrintStatement(const Request& request);

} // namespace CustomersWithoutInvoice
