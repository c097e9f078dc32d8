#pragma once

#include "ledger/LedgerPosting.h"

#include <QByteArray>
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
class DatabaseAccessLock;
class DirDebAuftrag;
class DirDebWriter;

// The steps every direct-debit run shares. One collection runs at a time
// over a company database. Its debits are collected in memory and the
// message is written from them under a temporary name beside its target;
// then the bookings, the marks and the record of the run (file, debits,
// total, checksum) go into one transaction, which first reads again what
// the file holds; only after the commit the file takes its name. A file
// whose run committed is never lost: a run stopped between the commit and
// the rename leaves its temporary file, which the next run, or the next
// start, puts in place.
namespace DirectDebitFile {

// Ids listed in one statement. A list of this many literals still shares one
// prepared translation with the statements like it; a longer one would be
// translated anew each time.
constexpr qsizetype kIdsPerStatement = 250;

// The IDs as a list for "IN (...)".
QString IdList(const QList<qint64>& ids);

// How a run words a failure of the file: the reason comes from the writer or
// the file system.
using ErrorReport = std::function<void(const QString& reason)>;

// True, after telling the user, while the booking batch holds lines: posting
// it would copy older payment values back over the items a debit settles.
bool RefusedForPendingBatch(Connection& connection);

// The lock of the collection, held for the whole run; null, after telling
// the user, while another workstation collects or its lock file cannot be
// used.
std::unique_ptr<DatabaseAccessLock> CollectionLock(clsDatabase& db);

// The file's folder: the stored one, the program folder for the stored
// default "C:\" or nothing stored.
QString Zielordner();

// The file's path as the settings name it; nullopt when its name holds a
// folder (told when `tell` is set).
std::optional<QString> ConfiguredTarget(bool tell);

// The file's path once its name holds no folder and its folder exists and
// can be written; nullopt after telling the user why not. A file already
// there may hold debits booked but not yet sent to the bank: it is never
// replaced, the run gets a free name of its own beside it.
std::optional<QString> Zieldatei();

// The one question before a file and its bookings are written: how many
// debits over what total go into which file (its folder and name come from
// the direct-debit settings of the options dialog), after `leftOut` (the
// selected invoices the file leaves out, in words; empty for none). True to
// go on.
bool ConfirmDebits(const DirDebWriter& writer, const QString& target, const QString& leftOut = QString());

// A writer set up from the direct-debit settings with the bank's account,
// and its one order group: the firm's header lines, the currency given
// (0 schillings, 1 euros).
struct Schreiber {
    std::unique_ptr<DirDebWriter> writer;
    DirDebAuftrag* auftrag = nullptr; // owned by the writer
};
Schreiber NeuerSchreiber(Connection& connection, int bankId, int waehrung);

// A document of the ledger: customer (DS.ID) and document number.
using LedgerDocument = std::pair<long, qint64>;

// A document a run wants to collect, with the amounts it carries: its own
// (gross and bonus, or the end amount) and the arrears (positive) or
// credit (negative) printed on it.
struct Request {
    long kundenId = 0;
    qint64 belegNr = 0;
    LedgerAmount eigen{};
    LedgerAmount rueckGut{};
};
// What the ledger lets a run collect for a document now. Its own amount
// goes up to what its unsettled items still claim; the arrears up to what
// the customer's other unsettled items still claim, a credit down to the
// credit still there. A document without an unsettled item is not open and
// is not collected.
struct ClaimedItem {
    qint64 id = 0;
    LedgerAmount open{};
    friend bool operator==(const ClaimedItem&, const ClaimedItem&) = default;
};
struct Claim {
    bool open = false;
    LedgerAmount eigen{};
    LedgerAmount rueckGut{};
    QList<ClaimedItem> items{}; // the unsettled items of the document, by ID
    LedgerAmount collected() const { return {eigen.EUR + rueckGut.EUR, eigen.ATS + rueckGut.ATS}; }
    friend bool operator==(const Claim&, const Claim&) = default;
};
// The claims of the requests, in their order; `itemCondition` picks the
// documents' items by their code.
QList<Claim> Claims(Connection& connection, const QList<Request>& requests, const QString& itemCondition);

// How a run books its debits: the condition that picks the documents' open
// items, the journal kind and the booking text.
struct BookingKind {
    QString itemCondition;
    QString journalArt;
    QString text;
};

// One collection ready to be booked: the documents the run weighed with
// their claims as it read them (checked again before booking), which of
// them the file debits (in its order), the bank, and what the caller checks
// and marks on its own documents.
struct Collection {
    QList<Request> requests{};
    QList<Claim> claims{};
    QList<qsizetype> debited{};
    int bank = 0;
    BookingKind kind{};
    // Whether the documents are still unmarked as the run read them.
    std::function<bool(Connection&)> stillUnmarked{};
    // Marks the documents (those of the file and any the run marks without
    // a debit).
    std::function<void(Connection&)> mark{};
};

// Books the debits on `day`: each document's unsettled items settled, the
// arrears or credit as an "EB" item of its own (so the older items are not
// dunned again), and the "EB" sheet line with its journal line and the
// day's running number. Returns the customers whose arrears or credit was
// booked.
QSet<long> BookDebits(LedgerPosting& posting, const Collection& collection, const QDate& day);

// How a collection ended.
enum class Result {
    Written,          // booked, and the file has its name
    BookedNotPlaced,  // booked; the user was told where the file lies
    ChangedMeanwhile, // another workstation collected or booked meanwhile: nothing booked (told)
    Stopped,          // nothing booked, no file (told)
};
struct Written {
    Result result = Result::Stopped;
    QSet<long> arrearsCustomers{};
    QString file{}; // where the file lies once it has its name
};
// Writes the writer's message under the target's temporary name (asking to
// retry after a failure), books the collection with the
// record of the file in one transaction and puts the file in place.
Written WriteAndBook(clsDatabase& db, const DirDebWriter& writer, const QString& target,
                     const Collection& collection, const ErrorReport& report);

// Books marks alone (a run whose documents have nothing to collect); false
// when it failed (reported, rolled back).
bool MarkOnly(clsDatabase& db, const std::function<void(Connection&)>& mark, const ErrorReport& report);

// Puts the files of committed runs in place that never took their name
// (kept as the temporary file of their target); a temporary file of
// `target` that belongs to no committed run is removed. The user is told
// where a recovered file lies. False, after telling the user, when a file
// of a committed run is there and could not be put in place. Runs only
// under the collection lock.
bool RecoverFiles(clsDatabase& db, const QString& target);

// The files of earlier runs still lying where they were put, unchanged,
// newest first, each with what it holds; `written` (the run's own file) is
// left out; to be appended to a run's closing message. Empty when there are
// none.
QString OtherFilesText(Connection& connection, const QString& written);

// The whole recovery as the start runs it: under the collection lock when
// it is free, for the target the settings name. Where the lock file cannot
// be used, the runs left waiting are named with the cause. Errors are
// reported.
void RecoverAtStart();

// Called right after the commit, before the file takes its name: tests stop
// a run there.
extern std::function<void()> afterCommitHook;

} // namespace DirectDebitFile
