#pragma once

#include "customers/CustomerTurnover.h"

#include <QString>
#include <QStringList>

// The turnover statistics of invoiced performed services: the month amounts
// per service number, or per group of numbers sharing their first one, two
// or three digits, per year, as a crosstab with the months 1 to 12.
namespace TurnoverStatistics {

struct Request {
    CustomerTurnover::Period period; // exchanged when the to-year lies before the from-year
    int serviceFrom = 0, serviceTo = 9999;
    QString knrFrom = QStringLiteral("[Erster]"), knrTo = QStringLiteral("[Letzter]");
    QStringList criteria{};
    int grouping = 1; // 1: 1xxx, 2: 11xx, 3: 111x, 4: the whole number
};

// The expression that groups the service numbers.
QString GroupingExpression(int grouping);
// Columns GesamtSummeBetrag, Jahr, LeistungsNummer and the months "1" to "12".
QString Statement(const Request& request);

} // namespace TurnoverStatistics
