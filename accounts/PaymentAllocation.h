#pragma once

#include "core/util/Cents.h"
#include "ledger/LedgerPosting.h"

#include <QDate>
#include <QList>
#include <QString>

class Connection;

// How an incoming payment settles a customer's open items: an item whose
// open amount equals the payment is settled alone; otherwise the items are
// settled oldest first until the payment is used up, the last one perhaps
// in part; what is left over becomes a credit item. Shared by the bank
// credit-advice import and the cash-payer posting.
namespace PaymentAllocation {

// An unsettled open item in the order the allocation visits it.
struct Candidate {
    qint64 id = 0;
    QString belegNr{}; // "0" when the item has none
    LedgerAmount claimed{};
    LedgerAmount paid{};
};

enum class StepKind {
    Settle,  // settled; its payment columns rise to the amounts claimed
    Partial, // stays open; its payment columns rise by the payment
};

struct Step {
    qint64 id = 0;
    StepKind kind = StepKind::Settle;
    LedgerAmount payment{}; // for Partial
};

// The payment's own currency is applied as paid; the other currency follows
// the items: a settled item gives up its open amount in both, and the
// converted payment's rest goes to the partly paid item or the credit item,
// so the account sheet and the open items agree to the cent in both.
struct Result {
    QList<Step> steps{};
    bool anyCandidate = false;
    Cents remainder{};      // in the payment's currency; > 0: a credit item
    LedgerAmount credit{};  // the credit item's amount (positive), when remainder > 0
    LedgerAmount applied{}; // the payment in both currencies (positive): the account sheet's gross
    bool partial = false;
    Cents partialOpen{};    // what the partly paid item still owes (payment currency)
    QString reference{"0"}; // document the allocation stopped at or matched
};

// The unsettled items of a customer, oldest first; items with the
// collection agency only when asked for.
QList<Candidate> ReadCandidates(Connection& connection, long customerId, bool withCollectionItems);

// `amount` is in euros when `euro`, else in schillings; `euroFactor` is
// schillings per euro.
Result Allocate(const QList<Candidate>& items, Cents amount, bool euro, double euroFactor);

// The amount in the other currency: schillings to euros or euros to
// schillings, rounded to cents.
Cents Converted(Cents amount, bool euro, double euroFactor);
// The pair of an amount given in one currency.
LedgerAmount Pair(Cents amount, bool euro, double euroFactor);

// Writes the steps through the posting, inside the caller's transaction.
void Apply(LedgerPosting& posting, const Result& result, const QDate& date);

} // namespace PaymentAllocation
