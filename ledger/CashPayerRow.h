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

// What a journeyman can take at a door, in euros: from 0.00 to below
// 100,000.00, in whole cents. Beyond it a number is a typing slip or a value
// written by another program, and would be posted as a payment.
constexpr double HoechsterBetrag = 100000.0;

// Why the number cannot be cash taken ("ist nicht möglich (0,00 bis unter
// 100.000,00)"); empty when it can.
QString BetragNichtMoeglich(double euros);
// The bounds of a typed cash amount, for TypedAmount::Read.
TypedAmount::Field BetragsFeld(const QString& name);
// A stored row's amount, rounded to cents; none when it is empty, no finite
// number or out of bounds, and then why ("Betrag -12,50 ist nicht möglich
// (0,00 bis unter 100.000,00)").
struct StoredAmount {
    std::optional<Cents> betrag{};
    QString fehler{};
};
StoredAmount GespeicherterBetrag(const QVariant& value);

// Appends the row: the receipt number cut to 15 characters, the date with
// its time of day. Returns the new row's ID, or 0 when the amount is out of
// bounds or the row could not be written or its ID read (reported). Writes
// on the given connection, so a caller inside a transaction passes its own.
qint64 Add(Connection& connection, const QString& belegNr, long kundenId, long geselleId, const QDateTime& datum,
           Cents betrag);
// The same on a connection of its own.
qint64 Add(const QString& belegNr, long kundenId, long geselleId, const QDateTime& datum, Cents betrag);

} // namespace CashPayerRow
