#include "tours/PlannedDatesFromTours.h"

#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"

namespace PlannedDatesFromTours {
namespace {

// The tour dates of a planned month (DLSollDetail of the outer statement):
// those of its customer's tour in its month and the request's year and range.
QString tourDatesOf(const Request& r) {
    return QStringLiteral("FROM DLSoll, DS, Kehrtour, KehrtourDatum WHERE DLSoll.ID = DLSollDetail.ID_DLSOLL AND "
                          "DS.ID = DLSoll.KundenNr AND Kehrtour.ID = DS.KehrtourID AND KehrtourDatum.ID_Kehrtour = "
                          "Kehrtour.ID AND KehrtourDatum.Monat = DLSollDetail.Monat AND KehrtourDatum.Jahr = ") +
           QString::number(r.year) + QStringLiteral(" AND KehrtourDatum.Datum Between ") + Globales::SQLDate(r.from) +
           QStringLiteral(" And ") + Globales::SQLDate(r.to);
}

// The planned months that receive a date.
QString chosenMonths(const Request& r) {
    const QString overwrite = OverwriteCondition(r);
    return QStringLiteral("WHERE ") + (overwrite.isEmpty() ? QString() : overwrite + QStringLiteral(" AND ")) +
           QStringLiteral("EXISTS (SELECT KehrtourDatum.ID ") + tourDatesOf(r) + QLatin1Char(')');
}

// The months of the tours that have a date in the request's year and range,
// one row each.
QString tourMonths(const Request& r) {
    return QStringLiteral("(SELECT ID_Kehrtour, Monat FROM KehrtourDatum WHERE Jahr = ") + QString::number(r.year) +
           QStringLiteral(" AND Datum Between ") + Globales::SQLDate(r.from) + QStringLiteral(" And ") +
           Globales::SQLDate(r.to) + QStringLiteral(" GROUP BY ID_Kehrtour, Monat) AS TourMonate");
}

} // namespace

QString OverwriteCondition(const Request& r) {
    switch (r.overwrite) {
    case Overwrite::All:
        return QString();
    case Overwrite::IfOlder:
        return QStringLiteral("((DLSollDetail.Datum < ") + Globales::SQLDate(r.cutOff) +
               QStringLiteral(") OR (DLSollDetail.Datum IS NULL))");
    case Overwrite::Never:
        break;
    }
    return QStringLiteral("(DLSollDetail.Datum IS NULL)");
}

long Count(const Request& request) {
    try {
        clsDatabase db;
        // The same planned months as the copy's, found from the customers
        // down: each planned month once, whatever number of dates its month has.
        const QString overwrite = OverwriteCondition(request);
        RecordsetPtr count = db.GetConnection().Execute(
            QStringLiteral("SELECT Count(*) AS AnzahlID FROM ((DS INNER JOIN Kehrtour ON Kehrtour.ID = DS.KehrtourID) "
                           "INNER JOIN (DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = DLSollDetail.ID_DLSOLL) ON "
                           "DS.ID = DLSoll.KundenNr) INNER JOIN ") +
            tourMonths(request) +
            QStringLiteral(" ON (TourMonate.ID_Kehrtour = Kehrtour.ID) AND (TourMonate.Monat = DLSollDetail.Monat)") +
            (overwrite.isEmpty() ? QString() : QStringLiteral(" WHERE ") + overwrite));
        return count->Eof() ? 0 : count->Value(0).toLongLong();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return -1;
    }
}

long Copy(const Request& request) {
    try {
        clsDatabase db;
        Connection& connection = db.GetConnection();
        TransactionScope transaction(connection);
        long changed = 0;
        // Several dates of a tour in one service month: the earliest counts.
        connection.Execute(QStringLiteral("UPDATE DLSollDetail SET Datum = (SELECT Min(KehrtourDatum.Datum) ") +
                               tourDatesOf(request) + QStringLiteral(") ") + chosenMonths(request),
                           &changed);
        transaction.commit();
        return changed;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return -1;
    }
}

} // namespace PlannedDatesFromTours
