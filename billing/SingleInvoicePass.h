#pragma once

#include "billing/BillingPass.h"
#include "billing/BillingPeriod.h"
#include "billing/BillingRunContext.h"
#include "billing/InvoiceRows.h"

#include <QList>
#include <memory>

class Connection;

// The single-invoice pass: every customer that heads no collective invoice
// and depends on nobody gets one invoice of its calculated, unbilled months
// (a main customer's dependents on its invoice), which is booked at once.
class SingleInvoicePass : public BillingPass {
public:
    explicit SingleInvoicePass(BillingRunContext& run);
    ~SingleInvoicePass() override;

    QList<long> Customers() override;
    Outcome BillCustomer(long kundenId) override;

    // The customers marked to need a service date whose unbilled lines lack
    // one, a line each; empty when the run may go on.
    static QString DateCheckText(Connection& connection, const BillingSettings& settings);

private:
    struct Customer {
        long ID = 0;
        QString KNR{};
        QString Name1{};
        QString Name2{};
        BillingPeriod period{};
        bool mainWithDependents = false;
        QVariant Kundensprache{};
        QVariant ZahlBedRFK{};
        bool Barzahler = false;
        QVariant Rechnungsformular{};
        QList<long> dependents{};

        QList<long> ids() const { return QList<long>{ID} + dependents; }
    };
    struct Invoice {
        qint64 rgId = 0;
        qint32 rechNr = 0;
        QString monate{};
        PaymentTerm term{};
        LedgerAmount arrears{};
    };

    struct Statements;
    Connection& connection() { return rows_.connection(); }
    Statements& statements();
    bool readCustomer(long kundenId, Customer& customer);
    QList<long> dependentsOf(const QString& knr);
    InvoiceRows::Dates lineDates(const Customer& customer) const;
    QString periodText(const Customer& customer);
    qint64 invoiceRow(long kundenId);
    void book(const Invoice& invoice, const Customer& customer, const InvoiceTotals& totals);
    void advanceMarks(const Customer& customer);

    BillingRunContext& run_;
    InvoiceRows rows_;
    std::unique_ptr<Statements> statements_;
};
