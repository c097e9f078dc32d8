/*
 * Turns a selection of customers, document numbers and dates into SQL, and prints the invoices it
 * finds. The text from BildeAuswahl goes to SelectedIds and Count, which put it behind the same
 * joined tables, so the number announced and the list printed follow one rule. The IDs then go
 * through PrintEach, whose callback can fetch each invoice with InvoiceStatement. Nothing is kept
 * between calls.
 */
#include "billing/ImmediateInvoiceReprint.h"

#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/db/SqlLiterals.h"
#include "core/lookup/CriterionBuilder.h"
#include "customers/CustomerRange.h"

namespace ImmediateInvoiceReprint {

namespace {

// A document number: a whole number of at least 0.
std::optional<qint64> documentNumber(const QString& text) {
    const std::optional<qint64> number = CriterionBuilder::WholeNumber(text);
    return number && *number >= 0 ? number : std::nullopt;
}

// Never returns an empty text: with no range to compare, it still asks for a non-empty customer
// number, so the caller can go on with " AND ".
QString customerCondition(const Selection& s) {
    const QString comparison = CustomerRange::Comparison(s.knrVon, s.knrBis, QStringLiteral("DS.KNR"));
    return comparison.isEmpty() ? QStringLiteral("(DS.KNR <> '')") : comparison;
}

} // namespace

std::optional<QString> BildeAuswahl(const Selection& s) {
    const auto von = documentNumber(s.belegNrVon);
    const auto bis = documentNumber(s.belegNrBis);
    if (!von || !bis)
        return std::nullopt;
    // The to-date is compared as "before the next day": 1 to 31 March becomes >= 1 March and < 1
    // April, so a document dated 31 March with a time of day still counts.
    QString where = QStringLiteral(" WHERE ") + customerCondition(s);
    where += QStringLiteral(" AND (AR.BelegNr Between %1 AND %2)").arg(*von).arg(*bis);
    where += QStringLiteral(" AND (AR.Datum >= ") + Globales::SQLDate(s.datumVon) +
             QStringLiteral(" AND AR.Datum < ") + Globales::SQLDate(s.datumBis.addDays(1)) +
             QStringLiteral(")");
    return where + QStringLiteral(" AND (AR.Gedruckt) ");
}

// Only the right side of a join: each caller must write "FROM ZB INNER JOIN " before it. The
// trailing space separates it from what follows.
QString Join() {
    return QStringLiteral("((AR INNER JOIN DS ON AR.KundenID = DS.ID) INNER JOIN Banken ON AR.BankID = "
                          "Banken.BankID) ON ZB.ID = DS.ZahlBedArtikel ");
}

QString InvoiceStatement(qint64 id) {
    return QStringLiteral("SELECT AR.*, DS.*, Banken.*, ZB.* FROM ZB INNER JOIN ") + Join() +
           QStringLiteral("Where AR.ID = %1 ;").arg(id);
}

QList<qint64> SelectedIds(Connection& connection, const QString& where) {
    QList<qint64> ids;
    RecordsetPtr rows = connection.Execute(QStringLiteral("SELECT AR.ID FROM ZB INNER JOIN ") + Join() +
                                           where + QStringLiteral(" ORDER BY AR.BelegNr;"));
    for (; !rows->Eof(); rows->MoveNext())
        ids.append(rows->Value(0).toLongLong());
    return ids;
}

qint64 Count(Connection& connection, const QString& where) {
    RecordsetPtr row = connection.Execute(QStringLiteral("SELECT count(*) as Anzahl FROM ZB INNER JOIN ") +
                                          Join() + where + QStringLiteral(";"));
    return row->Eof() ? 0 : row->Value(0).toLongLong();
}

// The invoice that fails is not counted: if the second of three gives a result other than 0, the
// answer is 1 and the third is never tried.
int PrintEach(const QList<qint64>& ids, const std::function<qint32(qint64 id)>& print) {
    int printed = 0;
    for (qint64 id : ids) {
        if (print(id) != 0)
            break;
        ++printed;
    }
    return printed;
}

} // namespace ImmediateInvoiceReprint
