#pragma once

#include "billing/BillingPass.h"
#include "billing/BillingPeriod.h"
#include "billing/BillingRunContext.h"
#include "billing/InvoiceBooking.h"
#include "core/db/Recordset.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <memory>

class Connection;
class InvoiceTotals;
class RowInserter;
class clsFS;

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
    };
    struct Invoice {
        qint64 rgId = 0;
        qint32 rechNr = 0;
        QString monate{};
        PaymentTerm term{};
        LedgerAmount arrears{};
    };

    Connection& connection();
    bool readCustomer(long kundenId, Customer& customer);
    QList<long> dependentsOf(const QString& knr);
    PaymentTerm paymentTerm(const QVariant& zbId);
    void setTirolFees(const Customer& customer);
    QString customerIds(const Customer& customer) const;
    RecordsetPtr lines(const Customer& customer);
    QString months(const Customer& customer);
    void writeLine(const Invoice& invoice, const Customer& customer, const RecordsetPtr& row, int zeile);
    void markBilled(qint64 dlIstId);
    void writeHeader(const Invoice& invoice, const Customer& customer, const InvoiceTotals& totals);
    void advanceMarks(const Customer& customer);

    BillingRunContext& run_;
    std::unique_ptr<clsFS> fs_;
    std::unique_ptr<LedgerPosting> posting_;
    std::unique_ptr<RowInserter> invoices_;
    std::unique_ptr<RowInserter> invoiceLines_;
    QHash<qint64, PaymentTerm> terms_;
    QSet<qint64> marked_;
    int customersSinceRenewal_ = 0;
};
