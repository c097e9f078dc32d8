#pragma once

#include "billing/DirectDebitFile.h"
#include "billing/ImmediateInvoiceVouchers.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class clsDatabase;
class Recordset;
class DirDebAuftrag;
class DirDebWriter;

// The direct debit of immediate invoices: one bank's printed, unvouchered
// invoices of bank-collection customers become debits of one file, each of
// at most what the document's item still claims. The
// debits are collected in memory and the file is written under a temporary
// name beside its target first; then every collection is booked and every
// voucher marked in one transaction, and only after the commit the file
// takes its name. So a file on disk always matches bookings, and a failed
// run leaves neither.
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
    // "CR LF KNR Name1: reason" of each document left out for another reason
    // (impossible bank details, paid meanwhile).
    QString Ausgelassen() const { return ausgelassen_; }
    // The file's folder: the stored one, the program folder for the stored
    // default "C:\" or nothing stored.
    static QString Zielordner();

private:
    struct Document;
    std::optional<int> theOneBank(const ImmediateInvoiceVouchers::Selection& selection);
    void setUpWriter(int bankId);
    static Document documentOf(const Recordset& row);
    // Adds a debit for each selected document of the bank that can be
    // collected, of what its claim lets the run take; what the file books
    // and marks.
    DirectDebitFile::Collection addDebits(const ImmediateInvoiceVouchers::Selection& selection, int bankId);
    void leaveOut(const Document& d, const QString& reason);

    clsDatabase& db_;
    std::unique_ptr<DirDebWriter> writer_;
    DirDebAuftrag* auftrag_ = nullptr;
    QString ohneBank_;
    QString ausgelassen_;
    int waehrung_ = 1;
};
