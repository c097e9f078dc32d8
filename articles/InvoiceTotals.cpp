#include "articles/InvoiceTotals.h"

#include "core/util/ValueReading.h"

#include <cmath>

namespace {

// Rates are compared and divided by in millionths of a percent.
qint64 rateMicros(double rate) {
    return qRound64(rate * 1e6);
}

// gross × rate / (100 + rate), rounded half away from zero to cents, on the
// exact fraction (a binary quotient such as 20/120 would move halves).
Cents vatInGross(Cents gross, double rate) {
    const qint64 micros = rateMicros(rate);
    const __int128 numerator = __int128(gross.cents()) * micros;
    const __int128 denominator = __int128(100'000'000) + micros;
    if (denominator <= 0)
        return Cents();
    const __int128 quotient = numerator / denominator;
    __int128 remainder = numerator % denominator;
    if (remainder < 0)
        remainder = -remainder;
    const bool up = 2 * remainder >= denominator;
    return Cents::fromCents(qint64(up ? quotient + (numerator < 0 ? -1 : 1) : quotient));
}

// The group of a rate: the lowest in use with it, else the lowest free one;
// -1 when all three are in use with other rates.
int groupFor(const std::array<InvoiceTotals::Group, 3>& groups, double rate) {
    for (int g = 0; g < 3; ++g)
        if (groups[g].used && rateMicros(groups[g].rate) == rateMicros(rate))
            return g;
    for (int g = 0; g < 3; ++g)
        if (!groups[g].used)
            return g;
    return -1;
}

} // namespace

namespace InvoiceTotals {

Outcome Compute(const QList<Row>& rows, bool netto) {
    Outcome outcome;
    Totals totals;
    for (int r = 0; r < rows.size(); ++r) {
        const Row& row = rows.at(r);
        const std::optional<double> quantity = Globales::ReadNumberText(row.quantity);
        if (!quantity || *quantity == 0)
            continue;
        const std::optional<double> rate = Globales::ReadNumberText(row.rate);
        if (!rate) {
            outcome.rowsWithoutRate << r;
            continue;
        }
        const int g = groupFor(totals.groups, *rate);
        if (g < 0)
            return outcome; // a fourth rate: the previous totals stay
        Group& group = totals.groups[size_t(g)];
        group.used = true;
        group.rate = *rate;

        const Cents q = Cents::fromAmount(*quantity);
        const Cents amount = q.times(Globales::ReadNumberText(row.price).value_or(0));
        const std::optional<double> percent = Globales::ReadNumberText(row.discount);
        const Cents discount = percent ? amount.percent(*percent) : Cents();
        const Cents afterDiscount = amount - discount;
        const Cents net = netto ? afterDiscount : afterDiscount - vatInGross(afterDiscount, *rate);
        group.net += net;
        totals.goods += net;
        totals.discount += discount;
    }
    for (Group& group : totals.groups) {
        if (!group.used)
            continue;
        group.vat = group.net.percent(group.rate);
        totals.end += group.net + group.vat;
    }
    outcome.totals = totals;
    return outcome;
}

bool RatesComplete(const QList<Row>& rows) {
    for (const Row& row : rows) {
        const std::optional<double> quantity = Globales::ReadNumberText(row.quantity);
        if (!quantity)
            continue;
        const double price = Globales::ReadNumberText(row.price).value_or(0);
        if (std::round(*quantity) == 0 || std::round(price) == 0)
            continue;
        if (!Globales::ReadNumberText(row.rate))
            return false;
    }
    return true;
}

} // namespace InvoiceTotals
