/*
 * Builds the SQL text of the crosstab and runs nothing itself. Statement combines its own service
 * limits with the period, customer and criteria conditions that other modules supply as text.
 */
#include "services/TurnoverStatistics.h"

#include "core/db/SqlLiterals.h"
#include "customers/CustomerRange.h"
#include "services/ServiceChecks.h"

#include <QVariant>

namespace TurnoverStatistics {

// Service number 1234 falls under 1xxx, 12xx or 123x for 1, 2 and 3; every other value keeps the
// number whole.
QString GroupingExpression(int grouping) {
    switch (grouping) {
    case 1:
        return QStringLiteral("Left([LNRNr],1) & 'xxx'");
    case 2:
        return QStringLiteral("Left([LNRNr],2) & 'xx'");
    case 3:
        return QStringLiteral("Left([LNRNr],3) & 'x'");
    default:
        return QStringLiteral("[LNRNr]");
    }
}

QString Statement(const Request& r) {
    const QString group = GroupingExpression(r.grouping);
    const auto service = [](int number) {
        // The limits are compared as text, so they are padded to four digits: 50 becomes '0050'
        // and sorts before '0100', which '50' would not.
        return Globales::SQLString(QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')));
    };
    // Each month amount is taken to cents (half away from zero) as a number
    // before it is summed.
    const QString amount = QStringLiteral("Sum(CDbl(Format(DLIstDetail.Betrag,'Fixed')))");
    // The same group expression has to stand in SELECT, GROUP BY and ORDER BY. The fixed PIVOT
    // list keeps twelve month columns in order, even for months without an amount.
    return QStringLiteral("TRANSFORM ") + amount + QStringLiteral(" AS [SummeBetrag] SELECT ") + amount +
           QStringLiteral(" AS [GesamtSummeBetrag], Jahr, ") + group +
           QStringLiteral(
               " AS LeistungsNummer FROM (DS INNER JOIN DLIst ON DS.ID = DLIst.KundenNr) INNER JOIN "
               "DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst WHERE (Fakturiert=true) AND (LNRNR "
               "Between ") +
           service(r.serviceFrom) + QStringLiteral(" AND ") + service(r.serviceTo) +
           QStringLiteral(") AND ") + CustomerTurnover::PeriodCondition(r.period) + QLatin1Char(' ') +
           CustomerRange::AndCondition(r.knrFrom, r.knrTo, QStringLiteral("DS.KNR")) + QLatin1Char(' ') +
           ServiceChecks::CriteriaText(r.criteria) + QStringLiteral(" GROUP BY ") + group +
           QStringLiteral(", Jahr ORDER BY ") + group +
           QStringLiteral(", Jahr PIVOT DLIstDetail.Monat IN (1,2,3,4,5,6,7,8,9,10,11,12);");
}

} // namespace TurnoverStatistics
