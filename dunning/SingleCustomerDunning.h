#pragma once

#include "dunning/DunningRun.h"
#include "dunning/LetterOutput.h"

#include <QDate>
#include <QString>

class clsDatabase;
class JournalPage;

// One letter for one customer, made and printed at once from the customer's
// open items: a dunning letter with the run's level, fee, interest and
// booking rules, or a payment reminder that only lists what is owed (level
// 0, no raise, no date stamp, no fee, no interest, no booking, items with
// the collection agency included). Either is printed and marked by its own
// ID, so a letter made earlier and left unprinted is never swept along, and
// a reminder never prints on a dunning form nor the reverse.
namespace SingleCustomerDunning {

enum class Kind { Dunning, Reminder };

struct Request {
    Kind kind = Kind::Dunning;
    long KundeID = 0;
    qint32 BankID = 0;
    QDate DatumVon{1980, 1, 1};
    QDate DatumBis{};
    // Dunning letters only.
    bool raiseLevels = true;
    bool stampLastDunning = true;
};

// The engine's request for the one customer.
DunningRun::Request RunRequest(const Request& request);

struct Created {
    int letters = 0;      // 0 or 1
    qint64 letterId = 0;  // Mahnung.ID of the letter made, 0 for none
};

// Writes the letter on the caller's database; a dunning letter books under
// the caller's journal page, which draws its number with the first booking
// and keeps it for the caller's later letters.
Created Create(clsDatabase& db, JournalPage& page, const Request& request);

// Why Create made no letter, in words for the office: the customer is not
// to be dunned; or items are due but the customer was dunned within the
// dunning interval (naming the last dunning and the first day another
// letter may follow); or nothing is due in the period.
QString NoLetterReason(clsDatabase& db, const Request& request);

// The form family of a kind: "Mahnung" or "Zahlungserinnerung".
QString FormPrefix(Kind kind);

struct PrintChoice {
    int output = 0; // ReminderLetters::PaymentSlip or A4Letter
    bool preview = true;
    bool designer = false;
};

// Prints the one letter made (slip: its own job with the print options
// first; A4: one list job) and marks it printed, after a preview too.
LetterOutput::Outcome Print(Kind kind, long customerId, qint64 letterId, const PrintChoice& choice);

} // namespace SingleCustomerDunning
