/*
 * Builds and runs the SQL for three bulk edits of planned (DLSoll) or performed (DLIst) services;
 * the twin chosen at construction decides tables, columns and billing guards. Small text helpers
 * turn typed numbers, ranges and criteria into WHERE fragments, and the statements they are
 * appended to must join DS because the customer range names DS.KNR. Changing a number and moving a
 * month go through ConfirmedChange, which gets the caller's question as a callback. Changing a
 * pattern reads its rows into memory first, then writes month by month on the connection, so what
 * ran before a cancel or an error stays.
 */
#include "services/ServiceMassChange.h"

#include "core/base/Clock.h"
#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/tools/ConfirmedChange.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"
#include "customers/CustomerRange.h"
#include "customers/CustomerTurnover.h"
#include "pricelist/clsPL.h"
#include "services/ServiceChecks.h"
#include "services/VbLike.h"

#include <QHash>
#include <QMap>
#include <QWidget>
#include <array>
#include <optional>

namespace {

// Service numbers are compared as text, so a limit needs its leading zeros to sort like a number:
// 70 becomes "0070", which lies below "0100", while "70" would lie above it.
QString fourDigits(int number) {
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

// One row of the pattern change: a service (per interval and start year, or
// per year) and its codes of months 1 to 12.
struct PatternRow {
    // ID of the DLSoll or DLIst row; the month entries are found and inserted by it.
    qint64 head = 0;
    QVariant intervall, jahr;
    // Indexed by the month itself, so element 0 stays unused. No value means the month has no
    // entry, which leads to an INSERT; an entry with an empty code still has a value and leads to
    // an UPDATE or DELETE.
    std::array<std::optional<QString>, 13> codes{};
    std::array<bool, 13> locked{}; // tariff-calculated or invoiced

    // Yields twelve characters, so that position and month agree when matching. A missing entry
    // and an empty code both give a blank, and of a longer code only the first character counts: X
    // in January and Y in March give "X Y" and nine blanks.
    QString pattern() const {
        QString text;
        for (int month = 1; month <= 12; ++month)
            text += codes[month] ? codes[month]->left(1).leftJustified(1, QLatin1Char(' ')) : QStringLiteral(" ");
        return text;
    }
};

} // namespace

ServiceMassChange::ServiceMassChange(Twin twin, Selection selection)
    : twin_(twin), selection_(std::move(selection)), db_(std::make_unique<clsDatabase>()) {}

// Defined here because the header only forward-declares clsDatabase, and destroying the unique_ptr
// needs the complete type.
ServiceMassChange::~ServiceMassChange() = default;

// The zeros are appended on the right and the surplus is cut off: "12?" becomes "120", then
// "1200", and "7" becomes "7000", not "0007".
QString ServiceMassChange::LookupNumber(const QString& newNumber) {
    const QString filled = QString(newNumber).replace(QLatin1Char('?'), QLatin1Char('0')) + QStringLiteral("0000");
    return filled.left(4);
}

QString ServiceMassChange::OldNumberPattern(const QString& oldNumber) {
    const QString filled = oldNumber + QStringLiteral("????");
    return filled.left(4).replace(QLatin1Char('?'), QLatin1Char('_'));
}

// With "3?" as the new number, the service 1234 becomes 3234 and 1300 becomes 3300, so one change
// can produce many different numbers.
QString ServiceMassChange::ResultingNumber(const QString& current, const QString& newNumber) {
    const qsizetype wildcard = newNumber.indexOf(QLatin1Char('?'));
    if (wildcard < 0)
        return newNumber;
    return newNumber.left(wildcard) + current.mid(wildcard);
}

// The text continues an existing WHERE clause, so the caller must already have written at least
// one condition. The blanks around the range keep it apart from the neighbouring SQL.
QString ServiceMassChange::Conditions() const {
    QString conditions;
    const QString range =
        CustomerRange::AndCondition(selection_.knrFrom, selection_.knrTo, QStringLiteral("DS.KNR"));
    if (!range.isEmpty())
        conditions += QLatin1Char(' ') + range + QLatin1Char(' ');
    return conditions + ServiceChecks::CriteriaText(selection_.criteria);
}

// Gives only the two limits, for 100 to 199 the quoted texts 0100 and 0199 with AND between them.
// The caller writes the BETWEEN before it and closes the parenthesis.
QString ServiceMassChange::serviceRange() const {
    return Globales::SQLString(fourDigits(selection_.serviceFrom)) + QStringLiteral(" AND ") +
           Globales::SQLString(fourDigits(selection_.serviceTo));
}

// Both years are included, so equal years select just that one. The blanks at both ends let
// callers join it directly to a preceding AND or WHERE and to a following AND. Only the statements
// for performed services use it.
QString ServiceMassChange::yearRange(const QString& column) const {
    return QStringLiteral(" (%1 Between %2 And %3) ").arg(column).arg(selection_.yearFrom).arg(selection_.yearTo);
}

ServiceMassChange::NumberChange ServiceMassChange::ChangeServiceNumber(const QString& oldNumber,
                                                                        const QString& newNumber,
                                                                        const Confirm& confirm,
                                                                        const Progress& progress) {
    // Starts as "nothing changed"; each early way out returns it with at most one flag set.
    NumberChange result;
    const bool planned = twin_ == Twin::Planned;
    const QString table = planned ? QStringLiteral("DLSoll") : QStringLiteral("DLIst");
    const QString column = planned ? QStringLiteral("LNR") : QStringLiteral("LNRNr");
    try {
        Connection& connection = db_->GetConnection();
        clsPL prices(*db_);
        // Resolved before any line is read, so an unknown number ends the change without a
        // question. The ID found is also the fallback for resulting numbers that have no entry of
        // their own.
        const qint64 lookupId = prices.LeistungsnummerToID(LookupNumber(newNumber));
        if (lookupId == 0) {
            result.unknownNumber = true;
            return result;
        }
        const QString pattern = Globales::SQLString(OldNumberPattern(oldNumber));
        QString query;
        if (planned) {
            query = QStringLiteral("SELECT DLSoll.ID, DLSoll.LNR FROM DLSOLL INNER JOIN DS ON DS.ID = DLSOLL.KundenNr "
                                   "WHERE LNR LIKE ") +
                    pattern + Conditions();
        } else {
            // Lines with a tariff-calculated or invoiced month in the years
            // keep their number: billing and the invoice refer to it.
            query = QStringLiteral("SELECT DISTINCT DLIst.ID, DLIst.LNRNr FROM (DS INNER JOIN DLIST ON DS.ID = "
                                   "DLIST.KundenNr) INNER JOIN DLIstDetail ON DLIST.ID = DLIstDetail.ID_DLIst WHERE "
                                   "LNRNr LIKE ") +
                    pattern + QStringLiteral(" AND") + yearRange(QStringLiteral("DLIstDetail.Jahr")) +
                    Conditions() +
                    QStringLiteral(" AND NOT DLIst.ID IN (SELECT ID_DLIst FROM DLIstDetail WHERE") +
                    yearRange(QStringLiteral("Jahr")) +
                    QStringLiteral("AND (Tarifberechnet = True OR Fakturiert = True))");
        }
        // Counting and writing share this one query, otherwise their sizes could not be compared.
        // DISTINCT in the performed query matters here: without it a line with twelve month
        // entries would be counted and updated twelve times. The rows are collected in a list
        // before the first UPDATE runs.
        const auto readLines = [&query](Connection& from) {
            QList<std::pair<qint64, QString>> lines;
            for (RecordsetPtr rows = from.OpenForwardOnly(query); !rows->Eof(); rows->MoveNext())
                lines.append({rows->Value(0).toLongLong(), rows->Value(1).toString()});
            return lines;
        };
        // Links the steps: the confirmation stores the number of lines the user was asked about,
        // and the write step compares its fresh reading with it.
        long agreed = 0;
        ConfirmedChange change(ConfirmedChange::Steps{
            .count = [&](clsDatabase&) -> std::optional<long> { return long(readLines(connection).size()); },
            .write = [&](clsDatabase&) -> std::optional<long> {
                // Read again under the write lock: the lines agreed to, or
                // their new number for the message.
                const QList<std::pair<qint64, QString>> lines = readLines(connection);
                // If 40 lines were agreed to and 41 are found now, 41 is returned before anything
                // is written, so no line is changed that the user was not asked about.
                if (long(lines.size()) != agreed)
                    return long(lines.size());
                // Many lines often end up with the same number, so each distinct number is looked
                // up in the price list once.
                QHash<QString, qint64> entryOf; // resulting number -> price-list entry
                const QString update = QStringLiteral("UPDATE %1 SET %2 = %3, PL_ID = %4 WHERE ID = %5");
                for (int i = 0; i < lines.size(); ++i) {
                    const QString number = ResultingNumber(lines[i].second, newNumber);
                    auto entry = entryOf.constFind(number);
                    if (entry == entryOf.cend()) {
                        // For "3?" and the service 1234 the entry of 3234 is taken; if there is
                        // none, the line gets the entry of 3000, the lookup number.
                        const qint64 own = prices.LeistungsnummerToID(number);
                        entry = entryOf.insert(number, own != 0 ? own : lookupId);
                    }
                    connection.Execute(update.arg(table, column, Globales::SQLString(number))
                                           .arg(entry.value())
                                           .arg(lines[i].first));
                    // Reporting each line would slow down a long run, so it happens at the first,
                    // at every 500th after it and at the last: 1200 lines report 1, 501, 1001 and
                    // 1200.
                    if (progress && (i % 500 == 0 || i + 1 == lines.size()) &&
                        !progress(i + 1, int(lines.size()))) {
                        // Kept apart from a count of 0, so that the caller can tell a cancelled
                        // run from one that found nothing.
                        result.cancelled = true;
                        return std::nullopt;
                    }
                }
                return long(lines.size());
            }});
        // A count of 0 is refused without asking. Without a confirm callback every other count is
        // accepted.
        const ConfirmedChange::Result done = change.Run(*db_, [&](long count) {
            agreed = count;
            return count > 0 && (!confirm || confirm(count));
        });
        // For every other outcome the count stays 0, even if a question with a higher number was
        // shown.
        if (done == ConfirmedChange::Result::Done)
            result.changed = change.count();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        result.changed = 0;
    }
    return result;
}

// A single UPDATE does the move. Moving 3 to 5 turns a service with months 3 and 7 into one with 5
// and 7, while a service with 3 and 5 is left out by the subquery, as it would end up with month 5
// twice. Equal months therefore move nothing.
long ServiceMassChange::MoveMonth(int from, int to, const Confirm& confirm) {
    QString statement;
    if (twin_ == Twin::Planned) {
        // Each arg call belongs to the literal directly before it, so every fragment counts its
        // markers from %1 and the text of Conditions() is not searched for markers. No year is
        // tested here: an entry for the target month in any interval or start year keeps the
        // service out.
        statement = QStringLiteral("UPDATE DS INNER JOIN (DLSoll INNER JOIN DLSollDetail ON DLSoll.ID = "
                                   "DLSollDetail.ID_DLSOLL) ON DS.ID = DLSoll.KundenNr SET Monat = %1 WHERE Monat = "
                                   "%2 AND (DLSoll.LNR BETWEEN ")
                        .arg(to)
                        .arg(from) +
                    serviceRange() +
                    QStringLiteral(") AND NOT DLSollDetail.ID_DLSOLL IN (SELECT ID_DLSOLL FROM DLSOLLDETAIL WHERE "
                                   "Monat = %1) ")
                        .arg(to) +
                    Conditions();
    } else {
        // The billing flags are tested on the entry to be moved. The subquery looks at the target
        // month without them, so a billed entry there blocks the move as well. Its year range must
        // be the same as the outer one.
        statement = QStringLiteral("UPDATE DS INNER JOIN (DLIst INNER JOIN DLIstDetail ON DLIst.ID = "
                                   "DLIstDetail.ID_DLIst) ON DS.ID = DLIst.KundenNr SET Monat = %1 WHERE Monat = %2 "
                                   "AND (DLIst.LNRNr BETWEEN ")
                        .arg(to)
                        .arg(from) +
                    serviceRange() + QStringLiteral(") AND") + yearRange(QStringLiteral("DLIstDetail.Jahr")) +
                    QStringLiteral("AND DLIstDetail.Tarifberechnet = False AND DLIstDetail.Fakturiert = False "
                                   "AND NOT DLIstDetail.ID_DLIst IN (SELECT ID_DLIst FROM DLIstDETAIL WHERE Monat = "
                                   "%1 AND")
                        .arg(to) +
                    yearRange(QStringLiteral("Jahr")) + QStringLiteral(")") + Conditions();
    }
    // Here the count put to the user is that of the month entries the UPDATE touches, not of
    // services.
    ConfirmedChange change({statement});
    const ConfirmedChange::Result done =
        change.Run(*db_, [&confirm](long touched) { return touched > 0 && (!confirm || confirm(touched)); });
    return done == ConfirmedChange::Result::Done ? change.count() : 0;
}

// The target must hold at least twelve characters, because it is read by position for each month.
// There is no confirmation step; progress is the only way to stop.
long ServiceMassChange::ChangePattern(const QString& search, const QString& target, const Progress& progress,
                                      bool* cancelled) {
    // Cleared first, so the caller's flag is also defined when the run ends normally or with an
    // error.
    if (cancelled)
        *cancelled = false;
    const bool planned = twin_ == Twin::Planned;
    QString query;
    if (planned) {
        // The LEFT JOIN keeps planned services without any month entry, so that a pattern of
        // twelve blanks can find them and give them codes. The grouping below depends on the sort
        // order, and its last key decides which of two entries for a month comes first.
        query = QStringLiteral("SELECT DLSoll.ID, DLSollDetail.Intervall, DLSollDetail.Jahr, DLSollDetail.Monat, "
                               "DLSollDetail.SollVorgabe FROM DS INNER JOIN (DLSoll LEFT JOIN DLSollDetail ON "
                               "DLSoll.ID = DLSollDetail.ID_DLSOLL) ON DS.ID = DLSoll.KundenNr WHERE (DLSOLL.LNR "
                               "BETWEEN ") +
                serviceRange() + QStringLiteral(") ") + Conditions() +
                QStringLiteral(" ORDER BY DLSoll.ID, DLSollDetail.Intervall, DLSollDetail.Jahr, "
                               "DLSollDetail.ID_DLSollDetail");
    } else {
        // Null stands in for the interval, so the first five columns have the same positions in
        // both queries. With the INNER JOIN a performed service appears only for years in which it
        // has entries.
        query = QStringLiteral("SELECT DLIst.ID, Null, DLIstDetail.Jahr, DLIstDetail.Monat, DLIstDetail.IstVorgabe, "
                               "DLIstDetail.Tarifberechnet, DLIstDetail.Fakturiert FROM DS INNER JOIN (DLIst INNER "
                               "JOIN DLIstDetail ON DLIst.ID = DLIstDetail.ID_DLIst) ON DS.ID = DLIst.KundenNr WHERE "
                               "(DLIst.LNRNr BETWEEN ") +
                serviceRange() + QStringLiteral(") AND") + yearRange(QStringLiteral("DLIstDetail.Jahr")) +
                Conditions() + QStringLiteral(" ORDER BY DLIst.ID, DLIstDetail.Jahr, DLIstDetail.ID_DLDetail");
    }
    long changed = 0;
    try {
        Connection& connection = db_->GetConnection();
        QList<PatternRow> rows;
        for (RecordsetPtr rs = connection.OpenForwardOnly(query); !rs->Eof(); rs->MoveNext()) {
            const qint64 head = rs->Value(0).toLongLong();
            const QVariant intervall = rs->Value(1), jahr = rs->Value(2);
            // Only the last row is compared, which is enough because the query delivers the
            // entries of a group one after another.
            if (rows.isEmpty() || rows.last().head != head || rows.last().intervall != intervall ||
                rows.last().jahr != jahr)
                rows.append(PatternRow{head, intervall, jahr, {}, {}});
            const QVariant month = rs->Value(3);
            // Comes from a planned service without entries: its row has just been added and keeps
            // twelve blanks.
            if (month.isNull())
                continue;
            const int m = month.toInt();
            if (m < 1 || m > 12 || rows.last().codes[m])
                continue; // month 0 is part of no pattern; the first entry of a month counts
            rows.last().codes[m] = rs->Value(4).toString();
            // The planned query has no columns 5 and 6, so they may be read for performed services
            // only.
            if (!planned)
                rows.last().locked[m] = rs->Value(5).toBool() || rs->Value(6).toBool();
        }

        const QString detail = planned ? QStringLiteral("DLSOLLDETAIL") : QStringLiteral("DLISTDETAIL");
        const QString key = planned ? QStringLiteral("ID_DLSOLL") : QStringLiteral("ID_DLIST");
        const QString codeColumn = planned ? QStringLiteral("SollVorgabe") : QStringLiteral("ISTVorgabe");
        for (int i = 0; i < rows.size(); ++i) {
            const PatternRow& row = rows[i];
            // Called before the row is handled, so i is the number of rows finished: the first
            // call reports 0. Stopping here keeps the changes of the earlier rows and their count.
            if (progress && !progress(i, int(rows.size()))) {
                if (cancelled)
                    *cancelled = true;
                break;
            }
            if (!VbLike::Matches(row.pattern(), search))
                continue;
            // Only a planned service can lack a year here, for instance one without entries; its
            // new entries then start in the current year.
            const int year = row.jahr.isNull() ? Clock::today().year() : row.jahr.toInt();
            // %3 stays open and is filled with the month for each statement. Performed services
            // also need the year, since the same line has a row for each of its years.
            const QString where = QStringLiteral(" WHERE %1 = %2 AND MONAT = %3").arg(key).arg(row.head) +
                                  (planned ? QString() : QStringLiteral(" AND Jahr = %1").arg(year));
            for (int month = 1; month <= 12; ++month) {
                const QChar t = target.at(month - 1);
                const std::optional<QString>& code = row.codes[month];
                // A locked month is skipped on its own; the other months of the row are still
                // changed.
                if (t == QLatin1Char('?') || row.locked[month])
                    continue;
                QString statement;
                if (code) {
                    // The whole code is compared, not just its first character: A over A is
                    // neither written nor counted, while a stored AB is shortened to A.
                    if (QString(t) == *code)
                        continue;
                    if (t == QLatin1Char(' '))
                        statement = QStringLiteral("DELETE FROM ") + detail + where.arg(month);
                    else
                        statement = QStringLiteral("UPDATE ") + detail + QStringLiteral(" SET ") + codeColumn +
                                    QStringLiteral(" = ") + Globales::SQLString(QString(t)) + where.arg(month);
                } else {
                    if (t == QLatin1Char(' '))
                        continue;
                    // A new planned entry takes over the interval and start year of its row, with
                    // interval 1 where the row has none.
                    statement =
                        planned ? QStringLiteral("INSERT INTO DLSOLLDetail (ID_DLSOLL, Monat, SollVorgabe, Intervall, "
                                                 "Jahr ) VALUES (%1, %2, %3, %4, %5)")
                                      .arg(row.head)
                                      .arg(month)
                                      .arg(Globales::SQLString(QString(t)))
                                      .arg(row.intervall.isNull() ? 1 : row.intervall.toInt())
                                      .arg(year)
                                : QStringLiteral("INSERT INTO DLIstDetail (ID_DLIst, Monat, IstVorgabe, Jahr ) VALUES "
                                                 "(%1, %2, %3, %4)")
                                      .arg(row.head)
                                      .arg(month)
                                      .arg(Globales::SQLString(QString(t)))
                                      .arg(year);
                }
                // One statement can touch several entries, so the count it reports is added rather
                // than 1. A negative count is taken as 0 and cannot lower the sum.
                long touched = 0;
                connection.Execute(statement, &touched);
                changed += std::max(touched, 0L);
            }
        }
    } catch (const AppError& error) {
        // Statements that ran before the error remain, so the sum reached so far is still
        // returned.
        clsErrHandler::Report(error);
    }
    return changed;
}
