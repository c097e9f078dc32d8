/*
 * Builds the count and the print query for customers with services but no invoice between two
 * dates. Both wrap the same Condition, so the number announced and the rows printed follow one
 * rule.
 */
#include "customers/CustomersWithoutInvoice.h"

#include "core/db/SqlLiterals.h"
#include "customers/CustomerRange.h"
#include "customers/CustomerTurnover.h"

namespace CustomersWithoutInvoice {

QString Condition(const Request& r) {
    QString criteria;
    for (const QString& fragment : r.criteria)
        criteria += QStringLiteral(" AND ") + fragment + QLatin1Char(' ');
    // The inner query selects DS.ID through the join, not RGKundenNr, because a single Null in the
    // list would make Not In reject every customer. The services subquery has no date limit.
    return QStringLiteral("Not DS.ID in (SELECT DS.ID FROM DS INNER JOIN RG ON DS.ID = RG.RGKundenNr WHERE "
                          "(((RG.RGRechDatum) Between ") +
           Globales::SQLDate(r.from) + QStringLiteral(" And ") + Globales::SQLDate(r.to) +
           QStringLiteral(
               ")) GROUP BY DS.ID) AND DS.ID IN (SELECT DLIst.KundenNr FROM DLIst INNER JOIN DLIstDetail "
               "ON DLIst.ID = DLIstDetail.ID_DLIst) ") +
           CustomerRange::AndCondition(r.knrFrom, r.knrTo, QStringLiteral("DS.KNR")) + QLatin1Char(' ') +
           criteria;
}

QString CountStatement(const Request& r) {
    return QStringLiteral("SELECT Count(DS.ID) AS Anzahl FROM DS WHERE ") + Condition(r) + QLatin1Char(';');
}

QString PrintStatement(const Request& r) {
    return QStringLiteral("SELECT DS.* FROM DS WHERE ") + Condition(r) + QStringLiteral(" ORDER BY DS.KNR;");
}

} // namespace CustomersWithoutInvoice
