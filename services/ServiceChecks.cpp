/*
 * Composes SQL text and runs none of it. The two statements on unbilled entries put different
 * column lists in front of one shared FROM and WHERE text, so the entries and the customers listed
 * for them cannot drift apart.
 */
#include "services/ServiceChecks.h"

#include "customers/CustomerRange.h"
#include "customers/CustomerTurnover.h"

namespace ServiceChecks {
namespace {

// The OR pair has its own brackets, so months, year and customer range limit both halves. A done
// entry without tariff calculation is selected whatever Fakturiert says; one both calculated and
// invoiced is not. The numbers are filled in before the range and criteria are appended, so a
// percent sign in those is left alone.
QString notBilledFromWhere(const Range& range, int year, int monthFrom, int monthTo) {
    return QStringLiteral(
               "FROM DS INNER JOIN (DLIst INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst) ON "
               "DS.ID = "
               "DLIst.KundenNr WHERE ((DLIstDetail.Durchgefuehrt = True  AND DLIstDetail.Tarifberechnet = "
               "False) OR (DLIstDetail.Durchgefuehrt=True AND DLIstDetail.Tarifberechnet=True AND "
               "DLIstDetail.Fakturiert = False)) AND DLIstDetail.Monat between %1 AND %2 AND "
               "DLIstDetail.Jahr = "
               "%3 ")
               .arg(monthFrom)
               .arg(monthTo)
               .arg(year) +
           CustomerRange::AndCondition(range.knrFrom, range.knrTo, QStringLiteral("DS.KNR")) +
           QLatin1Char(' ') + CriteriaText(range.criteria) + QStringLiteral(" ORDER BY DS.KNR;");
}

} // namespace

QString CriteriaText(const QStringList& criteria) {
    QString text;
    // Fragments are joined without brackets, so one containing OR must bring its own.
    for (const QString& fragment : criteria)
        text += QStringLiteral(" AND ") + fragment + QLatin1Char(' ');
    return text;
}

QString NotBilledStatement(const Range& range, int year, int monthFrom, int monthTo) {
    return QStringLiteral("SELECT DS.*, DLIst.*, DLIstDetail.*, DLIstDetail.Durchgefuehrt, "
                          "DLIstDetail.Tarifberechnet, DLIstDetail.Fakturiert, DLIstDetail.Monat, "
                          "DLIstDetail.Jahr ") +
           notBilledFromWhere(range, year, monthFrom, monthTo);
}

QString NotBilledCustomersStatement(const Range& range, int year, int monthFrom, int monthTo) {
    return QStringLiteral("SELECT distinctrow DS.* ") + notBilledFromWhere(range, year, monthFrom, monthTo);
}

QString WithoutDateStatement(const Range& range, int year, int month, bool upToMonth) {
    // Starts with the bracket that closes the year condition and leaves one open for the text that
    // follows; both must change together.
    const QString monthCondition =
        (upToMonth ? QStringLiteral(") AND ((DLIstDetail.Monat)<=") : QStringLiteral(") AND ((DLIstDetail.Monat)=")) +
        QString::number(month);
    // Access stores 12/30/1899 as the date value 0, so it is treated like Null here.
    return QStringLiteral(
               "SELECT DISTINCTROW DS.*, DLIst.ID FROM (DS INNER JOIN DLIst ON DS.ID = DLIst.KundenNr) "
               "INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst WHERE ((((DLIstDetail.Datum) Is "
               "Null) OR (DLIstDetail.Datum = #12/30/1899#)) AND ((DLIstDetail.Jahr)=") +
           QString::number(year) + monthCondition + QStringLiteral(") ") +
           CustomerRange::AndCondition(range.knrFrom, range.knrTo, QStringLiteral("DS.KNR")) +
           QStringLiteral(") ORDER BY DS.KNR;");
}

} // namespace ServiceChecks
