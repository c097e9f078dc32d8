#pragma once

#include "core/util/Cents.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

// The totals of an invoice's lines as the line grid holds them (cell
// texts): goods value, discount, up to three VAT groups and the end amount,
// every amount rounded to cents, half away from zero, at the steps below.
//
// Per line with a quantity that is a number other than 0 (other lines, text
// lines among them, add nothing): q = the quantity to two decimals; amount
// = price × q (a price that is no number counts 0); discount = amount ×
// percent / 100; net entry: net = amount − discount; gross entry: gross =
// amount − discount, VAT = gross ÷ (100 + rate) × rate, net = gross − VAT.
// Each line's net goes to the group of its rate: the lowest group in use
// with that rate, else the lowest free one. A group is in use by a flag of
// its own, so 0 % is a rate like any other. A line whose rate is no number
// claims no group and adds nothing; those with a price are named (the grid
// marks them, the print asks). Per group its VAT = net sum × rate / 100;
// end amount = the groups' net sums and VAT added up.
//
// A computation fails, and keeps no totals, when a fourth rate finds no
// group, or when a number lies outside what a line may hold or an amount
// outside what a document may reach (InvoiceBounds); every sum is checked,
// none wraps round.
namespace InvoiceTotals {

struct Row {
    QString quantity;
    QString price;
    QString rate;
    QString discount;
};

struct Group {
    bool used = false;
    double rate = 0;
    Cents net;
    Cents vat;
};

struct Totals {
    std::array<Group, 3> groups{};
    Cents goods;
    Cents discount;
    Cents end;
};

enum class Failure { None, TooManyRates, OutOfBounds };

struct Outcome {
    // nullopt when the computation failed (the rows after the failing one
    // were not read).
    std::optional<Totals> totals;
    Failure failure = Failure::None;
    // OutOfBounds: what was refused, naming the line.
    QString reason;
    // The rows the total leaves out although they carry a price: a quantity
    // and a price other than 0, and a rate that is empty or no number.
    QList<int> rowsWithoutRate;
};

Outcome Compute(const QList<Row>& rows, bool netto);

// The rows the total leaves out although they carry a price (as above).
QList<int> RowsWithoutRate(const QList<Row>& rows);

} // namespace InvoiceTotals
