#pragma once

#include "ledger/LedgerPosting.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class clsDatabase;
class Connection;
class DirDebAuftrag;
class DirDebWriter;

// The steps every direct-debit run shares. The debits are collected in
// memory and the message is written from them under a temporary name beside
// its target; then the bookings and marks go into one transaction, and only
// after the commit the file takes its name. So a file on disk always
// matches bookings, and a failed run leaves neither.
namespace DirectDebitFile {

// Ids listed in one statement. A list of this many literals still shares one
// prepared translation with the statements like it; a longer one would be
// translated anew each time.
constexpr qsizetype kIdsPerStatement = 250;

// How a run words a failure of the file: the reason comes from the writer or
// the file system.
using ErrorReport = std::function<void(const QString& reason)>;

// True, after telling the user, while the booking batch holds lines: posting
// it would copy older payment values back over the items a debit settles.
bool RefusedForPendingBatch(Connection& connection);

// The file's folder: the stored one, the program folder for the stored
// default "C:\" or nothing stored.
QString Zielordner();

// The file's path once its name holds no folder, its folder exists and can
// be written, and the user agreed to replace a file already there (it may
// hold debits booked but not yet sent to the bank); nullopt after telling
// the user why not.
std::optional<QString> Zieldatei();

// The one question before a file and its bookings are written: how many
// debits over what total go into which file (its folder and name come from
// the direct-debit settings of the options dialog). True to go on.
bool ConfirmDebits(const DirDebWriter& writer, const QString& target);

// A writer set up from the direct-debit settings with the bank's account,
// and its one order group: the firm's header lines, the currency given
// (0 schillings, 1 euros).
struct Schreiber {
    std::unique_ptr<DirDebWriter> writer;
    DirDebAuftrag* auftrag = nullptr; // owned by the writer
};
Schreiber NeuerSchreiber(Connection& connection, int bankId, int waehrung);

// Writes the writer's message beside the target under a temporary name and
// asks to retry after a failure; the temporary file, or nullopt when the user
// gave up (nothing is left on disk then).
std::optional<QString> WriteTemporary(const DirDebWriter& writer, const QString& target,
                                      const ErrorReport& report);

// Runs `book` in one transaction, with a journal page drawn on its first
// journal line and kept only when the transaction commits; false when it
// failed (reported, everything rolled back).
bool BookInOneTransaction(clsDatabase& db, const std::function<void(LedgerPosting&, Connection&)>& book,
                          const ErrorReport& report);

// A document of the ledger: customer (DS.ID) and document number.
using LedgerDocument = std::pair<long, qint64>;
// The open items of these documents that `condition` picks by their code,
// read for many documents at once.
QHash<LedgerDocument, QList<qint64>>
OpenItemsOf(Connection& connection, const QList<LedgerDocument>& documents, const QString& condition);

// One debit as the ledger books it: the document collected, the bank it is
// collected to, the whole amount and the arrears (positive) or credit
// (negative) it includes.
struct Booking {
    long kundenId = 0;
    qint64 belegNr = 0;
    int bank = 0;
    LedgerAmount collected{};
    LedgerAmount rueckGut{};
};
// How a run books its debits: the condition that picks the documents' open
// items, the journal kind and the booking text.
struct BookingKind {
    QString itemCondition;
    QString journalArt;
    QString text;
};
// Books the debits on `day`: the documents' open items settled, the arrears
// or credit as an "EB" item of its own (so the older items are not dunned
// again), and the "EB" sheet line with its journal line and the day's
// running number. Returns the customers whose arrears or credit was booked.
QSet<long> BookDebits(LedgerPosting& posting, Connection& connection, const QList<Booking>& debits,
                      const BookingKind& kind, const QDate& day);

// After the commit the temporary file takes the target's name; false, after
// telling the user where the file lies, when it cannot.
bool PutInPlace(const QString& temporary, const QString& target, const ErrorReport& report);

} // namespace DirectDebitFile
