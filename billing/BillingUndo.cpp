/*
 * Reopens billed service months in two stages that share the same SQL builders. Count runs the row
 * conditions as SELECTs, and Run puts the same conditions into UPDATEs, so the announced figures
 * and the changed rows can be compared. Run must be given the Counts that Count returned, because
 * they also decide whether service rows or only customer records are reset.
 */
#include "billing/BillingUndo.h"

#include "core/db/Connection.h"
#include "core/db/TransactionScope.h"
#include "core/db/clsDatabase.h"
#include "core/util/AppError.h"
#include "customers/CustomerRange.h"
#include "services/SqlValue.h"

namespace {

const QString kUndoSource = QStringLiteral("frmFakturRueckgaengig");
constexpr qint32 kCountChanged = 5;

} // namespace

BillingUndo::BillingUndo(clsDatabase& db, const QString& von, const QString& bis, int jahr, int monat)
    : db_(db), von_(von), bis_(bis), jahr_(jahr), monat_(monat) {}

QString BillingUndo::range() const {
    const QString condition = CustomerRange::Comparison(von_, bis_, QStringLiteral("DS.KNR"));
    // The result is joined with AND by its callers, so it must be a bracketed condition even
    // without a range; the LIKE then stands in for the missing bounds. It names DS, so the
    // statement around it has to select from that table.
    return QLatin1Char('(') + (condition.isEmpty() ? QStringLiteral("DS.KNR LIKE '%'") : condition) +
           QLatin1Char(')');
}

QString BillingUndo::earlierMonths() const {
    // For month 3 of 2024 this covers January and February 2024 and every month of the years
    // before.
    return QStringLiteral("((DLIstDetail.Jahr = ") + SqlValue::Whole(jahr_) +
           QStringLiteral(" AND DLIstDetail.Monat < ") + SqlValue::Whole(monat_) +
           QStringLiteral(") OR DLIstDetail.Jahr < ") + SqlValue::Whole(jahr_) + QLatin1Char(')');
}

QString BillingUndo::laterMonths() const {
    // The exact complement of earlierMonths: the chosen month itself belongs here, so no month
    // falls into both sets.
    return QStringLiteral("((DLIstDetail.Jahr = ") + SqlValue::Whole(jahr_) +
           QStringLiteral(" AND DLIstDetail.Monat >= ") + SqlValue::Whole(monat_) +
           QStringLiteral(") OR DLIstDetail.Jahr > ") + SqlValue::Whole(jahr_) + QLatin1Char(')');
}

// Customers on advance payments with final settlement keep their earlier
// months open; excluded customers are left alone.
QString BillingUndo::earlierRows() const {
    return QStringLiteral(" FROM DLIstDetail WHERE DLIstDetail.Fakturiert = False AND ") + earlierMonths() +
           QStringLiteral(" AND DLIstDetail.ID_DLIst IN (SELECT DLIst.ID FROM DLIst INNER JOIN DS ON "
                          "DLIst.KundenNr = DS.ID WHERE DS.Abrechart <> 2 AND DS.Nichtabrechnen = False AND ") +
           range() + QLatin1Char(')');
}

QString BillingUndo::resetRows() const {
    // Rows count here whether or not they are already open, and the Abrechart test of earlierRows
    // does not apply. The announced number can therefore exceed the number of rows that were
    // really billed.
    return QStringLiteral(" FROM DLIstDetail WHERE ") + laterMonths() +
           QStringLiteral(" AND DLIstDetail.ID_DLIst IN (SELECT DLIst.ID FROM DLIst INNER JOIN DS ON "
                          "DLIst.KundenNr = DS.ID WHERE DS.Nichtabrechnen = False AND ") +
           range() + QLatin1Char(')');
}

BillingUndo::Counts BillingUndo::Count() {
    Connection& connection = db_.GetConnection();
    auto count = [&connection](const QString& sql) {
        RecordsetPtr row = connection.Execute(sql);
        return row->Eof() ? 0L : long(row->Value(0).toLongLong());
    };
    Counts counts;
    counts.earlier = count(QStringLiteral("SELECT Count(*)") + earlierRows());
    counts.reset = count(QStringLiteral("SELECT Count(*)") + resetRows());
    if (counts.reset == 0) {
        counts.customersOnly = true;
        // From here on the reset figure counts customers instead of service rows, which is why Run
        // needs the flag to compare like with like.
        counts.reset = count(QStringLiteral("SELECT Count(*) FROM DS WHERE ") + range());
    }
    return counts;
}

long BillingUndo::execute(const QString& sql) {
    long changed = 0;
    db_.GetConnection().Execute(sql, &changed);
    // Stored after Execute has returned, so a statement that throws leaves the previous one in
    // place.
    lastStatement_ = sql;
    return changed;
}

void BillingUndo::Run(const Counts& announced) {
    // Resetting from month 3 leaves month 2 as the last billed. For January this writes month 0 of
    // the same year, from which BillingPeriod again starts at January.
    const QString billedMonth = QStringLiteral("FaktJahr = ") + SqlValue::Whole(jahr_) +
                                QStringLiteral(", FaktMonat = ") + SqlValue::Whole(monat_ - 1);
    TransactionScope transaction(db_.GetConnection());
    Counts changed;
    changed.earlier = execute(QStringLiteral("UPDATE DLIstDetail SET Fakturiert = True WHERE ID_DLDetail IN "
                                             "(SELECT ID_DLDetail") +
                              earlierRows() + QLatin1Char(')'));
    // The branch follows the announced counts, not a new look at the data, so rows that appeared
    // or vanished in between show up as a difference below.
    if (!announced.customersOnly) {
        // The customers first: the months tell which customers they are.
        execute(QStringLiteral("UPDATE DS SET ") + billedMonth +
                QStringLiteral(" WHERE DS.ID IN (SELECT DLIst.KundenNr FROM DLIst INNER JOIN DLIstDetail ON DLIst.ID "
                               "= DLIstDetail.ID_DLIst WHERE ") +
                laterMonths() + QStringLiteral(") AND DS.Nichtabrechnen = False AND ") + range());
        changed.reset = execute(QStringLiteral("UPDATE DLIstDetail SET Fakturiert = False WHERE ID_DLDetail IN "
                                               "(SELECT ID_DLDetail") +
                                resetRows() + QLatin1Char(')'));
    } else {
        changed.reset = execute(QStringLiteral("UPDATE DS SET ") + billedMonth + QStringLiteral(" WHERE ") + range());
    }
    // Both figures are compared separately, since 3 + 5 announced and 4 + 4 changed would have
    // equal totals.
    if (changed.earlier != announced.earlier || changed.reset != announced.reset)
        throw AppError(kCountChanged,
                       QStringLiteral("Seit der Frage haben sich die Leistungen geändert (") +
                           QString::number(changed.total()) + QStringLiteral(" statt ") +
                           QString::number(announced.total()) +
                           QStringLiteral(" Kunden/Leistungen). Es wurde nichts zurückgesetzt."),
                       kUndoSource);
    transaction.commit();
}
