#include "tours/PlanPrintStatements.h"

#include "core/db/SqlLiterals.h"
#include "customers/CustomerRange.h"
#include "customers/DueRule.h"

#include <QDate>

namespace PlanPrintStatements {
namespace {

const QString kCodes = QStringLiteral("DS.Code2a, DS.Code2b, DS.Code2c, DS.Code2d, DS.Code2e, DS.Code2f, "
                                      "DS.Code2g, DS.Code2h, DS.Code2i, DS.Code2j ");
const QString kInvoiceAddress = QStringLiteral(
    "DS.RechVorname, DS.RechNAME1, DS.RechNAME2, DS.RechNAME3, DS.RechSTR, DS.RPLZ, DS.RechORT");
const QString kPlannedSource =
    QStringLiteral("FROM DS INNER JOIN (DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = "
                   "DLSollDetail.ID_DLSOLL) ON DS.ID = DLSoll.KundenNr ");

QString range(const Selection& selection) {
    return CustomerRange::Comparison(selection.knrVon, selection.knrBis, QStringLiteral("DS.KNR"));
}

// "AND " + the range condition + " ", or nothing for the whole range.
QString andRange(const Selection& selection) {
    const QString condition = range(selection);
    return condition.isEmpty() ? QString() : QStringLiteral("AND ") + condition + QLatin1Char(' ');
}

QString year(const Selection& selection) {
    return QString::number(selection.jahr);
}

// The condition of the planned appointments of the year.
QString plannedOfYear(const Selection& selection) {
    QString where = QStringLiteral("Where (");
    if (selection.nurKehrplan)
        where += QStringLiteral("((DS.KehrplanZuschicken) = True) AND ");
    return where + QStringLiteral(" ((Year([Datum])) = ") + year(selection) + QLatin1Char(' ') +
           andRange(selection) + QLatin1Char(' ') + KriterienText(selection.kriterien) +
           QStringLiteral(")) ");
}

// The planned appointments of the year, each customer and date once. A
// customer's services share their dates, so this is a tenth of the planned
// months the grouping over every printed column would otherwise sort.
QString appointmentsOfYear(const Selection& selection) {
    return QStringLiteral("(SELECT DISTINCT DS.ID AS TerminKunde, DLSollDetail.Datum ") + kPlannedSource +
           plannedOfYear(selection) + QStringLiteral(") AS Termine ");
}

// One row per distinct value of `columns` (customer columns and
// Termine.Datum) over the year's planned appointments, by customer number and
// date. Equal to grouping the planned months themselves: the rows of one
// customer and date differ in no customer column.
QString plannedAppointmentsUnordered(const QString& columns, const Selection& selection) {
    QString select = columns;
    select.replace(0, 6, QStringLiteral("DS.KNR as KundenNr"));
    // Grouped by every selected column, the rows are distinct already: no
    // DISTINCT over them as well.
    return QStringLiteral("SELECT ") + select + QStringLiteral("FROM DS INNER JOIN ") +
           appointmentsOfYear(selection) + QStringLiteral("ON DS.ID = Termine.TerminKunde GROUP BY ") + columns;
}

QString plannedAppointments(const QString& columns, const Selection& selection) {
    return plannedAppointmentsUnordered(columns, selection) + QStringLiteral("ORDER BY DS.KNR, Termine.Datum;");
}

QString exportColumns(bool withCodes) {
    QString columns =
        QStringLiteral("DS.KNR, DS.Titel, DS.Vorname, DS.NAME1, DS.NAME2, DS.NAME3, DS.STR, DS.PLZ, "
                       "DS.ORT, DS.EMAIL, DS.TEL, DS.TEL2, DS.TEL3, Termine.Datum, "
                       "DS.RechTitel, DS.KehrplanREADR, ") +
        kInvoiceAddress;
    return columns + (withCodes ? QStringLiteral(", ") + kCodes : QStringLiteral(" "));
}

// The criteria of the sweep-plan lists: "WHERE (f1) AND (f2) ...", or
// " AND (f) ..." behind a condition of their own.
QString listCriteria(const QStringList& kriterien, bool afterCondition) {
    QString clause;
    for (const QString& fragment : kriterien) {
        clause +=
            (clause.isEmpty() && !afterCondition ? QStringLiteral("WHERE (") : QStringLiteral(" AND ("));
        clause += fragment + QStringLiteral(") ");
    }
    return clause;
}

// The appointments of the two days and the days between, the whole to day
// included (appointments carry their time of day).
QString dateRange(const QDate& von, const QDate& bis) {
    return QStringLiteral("HAVING (((DLSollDetail.Datum) >= ") + Globales::SQLDate(von) +
           QStringLiteral(" And (DLSollDetail.Datum) < ") + Globales::SQLDate(bis.addDays(1)) +
           QStringLiteral(")) ");
}

QString sweepDateList(const QString& columns, const QStringList& kriterien, const QDate& von,
                      const QDate& bis, bool nachOrtStrasse) {
    return QStringLiteral("SELECT ") + columns + kPlannedSource + listCriteria(kriterien, false) +
           QStringLiteral("GROUP BY ") + columns + dateRange(von, bis) +
           (nachOrtStrasse ? QStringLiteral("ORDER BY DLSollDetail.Datum, DS.PLZ, DS.STR;")
                           : QStringLiteral("ORDER BY DLSollDetail.Datum, DS.KNR;"));
}

const QString kListColumns =
    QStringLiteral("DLSollDetail.Datum, DS.KNR, DS.NAME1, DS.PLZ, DS.STR, DLSollDetail.SollVorgabe ");

// The street condition; parenthesised in the list by place and street.
QString streetCondition(const QString& strVon, const QString& strBis, bool parenthesised) {
    const QString open = parenthesised ? QStringLiteral("(") : QString();
    const QString close = parenthesised ? QStringLiteral(") ") : QString();
    const bool noFrom = strVon.isEmpty(), noTo = strBis.isEmpty();
    if (noFrom && noTo)
        return {};
    if (noFrom)
        return QStringLiteral(" WHERE ") + open + QStringLiteral("STR <= ") + Globales::SQLString(strBis) +
               close;
    if (noTo)
        return QStringLiteral(" WHERE ") + open + QStringLiteral("STR >= ") + Globales::SQLString(strVon) +
               close;
    return QStringLiteral(" WHERE ") + open + QStringLiteral("STR Between ") + Globales::SQLString(strVon) +
           QStringLiteral(" AND ") + Globales::SQLString(strBis) + close;
}

QString streetList(const QString& columns, const QString& order, const QStringList& kriterien,
                   const QString& strVon, const QString& strBis, bool parenthesised) {
    const QString condition = streetCondition(strVon, strBis, parenthesised);
    return QStringLiteral("SELECT DISTINCTROW ") + columns +
           QStringLiteral(" FROM DS INNER JOIN DLSOLL ON DS.ID=DLSOLL.KUNDENNR ") + condition +
           listCriteria(kriterien, !condition.isEmpty()) + QStringLiteral(" ORDER BY ") + order;
}

} // namespace

QString KriterienText(const QStringList& kriterien) {
    QString text;
    for (const QString& fragment : kriterien)
        text += QStringLiteral(" AND ") + fragment + QLatin1Char(' ');
    return text;
}

NoticeVariant ChooseNoticeVariant(const std::function<bool(int)>& isUserCode) {
    if (isUserCode(52))
        return NoticeVariant::TourDatesByMatchcode;
    if (isUserCode(65) && !isUserCode(70))
        return NoticeVariant::TourDatesByNumber;
    if (isUserCode(64))
        return NoticeVariant::AddressNotices;
    return NoticeVariant::PlannedDates;
}

QString TourDates(const Selection& selection, bool byMatchcode) {
    // One row per customer and date of its tour (the tour date's own key
    // keeps two equal dates apart) for which a planned month of the customer
    // is due: asked of the planned months directly, so the customer's many
    // services never multiply the rows that would then have to be grouped.
    // The criteria stay beside the planned month, where they were in the join.
    // An interval of 0 counts as every year (the due rule).
    QString sql = QStringLiteral(
        "SELECT DS.ID, DS.MATCHCODE, DS.KNR, DS.Titel, DS.KehrplanREADR, "
        "DS.Vorname, DS.NAME1, DS.NAME2, DS.NAME3, DS.STR, DS.PLZ, DS.ORT, DS.RechTitel, "
        "DS.RechVorname, DS.RechNAME1, DS.RechNAME2, DS.RechNAME3, DS.RechSTR, DS.RPLZ, DS.RechORT, "
        "Kehrtour.*, KehrtourDatum.ID AS KehrtourDatumID, KehrtourDatum.Monat, KehrtourDatum.Jahr, "
        "KehrtourDatum.Datum, KehrtourDatum.Wochentag "
        "FROM (Kehrtour INNER JOIN DS ON Kehrtour.ID = DS.KehrtourID) "
        "INNER JOIN KehrtourDatum ON Kehrtour.ID = KehrtourDatum.ID_Kehrtour WHERE ");
    if (!byMatchcode && selection.nurKehrplan)
        sql += QStringLiteral("((DS.KehrplanZuschicken) = True) AND ");
    sql +=
        QStringLiteral(" Kehrtourdatum.Jahr = ") + year(selection) + QLatin1Char(' ') + andRange(selection) +
        QStringLiteral("AND EXISTS (SELECT DLSollDetail.ID_DLSollDetail FROM DLSoll INNER JOIN DLSollDetail "
                       "ON DLSoll.ID = DLSollDetail.ID_DLSOLL WHERE DLSoll.KundenNr = DS.ID "
                       "AND DLSollDetail.Monat = KehrtourDatum.Monat "
                       "AND (((Kehrtourdatum.Jahr - DLSollDetail.Jahr) MOD ") +
        DueRule::IntervalSql(QStringLiteral("DLSollDetail.Intervall")) + QStringLiteral(") = 0) ") +
        KriterienText(selection.kriterien) + QStringLiteral(")");
    return sql + (byMatchcode ? QStringLiteral(" ORDER BY DS.MATCHCODE, DS.KNR, Kehrtourdatum.Jahr, "
                                               "Kehrtourdatum.Monat;")
                              : QStringLiteral(" ORDER BY DS.KNR, Kehrtourdatum.Jahr, Kehrtourdatum.Monat;"));
}

// Each customer's dated months once per date and code (the first of them
// in the order of the join) before the addresses are grouped: a customer's
// services share their dates, so the grouping sees a tenth of the rows. The
// grouping shows the first row of a group, and the first of a customer's
// equal months (letter case aside) is the one kept, so a group shows the
// same code and first customer number as over the months themselves.
QString AddressNotices(const Selection& selection) {
    return QStringLiteral("SELECT DISTINCTROW First(DS.KNR) as KundenNr, DS.STR, DS.PLZ, Termine.Datum, "
                          "Termine.SollVorgabe, DS.KehrplanREADR, ") +
           kCodes +
           QStringLiteral("FROM DS INNER JOIN (SELECT DISTINCT DS.ID AS TerminKunde, DLSollDetail.Datum, "
                          "DLSollDetail.SollVorgabe ") +
           kPlannedSource + QStringLiteral("WHERE DLSollDetail.Datum is not NULL ") + andRange(selection) +
           KriterienText(selection.kriterien) +
           QStringLiteral(") AS Termine ON DS.ID = Termine.TerminKunde GROUP BY DS.STR, DS.PLZ, Termine.Datum, "
                          "Termine.SollVorgabe, DS.KehrplanREADR, ") +
           kCodes + QStringLiteral("ORDER BY First(DS.KNR), DS.STR, Termine.Datum;");
}

QString PlannedDates(const Selection& selection) {
    return plannedAppointments(
        QStringLiteral("DS.KNR, DS.Titel, DS.Vorname, DS.NAME1, DS.NAME2, DS.NAME3, DS.STR, "
                       "DS.PLZ, DS.ORT, Termine.Datum, DS.RechTitel, DS.KehrplanREADR, ") +
            kInvoiceAddress + QStringLiteral(", ") + kCodes,
        selection);
}

QString NoticeStatement(NoticeVariant variant, const Selection& selection) {
    switch (variant) {
    case NoticeVariant::TourDatesByMatchcode:
        return TourDates(selection, true);
    case NoticeVariant::TourDatesByNumber:
        return TourDates(selection, false);
    case NoticeVariant::AddressNotices:
        return AddressNotices(selection);
    case NoticeVariant::PlannedDates:
        break;
    }
    return PlannedDates(selection);
}

QString ExportRows(const Selection& selection, bool withCodes) {
    return plannedAppointments(exportColumns(withCodes), selection);
}

QString ExportRowCount(const Selection& selection, bool withCodes) {
    return QStringLiteral("SELECT Count(*) AS Anzahl FROM (") +
           plannedAppointmentsUnordered(exportColumns(withCodes), selection) + QStringLiteral(") AS Zeilen;");
}

QString MonthPlan(const Selection& selection, int monatVon, int monatBis, bool mitLeistungen) {
    QString where = QStringLiteral("WHERE ");
    if (const QString condition = range(selection); !condition.isEmpty())
        where += condition + QStringLiteral(" AND ");
    const QString y = year(selection);
    // An interval of 0 counts as every year, as in the planning window: one
    // such entry must not stop the plan of the whole firm.
    where += QStringLiteral("(((((DLSollDetail.Jahr)<=") + y + QStringLiteral(") AND  (((") + y +
             QStringLiteral("-[DLSollDetail].[Jahr]) Mod ") +
             DueRule::IntervalSql(QStringLiteral("[Intervall]")) +
             QStringLiteral(")=0) AND  ((DLSollDetail.Monat) Between ") + QString::number(monatVon) +
             QStringLiteral(" And ") + QString::number(monatBis) + QStringLiteral("))) ") +
             KriterienText(selection.kriterien) + QStringLiteral(") ");
    // The customer's lines and months first, the type and tour looked up for
    // them: SQLite then walks the customers by number and sorts each one's
    // rows alone; with the outer tables first it sorted all rows at once.
    if (mitLeistungen)
        return QStringLiteral(
                   "SELECT DS.MATCHCODE, DS.Vorname, DS.NAME1, DS.NAME2, DS.NAME3, DS.STR, "
                   "DS.PLZ, DS.ORT, DS.KNR, DLSoll.Gruppe, DLSoll.LNR, DLSoll.lfdNr, DLSoll.Z1,  "
                   "DLSoll.ID, DLSollDetail.Jahr, DLSollDetail.Intervall, DLSollDetail.SollVorgabe,  "
                   "BA.BAKurztext, BA.BAText, BA.BANummer, DLSollDetail.Datum, Kehrtour.KurzBez,  "
                   "Kehrtour.Bezeichnung, DLSollDetail.Monat  "
                   "FROM (((DS INNER JOIN DLSoll ON DS.ID = DLSoll.KundenNr) INNER JOIN DLSollDetail ON "
                   "DLSoll.ID = DLSollDetail.ID_DLSOLL) LEFT JOIN BA ON BA.ID = DLSoll.Bauart) "
                   "LEFT JOIN Kehrtour ON Kehrtour.ID = DS.KehrtourID ") +
               where +
               QStringLiteral("ORDER BY DS.KNR, DLSollDetail.Monat, DLSoll.Gruppe, DLSoll.LNR, DLSoll.lfdNr;");
    // The due months of each customer are found first, each once (a
    // customer's services share their months), and the customer's and tour's
    // columns are joined to those rows alone.
    return QStringLiteral(
               "SELECT DISTINCT DS.MATCHCODE, DS.Vorname, DS.NAME1, DS.NAME2, DS.NAME3, "
               "DS.STR, DS.PLZ, DS.ORT, DS.KNR, Kehrtour.KurzBez, Kehrtour.Bezeichnung, Plan.Monat "
               "FROM (Kehrtour RIGHT JOIN DS ON Kehrtour.ID = DS.KehrtourID) INNER JOIN "
               "(SELECT DISTINCT DS.ID AS PlanKunde, DLSollDetail.Monat "
               "FROM ((Kehrtour RIGHT JOIN DS ON Kehrtour.ID = DS.KehrtourID) INNER JOIN DLSoll ON "
               "DS.ID = DLSoll.KundenNr) INNER JOIN DLSollDetail ON DLSoll.ID = "
               "DLSollDetail.ID_DLSOLL ") +
           where + QStringLiteral(") AS Plan ON DS.ID = Plan.PlanKunde ORDER BY DS.KNR, Plan.Monat;");
}

QString DayPlan(const Selection& selection, const DayPlanChoice& choice) {
    QString sql, rest, tail;
    const QString y = year(selection);
    if (choice.geplant) {
        sql =
            choice.mitLeistungen
                ? QStringLiteral(
                      "SELECT Day([DLSollDetail].[Datum]) AS PlanTag, Month([DLSollDetail].[Datum]) AS "
                      "PlanMonat, "
                      "DS.MATCHCODE, DS.Vorname, DS.NAME1, DS.NAME2, DS.NAME3, DS.STR, DS.PLZ, DS.ORT, "
                      "DS.KNR, "
                      "BA.BAKurztext, BA.BAText, BA.BANummer, DLSoll.Gruppe, DLSoll.LNR as LNRNr, "
                      "DLSoll.lfdNr, "
                      "DLSollDetail.Jahr, DLSollDetail.Monat, DLSollDetail.Datum, DLSoll.Z1, Geselle_Nummer, "
                      "GS.Geselle_Rufname, GS.Geselle_Name, DLSollDetail.SollVorgabe as IstVorgabe "
                      "FROM GS RIGHT JOIN ((DS INNER JOIN (BA RIGHT JOIN DLSoll ON BA.ID = DLSoll.Bauart) ON "
                      "DS.ID = DLSoll.KundenNr) INNER JOIN DLSollDetail ON DLSoll.ID = "
                      "DLSollDetail.ID_DLSoll) ON "
                      "GS.ID = DS.StammGeselle ")
                : QStringLiteral(
                      "SELECT DISTINCT Day([DLSollDetail].[Datum]) AS PlanTag, Month([DLSollDetail].[Datum]) "
                      "AS "
                      "PlanMonat, DS.MATCHCODE, DS.Vorname, DS.NAME1, DS.NAME2, DS.NAME3, DS.STR, DS.PLZ, "
                      "DS.ORT, DS.KNR, DLSollDetail.Datum "
                      "FROM DS INNER JOIN ((BA RIGHT JOIN DLSoll ON BA.ID = DLSoll.Bauart) INNER JOIN "
                      "DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL) ON DS.ID = DLSoll.KundenNr ");
        // Planned appointments of the chosen year only: the day and month
        // alone would list the same days of every year.
        rest = QStringLiteral("AND ((Year([DLSollDetail].[Datum]))=") + y +
               QStringLiteral(") AND ((DLSollDetail.Datum) Is Not Null And (DLSollDetail.Datum)<>0)) ");
        tail = choice.mitLeistungen ? QStringLiteral(" , DLSoll.Gruppe, DLSoll.LNR, DLSoll.lfdNr;")
                                    : QStringLiteral(";");
    } else {
        sql =
            choice.mitLeistungen
                ? QStringLiteral(
                      "SELECT Day([DLIstDetail].[Datum]) AS PlanTag, Month([DLIstDetail].[Datum]) AS "
                      "PlanMonat, "
                      "DS.MATCHCODE, DS.Vorname, DS.NAME1, DS.NAME2, DS.NAME3, DS.STR, DS.PLZ, DS.ORT, "
                      "DS.KNR, "
                      "BA.BAKurztext, BA.BAText, BA.BANummer, DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr, "
                      "DLIstDetail.Jahr, DLIstDetail.Monat, DLIstDetail.Datum, DLIstDetail.Z1, "
                      "GS.Geselle_Nummer, "
                      "GS.Geselle_Rufname, GS.Geselle_Name, DLIstDetail.IstVorgabe "
                      "FROM GS RIGHT JOIN ((DS INNER JOIN (BA RIGHT JOIN DLIst ON BA.ID = DLIst.Bauart) ON "
                      "DS.ID = DLIst.KundenNr) INNER JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst) ON "
                      "GS.ID = DLIstDetail.Geselle ")
                : QStringLiteral(
                      "SELECT DISTINCT Day([DLIstDetail].[Datum]) AS PlanTag, Month([DLIstDetail].[Datum]) "
                      "AS "
                      "PlanMonat, DS.MATCHCODE, DS.Vorname, DS.NAME1, DS.NAME2, DS.NAME3, DS.STR, DS.PLZ, "
                      "DS.ORT, DS.KNR, DLIstDetail.Datum "
                      "FROM DS INNER JOIN ((BA RIGHT JOIN DLIst ON BA.ID = DLIst.Bauart) INNER JOIN (GS "
                      "RIGHT "
                      "JOIN DLIstDetail ON GS.ID = DLIstDetail.Geselle) ON DLIst.ID = DLIstDetail.ID_DLIst) "
                      "ON DS.ID = DLIst.KundenNr ");
        rest = QStringLiteral("AND ((DLIstDetail.Jahr)=") + y +
               QStringLiteral(") AND ((DLIstDetail.Datum) Is Not Null And (DLIstDetail.Datum)<>0)) ");
        tail = choice.mitLeistungen ? QStringLiteral(", DLIst.Gruppe, DLIst.LNRNr, DLIst.lfdNr;")
                                    : QStringLiteral(";");
    }
    const QString date =
        choice.geplant ? QStringLiteral("[DLSollDetail].[Datum]") : QStringLiteral("[DLIstDetail].[Datum]");
    sql += QStringLiteral("WHERE (((Day(") + date + QStringLiteral(")) Between ") +
           QString::number(choice.tagVon) + QStringLiteral(" And ") + QString::number(choice.tagBis) +
           QStringLiteral(") AND ((Month(") + date + QStringLiteral("))=") + QString::number(choice.monat) +
           QStringLiteral(") ") + rest;
    if (const QString condition = range(selection); !condition.isEmpty())
        sql += QStringLiteral(" AND ") + condition + QLatin1Char(' ');
    sql += KriterienText(selection.kriterien) + QStringLiteral("ORDER BY ") + date + QStringLiteral(", ") +
           (choice.nachOrtStrasse ? QStringLiteral(" DS.Ort, DS.Str ") : QStringLiteral(" DS.KNR ")) + tail;
    return sql;
}

QString SweepListByDate(const QStringList& kriterien, const QDate& von, const QDate& bis,
                        bool nachOrtStrasse) {
    return sweepDateList(kListColumns, kriterien, von, bis, nachOrtStrasse);
}

QString SweepNoticeByDate(const QStringList& kriterien, const QDate& von, const QDate& bis,
                          bool nachOrtStrasse) {
    return sweepDateList(
        QStringLiteral(
            "DLSollDetail.Datum, DS.KNR, DS.NAME1, DS.PLZ, DS.ORT, DS.STR, DLSollDetail.SollVorgabe "),
        kriterien, von, bis, nachOrtStrasse);
}

QString SweepListByCustomer(const QStringList& kriterien, const QString& knrVon, const QString& knrBis,
                            const QDate& von, const QDate& bis) {
    const QString condition = CustomerRange::Comparison(knrVon, knrBis, QStringLiteral("DS.KNR"));
    const QString where =
        condition.isEmpty() ? QString() : QStringLiteral("WHERE ") + condition + QLatin1Char(' ');
    return QStringLiteral("SELECT ") + kListColumns + kPlannedSource + where +
           listCriteria(kriterien, !condition.isEmpty()) + QStringLiteral(" GROUP BY ") + kListColumns +
           dateRange(von, bis) + QStringLiteral("ORDER BY DS.KNR;");
}

QString SweepListByStreet(const QStringList& kriterien, const QString& strVon, const QString& strBis) {
    return streetList(QStringLiteral("DS.ID, PLZ, STR"), QStringLiteral("STR"), kriterien, strVon, strBis,
                      false);
}

QString SweepListByPlaceAndStreet(const QStringList& kriterien, const QString& strVon,
                                  const QString& strBis) {
    return streetList(QStringLiteral("DS.ID, Ort, PLZ, STR"), QStringLiteral("PLZ, STR"), kriterien, strVon,
                      strBis, true);
}

} // namespace PlanPrintStatements
