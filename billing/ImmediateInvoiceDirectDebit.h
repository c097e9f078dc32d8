#pragma once

#include "billing/ImmediateInvoiceVouchers.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class clsDatabase;
class DirDebAuftrag;
class DirDebWriter;

// The direct debit of immediate invoices: one bank's printed, unvouchered
// invoices of bank-collection customers become debits of one file. The
// file is built in memory and written under a temporary name beside its
// target first; then every collection is booked and every voucher marked in
// one transaction, and only after the commit the file takes its name. So a
// file on disk always matches bookings, and a failed run leaves neither.
class ImmediateInvoiceDirectDebit {
public:
    explicit ImmediateInvoiceDirectDebit(clsDatabase& db);
    ~ImmediateInvoiceDirectDebit();

    // Runs the debit and talks to the user on the way; the number of debits
    // written and booked (0 when nothing was). The designer flag goes to the
    // protocol print.
    int Run(const ImmediateInvoiceVouchers::Selection& selection, bool& designer);
    // The writer of the last run (null before the first, or when the run
    // stopped before any debit was built).
    const DirDebWriter* writer() const { return writer_.get(); }
    // "CR LF KNR Name1" of each customer left out for lacking bank details.
    QString KundenOhneBankdaten() const { return ohneBank_; }
    // The file's folder: the stored one, the program folder for the stored
    // default "C:\" or nothing stored.
    static QString Zielordner();

private:
    struct Document;
    std::optional<int> theOneBank(const ImmediateInvoiceVouchers::Selection& selection);
    void setUpWriter(int bankId);
    QList<Document> documents(const ImmediateInvoiceVouchers::Selection& selection, int bankId);
    // Adds a debit for each document that can be collected; those are returned.
    QList<Document> addDebits(const QList<Document>& documents);
    bool book(const QList<Document>& debited, int bankId);

    clsDatabase& db_;
    std::unique_ptr<DirDebWriter> writer_;
    DirDebAuftrag* auftrag_ = nullptr;
    QString ohneBank_;
    int waehrung_ = 1;
};
