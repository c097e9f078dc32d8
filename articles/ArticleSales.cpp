/*
 * Builds the query for an article's sales lines by joining invoice lines, invoices and customers
 * around the quoted article number.
 */
#include "articles/ArticleSales.h"

#include "core/db/SqlLiterals.h"

namespace ArticleSales {

QString Statement(const QString& artikelnummer) {
    // Cancelled invoices are not filtered out; Storniert is returned with each line instead. The &
    // operator treats Null as empty text, so a missing first name does not blank the whole name.
    return QStringLiteral(
               "SELECT DS.KNR, DS.NAME1 & ' ' & DS.Vorname AS Name, DS.STR AS Straße, "
               "DS.PLZ & ' ' & DS.ORT AS Ort, AR.BelegNr, AR.Datum, AR.Storniert, "
               "ARDetail.Artikelnummer, ARDetail.Menge, ARDetail.Kurzbezeichnung, ARDetail.EKPreis, "
               "ARDetail.VKPreis, ARDetail.Rabatt "
               "FROM ARDetail INNER JOIN (DS INNER JOIN AR ON DS.ID = AR.KundenID) "
               "ON ARDetail.ARID = AR.ID "
               "Where (((ARDetail.Artikelnummer) = ") +
           Globales::SQLString(artikelnummer) +
           QStringLiteral(") And ((AR.Gedruckt) = True)) ORDER BY DS.KNR, AR.Datum; ");
}

} // namespace ArticleSales
