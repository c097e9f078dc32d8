/*
 * Selects printed immediate invoices for a bank voucher and builds the SQL and texts around them.
 * Where and From supply the conditions and tables that the counting, slip and bank queries share,
 * so these agree on what a kind of voucher covers. A slip run goes from SelectedSlips to
 * PrintStatement with the IDs found, and MarkBankbeleg then records the vouchers as produced.
 * Marked documents drop out of later selections that ask for unprinted vouchers only.
 * RemittanceLines stands apart from the database and works on amounts alone.
 */
#include "billing/ImmediateInvoiceVouchers.h"

#include "core/db/Connection.h"
#include "core/db/Recordset.h"
#include "core/db/SqlLiterals.h"
#include "core/lookup/CriterionBuilder.h"
#include "core/util/Format.h"
#include "customers/CustomerRange.h"
#include "reports/clsTruncation.h"

namespace ImmediateInvoiceVouchers {

namespace {

std::optional<qint64> documentNumber(const QString& text) {
    const auto number = CriterionBuilder::WholeNumber(text);
    return number && *number >= 0 ? number : std::nullopt;
}

// An empty list gives an empty text, and "IN ()" is not a valid condition; CountWithoutBankbeleg
// and MarkBankbeleg therefore return before they build their statement.
QString idList(const QList<qint64>& ids) {
    QStringList texts;
    for (qint64 id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

QString amountText(Cents amount) {
    return Globales::FormatFixedWidth(amount.toDouble(), QStringLiteral("0.00"), 10);
}

} // namespace

// The result is nullopt only when withNumbers is set and a number is unusable; without the number
// range there is always a clause. DebitBanks relies on this.
std::optional<QString> Where(const Selection& s, bool withNumbers) {
    const bool debit = s.kind == DirectDebit;
    QString where = QStringLiteral(" WHERE (AR.Rechnungsart = 0) AND (AR.Gedruckt)");
    where += QStringLiteral(" AND (AR.Datum >= ") + Globales::SQLDate(s.datumVon) + QStringLiteral(" AND AR.Datum < ") +
             Globales::SQLDate(s.datumBis.addDays(1)) + QStringLiteral(")");
    where += CustomerRange::AndCondition(s.knrVon, s.knrBis, QStringLiteral("DS.KNR"));
    // A direct debit ignores the formularKZ switch and always takes customers with form 0. For the
    // other kinds the switch selects the opposite group, forms other than 0, and when it is off
    // the form does not matter.
    if (debit || s.formularKZ)
        where += debit ? QStringLiteral(" AND (DS.Rechnungsformular = 0)")
                       : QStringLiteral(" AND (DS.Rechnungsformular <> 0)");
    // Null must be asked for separately, because in SQL a comparison of Null with False is not
    // true and such documents would be missed. A direct debit applies this whatever nurUngedruckte
    // says, so a marked document is not collected again.
    if (debit || s.nurUngedruckte)
        where += QStringLiteral(" AND (AR.Bankbeleg = False OR AR.Bankbeleg Is Null)");
    if (s.kind == PaymentRequest)
        where += QStringLiteral(" AND (AR.BankID = %1)").arg(s.bankId);
    if (withNumbers) {
        const auto von = documentNumber(s.belegNrVon);
        const auto bis = documentNumber(s.belegNrBis);
        if (!von || !bis)
            return std::nullopt;
        where += QStringLiteral(" AND (AR.BelegNr BETWEEN %1 AND %2)").arg(*von).arg(*bis);
    }
    return where;
}

QString From(Kind kind) {
    // The joins are nested in brackets, two tables at a time, and the payment request wraps the
    // whole in one more pair. As these are inner joins, a document without a matching customer or
    // bank is not found at all.
    const QString tables = QStringLiteral("(AR INNER JOIN DS ON AR.KundenID = DS.ID) INNER JOIN Banken ON "
                                          "AR.BankID = Banken.BankID");
    if (kind == PaymentRequest)
        return QStringLiteral(" FROM ZB INNER JOIN (") + tables + QStringLiteral(") ON ZB.ID = DS.ZahlBedArtikel");
    return QStringLiteral(" FROM ") + tables;
}

// An unusable document number counts as 0, just like a selection that matches nothing; a caller
// that must tell the two apart has to ask Where.
qint64 Count(Connection& connection, const Selection& selection) {
    const auto where = Where(selection);
    if (!where)
        return 0;
    RecordsetPtr row = connection.Execute(QStringLiteral("SELECT Count(*)") + From(selection.kind) + *where);
    return row->Eof() ? 0 : row->Value(0).toLongLong();
}

Slips SelectedSlips(Connection& connection, const Selection& selection) {
    Slips slips;
    const auto where = Where(selection);
    if (!where)
        return slips;
    // The ID breaks ties between equal document numbers, and PrintStatement sorts the same way, so
    // the print follows the order of this list.
    RecordsetPtr rows =
        connection.Execute(QStringLiteral("SELECT AR.ID, AR.BelegNr, AR.EndBetragEUR, AR.RueckGutEUR") +
                           From(selection.kind) + *where + QStringLiteral(" ORDER BY AR.BelegNr, AR.ID"));
    for (; !rows->Eof(); rows->MoveNext()) {
        // Arrears are positive and credit negative, so the sum is what the customer really owes:
        // 120.00 with a credit of -150.00 comes to -30.00 and gets no slip.
        const Cents asked = Cents::fromValueOrZero(rows->Value(2)) + Cents::fromValueOrZero(rows->Value(3));
        // The two lists hold different keys: database IDs for the documents to print, document
        // numbers for those to name to the user.
        if (clsTruncation::AsksForPayment(asked))
            slips.ids.append(rows->Value(0).toLongLong());
        else
            slips.nothingToPay.append(rows->Value(1).toLongLong());
    }
    return slips;
}

QString PrintStatement(Kind kind, const QList<qint64>& ids) {
    // ZB.* can be selected only for a payment request, since From joins that table for no other
    // kind.
    const QString columns = kind == PaymentRequest ? QStringLiteral("SELECT DS.*, AR.*, Banken.*, ZB.*")
                                                   : QStringLiteral("SELECT DS.*, AR.*, Banken.*");
    return columns + From(kind) + QStringLiteral(" WHERE AR.ID IN (") + idList(ids) +
           QStringLiteral(") ORDER BY AR.BelegNr, AR.ID");
}

qint64 CountWithoutBankbeleg(Connection& connection, const QList<qint64>& ids) {
    if (ids.isEmpty())
        return 0;
    return connection
        .Execute(QStringLiteral("SELECT Count(*) FROM AR WHERE Bankbeleg = False AND ID IN (") + idList(ids) +
                 QStringLiteral(")"))
        ->Value(0)
        .toLongLong();
}

void MarkBankbeleg(Connection& connection, const QList<qint64>& ids) {
    if (!ids.isEmpty())
        connection.Execute(QStringLiteral("UPDATE AR SET Bankbeleg = True WHERE ID IN (") + idList(ids) +
                           QStringLiteral(")"));
}

// Works on a copy with the kind forced to direct debit, so the caller may pass a selection of
// another kind. Grouping returns each bank once, however many documents it has.
QList<int> DebitBanks(Connection& connection, const Selection& selection) {
    Selection debit = selection;
    debit.kind = DirectDebit;
    QList<int> banks;
    RecordsetPtr rows = connection.Execute(QStringLiteral("SELECT Banken.BankID") + From(DirectDebit) +
                                           *Where(debit, false) + QStringLiteral(" GROUP BY Banken.BankID"));
    for (; !rows->Eof(); rows->MoveNext())
        banks.append(rows->Value(0).toInt());
    return banks;
}

QStringList RemittanceLines(const DocumentAmounts& a, bool euro) {
    const QString currency = euro ? QStringLiteral("EUR ") : QStringLiteral("ATS ");
    QStringList lines;
    lines << QStringLiteral("Warenwert    ") + currency + amountText(a.warenwert);
    for (const auto& vat : a.mwst)
        lines << QStringLiteral("Mwst  ") + Globales::FormatFixedWidth(vat.satz, QStringLiteral("0"), 3) +
                     QStringLiteral("% ") + currency + amountText(vat.betrag);
    lines << QStringLiteral("Gesamt       ") + currency + amountText(a.endBetrag);
    // The label carries the sign, so a credit is shown as a positive amount. With a total of
    // 120.00 and a credit of -20.00 the lines read "Guthaben" 20.00 and "Gesamtbetrag" 100.00.
    // When the amount is zero the line is left out.
    if (a.rueckGut > Cents())
        lines << QStringLiteral("Rueckstand ") + currency + amountText(a.rueckGut);
    else if (a.rueckGut < Cents())
        lines << QStringLiteral("Guthaben   ") + currency + amountText(-a.rueckGut);
    lines << QStringLiteral("Gesamtbetrag ") + currency + amountText(a.rueckGut + a.endBetrag);
    return lines;
}

} // namespace ImmediateInvoiceVouchers
