/*
 * Copies dates from planned months into the performed months generated from them, with the
 * selection and the update done in SQL. Count tells how many pairs match a request and Copy
 * carries it out, both using OverwriteCondition to decide which existing dates may be replaced.
 * Both report an AppError and return -1; Copy returns -1 for a cancel as well.
 */
#include "services/PlanToPerformedCopy.h"

#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"


namespace PlanToPerformedCopy {

// The result goes in front of further conditions, so it must be empty or end in AND. Both users
// continue with a blank, which is why a missing one at the end does no harm.
QString OverwriteCondition(const Request& r) {
    switch (r.overwrite) {
    case Overwrite::All:
        return QString();
    case Overwrite::OnlyIf:
        // The two restrictions add up when both are set. With neither set the condition is empty,
        // and OnlyIf then acts like All.
        if (r.notCalculated)
            return QStringLiteral("(DLIstDetail.Tarifberechnet=FALSE) AND ") +
                   (r.notInvoiced ? QStringLiteral(" (DLIstDetail.Fakturiert=FALSE) AND ") : QString());
        return r.notInvoiced ? QStringLiteral("(DLIstDetail.Fakturiert=FALSE) AND") : QString();
    case Overwrite::Never:
        break;
    }
    // Never still fills months that have no date yet.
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

// Counts joined pairs, not performed months: a month with two planned dates in the range counts 2
// here, while Copy updates it once.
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

// The clause for the planned months is used twice, to find the date and inside EXISTS. Without the
// EXISTS, a month with no planned date in the range would have its Datum set to NULL.
long Copy(const Request& request, const Progress& progress) {
    // The planned months of a performed month: those of the same month of
    // the service the line was generated from, with a date in the range.
    const QString plannedMonths =
        QStringLiteral("FROM DLIst, DLSoll, DLSollDetail WHERE DLIst.ID = DLIstDetail.ID_DLIst AND DLSoll.ID = "
                       "DLIst.Soll_ID AND DLSoll.KundenNr = DLIst.KundenNr AND DLSollDetail.ID_DLSOLL = DLSoll.ID AND "
                       "DLSollDetail.Monat = DLIstDetail.Monat AND DLSollDetail.Datum Between ") +
        Globales::SQLDate(request.from) + QStringLiteral(" And ") + Globales::SQLDate(request.to);
    // A month with several planned dates takes the first.
    const QString update = QStringLiteral("UPDATE DLIstDetail SET Datum = (SELECT Min(DLSollDetail.Datum) ") +
                           plannedMonths + QStringLiteral(") WHERE ") + OverwriteCondition(request) +
                           QStringLiteral(" (DLIstDetail.Jahr = %1) AND (DLIstDetail.ID_DLIst Between %2 And %3) "
                                          "AND EXISTS (SELECT DLSollDetail.ID_DLSollDetail ") +
                           plannedMonths + QLatin1Char(')');
    try {
        clsDatabase db;
        Connection& connection = db.GetConnection();
        RecordsetPtr bounds = connection.Execute(
            QStringLiteral("SELECT Min(ID_DLIst), Max(ID_DLIst) FROM DLIstDetail WHERE Jahr = %1").arg(request.year));
        // Min over no rows still returns a row, holding NULL, so a year without performed months
        // ends here with 0.
        if (bounds->Eof() || bounds->Value(0).isNull())
            return 0;
        const qint64 first = bounds->Value(0).toLongLong(), last = bounds->Value(1).toLongLong();
        // Blocks of lines, so that the window shows progress and a cancel
        // can roll the whole copy back.
        constexpr qint64 kBlock = 10000;
        // IDs 5 to 20004 give 19999 / 10000 + 1 = 2 blocks, 5 to 10004 and 10005 to 20004. Gaps in
        // the IDs just make a block touch fewer rows.
        const int blocks = int((last - first) / kBlock + 1);
        TransactionScope transaction(connection);
        long copied = 0;
        for (int b = 0; b < blocks; ++b) {
            // The callback is asked before each block, with the block number counted from 0.
            // Returning false leaves before the commit, so blocks already written are not kept.
            if (progress && !progress(b, blocks))
                return -1;
            const qint64 low = first + b * kBlock;
            long touched = 0;
            connection.Execute(update.arg(request.year).arg(low).arg(low + kBlock - 1), &touched);
            // A negative row count is taken as 0, so it cannot reduce the total.
            copied += std::max(touched, 0L);
        }
        transaction.commit();
        return copied;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return -1;
    }
}

} // namespace PlanToPerformedCopy
