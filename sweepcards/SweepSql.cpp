#include "sweepcards/SweepSql.h"

#include "core/db/SqlLiterals.h"
#include "customers/CustomerRange.h"
#include "customers/DueRule.h"

#include <QStringList>

namespace SweepSql {
namespace {

QString number(qint64 value) {
    return QString::number(value);
}

// The planned lines of the customer and of the customers that depend on it
// without a collective invoice of their own, the customer given by its ID
// and its KNR as SQL (literals or ?). Asked through the lines' customer
// number, so that the database reads only these customers' lines instead of
// every line of the firm.
QString linesOf(const QString& customerId, const QString& knr) {
    return QStringLiteral("DLSoll.KundenNr IN (SELECT ID FROM DS WHERE ID = ") + customerId +
           QStringLiteral(" OR (AbhaengigVon = ") + knr + QStringLiteral(" AND Grossrechnung = False))");
}

QString ownLinesAndDependants(qint64 customerId, const QString& knr) {
    return linesOf(number(customerId), Globales::SQLString(knr));
}

bool isServiceNumber(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

QString CustomerSelection(const QString& strKNRVon, const QString& strKNRBis, const QString& criterion,
                          bool byCodes) {
    return CustomerSelection(
        strKNRVon, strKNRBis, criterion,
        byCodes ? QStringLiteral(" ORDER BY Code2a,Code2b,Code2c,Code2d,Code2e,Code2f,Code2g,Code2h,Code2i,"
                                 "Code2j,KNR;")
                : QStringLiteral(" ORDER BY KNR;"));
}

QString CustomerSelection(const QString& strKNRVon, const QString& strKNRBis, const QString& criterion,
                          const QString& orderBy) {
    // The planned lines are not joined: they add nothing to a customer's row
    // and would only be folded away again, and the criteria reach them
    // through subqueries of their own.
    return QStringLiteral("SELECT DS.*, GS.Geselle_Nummer, GS.Geselle_Rufname, GS.Geselle_Name, "
                          "Kehrtour.KurzBez FROM Kehrtour INNER JOIN (DS LEFT JOIN GS ON DS.Stammgeselle = "
                          "GS.ID) ON Kehrtour.ID = DS.KehrtourID ") +
           BillingUnits(strKNRVon, strKNRBis) + criterion + orderBy;
}

QString MarkedForSweepDocuments() {
    return QStringLiteral(" AND (DS.KehrkarteiDrucken=TRUE) ");
}

QString BillingUnits(const QString& strKNRVon, const QString& strKNRBis) {
    return QStringLiteral("WHERE (((((DS.Grossrechnung)=False) AND ((DS.AbhaengigVon)='' Or "
                          "(DS.AbhaengigVon) Is Null)) OR (((DS.Grossrechnung)=True)))") +
           CustomerRange::AndCondition(strKNRVon, strKNRBis, QStringLiteral("DS.KNR")) + QStringLiteral(") ");
}

QString DueTest(int year) {
    return QStringLiteral("(((%1-[DLSollDetail].[Jahr]) Mod %2)=0)  AND (%1 >= [DLSollDetail].[Jahr])")
        .arg(year)
        .arg(DueRule::IntervalSql(QStringLiteral("[DLSollDetail].[Intervall]")));
}

namespace {

QString dueServices(const QString& lines, int year, const QString& strLNR) {
    return QStringLiteral(
               "SELECT DISTINCT DLSoll.Gruppe, DLSoll.LNR, DLSoll.lfdNr, DLSOLLDETAIL.Jahr, "
               "DLSOLLDETAIL.Intervall, DS.ID FROM DS INNER JOIN (DLSoll INNER JOIN DLSOLLDETAIL ON "
               "DLSoll.ID = DLSOLLDETAIL.ID_DLSOLL) ON DS.ID = DLSoll.KundenNr WHERE ") +
           lines + QStringLiteral(" AND ") + DueTest(year) + strLNR;
}

} // namespace

QString DueServiceCount(qint64 customerId, const QString& knr, int year, const QString& strLNR) {
    return dueServices(ownLinesAndDependants(customerId, knr), year, strLNR);
}

QString DueServices(int year, const QString& strLNR) {
    return dueServices(LinesOfBoundCustomer(), year, strLNR);
}

QString DueRemainder(int year) {
    return QStringLiteral("(%1-[Jahr]) Mod %2")
        .arg(year)
        .arg(DueRule::IntervalSql(QStringLiteral("[Intervall]")));
}

QString DueOrWithoutInterval(int year) {
    return QStringLiteral("((%1)=0 Or (%1) Is Null)").arg(DueRemainder(year));
}

namespace {

// What the crosstab of the card routines selects from: every planned month
// of the customer and its dependants that is due in the year (or has no
// interval), with its line's construction type.
QString cardSource(const QString& lines, int year, const QString& strLNR) {
    const QString J = QString::number(year);
    // The construction types are joined last, as the lines' outer join, so
    // that the database starts from the customer's lines.
    return QStringLiteral("FROM (DS INNER JOIN (DLSoll LEFT JOIN DLSollDetail ON DLSoll.ID = "
                          "DLSollDetail.ID_DLSOLL) ON DS.ID = DLSoll.KundenNr) LEFT JOIN BA ON BA.ID = "
                          "DLSoll.Bauart WHERE (") +
           J + QStringLiteral(" >= [Jahr] AND ") + DueOrWithoutInterval(year) + QStringLiteral(" AND ") +
           lines + QStringLiteral(") ") + strLNR;
}

// The crosstab of the card routines: one row per month and due remainder,
// one column per service of the customer and its dependants.
QString cardCrosstab(qint64 customerId, const QString& knr, int year, const QString& strLNR,
                     const QString& cell, const QString& key) {
    return PlannedMonthsCrosstab(cell, key, DueRemainder(year),
                                 cardSource(ownLinesAndDependants(customerId, knr), year, strLNR));
}

QString cardCrosstabRows(int year, const QString& strLNR, const QString& cell, const QString& key) {
    return PlannedMonthsCrosstabRows(cell, key, DueRemainder(year),
                                     cardSource(LinesOfBoundCustomer(), year, strLNR));
}

// The standard cards' cell: the month code and the quantity above 1.
QString standardCell() {
    return QStringLiteral("[SollVorgabe] & IIf([DLSoll].[Z1]>1,right('   ' & [DLSoll].[Z1],3),'')");
}

QString cardKey(const QString& bauart) {
    return QStringLiteral("[KNR] & '|' & [LNR] & '|' & [lfdNr] & '|' & [BA].[%1] & '|' & [Z1] & '|' & "
                          "DLSoll.TextFeld1 & '|' & DLSoll.TextFeld2")
        .arg(bauart);
}

} // namespace

QString StandardCrosstab(qint64 customerId, const QString& knr, int year, const QString& strLNR,
                         bool italian) {
    return cardCrosstab(customerId, knr, year, strLNR, standardCell(),
                        cardKey(italian ? QStringLiteral("BAKurztext2") : QStringLiteral("BAKurztext")));
}

QString StandardCrosstabRows(int year, const QString& strLNR, bool italian) {
    return cardCrosstabRows(year, strLNR, standardCell(),
                            cardKey(italian ? QStringLiteral("BAKurztext2") : QStringLiteral("BAKurztext")));
}

namespace {

QString pricedCell(int quantityPad) {
    return QStringLiteral("[DLSoll.ID]& ';' & [SollVorgabe] & IIf([DLSoll].[Z1]>1,right('%1' & [DLSoll].[Z1],3),'')")
        .arg(QString(quantityPad, QLatin1Char(' ')));
}

QString pricedKey(PricedKey key) {
    return key == PricedKey::Card ? cardKey(QStringLiteral("BAKurztext"))
                                  : QStringLiteral("[LNR] & '/' & [lfdNr] & '|' & [BA].[BAKurztext]");
}

} // namespace

QString PricedCrosstab(qint64 customerId, const QString& knr, int year, const QString& strLNR, PricedKey key,
                       int quantityPad) {
    return cardCrosstab(customerId, knr, year, strLNR, pricedCell(quantityPad), pricedKey(key));
}

QString PricedCrosstabRows(int year, const QString& strLNR, PricedKey key, int quantityPad) {
    return cardCrosstabRows(year, strLNR, pricedCell(quantityPad), pricedKey(key));
}

QString PlannedMonthsCrosstab(const QString& cell, const QString& key, const QString& remainder,
                              const QString& source) {
    return QStringLiteral("TRANSFORM First(") + cell +
           QStringLiteral(") AS SollVorgabeText SELECT DLSollDetail.Monat, ") + remainder +
           QStringLiteral(" AS Faellig ") + source + QStringLiteral(" GROUP BY DLSollDetail.Monat, ") + remainder +
           QStringLiteral(", DLSollDetail.Monat ORDER BY DLSollDetail.Monat,") + key + QStringLiteral(" PIVOT ") +
           key + QLatin1Char(';');
}

QString PlannedMonthsCrosstabRows(const QString& cell, const QString& key, const QString& remainder,
                                  const QString& source) {
    // Grouped and ordered as the crosstab is, so that the database takes the
    // planned months in the same order.
    return QStringLiteral("SELECT DLSollDetail.Monat, json_group_array(json_array(") + key + QStringLiteral(", ") +
           cell + QStringLiteral(")) AS Zellen ") + source + QStringLiteral(" GROUP BY DLSollDetail.Monat, ") +
           remainder + QStringLiteral(", DLSollDetail.Monat ORDER BY DLSollDetail.Monat,") + key;
}

QString PerformedDatesOfYearBefore(qint64 customerId, int year) {
    return QStringLiteral("SELECT DLIst.LNRNr, DLIst.lfdNr, DLIstDetail.Monat, DLIstDetail.Datum FROM DLIst "
                          "INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst WHERE "
                          "(((DLIstDetail.Datum) Is Not Null) AND ((DLIstDetail.Jahr)=(%1-1))) AND "
                          "KundenNr = %2;")
        .arg(year)
        .arg(customerId);
}

std::optional<QString> ExcludedServices(const QString& text, QString* refused) {
    QStringList conditions;
    for (const QString& typed : text.split(QLatin1Char(';'))) {
        const QString entry = typed.trimmed();
        if (entry.isEmpty())
            continue;
        const QStringList ends = entry.split(QLatin1Char('-'));
        const bool single = ends.size() == 1 && isServiceNumber(entry);
        const bool range =
            ends.size() == 2 && isServiceNumber(ends[0].trimmed()) && isServiceNumber(ends[1].trimmed());
        if (!single && !range) {
            if (refused)
                *refused = entry;
            return std::nullopt;
        }
        conditions << (single ? QStringLiteral("(LNR = %1)").arg(Globales::SQLString(entry))
                              : QStringLiteral("(LNR between %1 and %2)")
                                    .arg(Globales::SQLString(ends[0].trimmed()),
                                         Globales::SQLString(ends[1].trimmed())));
    }
    if (conditions.isEmpty())
        return QString();
    return QStringLiteral(" AND NOT (") + conditions.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString LinesOfCustomerAndDependants(qint64 customerId, const QString& knr) {
    return ownLinesAndDependants(customerId, knr);
}

QString LinesOfBoundCustomer() {
    return linesOf(QStringLiteral("?"), QStringLiteral("?"));
}

} // namespace SweepSql
