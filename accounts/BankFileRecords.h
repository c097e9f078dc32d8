#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <optional>

#include "core/util/Cents.h"

class Connection;
class CremulDatentraeger;

// What the records of the credit-advice files handled so far say of one
// file: each handled payment line (CREMULZeileErledigt) and each file posted
// completely (CREMULErledigt). A file is known by its interchange number
// together with its sender and the digest of what it holds: the number is
// unique per sender only, two banks (or one whose count started again) send
// the same one, and a file taken for another by its number would pass over
// the payments that other file had at the same positions.
//
// Records kept before files were told apart (the lines in
// CREMULZahlungErledigt, the posted files without a digest) name the
// interchange number alone. They count as the file's own unless something in
// them speaks against it: a line they recorded lies outside the file, an
// error line they kept names another payer's account than the file's line at
// that position, a line they recorded as posted has no journal line of the
// file's booking date and amount, or the file they recorded as posted had
// another number of lines. Otherwise they belong to another file of that
// number. A file posted before even its lines were recorded left only its
// number and day: nothing tells whether a file of that number is the same.
//
// The same content under another interchange number (a file fetched again
// from e-banking) is the file handled before: its records stay under the
// first number. A file of the same sender and number with other content (a
// corrected or regenerated resend) is another file, but its payments alike
// one posted by the earlier file are not posted again. So are those alike
// one a file of the sender posted under any other number (the same payments
// generated again under a new number, or split otherwise), unless their
// dates tell another instalment of a standing order (CREMUL_FORMAT.md).
namespace BankFileRecords {

// Another file recorded under the same interchange number.
struct OtherFile {
    QString sender; // empty for records kept before senders were recorded
    QString number; // its interchange number
    QString digest; // of its content; empty for records kept before
    QDateTime firstHandled;
    int handledLines = 0;
    bool posted = false;
    // The payments it posted.
    int postedLines = 0;
    // Its sender is the file's.
    bool sameSender = false;
    // What its posted payments were is recorded (their amounts, accounts and
    // references), so a payment alike one of them can be told.
    bool contentKnown = false;
    // Of the file's payments, those alike one it posted.
    int alike = 0;
};

// A payment an earlier file of the sender posted, as the records keep it.
struct PostedPayment {
    QString number;       // of the file that posted it
    QDateTime fileMoment; // the day that file is named by
    std::optional<Cents> amount{};
    // "2001 Zahler 2   EUR 104,04  KontoNr: AT2  Bank: Testbank"; empty
    // where the records kept none.
    QString text{};
};

// The file's payments against those the earlier files of its sender posted,
// under every interchange number: each alike one is paired with one posted
// payment (the earliest file's first), by message and line.
struct Comparison {
    QHash<QPair<int, int>, PostedPayment> alike;
    // Those not alike one posted but differing from one only in amount (the
    // same payer's account and bank, currency and references) that a file
    // of its sender posted which posted one alike, or a file of its sender
    // and number: a corrected payment, beside the one it replaces.
    QHash<QPair<int, int>, PostedPayment> corrected;
    // The payments an earlier file of its sender and number posted that
    // the file no longer holds (neither alike nor corrected), in that
    // file's order; none where positions were passed over (a file gone on
    // with).
    QList<PostedPayment> dropped;
    // The files that posted the alike and the corrected ones, earliest
    // first.
    QList<OtherFile> posters;
};

// "140,04 statt der am 13.12.2026 gebuchten 104,04".
QString InsteadOf(Cents amount, const PostedPayment& replaced);

struct Standing {
    // When its first line was handled, once the whole file was handled.
    std::optional<QDateTime> postedOn;
    // Its lines an earlier run handled (all of them once it is posted).
    int handledLines = 0;
    // Its records are those kept before files were told apart.
    bool oldRecords = false;
    // The interchange number its records are kept under: its own, or the
    // number under which the same content (sender, messages and payments)
    // was handled before, fetched again from the bank under a new number.
    // Empty while nothing of it is recorded.
    QString recordedUnder;
    QList<OtherFile> otherFiles;
    // Of its payments, those alike one posted by another file of its
    // number: of its sender (a resend), and of other senders.
    int alikeOfSameSender = 0;
    int alikeOfOtherSenders = 0;
    // The number was posted before the records kept a sender and content:
    // when, with nothing to tell whether it was this file.
    std::optional<QDateTime> postedWithoutContent;
    // Its payments against those its sender's other files posted.
    Comparison ofSender;
};

Standing Of(Connection& connection, const CremulDatentraeger& file);

// A line of the file an earlier run handled: whether it posted it, or left
// it as a payment alike one another file of its sender and number posted,
// and the lines it left in the error list (CR LF between them).
struct HandledLine {
    bool posted = false;
    QString errors{};
    bool postedBefore = false;
};
// The file's handled lines by message and line number, counted from 1, kept
// under the interchange number Of() names.
QHash<QPair<int, int>, HandledLine> HandledLines(Connection& connection, const CremulDatentraeger& file,
                                                 const QString& recordedUnder);

// The file's payments, but those at the positions passed over, against
// those another file of its sender posted under any number: alike are the
// same amount, currency, payer's account and bank and references, of the
// same instalment (its own date where both carry one, else booking days a
// few days apart at most; where the records kept no booking day, a file of
// the same number only). The file's own records, kept under
// `recordedUnder`, are not compared.
Comparison Compare(Connection& connection, const CremulDatentraeger& file, const QString& recordedUnder,
                   const QSet<QPair<int, int>>& passedOver = {});

// Records a line of the file as handled under the interchange number Of()
// names, and the file as posted when it was its last line not handled yet.
// Inside the caller's transaction, with what the line posted.
void RecordHandled(Connection& connection, const CremulDatentraeger& file, const QString& recordedUnder,
                   int message, int line, const HandledLine& handled, bool last);

// Makes the records kept before files were told apart, which Of() took for
// the file's own, the file's: its sender and digest, so that no other file
// of the number takes them later. Inside the caller's transaction.
void Claim(Connection& connection, const CremulDatentraeger& file);

// "Absender BANKAT22, ausgebucht am 01.12.2026", "Absender nicht
// verzeichnet, begonnen am 01.12.2026 und nicht beendet, 161 Zahlungen
// verarbeitet".
QString Described(const OtherFile& other);

} // namespace BankFileRecords
