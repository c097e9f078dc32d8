#include "articles/InvoiceTotals.h"

#include "articles/InvoiceBounds.h"
#include "articles/InvoiceLineModel.h"
#include "core/base/LangText.h"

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

// The numbers of a row, each nullopt when its cell holds no number.
struct RowNumbers {
    std::optional<double> quantity;
    std::optional<double> price;
    std::optional<double> rate;
    std::optional<double> discount;
};

RowNumbers numbersOf(const InvoiceTotals::Row& row) {
    using M = InvoiceLineModel;
    return {M::NumberIn(row.quantity), M::NumberIn(row.price), M::NumberIn(row.rate),
            M::NumberIn(row.discount)};
}

// Why a row's numbers cannot be used; nullopt when each is within bounds.
std::optional<QString> refusalOf(const RowNumbers& n) {
    using InvoiceBounds::Value;
    const std::pair<Value, const std::optional<double>*> checks[] = {{Value::Quantity, &n.quantity},
                                                                     {Value::Price, &n.price},
                                                                     {Value::VatRate, &n.rate},
                                                                     {Value::Discount, &n.discount}};
    for (const auto& [value, number] : checks)
        if (*number)
            if (std::optional<QString> refusal = InvoiceBounds::Refusal(value, **number))
                return refusal;
    return std::nullopt;
}

bool withinAmount(Cents amount) {
    return amount.abs().cents() <= InvoiceBounds::kMaxAmountCents;
}

// a + b when the sum stays within what a document may reach.
std::optional<Cents> added(Cents a, Cents b) {
    const std::optional<Cents> sum = Cents::sumChecked(a, b);
    return sum && withinAmount(*sum) ? sum : std::nullopt;
}

// A row the total leaves out although it carries a price.
bool pricedWithoutRate(const RowNumbers& n) {
    return n.quantity && *n.quantity != 0 && n.price && *n.price != 0 && !n.rate;
}

} // namespace

namespace InvoiceTotals {

Outcome Compute(const QList<Row>& rows, bool netto) {
    Outcome outcome;
    Totals totals;
    const auto fail = [&outcome](Failure failure, QString reason) {
        outcome.failure = failure;
        outcome.reason = std::move(reason);
        return outcome;
    };
    for (int r = 0; r < rows.size(); ++r) {
        const RowNumbers n = numbersOf(rows.at(r));
        if (std::optional<QString> refusal = refusalOf(n))
            return fail(Failure::OutOfBounds,
                        LangText{"Zeile %1: ", "Riga %1: "}.text().arg(r + 1) + *refusal);
        if (!n.quantity || *n.quantity == 0)
            continue;
        if (!n.rate) {
            if (pricedWithoutRate(n))
                outcome.rowsWithoutRate << r;
            continue;
        }
        const int g = groupFor(totals.groups, *n.rate);
        if (g < 0)
            return fail(Failure::TooManyRates, QString()); // the previous totals stay
        Group& group = totals.groups[size_t(g)];
        group.used = true;
        group.rate = *n.rate;

        const Cents q = Cents::fromAmount(*n.quantity);
        const std::optional<Cents> amount = q.timesChecked(n.price.value_or(0));
        if (!amount || !withinAmount(*amount))
            return fail(Failure::OutOfBounds, InvoiceBounds::AmountRefusal(r + 1));
        const Cents discount = n.discount ? amount->percent(*n.discount) : Cents();
        const Cents afterDiscount = *amount - discount;
        const Cents net = netto ? afterDiscount : afterDiscount - vatInGross(afterDiscount, *n.rate);
        const std::optional<Cents> groupNet = added(group.net, net);
        const std::optional<Cents> goods = added(totals.goods, net);
        const std::optional<Cents> discounts = added(totals.discount, discount);
        if (!groupNet || !goods || !discounts)
            return fail(Failure::OutOfBounds, InvoiceBounds::AmountRefusal(0));
        group.net = *groupNet;
        totals.goods = *goods;
        totals.discount = *discounts;
    }
    for (Group& group : totals.groups) {
        if (!group.used)
            continue;
        group.vat = group.net.percent(group.rate);
        const std::optional<Cents> withVat = added(group.net, group.vat);
        const std::optional<Cents> end = withVat ? added(totals.end, *withVat) : std::nullopt;
        if (!end)
            return fail(Failure::OutOfBounds, InvoiceBounds::AmountRefusal(0));
        totals.end = *end;
    }
    outcome.totals = totals;
    return outcome;
}

QList<int> RowsWithoutRate(const QList<Row>& rows) {
    QList<int> found;
    for (int r = 0; r < rows.size(); ++r)
        if (pricedWithoutRate(numbersOf(rows.at(r))))
            found << r;
    return found;
}

} // namespace InvoiceTotals
