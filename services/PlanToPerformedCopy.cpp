#include "services/PlanToPerformedCopy.h"

#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "services/SqlValue.h"
#include "services/TransactionScope.h"

#include <QSet>

namespace PlanToPerformedCopy {

QString OverwriteCondition(const Request& r) {
    switch (r.overwrite) {
    case Overwrite::All:
        return QString();
    case Overwrite::OnlyIf:
        if (r.notCalculated)
            return QStringLiteral("(DLIstDetail.Tarifberechnet=FALSE) AND ") +
                   (r.notInvoiced ? QStringLiteral(" (DLIstDetail.Fakturiert=FALSE) AND ") : QString());
        return r.notInvoiced ? QStringLiteral("(DLIstDetail.Fakturiert=FALSE) AND") : QString();
    case Overwrite::Never:
        break;
    }
    return QStringLiteral("(DLIstDetail.Datum IS NULL) AND ");
}

QString FromWhere(const Request& r) {
    // A performed line pairs with the planned line it was generated from,
    // month by month: two services of a customer in one month keep their
    // own dates.
    return QStringLiteral("FROM DS INNER JOIN (DLIst INNER JOIN (DLSoll INNER JOIN (DLSollDetail INNER JOIN "
                          "DLIstDetail ON DLSollDetail.Monat = DLIstDetail.Monat) ON DLSoll.ID = "
                          "DLSollDetail.ID_DLSOLL) ON DLIst.ID = DLIstDetail.ID_DLIst) ON (DS.ID = DLSoll.KundenNr) "
                          "AND (DS.ID = DLIst.KundenNr) WHERE (") +
           OverwriteCondition(r) + QStringLiteral(" (DLIst.Soll_ID = DLSoll.ID) AND ((DLIstDetail.Jahr)=") +
           QString::number(r.year) + QStringLiteral(") AND ((DLSollDetail.Datum) Between ") +
           Globales::SQLDate(r.from) + QStringLiteral(" And ") + Globales::SQLDate(r.to) + QStringLiteral(" ))");
}

long Count(const Request& request) {
    try {
        clsDatabase db;
        RecordsetPtr rs = db.GetConnection().Execute(QStringLiteral("SELECT Count(DS.ID) AS [AnzahlID] ") +
                                                     FromWhere(request) + QLatin1Char(';'));
        return rs->Eof() ? 0 : rs->Value(0).toLongLong();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return -1;
    }
}

long Copy(const Request& request, const Progress& progress) {
    try {
        clsDatabase db;
        Connection& connection = db.GetConnection();
        QList<std::pair<qint64, QVariant>> dates;
        QSet<qint64> seen;
        for (RecordsetPtr rs = connection.OpenForwardOnly(
                 QStringLiteral("SELECT DLIstDetail.ID_DLDetail, DLSollDetail.Datum ") + FromWhere(request) +
                 QStringLiteral(" ORDER BY DLIstDetail.ID_DLDetail, DLSollDetail.Datum;"));
             !rs->Eof(); rs->MoveNext()) {
            const qint64 id = rs->Value(0).toLongLong();
            if (!seen.contains(id)) { // a month with several planned dates takes the first
                seen.insert(id);
                dates.append({id, rs->Value(1)});
            }
        }
        TransactionScope transaction(connection);
        const QString update = QStringLiteral("UPDATE DLIstDetail SET Datum = %1 WHERE ID_DLDetail = %2");
        for (int i = 0; i < dates.size(); ++i) {
            if (progress && i % 500 == 0 && !progress(i, int(dates.size())))
                return -1;
            connection.Execute(update.arg(SqlValue::Moment(SqlValue::MomentOf(dates[i].second))).arg(dates[i].first));
        }
        transaction.commit();
        return long(dates.size());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return -1;
    }
}

} // namespace PlanToPerformedCopy
