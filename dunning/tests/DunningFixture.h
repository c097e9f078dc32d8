#pragma once

#include "dunning/DunningRun.h"
#include "ledger/JournalPage.h"
#include "ledger/tests/support/LedgerFixture.h"

#include <QDate>

// A firm that duns: one bank, dunning settings, customers that may be
// dunned, and claims written with their account-sheet lines, so the ledger
// check holds before and after a run. The clock stands at 13.12.2026 10:00.
class DunningFixture : public LedgerFixture {
protected:
    static inline const QDate kToday{2026, 12, 13};

    DunningFixture();

    // The dunning columns of FS (empty: Null); the rest keeps its value.
    void setFirm(const QVariantMap& columns);
    // A customer with Mahnen on.
    long dunnable(const QString& knr, const QString& name1, const QVariantMap& columns = {});
    // A fee invoice ("RR") of the customer and its account-sheet line;
    // amounts in cents, the schillings by the factor 13.7603.
    qint64 claim(long customer, qint64 eurCents, const QDate& document, const QDate& due,
                 const QVariantMap& columns = {});
    // A run over every customer as the run window starts it.
    DunningRun::Request request(const QDate& from = {2026, 1, 1}, const QDate& to = kToday) const;
    int run(const DunningRun::Request& request);
    int run() { return run(request()); }
    // A column of the letter of a customer (Null without one).
    QVariant letterValue(long customer, const QString& column);
    QVariant itemValue(qint64 item, const QString& column);

    // The lines of the shipped form registry that begin with one of the
    // prefixes, with their default projects in the program folder,
    // registered as a first start does.
    void installForms(const QStringList& prefixes);

    JournalPage page;
};
