#pragma once

#include "ledger/LedgerPosting.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

struct DunningFirm;

// What a dunning does besides selecting due items: the dunning run, the
// single-customer dunning and the payment reminder share one engine and
// differ only in these rules.
struct DunningRules {
    // Further conditions of the selection, each beginning " AND ": the
    // customer range and criteria of a run, or the one customer.
    QString customers{};
    // Only items from this dunning level on.
    std::optional<int> fromLevel{};
    // Items handed to the collection agency are listed too.
    bool collectionItems = false;
    // Open items are raised one dunning level.
    bool raiseLevels = true;
    // The customer's date of last dunning becomes today.
    bool stampLastDunning = true;
    // Fee and default interest are charged (a payment reminder has neither).
    bool feeAndInterest = true;
    // Fee and interest are booked to the customer's account when the firm
    // books dunning fees.
    bool booking = true;
    // A letter must exceed the firm's petty limit (a payment reminder need
    // not). A letter with nothing owed is never kept.
    bool pettyLimit = true;
    // The reconciliation of account sheets and open items runs first.
    bool reconcileFirst = false;
};

// An open item as the dunning selection reads it. Betrag and Zahlungsbetrag
// stay values: whether the item is raised depends on which of them is empty.
struct DueItem {
    qint64 opId = 0;
    QVariant Betrag{}, Zahlungsbetrag{}, BetragATS{}, ZahlungATS{};
    QVariant Mahnstufe{}; // Null: never set
    QVariant BelegNr{};
    QDate BelegDatum{};
};

// One line of a letter: the item with its level after the dunning, its
// open amount and its default interest.
struct LetterLine {
    qint64 opId = 0;
    QVariant Mahnstufe{};
    bool raised = false;
    QVariant BelegNr{};
    QDate BelegDatum{};
    LedgerAmount open{};
    LedgerAmount interest{};
};

// The letter of one customer, computed in memory before anything is
// written, so that a letter that is dropped never touches the database.
struct DunningLetter {
    long customerId = 0;
    QString bookingName{}; // Name1, and " " + Vorname when there is one
    int Mahnstufe = 0;     // the highest level its raised items reached
    LedgerAmount open{}, fee{}, interest{};
    QList<LetterLine> lines{};
    bool kept = false;

    // Fee plus interest: what a booking charges.
    LedgerAmount charge() const { return {fee.EUR + interest.EUR, fee.ATS + interest.ATS}; }

    // The letter of a customer's due items on `today`. Items are raised
    // when something is open on them; interest runs from the document date
    // less the grace days on a 360-day year, for items whose level reaches
    // the interest level and nothing of which is a credit. A letter is
    // dropped when its open sum (company currency) is 0 or less, or when
    // open sum, fee and interest together do
    // not exceed the petty limit (when the rules apply it).
    static DunningLetter Compute(long customerId, const QString& bookingName, const QList<DueItem>& items,
                                 const DunningFirm& firm, const DunningRules& rules, const QDate& today);
};
