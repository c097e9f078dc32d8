#pragma once

#include "billing/BillingPass.h"
#include "billing/BillingPeriod.h"
#include "billing/BillingRunContext.h"
#include "billing/InvoiceRows.h"

#include <QList>
#include <optional>
#include <vector>

// The collective-invoice pass: the head of a group and the customers that
// depend on it share one invoice number; each of them with services gets
// its own invoice row with its lines, a header row (the head's own when it
// has services) carries the group's totals, and the group is booked once
// on the head. A group is one transaction with its number.
class CollectiveInvoicePass : public BillingPass {
public:
    explicit CollectiveInvoicePass(BillingRunContext& run);
    ~CollectiveInvoicePass() override;

    // The heads in the run's range, by customer number.
    QList<long> Customers() override;
    Outcome BillCustomer(long kundenId) override;

private:
    struct Member {
        long ID = 0;
        QString KNR{};
        QString Name{};
        int TarifJahr = 0;
        int TarifMonat = 0;
        QVariant Reihenfolge{};
        QList<InvoiceLine> lines{};
    };
    struct Head {
        long ID = 0;
        QString KNR{};
        QString Name1{};
        BillingPeriod period{};
        QVariant Kundensprache{};
        QVariant ZahlBedRFK{};
        bool Barzahler = false;
        QVariant Rechnungsformular{};
    };
    // The group being billed.
    struct Group {
        Head head{};
        QString zeitraum{};
        PaymentTerm term{};
        LedgerAmount arrears{};
        qint32 rechNr = 0;
        std::optional<qint64> headerId{};
        bool arrearsWritten = false;
        QString monate{};
    };

    Connection& connection() { return rows_.connection(); }
    bool readHead(long kundenId, Head& head);
    std::vector<Member> members(const Head& head);
    QString periodText(const Head& head) const;
    QVariant rueckstandBis() const;
    void startInvoice(Group& group);
    qint64 addHeaderRow(const Group& group);
    qint64 memberRow(const Group& group, const Member& member, long unterKundenNr);
    void billMember(Group& group, const Member& member, InvoiceTotals& sums);
    void setMarks(long kundenId, int jahr, int monat);
    void writeHeaderTotals(const Group& group, const InvoiceTotals& sums);
    void book(const Group& group, const InvoiceTotals& sums);

    BillingRunContext& run_;
    InvoiceRows rows_;
};
