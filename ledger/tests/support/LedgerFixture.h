#pragma once

#include "customers/tests/support/CustomerFixture.h"
#include "ledger/LedgerPosting.h"

#include <QDate>

// The company database for the ledger's tests and those of the subsystems
// posting through it: customers, open items and account-sheet lines written
// as they stand, and the firm's journal counters.
class LedgerFixture : public CustomerFixture {
protected:
    // An open item as the tables hold it; returns its ID.
    qint64 addItem(long customer, const QString& code, LedgerAmount amount, const QDate& date,
                   const QVariantMap& columns = {});
    // An account-sheet line without a journal line; returns its ID.
    qint64 addSheetLine(long customer, const QString& code, LedgerAmount amount, const QDate& date);
    qint64 count(const QString& table, const QString& where = QString());
    // The firm's journal line counter.
    qint64 journalLineCounter();
    static LedgerAmount eur(qint64 cents) { return {Cents::fromCents(cents), Cents()}; }
    static LedgerAmount both(qint64 eurCents, qint64 atsCents) {
        return {Cents::fromCents(eurCents), Cents::fromCents(atsCents)};
    }
};
