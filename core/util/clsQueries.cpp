/*
 * Builds the SQL text of a statistics query from parameters set beforehand. The setter stores a
 * value of any type unchecked; GetQuery turns the ones it needs into whole numbers through
 * wholeParameter, so an unusable value is reported when the query is built, not when it is set.
 */
#include "core/util/clsQueries.h"

#include "core/base/ProcessValues.h"
#include "core/util/ValueReading.h"

#include <algorithm>
#include <cmath>

namespace {
int clamped(int index) {
    return std::clamp(index, 0, clsQueries::ParameterCount - 1);
}
} // namespace

QVariant clsQueries::SQLParameter(int index) const {
    return parameters_[clamped(index)];
}

void clsQueries::setSQLParameter(int index, const QVariant& value) {
    parameters_[clamped(index)] = value;
}

// The index is not clamped here, so it must lie in 0..19. Halves round away from zero (2.5 gives
// 3), and the bound of 1e15 keeps llround within qint64. Without a listener an unusable value
// becomes 0 silently.
qint64 clsQueries::wholeParameter(int index) const {
    const std::optional<double> number = Globales::ReadNumber(parameters_[index]);
    if (number && std::fabs(*number) < 1e15)
        return std::llround(*number);
    if (errorListener_) {
        errorListener_(clsErrObject{
            13, QString::fromUtf8(Globales::Lang("Typen unverträglich", "Tipo non corrispondente")),
            QStringLiteral("clsQueries"), 0});
    }
    return 0;
}

QString clsQueries::GetQuery(int number) const {
    if (number != 1)
        return {};
    const QString firstYear = QString::number(wholeParameter(0));
    const QString lastYear = QString::number(wholeParameter(1));
    const QString firstMonth = QString::number(wholeParameter(2));
    const QString lastMonth = QString::number(wholeParameter(3));
    // True is read as -1 and so counts as set; 0.4 rounds to 0 and does not.
    const bool onlyInvoiced = wholeParameter(4) != 0;
    // The RIGHT JOIN keeps services without a matching GS row, with Null in the GS columns.
    // Durchgefuehrt is grouped although it is not selected, because HAVING tests it and may only
    // use grouped or aggregated columns.
    return QStringLiteral(
               "SELECT DLIstDetail.Geselle, GS.Geselle_Nummer, GS.Geselle_Rufname, GS.Geselle_Name, "
               "DLIstDetail.Jahr, DLIstDetail.Datum, DLIstDetail.Tarifberechnet, DLIstDetail.Fakturiert, "
               "Sum(CDbl(Format([Betrag],'#.##'))) AS SummeBetrag ") +
           QStringLiteral("FROM GS RIGHT JOIN DLIstDetail ON GS.ID = DLIstDetail.Geselle ") +
           QStringLiteral("WHERE (((Jahr>=") + firstYear + QStringLiteral(" AND Monat>=") + firstMonth +
           QStringLiteral(") AND (Jahr<=") + lastYear + QStringLiteral(" AND Monat<=") + lastMonth +
           QStringLiteral(")) OR (Jahr<") + lastYear + QStringLiteral(" AND Jahr>") + firstYear +
           QStringLiteral(")) ") +
           QStringLiteral(
               "GROUP BY DLIstDetail.Geselle, GS.Geselle_Nummer, GS.Geselle_Rufname, GS.Geselle_Name, "
               "DLIstDetail.Jahr, DLIstDetail.Datum, DLIstDetail.Tarifberechnet, DLIstDetail.Fakturiert, "
               "DLIstDetail.Durchgefuehrt ") +
           (onlyInvoiced
                ? QStringLiteral("HAVING (((DLIstDetail.Tarifberechnet)=True) AND "
                                 "((DLIstDetail.Durchgefuehrt)=True) AND ((DLIstDetail.Fakturiert)=True)); ")
                : QStringLiteral("HAVING (((DLIstDetail.Tarifberechnet)=True) AND "
                                 "((DLIstDetail.Durchgefuehrt)=True)); "));
}
