#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The codes of the ledger tables as they are stored (upper case): document
// codes of open items (OP.BelegArt), line codes of the account sheet
// (KT.BelegArt), origins and kinds of journal lines, the booking types of the
// booking window, and which operation may write which code.
namespace LedgerCode {

inline const QString RR = QStringLiteral("RR");
inline const QString RA = QStringLiteral("RA");
inline const QString M = QStringLiteral("M");
inline const QString R = QStringLiteral("R");
inline const QString BZ = QStringLiteral("BZ");
inline const QString Z = QStringLiteral("Z");
inline const QString N = QStringLiteral("N");
inline const QString S = QStringLiteral("S");
inline const QString B = QStringLiteral("B");
inline const QString EB = QStringLiteral("EB");
inline const QString MA = QStringLiteral("MA");
inline const QString SD = QStringLiteral("SD");

// Journal origins (JournalHerkunft).
inline const QString OriginBooking = QStringLiteral("BU");
inline const QString OriginBilling = QStringLiteral("FA");
inline const QString OriginDirectDebit = QStringLiteral("EB");
inline const QString OriginCashPayer = QStringLiteral("BZ");
inline const QString OriginDunning = QStringLiteral("MA");
inline const QString OriginYearChange = QStringLiteral("JW");

// Journal kinds (JournalArt) besides the booking codes.
inline const QString KindFee = QStringLiteral("RFK");
inline const QString KindArticle = QStringLiteral("ART");

// Booking circles (KT.BK) with a fixed meaning.
inline const QString CircleCancellation = QStringLiteral("ST");
inline const QString CircleAutomatic = QStringLiteral("--");

// Document number of the reconciliation's balancing items and of the
// purge's carried-forward balance.
constexpr qint64 BalancingDocumentNumber = 99999;

} // namespace LedgerCode

namespace Ledger {

// The operations that write ledger rows; each may write only its own codes.
enum class Writer {
    FeeBilling,       // the fee billing run
    DirectDebit,      // the direct-debit output of fee and immediate invoices
    ImmediateInvoice, // the booking of an immediate invoice or credit note
    BookingBatch,     // the posting of the booking batch (and "OP aufbauen")
    BankImport,       // the bank credit-advice import
    CashPayer,        // the posting of the cash-payer batch
    Dunning,          // the dunning runs' fees
    Cancellation,     // the invoice cancellation
    Reconciliation,   // the balancing items of the reconciliation
    Purge,            // the ledger purge's carried-forward balance
};

QString WriterName(Writer writer);

// What a code allowed for a writer is: the document codes of its open items,
// the line codes of its account-sheet lines with the booking circle it must
// carry (empty: any), and the origin and kinds of its journal lines.
struct WriterCodes {
    QStringList itemCodes{};
    QStringList sheetCodes{};
    QString requiredCircle{};
    QString journalOrigin{}; // empty: writes no journal line
    QStringList journalKinds{};
    bool journalKindIsSheetCode = false; // the journal's kind repeats the sheet line's code
};
const WriterCodes& CodesOf(Writer writer);

bool MayWriteItem(Writer writer, const QString& code);
bool MayWriteSheetLine(Writer writer, const QString& code, const QString& circle);
bool MayWriteJournal(Writer writer, const QString& origin, const QString& kind, const QString& sheetCode);

// A cancellation line is an "N" booked under the circle "ST" (in any case, as
// the database compares texts). The circle alone says nothing: a bank whose
// short name is "ST" books its payments under it.
bool IsCancellationLine(const QString& code, const QString& circle);
// The same as a condition on the BelegArt and BK columns of a table ("KT").
QString CancellationLineCondition(const QString& table);

// The sign an account-sheet line of a code carries.
enum class Sign { Charge, Credit, Either };
Sign SheetSignOf(const QString& code);

// The account sheet's two lists: debit, credit, or neither ("MA", unknown
// codes). The account sheet, the account prints and the export use it.
enum class Side { Debit, Credit, Neither };
Side SideOf(const QString& code);
QStringList DebitCodes();
QStringList CreditCodes();

// A booking type of the booking window: its combo entry, the letter the
// batch keeps and whether the typed amount is stored negated.
struct BookingType {
    int type = 0;
    QString comboEntry{};
    QString batchLetter{};
    bool negated = false;
};
const QList<BookingType>& BookingTypes();
std::optional<BookingType> BookingTypeOf(int type);

} // namespace Ledger
