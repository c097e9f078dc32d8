/*
 * Moves stored planned dates by a fixed number of days and then lets the holiday and weekday rules
 * adjust each result. Count and Run build their statement through the same Query, so the number
 * announced beforehand and the rows moved follow one condition. Run reads the selection, passes
 * each moment through Shift and writes it back, collecting in Result what Message later turns into
 * German text. Message looks at neither the cancelled nor the failed flag, so the caller must
 * check both first.
 */
#include "services/PlannedDateShift.h"

#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "services/SqlValue.h"
#include "services/clsFeiertage.h"

namespace {

// Midnight is taken as a date without a time: 05.03.2026 00:00 is printed as "05.03.2026", 14:30
// on that day as "05.03.2026 14:30:00".
QString momentText(const QDateTime& moment) {
    return moment.time() == QTime(0, 0) ? moment.date().toString(QStringLiteral("dd.MM.yyyy"))
                                        : moment.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

} // namespace

// Run reads the five columns by position, so their order must match its Value(0) to Value(4).
// Without a range the Null test keeps out undated months; BETWEEN does that by itself, since Null
// matches no range.
QString PlannedDateShift::Query(const Request& r) {
    return QStringLiteral("SELECT DS.KNR, DS.Name1, DLSOLL.LNR, DLSolldetail.Datum, DLSollDetail.ID_DLSollDetail "
                          "FROM (DS INNER JOIN DLSoll ON DS.ID = DLSoll.Kundennr) INNER Join DLSollDetail ON "
                          "DLSoll.ID = DLSolldetail.ID_DLSoll ") +
           (r.onlyRange ? QStringLiteral("Where (DLSolldetail.Datum BETWEEN ") + Globales::SQLDate(r.rangeFrom) +
                              QStringLiteral(" AND ") + Globales::SQLDate(r.rangeTo) + QStringLiteral(") ")
                        : QStringLiteral("Where (not (DLSolldetail.Datum is null)) ")) +
           QStringLiteral("ORDER BY DLSolldetail.Datum, DLSollDetail.ID_DLSollDetail;");
}

PlannedDateShift::Shifted PlannedDateShift::Shift(const QDateTime& moment, qint64 days,
                                                  const clsFeiertage& holidays, bool weekdayCorrection) {
    // The order matters: plain move, then holiday, then weekday, each working on the date the step
    // before produced. If the moved date is a Friday holiday with a shift of 2, it becomes Sunday,
    // and the correction adds 1 to reach Monday; holidayDays is 2 and weekdayDays is 1.
    Shifted shifted{moment.addDays(days), 0, 0};
    if (const auto holiday = holidays.Item(clsFeiertage::KeyOf(shifted.moment.date()))) {
        shifted.holidayDays = holiday->Tage();
        shifted.moment = shifted.moment.addDays(shifted.holidayDays);
    }
    if (weekdayCorrection) {
        const int weekday = shifted.moment.date().dayOfWeek();
        shifted.weekdayDays = weekday == Qt::Sunday ? 1 : weekday == Qt::Saturday ? -1 : 0;
        shifted.moment = shifted.moment.addDays(shifted.weekdayDays);
    }
    return shifted;
}

long PlannedDateShift::Count(const Request& request) {
    try {
        clsDatabase db;
        return db.GetConnection().CountRows(Query(request));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return -1;
    }
}

PlannedDateShift::Result PlannedDateShift::Run(const Request& request, const clsFeiertage& holidays,
                                               const Progress& progress) {
    Result result;
    // Negative when the target lies before the origin, which moves the dates back. From 01.01.2025
    // to 01.01.2026 it is 365.
    const qint64 days = request.origin.daysTo(request.target);
    try {
        clsDatabase db;
        Connection& connection = db.GetConnection();
        struct Row {
            QString knr, name, lnr;
            QDateTime moment;
            qint64 id;
        };
        // The selection is read completely before the first update, because the updates change
        // Datum, the column the statement filters and sorts by.
        QList<Row> rows;
        for (RecordsetPtr rs = connection.OpenForwardOnly(Query(request)); !rs->Eof(); rs->MoveNext())
            rows.append({rs->Value(0).toString(), rs->Value(1).toString(), rs->Value(2).toString(),
                         SqlValue::MomentOf(rs->Value(3)), rs->Value(4).toLongLong()});
        TransactionScope transaction(connection);
        const QString update = QStringLiteral("UPDATE DLSollDetail SET Datum = %1 WHERE ID_DLSollDetail = %2");
        for (int i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            // Asked at rows 0, 200, 400 and so on, so a cancel is possible before the first
            // update. Returning here skips the commit; rows stays 0, while the report may already
            // hold lines of moves that were not kept.
            if (progress && i % 200 == 0 && !progress(i, int(rows.size()))) {
                result.cancelled = true;
                return result;
            }
            if (!row.moment.isValid())
                continue;
            const Shifted shifted = Shift(row.moment, days, holidays, request.weekdayCorrection);
            const QString moved = row.knr + QLatin1Char(' ') + row.name + QLatin1Char(' ') + row.lnr +
                                  QStringLiteral(" von ") + momentText(row.moment) + QStringLiteral(" auf ") +
                                  momentText(shifted.moment);
            // The counters count rule moves, not dates: a date moved by both rules adds two counts
            // and two report lines, both showing the same final date.
            for (const int rule : {shifted.holidayDays, shifted.weekdayDays}) {
                if (rule == 0)
                    continue;
                (rule < 0 ? result.earlier : result.later) += 1;
                result.report << moved + QStringLiteral(" (%1)").arg(rule);
            }
            // arg fills the lowest-numbered marker first, so the moment must be passed before the
            // ID.
            connection.Execute(update.arg(SqlValue::Moment(shifted.moment)).arg(row.id));
        }
        transaction.commit();
        // Set only after the commit succeeded, so a failed run reports 0 rows.
        result.rows = long(rows.size());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        result.failed = true;
    }
    return result;
}

QString PlannedDateShift::Message(const Result& result) {
    QString text = QStringLiteral("Es wurden ") + QString::number(result.rows) + QStringLiteral(" Termine geändert.");
    if (result.earlier + result.later == 0)
        return text;
    text += QStringLiteral(" Davon wurden ") + QString::number(result.earlier) +
            QStringLiteral(" Termine durch die Feiertags-/Wochentagsregel nach vorne verlegt und ") +
            QString::number(result.later) + QStringLiteral(" Termin auf einen späteren Tag verlegt:\r\n");
    for (const QString& line : result.report)
        text += QStringLiteral("\r\n") + line;
    return text;
}
