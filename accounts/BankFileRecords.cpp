#include "accounts/BankFileRecords.h"

#include "accounts/AutomaticPosting.h"
#include "accounts/CremulDatentraeger.h"
#include "core/base/Clock.h"
#include "core/db/BoundStatement.h"
#include "core/db/Connection.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <numeric>

namespace BankFileRecords {

namespace {

// The sender as the records keep it; the digest tells the files apart, the
// sender only names them.
constexpr int kSenderWidth = 100;

QString senderOf(const CremulDatentraeger& file) {
    return file.Absender().left(kSenderWidth);
}

// The moment a line was handled, kept to the minute.
QDateTime handledMoment(const QDateTime& now) {
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()), Qt::UTC);
}

struct LineRecord {
    int message = 0;
    int line = 0;
    bool posted = false;
    QString errors;
    QString mark; // of the payment; empty where the records kept none
    qint64 id = 0; // of its row; 0 for records kept before files were told apart
};

// What the records hold of one file (one digest), or the records kept
// without a digest.
struct Recorded {
    QString sender;
    QDateTime firstHandled;
    QList<LineRecord> lines;
    std::optional<QDateTime> postedOn;

    // Its first line recorded: of two files handled in one minute, the
    // earlier.
    qint64 firstLineId() const {
        qint64 first = 0;
        for (const LineRecord& line : lines)
            if (first == 0 || (line.id != 0 && line.id < first))
                first = line.id;
        return first;
    }
    // The day a message names the file by.
    QDateTime shownMoment() const { return postedOn ? *postedOn : firstHandled; }
    int postedLines() const {
        return int(std::count_if(lines.cbegin(), lines.cend(), [](const LineRecord& line) { return line.posted; }));
    }
    // Every payment it posted is recorded with its mark.
    bool contentKnown() const {
        return std::all_of(lines.cbegin(), lines.cend(),
                           [](const LineRecord& line) { return !line.posted || !line.mark.isEmpty(); });
    }
};

// What tells a payment alike another: its amount, currency, the payer's
// account and bank and its references; not its date nor the payer's name.
// The records keep it: its form must not change with Qt's.
QString paymentMark(const CremulZahlung& payment) {
    QByteArray content;
    QDataStream out(&content, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << payment.Betrag().cents() << payment.WaehrungCode() << payment.KontoNr() << payment.Bank()
        << payment.Referenz() << qint32(payment.References().size());
    for (const CremulReference& reference : payment.References())
        out << reference.label << reference.value;
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

// What tells a corrected payment: all of the mark but the amount.
QString payerMark(const CremulZahlung& payment) {
    QByteArray content;
    QDataStream out(&content, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << payment.WaehrungCode() << payment.KontoNr() << payment.Bank() << payment.Referenz()
        << qint32(payment.References().size());
    for (const CremulReference& reference : payment.References())
        out << reference.label << reference.value;
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

// The payment as the error lines name it.
QString paymentText(const CremulZahlung& payment) {
    return payment.Referenz() + QLatin1Char(' ') + payment.Name() + QStringLiteral("   ") + payment.WaehrungCode() +
           QLatin1Char(' ') + AutomaticPosting::Money(payment.Betrag()) + payment.KontoText();
}

// The payment at a recorded position; null where the file has none.
const CremulZahlung* paymentAt(const CremulDatentraeger& file, int message, int line) {
    if (message < 1 || message > file.Nachrichten().size())
        return nullptr;
    const QList<CremulZahlung>& payments = file.Nachrichten().at(message - 1).Zahlungen();
    if (line < 1 || line > payments.size())
        return nullptr;
    return &payments.at(line - 1);
}

QString currencyOf(const CremulZahlung& payment) {
    if (payment.Waehrung() == CremulZahlung::kEuro)
        return QStringLiteral("EUR");
    if (payment.Waehrung() == CremulZahlung::kSchilling)
        return QStringLiteral("ATS");
    return {};
}

QString journalKey(const QDate& day, const QString& currency, qint64 cents) {
    return day.toString(Qt::ISODate) + QLatin1Char(' ') + currency + QLatin1Char(' ') +
           QString::number(cents);
}

// The payments the bank-file postings put into the journal on the file's
// booking days, counted by day, currency and amount.
QHash<QString, int> journalPayments(Connection& connection, const CremulDatentraeger& file) {
    QSet<QDate> days;
    for (const CremulNachricht& message : file.Nachrichten())
        if (message.Buchungsdatum().isValid())
            days.insert(message.Buchungsdatum());
    QHash<QString, int> payments;
    BoundStatement lines(connection, QStringLiteral("SELECT BruttoEUR, BruttoATS FROM Journal WHERE "
                                                    "JournalHerkunft = 'EB' AND Belegdatum = ?"));
    for (const QDate& day : std::as_const(days))
        for (lines.query(day); lines.next();) {
            ++payments[journalKey(day, QStringLiteral("EUR"), -lines.amount(0).cents())];
            ++payments[journalKey(day, QStringLiteral("ATS"), -lines.amount(1).cents())];
        }
    return payments;
}

// Whether records kept without sender and digest may be the file's own:
// nothing in them speaks against it.
bool mayBeTheFile(Connection& connection, const CremulDatentraeger& file, const Recorded& old) {
    if (old.postedOn && !old.lines.isEmpty() && old.lines.size() != file.AnzahlBuchungszeilen())
        return false;
    std::optional<QHash<QString, int>> journal;
    for (const LineRecord& record : old.lines) {
        const CremulZahlung* payment = paymentAt(file, record.message, record.line);
        if (!payment)
            return false;
        // Every error line of a payment ends with the payer's account.
        if (!record.errors.isEmpty() && !record.errors.contains(payment->KontoText()))
            return false;
        if (!record.posted)
            continue;
        if (!journal)
            journal = journalPayments(connection, file);
        const QDate day = file.Nachrichten().at(record.message - 1).Buchungsdatum();
        const QString currency = currencyOf(*payment);
        if (!day.isValid() || currency.isEmpty())
            return false;
        int& left = (*journal)[journalKey(day, currency, payment->Betrag().cents())];
        if (left == 0)
            return false;
        --left;
    }
    return true;
}

} // namespace

namespace {

// What the records hold under one interchange number, by digest; the lines
// handled before files were told apart under the empty text.
QMap<QString, Recorded> recordsOf(Connection& connection, const QString& interchange) {
    QMap<QString, Recorded> files;
    const auto addLine = [&files](const QString& digest, const BoundStatement& row, const QString& mark,
                                  qint64 id) {
        Recorded& recorded = files[digest];
        recorded.sender = row.text(0);
        const QDateTime handled = row.value(1).toDateTime();
        if (!recorded.firstHandled.isValid() || handled < recorded.firstHandled)
            recorded.firstHandled = handled;
        recorded.lines.append({.message = int(row.integer(2)),
                               .line = int(row.integer(3)),
                               .posted = row.flag(4),
                               .errors = row.text(5),
                               .mark = mark,
                               .id = id});
    };
    BoundStatement lines(connection,
                         QStringLiteral("SELECT Absender, Datum, Nachricht, Zeile, Gebucht, Fehlertext, "
                                        "Pruefsumme, Zahlung, ID FROM CREMULZeileErledigt WHERE InterchangeNr = ?"));
    for (lines.query(interchange); lines.next();)
        addLine(lines.text(6), lines, lines.text(7), lines.integer(8));
    BoundStatement oldLines(connection,
                            QStringLiteral("SELECT Null, Datum, Nachricht, Zeile, Gebucht, Fehlertext FROM "
                                           "CREMULZahlungErledigt WHERE InterchangeNr = ?"));
    for (oldLines.query(interchange); oldLines.next();)
        addLine(QString(), oldLines, QString(), 0);
    BoundStatement posted(connection,
                          QStringLiteral("SELECT Pruefsumme, Absender, Datum FROM CREMULErledigt WHERE "
                                         "InterchangeNr = ? ORDER BY ID"));
    for (posted.query(interchange); posted.next();) {
        Recorded& recorded = files[posted.text(0)];
        if (recorded.postedOn)
            continue;
        recorded.postedOn = posted.value(2).toDateTime();
        if (recorded.sender.isEmpty())
            recorded.sender = posted.text(1);
    }
    return files;
}

// The interchange number under which the file's content was posted, or
// else handled first; empty where it never was.
// Where it was handled under several numbers, the one that posted it
// comes first: its records are the file's.
QString numberOfSameContent(Connection& connection, const CremulDatentraeger& file, bool posted) {
    BoundStatement first(connection, QStringLiteral("SELECT InterchangeNr FROM ") +
                                         (posted ? QStringLiteral("CREMULErledigt") : QStringLiteral("CREMULZeileErledigt")) +
                                         QStringLiteral(" WHERE Pruefsumme = ? ORDER BY Datum, ID"));
    first.query(file.ContentDigest());
    return first.next() ? first.text(0) : QString();
}

bool sameSender(const Recorded& recorded, const CremulDatentraeger& file) {
    return recorded.sender.compare(senderOf(file), Qt::CaseInsensitive) == 0;
}

// A posted file of which the records keep nothing but its number and day.
bool postedWithoutContent(const QString& digest, const Recorded& recorded) {
    return digest.isEmpty() && recorded.postedOn && recorded.lines.isEmpty();
}

// The file's payments alike one the given files posted, each paired with one
// of those (the earliest file's first): by message and line, the moment of
// the file that posted it.
QHash<QPair<int, int>, QDateTime> alikeOf(const CremulDatentraeger& file, const QList<const Recorded*>& posters) {
    QHash<QString, QList<QDateTime>> postedByMark;
    for (const Recorded* poster : posters)
        for (const LineRecord& line : poster->lines)
            if (line.posted && !line.mark.isEmpty())
                postedByMark[line.mark].append(poster->shownMoment());
    for (QList<QDateTime>& moments : postedByMark)
        std::sort(moments.begin(), moments.end());
    QHash<QPair<int, int>, QDateTime> alike;
    int messageNumber = 0;
    for (const CremulNachricht& message : file.Nachrichten()) {
        ++messageNumber;
        int lineNumber = 0;
        for (const CremulZahlung& payment : message.Zahlungen()) {
            ++lineNumber;
            if (postedByMark.isEmpty())
                continue;
            const auto it = postedByMark.find(paymentMark(payment));
            if (it != postedByMark.end() && !it->isEmpty())
                alike.insert({messageNumber, lineNumber}, it->takeFirst());
        }
    }
    return alike;
}

// The other files of the file's number that name a sender, the file's or
// others'.
QList<const Recorded*> otherFilesOf(const QMap<QString, Recorded>& files, const CremulDatentraeger& file,
                                    bool ofItsSender) {
    QList<const Recorded*> others;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        if (!it.key().isEmpty() && it.key() != file.ContentDigest() && sameSender(*it, file) == ofItsSender)
            others.append(&*it);
    return others;
}

// Each payment of the file with its position (message and line, from 1) and
// its booking day.
template <class Visit> void forEachPayment(const CremulDatentraeger& file, Visit visit) {
    int messageNumber = 0;
    for (const CremulNachricht& message : file.Nachrichten()) {
        ++messageNumber;
        int lineNumber = 0;
        for (const CremulZahlung& payment : message.Zahlungen())
            visit(QPair<int, int>{messageNumber, ++lineNumber}, payment, message.Buchungsdatum());
    }
}

// How many days apart the booking days of one payment may lie in two files
// of its sender: a bank generating a file again dates it a day or a few
// later, while a standing order comes again a week or a month on.
constexpr qint64 kResendSpanDays = 6;

// Whether a posted payment of the same mark was this instalment, not the
// last one of a standing order: by the payments' own days where both files
// give them, else by their booking days. A line recorded before booking
// days were kept counts for a file of the same number only, as it did
// then.
bool sameInstalment(const CremulZahlung& payment, const QDate& bookingDay, const QDate& theirOwnDay,
                    const QDate& theirBookingDay, bool sameNumber) {
    if (payment.Datum().isValid() && theirOwnDay.isValid())
        return payment.Datum() == theirOwnDay;
    if (!theirBookingDay.isValid())
        return sameNumber;
    if (!bookingDay.isValid())
        return true;
    return std::abs(theirBookingDay.daysTo(bookingDay)) <= kResendSpanDays;
}

// A posted line of another file of the sender.
struct PostedLine {
    qint64 id = 0;
    QString number;
    QString digest;
    std::optional<Cents> amount{};
    QString text{};
};

std::optional<Cents> amountOf(const BoundStatement& row, int column) {
    return row.isNull(column) ? std::nullopt : std::optional<Cents>(row.amount(column));
}

// The posted lines of one mark, found through its index, in the order they
// were handled.
class PostedLines {
public:
    PostedLines(Connection& connection, const QString& markColumn)
        : lines_(connection, QStringLiteral("SELECT ID, InterchangeNr, Absender, Pruefsumme, Zahlungsdatum, "
                                            "Buchungsdatum, Betrag, Zahlungstext FROM CREMULZeileErledigt WHERE ") +
                                 markColumn + QStringLiteral(" = ? AND Gebucht = True ORDER BY Datum, ID")) {}

    // The first line of the mark that another file of the file's sender
    // posted for the same instalment and no other payment took.
    // Where `among` is given, only a line of one of those files (by number
    // and digest) is taken.
    std::optional<PostedLine> pairFor(const QString& mark, const CremulDatentraeger& file,
                                      const QString& recordedUnder, const CremulZahlung& payment,
                                      const QDate& bookingDay, QSet<qint64>& taken,
                                      const QSet<QPair<QString, QString>>* among = nullptr) {
        for (lines_.query(mark); lines_.next();) {
            const PostedLine line{.id = lines_.integer(0),
                                  .number = lines_.text(1),
                                  .digest = lines_.text(3),
                                  .amount = amountOf(lines_, 6),
                                  .text = lines_.text(7)};
            if (taken.contains(line.id) || (among && !among->contains({line.number, line.digest})) ||
                lines_.text(2).compare(senderOf(file), Qt::CaseInsensitive) != 0 ||
                (line.number == recordedUnder && line.digest == file.ContentDigest()) ||
                !sameInstalment(payment, bookingDay, lines_.date(4), lines_.date(5),
                                line.number == file.InterchangeNr()))
                continue;
            lines_.finish();
            taken.insert(line.id);
            return line;
        }
        return std::nullopt;
    }

private:
    BoundStatement lines_;
};

OtherFile fileOf(const QString& number, const QString& digest, const Recorded& recorded,
                 const CremulDatentraeger& file) {
    return {.sender = recorded.sender,
            .number = number,
            .digest = digest,
            .firstHandled = recorded.shownMoment(),
            .handledLines = int(recorded.lines.size()),
            .posted = recorded.postedOn.has_value(),
            .postedLines = recorded.postedLines(),
            .sameSender = !digest.isEmpty() && sameSender(recorded, file),
            .contentKnown = !digest.isEmpty() && recorded.contentKnown()};
}

// The files the pairs name, with how many of the file's payments each
// posted alike, earliest first; the payments paired, with the file of each.
void addPosters(Connection& connection, const CremulDatentraeger& file,
                const QMap<QPair<int, int>, PostedLine>& pairs, bool alike, Comparison& comparison,
                QHash<QString, QMap<QString, Recorded>>& recordsByNumber) {
    QHash<QPair<QString, QString>, qsizetype> posterOf;
    for (qsizetype i = 0; i < comparison.posters.size(); ++i)
        posterOf.insert({comparison.posters[i].number, comparison.posters[i].digest}, i);
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it) {
        const QPair<QString, QString> key{it->number, it->digest};
        if (!posterOf.contains(key)) {
            if (!recordsByNumber.contains(it->number))
                recordsByNumber.insert(it->number, recordsOf(connection, it->number));
            posterOf.insert(key, comparison.posters.size());
            comparison.posters.append(
                fileOf(it->number, it->digest, recordsByNumber[it->number].value(it->digest), file));
        }
        OtherFile& poster = comparison.posters[posterOf.value(key)];
        const PostedPayment posted{
            .number = poster.number, .fileMoment = poster.firstHandled, .amount = it->amount, .text = it->text};
        if (alike) {
            ++poster.alike;
            comparison.alike.insert(it.key(), posted);
        } else {
            comparison.corrected.insert(it.key(), posted);
        }
    }
}

// The posted payments of the earlier files of the sender and number that no
// pair took, as far as the records name them.
QList<PostedPayment> droppedOf(Connection& connection, const CremulDatentraeger& file,
                               const QString& recordedUnder, const QSet<qint64>& taken,
                               QHash<QString, QMap<QString, Recorded>>& recordsByNumber) {
    const QMap<QString, Recorded>& files = recordsByNumber[file.InterchangeNr()];
    BoundStatement lines(connection, QStringLiteral("SELECT ID, Betrag, Zahlungstext FROM CREMULZeileErledigt WHERE "
                                                    "InterchangeNr = ? AND Pruefsumme = ? AND Gebucht = True "
                                                    "ORDER BY Nachricht, Zeile"));
    QList<std::pair<const Recorded*, PostedPayment>> dropped;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (it.key().isEmpty() || !sameSender(*it, file) ||
            (file.InterchangeNr() == recordedUnder && it.key() == file.ContentDigest()))
            continue;
        for (lines.query(file.InterchangeNr(), it.key()); lines.next();)
            if (!taken.contains(lines.integer(0)) && !lines.isNull(2))
                dropped.append({&*it,
                                {.number = file.InterchangeNr(),
                                 .fileMoment = it->shownMoment(),
                                 .amount = amountOf(lines, 1),
                                 .text = lines.text(2)}});
    }
    std::stable_sort(dropped.begin(), dropped.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first->shownMoment(), a.first->firstLineId()) <
               std::pair(b.first->shownMoment(), b.first->firstLineId());
    });
    QList<PostedPayment> payments;
    for (const auto& [recorded, payment] : dropped)
        payments.append(payment);
    return payments;
}

} // namespace

Comparison Compare(Connection& connection, const CremulDatentraeger& file, const QString& recordedUnder,
                   const QSet<QPair<int, int>>& passedOver) {
    PostedLines byMark(connection, QStringLiteral("Zahlung"));
    QSet<qint64> taken;
    QMap<QPair<int, int>, PostedLine> pairs;
    forEachPayment(file, [&](const QPair<int, int>& at, const CremulZahlung& payment, const QDate& bookingDay) {
        if (passedOver.contains(at))
            return;
        if (const auto line = byMark.pairFor(paymentMark(payment), file, recordedUnder, payment, bookingDay, taken))
            pairs.insert(at, *line);
    });
    // Corrections are looked for in the earlier files a resend stands
    // beside: those that posted one alike, and those of its sender and
    // number. Only once every alike payment has its pair: a payment alike a
    // posted one is never taken for another's correction.
    QHash<QString, QMap<QString, Recorded>> recordsByNumber;
    recordsByNumber.insert(file.InterchangeNr(), recordsOf(connection, file.InterchangeNr()));
    QSet<QPair<QString, QString>> resent;
    for (const PostedLine& line : std::as_const(pairs))
        resent.insert({line.number, line.digest});
    const QMap<QString, Recorded>& ofItsNumber = recordsByNumber[file.InterchangeNr()];
    for (auto it = ofItsNumber.cbegin(); it != ofItsNumber.cend(); ++it)
        if (!it.key().isEmpty() && sameSender(*it, file))
            resent.insert({file.InterchangeNr(), it.key()});
    resent.remove({recordedUnder, file.ContentDigest()});
    QMap<QPair<int, int>, PostedLine> corrections;
    if (!resent.isEmpty()) {
        PostedLines byPayer(connection, QStringLiteral("Zahler"));
        forEachPayment(file, [&](const QPair<int, int>& at, const CremulZahlung& payment, const QDate& bookingDay) {
            if (passedOver.contains(at) || pairs.contains(at))
                return;
            if (const auto line = byPayer.pairFor(payerMark(payment), file, recordedUnder, payment, bookingDay,
                                                  taken, &resent))
                corrections.insert(at, *line);
        });
    }
    Comparison comparison;
    addPosters(connection, file, pairs, true, comparison, recordsByNumber);
    addPosters(connection, file, corrections, false, comparison, recordsByNumber);
    std::stable_sort(comparison.posters.begin(), comparison.posters.end(),
                     [](const OtherFile& a, const OtherFile& b) { return a.firstHandled < b.firstHandled; });
    if (passedOver.isEmpty())
        comparison.dropped = droppedOf(connection, file, recordedUnder, taken, recordsByNumber);
    return comparison;
}

Standing Of(Connection& connection, const CremulDatentraeger& file) {
    const QMap<QString, Recorded> files = recordsOf(connection, file.InterchangeNr());
    Standing standing;
    std::optional<QString> own;
    std::optional<Recorded> handledUnderAnotherNumber;
    const QString postedUnder = numberOfSameContent(connection, file, true);
    if (files.contains(file.ContentDigest()) && (postedUnder.isEmpty() || postedUnder == file.InterchangeNr())) {
        own = file.ContentDigest();
    } else if (const QString number =
                   postedUnder.isEmpty() ? numberOfSameContent(connection, file, false) : postedUnder;
               !number.isEmpty()) {
        handledUnderAnotherNumber = recordsOf(connection, number).value(file.ContentDigest());
        standing.recordedUnder = number;
    } else if (const auto old = files.constFind(QString());
               old != files.cend() && !postedWithoutContent(old.key(), *old) &&
               mayBeTheFile(connection, file, *old)) {
        own = QString();
        standing.oldRecords = true;
    }
    if (own)
        standing.recordedUnder = file.InterchangeNr();
    const Recorded* mine = own                         ? &*files.constFind(*own)
                           : handledUnderAnotherNumber ? &*handledUnderAnotherNumber
                                                       : nullptr;
    if (mine) {
        standing.postedOn = mine->postedOn;
        standing.handledLines = int(mine->lines.size());
    }
    QList<const Recorded*> others;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (own && it.key() == *own)
            continue;
        if (postedWithoutContent(it.key(), *it)) {
            standing.postedWithoutContent = it->postedOn;
            continue;
        }
        standing.otherFiles.append(fileOf(file.InterchangeNr(), it.key(), *it, file));
        others.append(&*it);
    }
    // Earliest first.
    QList<qsizetype> order(others.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return std::pair(others[a]->shownMoment(), others[a]->firstLineId()) <
               std::pair(others[b]->shownMoment(), others[b]->firstLineId());
    });
    QList<OtherFile> sorted;
    for (const qsizetype i : order)
        sorted.append(standing.otherFiles[i]);
    standing.otherFiles = sorted;
    // A file gone on with is compared by the payments it has left; a file
    // posted is refused as it is, and nothing of it is compared.
    QSet<QPair<int, int>> handled;
    if (mine)
        for (const LineRecord& line : mine->lines)
            handled.insert({line.message, line.line});
    if (!standing.postedOn)
        standing.ofSender = Compare(
            connection, file, standing.recordedUnder.isEmpty() ? file.InterchangeNr() : standing.recordedUnder, handled);
    standing.alikeOfSameSender = int(standing.ofSender.alike.size());
    standing.alikeOfOtherSenders = int(alikeOf(file, otherFilesOf(files, file, false)).size());
    return standing;
}

QHash<QPair<int, int>, HandledLine> HandledLines(Connection& connection, const CremulDatentraeger& file,
                                                 const QString& recordedUnder) {
    QHash<QPair<int, int>, HandledLine> handled;
    BoundStatement lines(connection, QStringLiteral("SELECT Nachricht, Zeile, Gebucht, Fehlertext, BereitsGebucht "
                                                    "FROM CREMULZeileErledigt WHERE InterchangeNr = ? AND "
                                                    "Pruefsumme = ?"));
    for (lines.query(recordedUnder, file.ContentDigest()); lines.next();)
        handled.insert({int(lines.integer(0)), int(lines.integer(1))},
                       {.posted = lines.flag(2), .errors = lines.text(3), .postedBefore = lines.flag(4)});
    return handled;
}

void RecordHandled(Connection& connection, const CremulDatentraeger& file, const QString& recordedUnder,
                   int message, int line, const HandledLine& handled, bool last) {
    const CremulZahlung* payment = paymentAt(file, message, line);
    BoundStatement(
        connection,
        QStringLiteral("INSERT INTO CREMULZeileErledigt (InterchangeNr, Absender, Pruefsumme, Nachricht, "
                       "Zeile, Gebucht, Datum, Fehlertext, Zahlung, BereitsGebucht, Buchungsdatum, Zahlungsdatum, "
                       "Zahler, Betrag, Zahlungstext) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))
        .execute(recordedUnder, senderOf(file), file.ContentDigest(), message, line, handled.posted,
                 handledMoment(Clock::now()), handled.errors.isEmpty() ? QVariant() : QVariant(handled.errors),
                 payment ? QVariant(paymentMark(*payment)) : QVariant(), handled.postedBefore,
                 payment ? file.Nachrichten().at(message - 1).Buchungsdatum() : QDate(),
                 payment ? payment->Datum() : QDate(), payment ? QVariant(payerMark(*payment)) : QVariant(),
                 payment ? std::optional<Cents>(payment->Betrag()) : std::nullopt,
                 payment ? QVariant(paymentText(*payment)) : QVariant());
    if (!last)
        return;
    // The moment the first line was handled stands for the file.
    BoundStatement(
        connection,
        QStringLiteral("INSERT INTO CREMULErledigt (InterchangeNr, Absender, Pruefsumme, Datum) SELECT ?, "
                       "?, ?, Min(Datum) FROM CREMULZeileErledigt WHERE InterchangeNr = ? AND "
                       "Pruefsumme = ?"))
        .execute(recordedUnder, senderOf(file), file.ContentDigest(), recordedUnder, file.ContentDigest());
}

void Claim(Connection& connection, const CremulDatentraeger& file) {
    BoundStatement(
        connection,
        QStringLiteral("INSERT INTO CREMULZeileErledigt (InterchangeNr, Absender, Pruefsumme, Nachricht, "
                       "Zeile, Gebucht, Datum, Fehlertext) SELECT InterchangeNr, ?, ?, Nachricht, Zeile, "
                       "Gebucht, Datum, Fehlertext FROM CREMULZahlungErledigt WHERE InterchangeNr = ?"))
        .execute(senderOf(file), file.ContentDigest(), file.InterchangeNr());
    BoundStatement(connection, QStringLiteral("DELETE FROM CREMULZahlungErledigt WHERE InterchangeNr = ?"))
        .execute(file.InterchangeNr());
    BoundStatement(connection, QStringLiteral("UPDATE CREMULErledigt SET Absender = ?, Pruefsumme = ? WHERE "
                                              "InterchangeNr = ? AND Pruefsumme Is Null"))
        .execute(senderOf(file), file.ContentDigest(), file.InterchangeNr());
}

QString InsteadOf(Cents amount, const PostedPayment& replaced) {
    return AutomaticPosting::Money(amount) + QStringLiteral(" statt der am ") +
           replaced.fileMoment.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" gebuchten ") +
           (replaced.amount ? AutomaticPosting::Money(*replaced.amount) : QStringLiteral("(Betrag nicht verzeichnet)"));
}

QString Described(const OtherFile& other) {
    const QString sender = other.sender.isEmpty() ? QStringLiteral("Absender nicht verzeichnet")
                                                  : QStringLiteral("Absender ") + other.sender;
    const QString day = other.firstHandled.toString(QStringLiteral("dd.MM.yyyy"));
    if (other.posted)
        return sender + QStringLiteral(", ausgebucht am ") + day;
    return sender + QStringLiteral(", begonnen am ") + day + QStringLiteral(" und nicht beendet, ") +
           QString::number(other.handledLines) + QStringLiteral(" Zahlungen verarbeitet");
}

} // namespace BankFileRecords
