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
// its own, so 0 % is a rate like any other. A priced line whose rate is no
// number claims no group and adds nothing (the grid marks it). Per group
// its VAT = net sum × rate / 100; end amount = the groups' net sums and VAT
// added up.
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

struct Outcome {
    // nullopt: a fourth rate found no group (the rows after it were not read).
    std::optional<Totals> totals;
    // The priced rows whose rate is no number.
    QList<int> rowsWithoutRate;
};

Outcome Compute(const QList<Row>& rows, bool netto);

// False when a row with a quantity that is a number and a quantity and
// price that are not 0 (each rounded to a whole number) has a rate that is
// empty or no number.
bool RatesComplete(const QList<Row>& rows);

} // namespace InvoiceTotals
