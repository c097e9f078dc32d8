#pragma once

#include "ledger/LedgerPosting.h"

#include <QDate>
#include <QString>

class JournalPage;
class clsDatabase;

// Cancels one invoice of a customer in one transaction: its one unsettled
// open item is settled by payment, the invoice document is marked cancelled
// (a fee invoice in RG, an immediate invoice in AR), a journal counter-entry
// (the invoice's gross, net and VAT negated) and an account-sheet
// cancellation line are posted, and the invoice's own
// account-sheet line is ticked cancelled with the reason. A failure leaves
// everything as it was and draws no journal number.
namespace InvoiceCancellation {

struct Request {
    long KundenNr = 0;
    qint64 KTID = 0;    // the invoice's account-sheet line
    qint64 BelegNr = 0; // the invoice number
    QString BelegArt{}; // the line's code: "RR", "RA", "R", …
    QString Begruendung{};
    QDate Datum{}; // the day of the cancellation
};

enum class Outcome {
    Cancelled,
    NoSingleItem, // none or several unsettled items of that number and code
    BatchPending, // the booking batch must be posted first
    Failed,       // a statement failed (reported)
};

struct Result {
    Outcome outcome = Outcome::Failed;
    LedgerAmount Betrag{}; // the item's amount, which the cancellation line takes back
    long documentRows = 0; // RG or AR rows marked cancelled
    SheetPosting posted{};
};

Result Cancel(clsDatabase& db, JournalPage& page, const Request& request);

// The journal's booking text: "ST: name first name, street", with the
// reason after a line break; cut to the journal's width by characters.
QString BookingText(const QString& name1, const QString& vorname, const QString& str, const QString& reason);
// The reason as the account sheet keeps it (100 characters).
QString SheetReason(const QString& reason);

} // namespace InvoiceCancellation
