/*
 * Builds the SQL for turnover per customer and hands the matching range values to a print.
 * Statement joins the customers with their service lines and puts together the period, the service
 * range, the customer range and the extra criteria in one WHERE clause. The period passes through
 * Ordered first, so callers may give its years in either order.
 */
#include "customers/CustomerTurnover.h"

#include "core/db/SqlLiterals.h"
#include "customers/CustomerRange.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"

#include <QVariant>

namespace CustomerTurnover {

Period Ordered(const Period& p) {
    if (p.yearTo >= p.yearFrom)
        return p;
    // Each month moves with its year: 2024/2 to 2023/11 becomes 2023/11 to 2024/2.
    return {p.yearTo, p.monthTo, p.yearFrom, p.monthFrom};
}

QString PeriodCondition(const Period& period) {
    const Period p = Ordered(period);
    // Within one year a month must meet both bounds, hence AND; across years each bound concerns
    // its own year, hence OR. For 2022/10 to 2024/3 the condition takes the whole of 2023, 2022
    // from month 10 and 2024 up to month 3.
    const QString link = p.yearFrom == p.yearTo ? QStringLiteral(") AND (") : QStringLiteral(") OR (");
    return QStringLiteral(
               "(((Dlistdetail.Jahr > %1 AND Dlistdetail.Jahr < %2) OR ((Dlistdetail.Jahr = %1 AND "
               "DLIstdetail.Monat >= %3")
               .arg(p.yearFrom)
               .arg(p.yearTo)
               .arg(p.monthFrom) +
           link +
           QStringLiteral("Dlistdetail.Jahr = %1 AND DLIstdetail.Monat <= %2))))")
               .arg(p.yearTo)
               .arg(p.monthTo);
}

QString Statement(const Request& r) {
    QString criteria;
    // Fragments are bare conditions without a leading AND, which is added here.
    for (const QString& fragment : r.criteria)
        criteria += QStringLiteral(" AND ") + fragment + QLatin1Char(' ');
    // Each line's turnover is taken with two decimals before it is summed.
    const QString turnover =
        QStringLiteral("Sum(CDbl(Format((DLIstDetail.Z1 * (DLIstDetail.Betrag)),'Fixed')))");
    // Service numbers are compared as text, so the bounds are padded to four digits: 7 becomes
    // 0007 and sorts before 0010.
    const auto service = [](int number) {
        return Globales::SQLString(QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')));
    };
    return QStringLiteral("SELECT DS.KNR, DS.Name1, DS.Vorname, DS.Name2, DS.MATCHCODE, ") + turnover +
           QStringLiteral(" AS SummeBetrag FROM DS INNER JOIN (DLIst INNER JOIN DLIstDetail ON DLIst.ID = "
                          "DLIstDetail.ID_DLIst) ON DS.ID = DLIst.KundenNr Where ") +
           PeriodCondition(r.period) + QStringLiteral(" AND ((LnrNr between ") + service(r.serviceFrom) +
           QStringLiteral(" AND ") + service(r.serviceTo) +
           QStringLiteral(
               ") AND (((DLIstDetail.Tarifberechnet) = True) AND ((DLIstDetail.Durchgefuehrt) = True)) "
               " ") +
           CustomerRange::AndCondition(r.knrFrom, r.knrTo, QStringLiteral("DS.KNR")) + QLatin1Char(' ') +
           criteria +
           QStringLiteral(") GROUP BY DS.KNR, DS.Name1, DS.Vorname, DS.Name2, DS.MATCHCODE ORDER BY ") +
           turnover + QStringLiteral(" DESC;");
}

void AddRangeVariables(clsLLVariablen& variables, const QString& knrFrom, const QString& knrTo,
                       const QString& lnrFrom, const QString& lnrTo, const Period& period) {
    using ReportEngine::ValueType::Number;
    using ReportEngine::ValueType::Text;
    // One name serves as the variable's name and for both further name arguments.
    const auto add = [&variables](const QString& name, const QVariant& value, int type) {
        variables.Add(name, value, type, name, true, true, name);
    };
    add(QStringLiteral("KNRVon"), knrFrom, Text);
    add(QStringLiteral("KNRBis"), knrTo, Text);
    add(QStringLiteral("LNRVon"), lnrFrom, Text);
    add(QStringLiteral("LNRBis"), lnrTo, Text);
    // The period goes in as passed, not through Ordered, so the print shows the ends as the caller
    // gave them.
    add(QStringLiteral("Jahr_Von"), period.yearFrom, Number);
    add(QStringLiteral("Jahr_Bis"), period.yearTo, Number);
    add(QStringLiteral("Monat_Von"), period.monthFrom, Number);
    add(QStringLiteral("Monat_Bis"), period.monthTo, Number);
}

} // namespace CustomerTurnover
