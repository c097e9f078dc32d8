#pragma once

#include "core/util/Cents.h"

#include <QDateTime>
#include <QString>

class Connection;

// A cash receipt a journeyman took at a customer, waiting in the cash-payer
// batch (table BarzahlerStapel) to be posted.
namespace CashPayerRow {

// Appends the row: the receipt number cut to 15 characters, the date with
// its time of day. Returns the new row's ID, or 0 when the row could not be
// written or its ID read (reported). Writes on the given connection, so a
// caller inside a transaction passes its own.
qint64 Add(Connection& connection, const QString& belegNr, long kundenId, long geselleId, const QDateTime& datum,
           Cents betrag);
// The same on a connection of its own.
qint64 Add(const QString& belegNr, long kundenId, long geselleId, const QDateTime& datum, Cents betrag);

} // namespace CashPayerRow
