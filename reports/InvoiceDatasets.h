#pragma once

#include "core/util/Cents.h"
#include "reports/ListDataset.h"

#include <QHash>
#include <QString>

// The datasets of fee invoices, payment slips, collective-invoice group
// totals and immediate invoices: "Rechnung", "Zahlschein", "GruppGross" and
// "Sofortfaktura". The cash list ("Barliste") needs none of its own: its
// statement reads the header rows with what each invoice asks.
namespace InvoiceDatasets {

void AddTo(QHash<QString, ListDataset::Factory>& table);

// What a fee invoice asks its customer to pay: the gross amount and the
// arrears (positive) or credit (negative) of its header row with the bonus
// of all its rows, in the same currency. A collective invoice's members
// each carry their own bonus, its header the head's own or none, and the
// invoice is booked on the head with their sum; so the header's columns
// alone may ask too much or too little.
//
// The select-list items that work it out beside each row of RG, the same on
// every row of one invoice (its rows share number, main customer and date):
// "ZuZahlenEUR", "ZuZahlenATS" what it asks, "RechnungBonusEUR",
// "RechnungBonusATS" the bonus of all its rows. Every statement that reads
// invoices for a slip, a code line or the choice of what gets a slip
// selects them.
QString AmountToPaySelect();
// "ZuZahlenEUR" alone, for a statement that only chooses what gets a slip
// (AmountToPay): each of the items above reads the invoice's rows again.
QString EuroAmountToPaySelect();
// Only the bonus of all the invoice's rows, "RechnungBonusEUR" and
// "RechnungBonusATS": the bank collection works out the rest itself.
QString InvoiceBonusSelect();
// The code line's columns: what the invoice asks.
TruncationColumns AmountToPayColumns();
// The amount in euros the record's invoice asks, read from "ZuZahlenEUR";
// a record without it (read from elsewhere) asks what its own row's gross,
// arrears or credit and bonus make. A column named with its table or
// without; one the row lacks or leaves Null counts as none.
Cents AmountToPay(const Recordset& invoice);

// The lines of one fee invoice in the order of their first line; with
// mergeRunningNumbers lines that differ only in their running number become one.
// Each names its invoice (IDRG), so a layout can tell whether the advance-
// payment line it keeps as variables belongs to the invoice it prints.
QString LinesStatement(qint64 invoiceId, bool mergeRunningNumbers);
// The totals of the building groups (the first two digits of the order key),
// summed from amounts rounded to cents; invoice 0: over all invoices. Of one
// invoice: every object, the head's own among its members where the head had
// services (its row, the header, less its members' amounts).
QString BuildingGroupStatement(qint64 customerId = 0, qint64 invoiceNumber = 0);

} // namespace InvoiceDatasets
