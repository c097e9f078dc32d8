/*
 * Builds the SQL for the statistics of performed services, per journeyman or for the whole firm,
 * and checks the service numbers typed for grouping. Nothing is executed here: the functions only
 * return text. Both statements share the sums, the condition for finished lines and the period,
 * and differ in their joins and grouping columns.
 */
#include "reference/Gesellenstatistik.h"

#include "core/base/ProcessValues.h"

#include <QStringList>

namespace Gesellenstatistik {
namespace {

// A line's amount is its price plus its main-inspection fee, rounded to
// cents before summing; a missing amount or fee counts as 0 so that the
// line keeps its share of the sum.
const QString kSums = QStringLiteral("Sum(CDbl(Format(Nz([DLIstDetail].[Betrag],0)+Nz([DLIstDetail].["
                                     "Hauptgebuehr],0),'Fixed'))) AS SummeBetrag, "
                                     "Sum(DLIstDetail.Z1) AS [Summe_von_Z1] ");
// Opens the WHERE clause, so it must come before the other conditions, which start with AND. Only
// lines that are both performed and charged count.
const QString kDone =
    QStringLiteral("Where (((DLIstDetail.Durchgefuehrt) = True) And ((DLIstDetail.Tarifberechnet) = True)) ");

// Both end months are included. Year and month are compared together, so a period may cross a
// year's end: for 11/2026 to 2/2027, December 2026 passes the first half as month 12 >= 11 and the
// second as year 2026 < 2027.
QString period(const Zeitraum& z) {
    const QString y1 = QString::number(z.jahrVon);
    const QString m1 = QString::number(z.monatVon);
    const QString y2 = QString::number(z.jahrBis);
    const QString m2 = QString::number(z.monatBis);
    return QStringLiteral("AND (((DlistDetail.Jahr > ") + y1 + QStringLiteral(") or (DlistDetail.Jahr = ") +
           y1 + QStringLiteral(" AND DlIstDetail.Monat >= ") + m1 + QStringLiteral(")) AND ") +
           QStringLiteral("((DlistDetail.Jahr < ") + y2 + QStringLiteral(") or (DlistDetail.Jahr = ") + y2 +
           QStringLiteral(" AND DlIstDetail.Monat <= ") + m2 + QStringLiteral("))) ");
}

} // namespace

QString GesellenSql(const Zeitraum& zeitraum, std::optional<qint64> geselleId) {
    // Used for both SELECT and GROUP BY, because every selected column outside a sum must also be
    // grouped.
    const QString columns = QStringLiteral(
        "GS.ID, GS.Geselle_Nummer, DLIst.Gruppe, DLIst.LNRNr, PL.Bezeichnung, PL.Tariftext, PL.Sondernummer, "
        "GS.Geselle_Rufname, GS.Geselle_Name, GS.Geselle_IstLohn");
    // Without an ID the journeyman condition is left out and all of them are listed. The inner
    // join with GS drops lines whose journeyman has no row there.
    return QStringLiteral("SELECT ") + columns + QStringLiteral(", ") + kSums +
           QStringLiteral(
               "FROM (DS INNER JOIN ((PL INNER JOIN DLIst ON PL.ID = DLIst.PL_ID) INNER JOIN DLIstDetail "
               "ON DLIst.ID = DLIstDetail.ID_DLIst) ON DS.ID = DLIst.KundenNr) INNER JOIN GS ON "
               "DLIstDetail.Geselle = GS.ID ") +
           kDone +
           (geselleId ? QStringLiteral(" AND DLIstDetail.Geselle = ") + QString::number(*geselleId)
                      : QString()) +
           QLatin1Char(' ') + period(zeitraum) + QStringLiteral("GROUP BY ") + columns +
           QStringLiteral(" ORDER BY GS.Geselle_Nummer, DLIst.Gruppe, DLIst.LNRNr; ");
}

QString FirmenSql(const Zeitraum& zeitraum) {
    // No journeyman columns and no join with GS, so the work of all journeymen on a service adds
    // up in one row.
    const QString columns =
        QStringLiteral("DLIst.Gruppe, DLIst.LNRNr, PL.Bezeichnung, PL.Tariftext, PL.Sondernummer");
    return QStringLiteral("SELECT ") + columns + QStringLiteral(", ") + kSums +
           QStringLiteral(
               "FROM DS INNER JOIN((PL INNER JOIN DLIst ON PL.ID = DLIst.PL_ID) INNER JOIN DLIstDetail ON "
               "DLIst.ID = DLIstDetail.ID_DLIst) ON DS.ID = DLIST.KundenNr ") +
           kDone + period(zeitraum) + QStringLiteral("GROUP BY ") + columns +
           QStringLiteral(" ORDER BY DLIst.Gruppe, DLIst.LNRNr; ");
}

// Returns the message for the first fault found, or an empty string if the list is valid.
// "1000;2000" passes, "1000;1000" fails on the order, and an empty text fails on the length, since
// split() still gives one empty piece.
QString GruppierungFehler(const QString& gruppierung) {
    QString before;
    for (const QString& piece : gruppierung.split(QLatin1Char(';'))) {
        // Equal length is also what lets the text comparison below follow the numeric order of the
        // digits.
        if (piece.size() != 4)
            return QString::fromUtf8(Globales::Lang("Sie haben ungültige Leistungsnummern eingegeben!",
                                                    "Avete entrato nei numeri non validi di prestazioni!"));
        bool numeric = false;
        piece.toInt(&numeric);
        if (!numeric)
            return QString::fromUtf8(Globales::Lang("Sie haben nicht-numerische Leistungsnummern eingegeben!",
                                                    "Avete entrato nei numeri non numerici di prestazioni!"));
        // The numbers must rise strictly, so duplicates are refused too. The first piece has
        // nothing to be compared with.
        if (!before.isEmpty() && piece <= before)
            return QString::fromUtf8(
                Globales::Lang("Sie haben die Leistungsnummern in der falschen Reihenfolge eingegeben!",
                               "Avete entrato i numeri di prestazioni nell'ordine errato!"));
        before = piece;
    }
    return QString();
}

} // namespace Gesellenstatistik
