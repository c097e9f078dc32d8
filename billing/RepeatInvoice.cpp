/*
 * Finds the RG rows of one invoice number and date and keeps their IDs by RGUnterKundenNr. Row and
 * DeleteLines work from what Find collected, without reading RG again.
 */
#include "billing/RepeatInvoice.h"

#include "core/db/Connection.h"
#include "core/db/SqlLiterals.h"
#include "services/SqlValue.h"

#include <QStringList>

std::optional<RepeatInvoice> RepeatInvoice::Find(Connection& connection, const QString& rechnungsnummer,
                                                 const QDate& datum) {
    bool whole = false;
    // " 4711 " gives 4711; empty text, "47a" or a number too large for an int ends the search
    // before any query.
    const qint32 number = rechnungsnummer.trimmed().toInt(&whole);
    if (!whole || !datum.isValid())
        return std::nullopt;
    RecordsetPtr rows = connection.Execute(
        QStringLiteral("SELECT ID, RGUnterKundenNr, RGKundenNr FROM RG WHERE RGRechNr = ") + SqlValue::Whole(number) +
        QStringLiteral(" AND RGRechDatum = ") + Globales::SQLDate(datum) + QStringLiteral(" ORDER BY ID"));
    if (rows->Eof())
        return std::nullopt;
    RepeatInvoice invoice;
    invoice.rechNr_ = number;
    invoice.altesDatum_ = datum;
    // Read before the loop, which ends with no current row.
    invoice.kundenId_ = long(rows->Value(2).toLongLong());
    for (; !rows->Eof(); rows->MoveNext())
        invoice.rows_.insert(long(rows->Value(1).toLongLong()), rows->Value(0).toLongLong());
    return invoice;
}

std::optional<qint64> RepeatInvoice::Row(long unterKundenNr) const {
    const auto row = rows_.constFind(unterKundenNr);
    if (row == rows_.constEnd())
        return std::nullopt;
    return *row;
}

void RepeatInvoice::DeleteLines(Connection& connection) const {
    QStringList ids;
    for (qint64 id : rows_)
        ids << SqlValue::Whole(id);
    // Find returns an invoice only with at least one row, so its list is not empty here. The RG
    // rows themselves stay.
    connection.Execute(QStringLiteral("DELETE FROM RGDetail WHERE IDRG IN (") + ids.join(QStringLiteral(", ")) +
                       QLatin1Char(')'));
}
