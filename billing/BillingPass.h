#pragma once

#include <QList>

// One pass of a billing run over its own set of customers (single invoices,
// collective invoices, ...). The run opens a transaction per customer and
// commits it after BillCustomer returns; an AppError thrown rolls that
// customer back and ends the run.
class BillingPass {
public:
    enum class Outcome { Skipped, NothingToBill, Dropped, Billed };

    virtual ~BillingPass() = default;
    // The customers of the pass, as IDs in the order they are billed.
    virtual QList<long> Customers() = 0;
    // Bills one customer inside the run's transaction for it; the customer's
    // marks and lines are read afresh there.
    virtual Outcome BillCustomer(long kundenId) = 0;
};
