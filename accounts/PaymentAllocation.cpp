/*
 * Splits a payment over open items in two stages: Allocate works out steps and totals without
 * touching the database, and Apply then writes those steps through the posting. ReadCandidates
 * supplies the items, and their order decides which are settled first. Amounts travel as euro and
 * schilling pairs, but the choice of items is made in the payment's currency alone.
 */
#include "accounts/PaymentAllocation.h"

#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"
#include "services/SqlValue.h"

namespace PaymentAllocation {

namespace {

LedgerAmount plus(const LedgerAmount& a, const LedgerAmount& b) {
    return {a.EUR + b.EUR, a.ATS + b.ATS};
}

LedgerAmount openOf(const Candidate& item) {
    return {item.claimed.EUR - item.paid.EUR, item.claimed.ATS - item.paid.ATS};
}

Cents openIn(const Candidate& item, bool euro) {
    return euro ? item.claimed.EUR - item.paid.EUR : item.claimed.ATS - item.paid.ATS;
}

} // namespace

// ID closes the sort, so items with the same date and numbers still come in one fixed order and a
// payment is split over them the same way each time.
QList<Candidate> ReadCandidates(Connection& connection, long customerId, bool withCollectionItems) {
    // Read for every line a posting run books: the same text each time.
    BoundStatement rows(
        connection,
        QStringLiteral("SELECT ID, BelegNr, Betrag, Zahlungsbetrag, BetragATS, ZahlungATS FROM OP "
                       "WHERE OP.AusgleichsKZ = False AND OP.KundenNr = ?") +
            (withCollectionItems ? QString() : QStringLiteral(" AND OP.Inkasso = False")) +
            QStringLiteral(" ORDER BY OP.BelegDatum, OP.BelegNr, OP.LfdNr, OP.ID"));
    rows.query(customerId);
    QList<Candidate> items;
    while (rows.next())
        items.append({.id = rows.integer(0),
                      .belegNr = rows.isNull(1) ? QStringLiteral("0") : rows.value(1).toString(),
                      .claimed = {rows.amount(2), rows.amount(4)},
                      .paid = {rows.amount(3), rows.amount(5)}});
    return items;
}

Cents Converted(Cents amount, bool euro, double euroFactor) {
    return euro ? amount.times(euroFactor) : amount.dividedBy(euroFactor);
}

LedgerAmount Pair(Cents amount, bool euro, double euroFactor) {
    const Cents other = Converted(amount, euro, euroFactor);
    return euro ? LedgerAmount{amount, other} : LedgerAmount{other, amount};
}

Result Allocate(const QList<Candidate>& items, Cents amount, bool euro, double euroFactor) {
    Result result;
    result.anyCandidate = !items.isEmpty();
    const LedgerAmount payment = Pair(amount, euro, euroFactor);
    const auto otherOf = [euro](const LedgerAmount& pair) { return euro ? pair.ATS : pair.EUR; };
    const auto inOrder = [euro](Cents own, Cents other) {
        return euro ? LedgerAmount{own, other} : LedgerAmount{other, own};
    };
    // An exact match goes before age: with 30 and 50 open, a payment of 50 settles the second item
    // alone. The applied pair is then the item's own, so its other currency can differ by some
    // cents from the converted payment.
    for (const Candidate& item : items) {
        if (openIn(item, euro) == amount) {
            result.steps.append(Step{.id = item.id});
            result.reference = item.belegNr;
            result.applied = openOf(item);
            return result;
        }
    }
    Cents rest = amount;
    LedgerAmount settled{};
    for (const Candidate& item : items) {
        const Cents open = openIn(item, euro);
        // With 30 and 50 open and a payment of 60, the first item gives -30, is settled and passes
        // on 30; the second gives 20, takes the 30 in part and still owes 20.
        const Cents left = open - rest;
        if (left.isNegative()) {
            // Paid in full with money to spare (a credit item adds its own).
            result.steps.append(Step{.id = item.id});
            settled = plus(settled, openOf(item));
            rest = -left;
            continue;
        }
        result.reference = item.belegNr;
        if (left.isZero()) {
            result.steps.append(Step{.id = item.id});
            result.applied = plus(settled, openOf(item));
        } else {
            // The other currency gets what the settled items left of the converted payment: of
            // 825.62 schillings, after an item that took 412.80, 412.82 go here.
            result.steps.append(Step{.id = item.id,
                                 .kind = StepKind::Partial,
                                 .payment = inOrder(rest, otherOf(payment) - otherOf(settled))});
            result.partial = true;
            result.partialOpen = left;
            result.applied = payment;
        }
        return result;
    }
    // Reached when the list is empty or each item was settled with money to spare. The reference
    // then keeps its default "0", since no item stopped the allocation.
    result.remainder = rest;
    result.credit = inOrder(rest, otherOf(payment) - otherOf(settled));
    result.applied = payment;
    return result;
}

// Writes the steps in the order they were allocated. A Settle step carries no amount, so only
// Partial steps pass their payment on.
void Apply(LedgerPosting& posting, const Result& result, const QDate& date) {
    for (const Step& step : result.steps) {
        if (step.kind == StepKind::Settle)
            posting.SettleByPayment(step.id, date);
        else
            posting.ApplyPayment(step.id, step.payment, date);
    }
}

} // namespace PaymentAllocation
