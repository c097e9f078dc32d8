#include "accounts/ServiceCustomerStatistics.h"

#include "accounts/StatisticsEvaluation.h"
#include "core/db/SqlLiterals.h"
#include "customers/CustomerRange.h"
#include "reports/clsLLVariablen.h"
#include "reports/engine/ReportValue.h"
#include "services/ServiceChecks.h"
#include "services/TurnoverStatistics.h"

namespace ServiceCustomerStatistics {
namespace {

const QString kServiceCustomerColumns =
    QStringLiteral("DS.KNR, DS.Vorname, DS.NAME1, DS.PLZ, DS.STR, DS.ORT");

QString serviceOrder(const Request& r, const QString& group) {
    if (r.key == QLatin1String("LNRKNR"))
        return QStringLiteral(" ORDER BY ") + group +
               (r.allCustomers ? QString() : QStringLiteral(", DS.KNR"));
    if (r.key == QLatin1String("KNRLNR") && !r.allCustomers)
        return QStringLiteral(" ORDER BY DS.KNR");
    return {};
}

} // namespace

int GroupingValue(int grouping) {
    return grouping >= 1 && grouping <= 3 ? grouping : 4;
}

Statement Build(const Request& r) {
    const QString group = TurnoverStatistics::GroupingExpression(GroupingValue(r.grouping));
    // Over all customers the customer columns stay empty, so every customer
    // falls into one row per service group.
    const QString columns = r.allCustomers
                                ? QStringLiteral("'' AS KNR, '' AS Vorname, '' AS NAME1, '' AS PLZ, "
                                                 "'' AS STR, '' AS ORT")
                                : kServiceCustomerColumns;
    // Per customer the lines are grouped by the customer's key, which brings
    // the customer's columns with it: sorting every line by six texts cost
    // more than the rest of the statement.
    const QString grouped = r.allCustomers ? group : QStringLiteral("DS.ID, ") + group;
    // A line written before the main fee existed has none: it adds nothing
    // rather than dropping the line's amount.
    const QString sql =
        QStringLiteral("SELECT ") + columns + QStringLiteral(", ") + group +
        QStringLiteral(
            " AS Leistungsnummer, Sum(DLIstDetail.Z1) AS SummeZ1, Avg(Round(DLIstDetail.Preis, 2)) AS "
            "DurchschnittsEinzelPreis, Sum(Round(Nz(DLIstDetail.Betrag, 0) + Nz(DLIstDetail.Hauptgebuehr, "
            "0), 2)) AS SummeBetrag FROM DS INNER JOIN (DLIst INNER JOIN DLIstDetail ON DLIst.ID = "
            "DLIstDetail.ID_DLIst) ON DS.ID = DLIst.KundenNr WHERE ") +
        CustomerTurnover::PeriodCondition(r.period) + QStringLiteral(" AND (DLIst.LNRNr Between ") +
        Globales::SQLString(r.lnrFrom) + QStringLiteral(" AND ") + Globales::SQLString(r.lnrTo) +
        QStringLiteral(") AND (DLIstDetail.Tarifberechnet = True) AND (DLIstDetail.Durchgefuehrt = True)") +
        CustomerRange::AndCondition(r.knrFrom, r.knrTo, QStringLiteral("DS.KNR")) +
        ServiceChecks::CriteriaText(r.criteria) + QStringLiteral(" GROUP BY ") + grouped +
        serviceOrder(r, group);
    return {r.allCustomers ? QStringLiteral("LNR-KNR-Statistik Gruppiert")
                           : QStringLiteral("LNR-KNR-Statistik"),
            sql};
}

void AddVariables(clsLLVariablen& variables, const Request& r) {
    CustomerTurnover::AddRangeVariables(variables, r.knrFrom, r.knrTo, r.lnrFrom, r.lnrTo,
                                        CustomerTurnover::Ordered(r.period));
    variables.Add(QStringLiteral("LNRGruppierung"), GroupingValue(r.grouping),
                  ReportEngine::ValueType::Number, QStringLiteral("LNRGruppierung"), true, true,
                  QStringLiteral("LNRGruppierung"));
    StatisticsEvaluation::AddText(variables, QStringLiteral("Art"), r.key);
    StatisticsEvaluation::AddSwitch(variables, QStringLiteral("KNRGruppierung"), r.allCustomers);
}

} // namespace ServiceCustomerStatistics
