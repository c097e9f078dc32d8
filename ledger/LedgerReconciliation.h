#pragma once

#include "core/util/Cents.h"

#include <QDate>
#include <QList>
#include <QString>

class clsDatabase;
class Connection;

// The comparison of every customer's account-sheet balance with the balance
// of his uncleared open items, and the balancing items that bring the open
// items into line with the account sheet.
class LedgerReconciliation {
public:
    // A customer whose balances differ: account sheet minus open items, in
    // the currency of the comparison.
    struct Difference {
        long KundenNr = 0;
        QString KNR;
        Cents Betrag;
    };

    // Currency 0 compares the national-currency columns, any other value the
    // euro columns. Balances from -0.10 to 0.10 count as zero; customers
    // missing from the customer table do not count.
    static QList<Difference> Differences(Connection& connection, int waehrung);

    // The list as it is printed: customer number, two tabs, the difference.
    static QString DifferenceList(const QList<Difference>& differences);

    // Writes one balancing item ("MA", document number 99999, dated today)
    // per difference the user agreed to that is still there, of the amount
    // it has now (read again in the transaction), all in one transaction:
    // either all are written or, on a failure, none (the error is thrown).
    // The derived currency is the difference converted by the euro factor,
    // rounded to cents. Returns the number written.
    static int WriteBalancingItems(clsDatabase& db, const QList<Difference>& differences, int waehrung,
                                   double euroFactor, const QDate& today);
};

namespace Globales {

// The reconciliation as the office runs it: lists the customers whose
// balances differ, offers to print the list and to write balancing items.
// With boolOhneMeldung it stays silent when nothing differs. True only when
// nothing differs and it was silent.
bool KTOPDifferenzAusgleichen(bool boolOhneMeldung);

} // namespace Globales
