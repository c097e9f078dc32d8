#pragma once

#include "core/util/Cents.h"
#include "core/util/TypedAmount.h"

#include <QDateTime>
#include <QString>
#include <optional>

class Connection;
class QVariant;

// A cash receipt a journeyman took at a customer, waiting in the cash-payer
// batch (table BarzahlerStapel) to be posted.
namespace CashPayerRow {

// What a journeyman can take at a door, in euros: below 100,000.00, in whole
// cents. Beyond it a number is a typing slip or a value written by another
// program, and would be posted as a payment.
constexpr double HoechsterBetrag = 100000.0;

// Why the number cannot be what a customer paid at the door ("ist nicht
// möglich (0,00 bis unter 100.000,00)"); empty when it can. 0 is what a
// customer paid who paid nothing; a receipt in the batch needs more.
QString BetragNichtMoeglich(double euros);
// The bounds of a typed receipt's amount, for TypedAmount::Read: 0,01 to
// below 100.000,00. A receipt of 0,00 pays nothing and would only put an
// empty payment line on the account sheet.
TypedAmount::Field BetragsFeld(const QString& name);
// A stored row's amount, rounded to cents; none when it is empty, no finite
// number or out of the receipt's bounds once rounded, and then why ("Betrag
// -12,50 ist nicht möglich (0,01 bis unter 100.000,00)").
struct StoredAmount {
    std::optional<Cents> betrag{};
    QString fehler{};
};
StoredAmount GespeicherterBetrag(const QVariant& value);

// The receipt number as the account sheet and the journal book it. Their
// column holds whole numbers: a receipt number of digits only, up to the
// largest number the column holds, is booked as it stands, any other text
// as 0; the journal text carries the receipt number as written either way.
qint64 LedgerReceiptNumber(const QString& belegNr);
// Whether a receipt number is booked as it stands: digits only, 0 up to the
// largest number the column holds (2147483647).
bool IsLedgerReceiptNumber(const QString& belegNr);
// Why a typed receipt number cannot be booked as it stands; empty when it
// can, and for no number at all.
QString ReceiptNumberRefusal(const QString& belegNr);

// Appends the row: the receipt number cut to 15 characters, the date with
// its time of day. Returns the new row's ID, or 0 when the amount is out of
// the receipt's bounds or the row could not be written or its ID read
// (reported). Writes
// on the given connection, so a caller inside a transaction passes its own.
qint64 Add(Connection& connection, const QString& belegNr, long kundenId, long geselleId, const QDateTime& datum,
           Cents betrag);
// The same on a connection of its own.
qint64 Add(const QString& belegNr, long kundenId, long geselleId, const QDateTime& datum, Cents betrag);

} // namespace CashPayerRow
