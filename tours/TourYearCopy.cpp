/*
 * Copies the tour dates of one year into another inside a single transaction and reports what the
 * holiday and weekday rules moved. The two count queries serve twice: first for the figures the
 * user is asked about, then inside Copy to detect that the data changed in between. Copy reads all
 * source rows into memory, shifts and checks each date, and inserts the copies. Leaving before the
 * commit, by an early return or an exception, discards every insert, so the result must not claim
 * rows or moves in those cases.
 */
#include "tours/TourYearCopy.h"

#include "core/base/LangText.h"
#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "core/util/DateHelpers.h"
#include "services/RowInserter.h"
#include "tours/TourDates.h"

#include <QSet>

namespace TourYearCopy {
namespace {

// The join supplies the tour's names for the report. Ordering by date and then ID puts the report
// lines in date order, with a fixed order for equal dates.
QString sourceQuery(int sourceYear) {
    return QStringLiteral("SELECT KehrtourDatum.ID_Kehrtour, KehrtourDatum.Monat, KehrtourDatum.Datum, "
                          "Kehrtour.KurzBez, Kehrtour.Bezeichnung FROM Kehrtour INNER JOIN KehrtourDatum ON "
                          "Kehrtour.ID = KehrtourDatum.ID_Kehrtour WHERE KehrtourDatum.Jahr = %1 "
                          "ORDER BY KehrtourDatum.Datum, KehrtourDatum.ID;")
        .arg(sourceYear);
}

// Uses the same join and year filter as sourceQuery, so the count equals the number of rows Copy
// will read.
QString sourceCountQuery(const Request& request) {
    return QStringLiteral("SELECT Count(*) FROM Kehrtour INNER JOIN KehrtourDatum ON Kehrtour.ID = "
                          "KehrtourDatum.ID_Kehrtour WHERE KehrtourDatum.Jahr = %1")
        .arg(request.source.year());
}

// Counts only dates of tours that also have dates in the source year. Target dates of other tours
// do not matter to the copy and must not trigger the comparison in Copy.
QString targetCountQuery(const Request& request) {
    return QStringLiteral("SELECT Count(*) FROM KehrtourDatum WHERE Jahr = %1 AND ID_Kehrtour IN "
                          "(SELECT ID_Kehrtour FROM KehrtourDatum WHERE Jahr = %2)")
        .arg(request.target.year())
        .arg(request.source.year());
}

// Takes the connection from the caller so that Copy can count within its own transaction.
long countIn(Connection& connection, const QString& sql) {
    RecordsetPtr count = connection.Execute(sql);
    return count->Eof() ? 0 : count->Value(0).toLongLong();
}

// Gives -1 on an error, which keeps a failed query distinct from a year without dates.
long countOf(const QString& sql) {
    try {
        clsDatabase db;
        return countIn(db.GetConnection(), sql);
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return -1;
    }
}

QString dayText(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

long SourceCount(const Request& request) {
    return countOf(sourceCountQuery(request));
}

long TargetCount(const Request& request) {
    return countOf(targetCountQuery(request));
}

// A null or invalid target date is refused as well, because InOfficeYears requires a valid date.
QString TargetRefusal(const Request& request) {
    if (TourDates::InOfficeYears(request.target))
        return {};
    return LangText{"Das Zieldatum %1 liegt außerhalb der Jahre %2 bis %3.",
                    "La data di destinazione %1 è al di fuori degli anni dal %2 al %3."}
        .text()
        .arg(dayText(request.target))
        .arg(TourDates::kFirstOfficeYear)
        .arg(TourDates::kLastOfficeYear);
}

Result Copy(const Request& request, const clsFeiertage& holidays, const Counted& asked) {
    Result result;
    result.outsideYears = TargetRefusal(request);
    if (!result.outsideYears.isEmpty())
        return result;
    // One fixed number of days applies to every row. From 01.01.2024 to 06.01.2025 it is 371, or
    // 53 whole weeks, so weekdays are kept; to 01.01.2025 it is 366, and a Monday becomes a
    // Wednesday before the rules apply.
    const qint64 days = request.source.daysTo(request.target);
    try {
        clsDatabase db;
        Connection& connection = db.GetConnection();
        struct Row {
            QVariant tour, monat;
            QDate datum;
            QString kurzBez, bezeichnung;
        };
        TransactionScope transaction(connection);
        if (countIn(connection, sourceCountQuery(request)) != asked.source ||
            countIn(connection, targetCountQuery(request)) != asked.target) {
            result.changedMeanwhile = true;
            return result; // rolled back: nothing was written
        }
        // The source is read to its end before the first insert, because the copies go into the
        // same table.
        QList<Row> rows;
        for (RecordsetPtr rs = connection.OpenForwardOnly(sourceQuery(request.source.year())); !rs->Eof();
             rs->MoveNext())
            rows.append({rs->Value(0), rs->Value(1), rs->Value(2).toDate(), rs->Value(3).toString(),
                         rs->Value(4).toString()});
        RowInserter copies(connection, QStringLiteral("KehrtourDatum"), QStringLiteral("ID"));
        QSet<QString> listed; // one line per tour and source date
        for (const Row& row : rows) {
            QDate moved;
            // A row without a valid date is still copied, with empty date and weekday, and counts
            // among the rows.
            if (row.datum.isValid()) {
                // Midnight in UTC keeps daylight saving changes out of the day arithmetic.
                const auto shifted = PlannedDateShift::Shift(QDateTime(row.datum, QTime(0, 0), Qt::UTC), days,
                                                             holidays, request.weekdayCorrection);
                moved = shifted.moment.date();
                if (!TourDates::InOfficeYears(moved)) {
                    result.outsideYears =
                        LangText{
                            "Der Termin der Kehrtour %1 %2 vom %3 fiele auf den %4, außerhalb der Jahre %5 "
                            "bis %6.",
                            "La data del giro %1 %2 del %3 cadrebbe il %4, al di fuori degli anni dal %5 al "
                            "%6."}
                            .text()
                            .arg(row.kurzBez, row.bezeichnung, dayText(row.datum),
                                 moved.isValid() ? dayText(moved) : QStringLiteral("?"))
                            .arg(TourDates::kFirstOfficeYear)
                            .arg(TourDates::kLastOfficeYear);
                    // The lines and counters gathered so far describe copies that are being rolled
                    // back.
                    result.report.clear();
                    result.earlier = result.later = 0;
                    return result; // rolled back: nothing was written
                }
                const QString start = row.kurzBez + QLatin1Char(' ') + row.bezeichnung + QStringLiteral(" von ") +
                                      dayText(row.datum) + QStringLiteral(" auf ");
                const QString key = row.kurzBez + QLatin1Char('|') + dayText(row.datum);
                // Counts moves by rule, not by date: a holiday shift of +1 followed by a weekday
                // shift of -1 adds one to both later and earlier.
                for (const int rule : {shifted.holidayDays, shifted.weekdayDays})
                    if (rule != 0)
                        (rule < 0 ? result.earlier : result.later) += 1;
                QString line;
                // The weekday shift is taken off again, so the line shows where the holiday rule
                // alone led. With shifts of +1 and -1 ending on the 9th, it names the 10th and
                // "(1)".
                if (shifted.holidayDays != 0)
                    line = start + dayText(moved.addDays(-shifted.weekdayDays)) +
                           QStringLiteral(" (%1)").arg(shifted.holidayDays);
                else if (shifted.weekdayDays != 0)
                    line = start + dayText(moved) +
                           (shifted.weekdayDays < 0 ? QStringLiteral(" (-1)") : QStringLiteral(" (+1)"));
                if (!line.isEmpty() && !listed.contains(key)) {
                    listed.insert(key);
                    result.report << line;
                }
            }
            // The service year is the target's even when the shifted date itself falls into a
            // neighbouring year.
            copies.insert({{"ID_Kehrtour", row.tour},
                           {"Monat", row.monat},
                           {"Jahr", request.target.year()},
                           {"Datum", moved.isValid() ? QVariant(moved) : QVariant()},
                           {"Wochentag", moved.isValid() ? QVariant(Globales::GetWeekdayName(moved.dayOfWeek()))
                                                         : QVariant()}});
        }
        transaction.commit();
        // Set only after the commit, so a row count above 0 means the copies are stored.
        result.rows = long(rows.size());
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        result = {};
        result.failed = true;
    }
    return result;
}

} // namespace TourYearCopy
