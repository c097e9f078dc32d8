#pragma once

#include "core/util/Cents.h"
#include "reports/ListDataset.h"

#include <QHash>
#include <QString>

// The datasets of fee invoices, payment slips, collective-invoice group
// totals, the cash list and immediate invoices: "Rechnung", "Zahlschein",
// "GruppGross", "Barliste" and "Sofortfaktura".
namespace InvoiceDatasets {

void AddTo(QHash<QString, ListDataset::Factory>& table);

// What a fee invoice asks its customer to pay: the gross amount with the
// arrears (positive) or credit (negative) and the bonus of the same currency
// beside it. Its columns, as a slip's box and code line sum them:
TruncationColumns AmountToPayColumns();
// The amount in euros of the invoice's row, its columns named with their
// table or without; a column the row lacks or leaves Null counts as none.
Cents AmountToPay(const Recordset& invoice);

// The lines of one fee invoice in the order of their first line; with
// mergeRunningNumbers lines that differ only in their running number become one.
// Each names its invoice (IDRG), so a layout can tell whether the advance-
// payment line it keeps as variables belongs to the invoice it prints.
QString LinesStatement(qint64 invoiceId, bool mergeRunningNumbers);
// The totals of the building groups (the first two digits of the order key),
// summed from amounts rounded to cents; invoice 0: over all invoices.
QString BuildingGroupStatement(qint64 customerId = 0, qint64 invoiceNumber = 0);

} // namespace InvoiceDatasets
