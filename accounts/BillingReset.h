#pragma once

#include <QString>

class clsDatabase;

// Sets a customer's billing back after an invoice was cancelled, so that the
// next billing run bills the services again: from the chosen month on his
// performed services become unbilled and he counts as billed up to the month
// before; earlier services still unbilled become billed (not for customers
// billed by advance payments with final settlement). One transaction; the
// user confirms the number of rows changed before it commits.
class BillingReset {
public:
    BillingReset(clsDatabase& db, long customerId);

    // True when the reset was confirmed and committed. A failing statement
    // rolls everything back and is reported; declining rolls back silently.
    bool Run(int jahr, int monat);

    // What the last run counted and which statement set the billing month.
    long Count() const { return count_; }
    QString MonthStatement() const { return monthStatement_; }

    QString EarlierBilledStatement(int jahr, int monat) const;
    QString UnbilledFromStatement(int jahr, int monat) const;
    QString BilledUpToStatement(int jahr, int monat) const;

private:
    long execute(const QString& sql);
    bool finalSettlement();

    clsDatabase& db_;
    long customerId_;
    long count_ = 0;
    QString monthStatement_;
};
