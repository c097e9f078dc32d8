#pragma once

#include <QString>
#include <QStringList>

class clsLLVariablen;

// The customer turnover statistics: each customer's turnover from performed
// and tariffed services of a period of months, largest first.
namespace CustomerTurnover {

struct Period {
    int yearFrom = 0, monthFrom = 1, yearTo = 0, monthTo = 12;
};
// The period with its ends exchanged when the "to" year lies before the
// "from" year.
Period Ordered(const Period& period);
// The condition on DLIstDetail's year and month of an ordered period.
QString PeriodCondition(const Period& period);

struct Request {
    Period period;
    int serviceFrom = 0, serviceTo = 9999;
    QString knrFrom = QStringLiteral("[Erster]"), knrTo = QStringLiteral("[Letzter]");
    QStringList criteria; // WHERE fragments of the criteria dialog
};
QString Statement(const Request& request);

// The variables every turnover print is handed: the customer and service
// number ranges as typed and the ends of the period.
void AddRangeVariables(clsLLVariablen& variables, const QString& knrFrom, const QString& knrTo,
                       const QString& lnrFrom, const QString& lnrTo, const Period& period);

} // namespace CustomerTurnover
