#pragma once


#include <QString>

class clsDatabase;

// Resets the billed marks of the performed services of a customer range
// from a service month on, so that the next billing run bills those months
// again; earlier months still unbilled are marked billed, so that run does
// not take them up. Invoices and bookings stay as they are.
//
// The counts are read first (no lock is held while the office answers the
// question that shows them); the updates then run in one transaction, which
// is rolled back when a statement fails or changes another number of rows
// than was counted.
class BillingUndo {
public:
    struct Counts {
        long earlier = 0;     // unbilled months before the month, marked billed
        long reset = 0;       // months from the month on, reset
        bool customersOnly = false; // nothing to reset: only the customers' billed month is set back
        long total() const { return earlier + reset; }
    };

    // von/bis: the customer-number range of the window ("[Erster]", "[Letzter]").
    BillingUndo(clsDatabase& db, const QString& von, const QString& bis, int jahr, int monat);

    Counts Count();
    // Throws AppError (nothing changed) on a failure or a changed count.
    void Run(const Counts& announced);
    // The last statement that ran, for the log.
    const QString& LastStatement() const { return lastStatement_; }

private:
    QString range() const;
    QString earlierMonths() const;
    QString laterMonths() const;
    QString earlierRows() const;
    QString resetRows() const;
    long execute(const QString& sql);

    clsDatabase& db_;
    QString von_;
    QString bis_;
    int jahr_ = 0;
    int monat_ = 0;
    QString lastStatement_{};
};
