/*
 * Builds the SQL condition that picks customers from table DS by the services planned or performed
 * for them. Clause() first formats the limits as SQL text, then sets them into a subselect over
 * either DLSOLL or DLIST joined with its detail table. The customer number range goes inside that
 * subselect too, before its closing parenthesis.
 */
#include "customers/ServiceSelection.h"

#include "core/db/SqlLiterals.h"
#include "customers/CustomerRange.h"
#include "customers/DueRule.h"

#include <QVariant>

namespace ServiceSelection {
namespace {

// The service number is compared as text, so 42 becomes 0042: with four digits, text order equals
// number order from 0 to 9999.
QString serviceNumberLiteral(int number) {
    return Globales::SQLString(QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')));
}

} // namespace

// Clause() writes the keyword "between" without a blank after it, so the leading blank here keeps
// keyword and price apart; a minus sign does that by itself.
QString PriceText(double price) {
    QString text = QString::number(price, 'g', 15);
    return price < 0 ? text : QLatin1Char(' ') + text;
}

QString Clause(const Input& in) {
    const QString services = QStringLiteral(" Between ") + serviceNumberLiteral(in.serviceFrom) +
                             QStringLiteral(" AND ") + serviceNumberLiteral(in.serviceTo) +
                             QStringLiteral(") ");
    const QString months = QStringLiteral(" BETWEEN %1 AND %2) ")
                               .arg(in.monthFrom, 2, 10, QLatin1Char('0'))
                               .arg(in.monthTo, 2, 10, QLatin1Char('0'));
    const QString year = QStringLiteral("%1").arg(in.year, 4, 10, QLatin1Char('0'));
    const QString mark = Globales::SQLString(in.mark);
    const QString prices =
        PriceText(in.priceFrom) + QStringLiteral(" AND ") + PriceText(in.priceTo) + QLatin1Char(')');
    QString clause;
    if (in.planned) {
        // A planned service matches when the years since DLSollDetail.Jahr divide by the interval:
        // for 2003, start 2001 and interval 2 give 2 MOD 2 = 0, while start 2000 gives 1. asc()
        // compares first characters by their code, so case counts.
        clause = QStringLiteral(
                     "WHERE DS.ID IN (SELECT DS.ID FROM (DS INNER JOIN DLSOLL ON DLSOLL.KundenNr=DS.ID) "
                     "INNER JOIN DLSOLLDETAIL ON DLSOLL.ID = DLSollDetail.ID_DLSoll WHERE ") +
                 QStringLiteral(" (DLSoll.LNR") + services + QStringLiteral(" AND (((") + year +
                 QStringLiteral(" - DLSollDetail.Jahr) MOD ") +
                 DueRule::IntervalSql(QStringLiteral("DLSollDetail.Intervall")) + QStringLiteral(") = 0) ") +
                 QStringLiteral(" AND (DLSollDetail.Monat") + months +
                 QStringLiteral(" AND (asc(DLSollDetail.SollVorgabe) = asc(") + mark + QStringLiteral(")) ") +
                 QStringLiteral("AND (DLSoll.Preis between") + prices;
    } else {
        // Performed services carry their own year, so it is compared directly.
        clause =
            QStringLiteral("WHERE DS.ID IN (SELECT DS.ID FROM (DS INNER JOIN DLIST ON DLIST.KundenNr=DS.ID) "
                           "INNER JOIN DLISTDETAIL ON DLIST.ID = DLIstDetail.ID_DLIst WHERE ") +
            QStringLiteral(" (DLIst.LNRNr") + services + QStringLiteral("AND (DLIstDetail.Jahr = ") + year +
            QStringLiteral(") ") + QStringLiteral(" AND (DLIstDetail.Monat") + months +
            QStringLiteral(" AND (asc(DLIstDetail.IstVorgabe) = asc(") + mark + QStringLiteral(")) ") +
            QStringLiteral("AND (DLIstDetail.Preis between") + prices;
    }
    return clause + CustomerRange::AndCondition(in.knrFrom, in.knrTo, QStringLiteral("KNR")) +
           QLatin1Char(')');
}

} // namespace ServiceSelection
