/*
 * Turns the bytes of a credit-advice file into messages and payments, and gives up the whole file
 * at the first check that fails. Laden fetches the bytes and LadenAusDaten parses them in one
 * forward pass: UNB, messages from UNH to UNT, then UNZ. Within a message the segments collect in
 * a LineGroup and a PaymentGroup, and finishPayment turns the latter into a payment once the next
 * SEQ, LIN or UNT shows it is complete. Members are filled during the pass, so a failure must be
 * followed by clear(). Einlesen relies on the path and hash left by a successful Laden.
 */
#include "accounts/CremulDatentraeger.h"

#include "accounts/EdifactSegmentReader.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDate>
#include <QFile>
#include <QTime>
#include <optional>

namespace {

// Counted over all messages of the file, not for each message.
constexpr int kMaxPayments = 200000;
constexpr int kMaxReferenceLength = 35;
// Twelve digits times 100 stay below 10^14, so the sum in amountOf cannot overflow a qint64.
constexpr int kMaxIntegerDigits = 12;

// Accepts ASCII digits only, unlike QChar::isDigit, which also takes digits of other scripts.
// Empty text is not a number here.
bool allDigits(const QString& text) {
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}

// A positive amount with at most two decimals, either decimal mark.
std::optional<Cents> amountOf(const QString& text) {
    // Position of the decimal mark, -1 while none is found. "12,5" gives mark 2, whole "12" and
    // fraction "5", which is padded to "50" and yields 1250 cents.
    qsizetype mark = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            // A second mark ends the reading, so "1.234,50" with a thousands separator is turned
            // down and not misread.
            if (mark >= 0)
                return std::nullopt;
            mark = i;
        } else if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            // Signs and blanks end here too, so "-5" never reaches the conversion.
            return std::nullopt;
        }
    }
    const QString whole = mark < 0 ? text : text.left(mark);
    QString fraction = mark < 0 ? QString() : text.mid(mark + 1);
    // One side may be empty: ",50" is 50 cents and "12," is 1200, but a lone mark is no amount.
    // "1,234" fails because of its three decimals.
    if ((whole.isEmpty() && fraction.isEmpty()) || whole.size() > kMaxIntegerDigits || fraction.size() > 2)
        return std::nullopt;
    // Without the padding the 5 of "12,5" would count as 5 cents instead of 50.
    while (fraction.size() < 2)
        fraction += QLatin1Char('0');
    const qint64 cents = (whole.isEmpty() ? 0 : whole.toLongLong()) * 100 + fraction.toLongLong();
    if (cents <= 0)
        return std::nullopt;
    return Cents::fromCents(cents);
}

// The format must have one letter per digit, as the lengths are compared. Digits alone are not
// enough: "20240230" passes the first two tests and fails as a day that does not exist.
bool isCalendarDate(const QString& text, const QString& format) {
    return allDigits(text) && text.size() == format.size() && QDate::fromString(text, format).isValid();
}

// The comparison is exact, so an empty or lower-case code becomes kOther.
int currencyFlag(const QString& code) {
    if (code == QLatin1String("EUR"))
        return CremulZahlung::kEuro;
    if (code == QLatin1String("ATS"))
        return CremulZahlung::kSchilling;
    return CremulZahlung::kOther;
}

// Trims each part and leaves out blank ones, so "Max ", "" and "Muster" become "Max Muster"
// without a double space.
QString joined(const QStringList& parts) {
    QStringList kept;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty())
            kept.append(part.trimmed());
    return kept.join(QLatin1Char(' '));
}

// The payer's own reference of the transfer (CR), the number of his payment
// order (AEK) and the beneficiary's, that is the firm's, reference (AFO).
// The banks number their own bookings with the others (AIK, ACK, AII and the
// like); such a number may look like a customer number and is never read.
std::optional<CremulReference::Kind> referenceKind(const QString& qualifier) {
    if (qualifier == QLatin1String("AFO"))
        return CremulReference::Kind::FirmReference;
    if (qualifier == QLatin1String("CR") || qualifier == QLatin1String("AEK"))
        return CremulReference::Kind::PayerReference;
    return std::nullopt;
}

// Keeps the order of first appearance. The same value under two labels stays twice, since the
// label tells where it was found; only a repeat of both is dropped.
void addReference(QList<CremulReference>& references, CremulReference::Kind kind, const QString& label,
                  const QString& value) {
    if (value.isEmpty())
        return;
    for (const CremulReference& known : references)
        if (known.label == label && known.value == value)
            return;
    references.append({kind, label, value});
}

// The file's texts as the list, the journal and the printer can show them:
// a control character (a line break, a bell, delete ...) would break a list
// line or vanish, so it stands as its name in angle brackets ("<CR>",
// "<BEL>", "<DEL>"), a control character of ISO 8859-1's upper half by its
// code ("<85>").
QString visible(const QString& text) {
    // Indexed by the character code, so the 32 names must stay in this order: code 13 finds "CR".
    static const char* const names[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                        "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                        "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                        "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    QString shown;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20)
            shown += QLatin1Char('<') + QLatin1String(names[code]) + QLatin1Char('>');
        else if (code == 0x7f)
            shown += QStringLiteral("<DEL>");
        else if (code >= 0x80 && code < 0xa0)
            shown += QStringLiteral("<%1>").arg(int(code), 2, 16).toUpper();
        else
            shown += c;
    }
    return shown;
}

// The cast matters where char is signed: a byte such as 0xE4 would be negative there and never
// reach 0x80.
bool isAscii(const QByteArray& data) {
    for (const char c : data)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

// What one payment (a SEQ group) has gathered so far.
// What a LIN group gives the payments of its SEQ groups: its currency and
// its date, the value date before the posting date before the execution
// date.
struct CremulDatentraeger::LineGroup {
    // Used for a payment that has no CUX of its own.
    QString currency;
    QString date; // yyyyMMdd
    int dateRank = 0; // 0 none yet, 1 execution, 2 posting, 3 value date
};

// Filled from a SEQ segment up to the next SEQ, LIN or UNT. The texts are still as the file gives
// them; finishPayment makes them visible.
struct CremulDatentraeger::PaymentGroup {
    // Tells readMessage whether a segment belongs to a payment or to the LIN group or message head
    // around it.
    bool open = false;
    bool inRemittance = false; // after the group's first DOC
    // Kept for error texts, because the reader has already moved on when finishPayment finds a
    // fault in the group.
    int seqSegment = 0;
    QString document;
    QString reference;
    QString paymentText;
    QString name;
    QString account;
    QString bank;
    QString currency;
    // Empty until MOA+143 is read, which lets a missing and a repeated amount both be noticed.
    std::optional<Cents> amount;
    QList<CremulReference> references;
};

// Leaves fehler_ alone, so a reason set by refuse survives when the half-read values are dropped
// after it.
void CremulDatentraeger::clear() {
    pfad_.clear();
    hash_.clear();
    contentDigest_.clear();
    absender_.clear();
    empfaenger_.clear();
    datum_.clear();
    uhrzeit_.clear();
    interchangeNr_.clear();
    bankreferenz_.clear();
    gesamtsumme_ = Cents();
    anzahlBuchungszeilen_ = 0;
    nachrichten_.clear();
    syntax_.clear();
    syntaxAscii_ = false;
    messageCount_ = 0;
    firstDocumentNumber_.clear();
}

// Tag and reason go into one arg call, which replaces both in a single pass; with separate calls a
// "%3" within the tag would be taken for a placeholder. Like the other overload it returns false,
// so a caller can set the error and leave in one statement.
bool CremulDatentraeger::refuse(const EdifactSegment& segment, const QString& reason) {
    return refuse(QStringLiteral("Segment %1 (%2): %3").arg(segment.number).arg(segment.tag, reason));
}

bool CremulDatentraeger::refuse(const QString& reason) {
    fehler_ = QStringLiteral("Die CREMUL-Datei kann nicht verarbeitet werden. ") + reason;
    return false;
}

bool CremulDatentraeger::Laden(const QString& path) {
    clear();
    fehler_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden.").arg(path));
    // Checked before reading, so an oversized file is not loaded into memory.
    if (file.size() > kMaxFileSize)
        return refuse(QStringLiteral("Die Datei ist größer als %1 MB.").arg(kMaxFileSize / (1024 * 1024)));
    // Asks for one byte more than allowed: a file that grew after the size test then still exceeds
    // the limit in LadenAusDaten, while the read itself stays bounded.
    const QByteArray data = file.read(kMaxFileSize + 1);
    if (!LadenAusDaten(data))
        return false;
    // Set last, because LadenAusDaten clears it and Einlesen takes an empty path to mean that no
    // file was read. Content passed straight to LadenAusDaten therefore has no path.
    pfad_ = path;
    return true;
}

// Compares only: nothing is parsed again, and the values from Laden stay in place even when the
// comparison fails.
bool CremulDatentraeger::Einlesen() {
    fehler_.clear();
    if (pfad_.isEmpty())
        return refuse(QStringLiteral("Es wurde keine Datei eingelesen."));
    QFile file(pfad_);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return refuse(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden.").arg(pfad_));
    // The hash covers the raw bytes, so even a changed line break counts as a change here, though
    // it would leave the content digest the same.
    if (QCryptographicHash::hash(file.read(kMaxFileSize + 1), QCryptographicHash::Sha256) != hash_)
        return refuse(
            QStringLiteral("Die Datei wurde seit dem Einlesen verändert. Bitte lesen Sie sie erneut ein."));
    return true;
}

bool CremulDatentraeger::LadenAusDaten(const QByteArray& data) {
    clear();
    fehler_.clear();
    if (data.size() > kMaxFileSize)
        return refuse(QStringLiteral("Die Datei ist größer als %1 MB.").arg(kMaxFileSize / (1024 * 1024)));
    // Every byte stands for one character in both character sets read here;
    // the syntax identifier decides afterwards which bytes are allowed.
    const bool ok = parse(QString::fromLatin1(data));
    if (ok && syntaxAscii_ && !isAscii(data)) {
        clear();
        return refuse(QStringLiteral("Segment (UNB): Zeichen außerhalb des Zeichensatzes %1.").arg(syntax_));
    }
    // parse may have stored header values and messages before it failed; they go, and the error it
    // set stays.
    if (!ok) {
        clear();
        return false;
    }
    hash_ = QCryptographicHash::hash(data, QCryptographicHash::Sha256);
    // Needs the finished message list, so it comes after parsing.
    contentDigest_ = digestOfContent();
    return true;
}

// List sizes are written ahead of their entries, and QDataStream puts a length before each string,
// so a value moved from one payment or message to its neighbour changes the digest. Payer name and
// the payment's own day are not included. Adding, removing or reordering a field here gives the
// same file another digest than the one already recorded.
QString CremulDatentraeger::digestOfContent() const {
    QByteArray content;
    QDataStream out(&content, QIODevice::WriteOnly);
    // The records keep the digest: its form must not change with Qt's.
    out.setVersion(QDataStream::Qt_6_0);
    out << absender_ << qint32(nachrichten_.size());
    for (const CremulNachricht& message : nachrichten_) {
        out << message.datum_ << qint32(message.zahlungen_.size());
        for (const CremulZahlung& payment : message.zahlungen_) {
            out << payment.betrag_.cents() << payment.waehrungCode_ << payment.kontoNr_ << payment.bank_
                << payment.referenz_ << qint32(payment.references_.size());
            for (const CremulReference& reference : payment.references_)
                out << reference.label << reference.value;
        }
    }
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

bool CremulDatentraeger::parse(const QString& text) {
    EdifactSegmentReader reader(text);
    EdifactSegment segment;
    // next returns false both at the end and on an error; the error text tells the two apart.
    if (!reader.next(segment))
        return refuse(reader.error().isEmpty() ? QStringLiteral("Die Datei ist leer.") : reader.error());
    if (segment.tag != QLatin1String("UNB"))
        return refuse(segment, QStringLiteral("Die Datei beginnt nicht mit UNB."));
    if (!readHeader(segment))
        return false;
    if (!readMessages(reader, segment))
        return false;
    // segment is the UNZ now.
    bool countOk = false;
    // A missing or non-numeric count leaves countOk false and is refused like a wrong one.
    const int announced = segment.value(0).toInt(&countOk);
    if (!countOk || announced != messageCount_)
        return refuse(segment, QStringLiteral(
                                   "Die Anzahl der Nachrichten (%1) stimmt nicht mit der Datei (%2) überein.")
                                   .arg(segment.value(0).left(10))
                                   .arg(messageCount_));
    // readHeader stored the number in its visible form, so the UNZ value has to be converted
    // before the two can match.
    if (visible(segment.value(1)) != interchangeNr_)
        return refuse(segment, QStringLiteral("Die Datenaustauschreferenz stimmt nicht mit UNB überein."));
    // One file holds one interchange; anything after its UNZ refuses the file.
    if (!reader.atEnd())
        return refuse(QStringLiteral("Nach UNZ folgen weitere Daten."));
    // The first BGM number stands in when UNB names no bank reference. It is known only after the
    // messages are read, hence the place at the end.
    if (bankreferenz_.isEmpty())
        bankreferenz_ = firstDocumentNumber_;
    return true;
}

// Checks run on the raw text and visible() comes after them, since it can lengthen a value: one
// bell character becomes the five characters "<BEL>".
bool CremulDatentraeger::readHeader(const EdifactSegment& unb) {
    syntax_ = unb.value(0, 0);
    if (syntax_ == QLatin1String("UNOA") || syntax_ == QLatin1String("UNOB"))
        syntaxAscii_ = true;
    else if (syntax_ != QLatin1String("UNOC"))
        return refuse(unb,
                      QStringLiteral("Der Zeichensatz \"%1\" wird nicht unterstützt.").arg(syntax_.left(10)));
    absender_ = visible(unb.value(1, 0).trimmed());
    empfaenger_ = visible(unb.value(2, 0).trimmed());
    datum_ = unb.value(3, 0);
    uhrzeit_ = unb.value(3, 1);
    // The header has a two-digit year, read as 20yy: "240229" is tested as "20240229" and is a
    // valid leap day. datum_ itself keeps the six digits.
    if (!isCalendarDate(QStringLiteral("20") + datum_, QStringLiteral("yyyyMMdd")))
        return refuse(unb, QStringLiteral("Ungültiges Datum \"%1\".").arg(datum_.left(10)));
    if (!allDigits(uhrzeit_) || uhrzeit_.size() != 4 ||
        !QTime::fromString(uhrzeit_, QStringLiteral("HHmm")).isValid())
        return refuse(unb, QStringLiteral("Ungültige Uhrzeit \"%1\".").arg(uhrzeit_.left(10)));
    interchangeNr_ = unb.value(4).trimmed();
    // An overlong interchange number refuses the file, whereas the bank reference below is merely
    // cut to the same length.
    if (interchangeNr_.isEmpty() || interchangeNr_.size() > kMaxReferenceLength)
        return refuse(unb, QStringLiteral("Die Datenaustauschreferenz fehlt oder ist zu lang."));
    interchangeNr_ = visible(interchangeNr_);
    bankreferenz_ = visible(unb.value(6).trimmed().left(kMaxReferenceLength));
    return true;
}

// Returns true only at UNZ and leaves it in segment for the checks in parse. Running out of
// segments first is an error.
bool CremulDatentraeger::readMessages(EdifactSegmentReader& reader, EdifactSegment& segment) {
    while (reader.next(segment)) {
        if (segment.tag == QLatin1String("UNZ"))
            return true;
        if (segment.tag != QLatin1String("UNH"))
            return refuse(segment, QStringLiteral("Erwartet wurde UNH oder UNZ."));
        if (!readMessage(reader, segment))
            return false;
    }
    return refuse(reader.error().isEmpty() ? QStringLiteral("Die Datei ist unvollständig: UNZ fehlt.")
                                           : reader.error());
}

// Enters with UNH in segment and returns true with UNT in it, so readMessages can go on with the
// next one.
bool CremulDatentraeger::readMessage(EdifactSegmentReader& reader, EdifactSegment& segment) {
    // Copied now, because each call of next overwrites segment and UNT must repeat this value.
    const QString reference = segment.value(0);
    if (segment.value(1, 0) != QLatin1String("CREMUL"))
        return refuse(segment, QStringLiteral("Die Nachricht ist keine CREMUL-Nachricht."));
    ++messageCount_;
    CremulNachricht message;
    PaymentGroup group;
    LineGroup line;
    bool inLine = false;
    // UNH is already counted, and the loop counts UNT as well: UNH, BGM and UNT make 3.
    int segments = 1;
    while (reader.next(segment)) {
        ++segments;
        const QString& tag = segment.tag;
        if (tag == QLatin1String("UNT")) {
            // UNT also ends the last payment, which has no following SEQ or LIN to close it.
            if (!finishPayment(group, line, message))
                return false;
            bool countOk = false;
            const int announced = segment.value(0).toInt(&countOk);
            if (!countOk || announced != segments)
                return refuse(
                    segment,
                    QStringLiteral("Die Segmentanzahl (%1) stimmt nicht mit der Nachricht (%2) überein.")
                        .arg(segment.value(0).left(10))
                        .arg(segments));
            if (segment.value(1) != reference)
                return refuse(segment,
                              QStringLiteral("Die Nachrichtenreferenz stimmt nicht mit UNH überein."));
            // Appended only after the count and the reference agree.
            nachrichten_.append(message);
            return true;
        }
        // An envelope segment inside a message means that its UNT was left out.
        if (tag == QLatin1String("UNH") || tag == QLatin1String("UNZ") || tag == QLatin1String("UNB"))
            return refuse(segment, QStringLiteral("UNT fehlt vor diesem Segment."));
        // Only the first number found in the file is kept, across all messages.
        if (tag == QLatin1String("BGM") && firstDocumentNumber_.isEmpty()) {
            firstDocumentNumber_ = visible(segment.value(1, 0).trimmed().left(kMaxReferenceLength));
        } else if (tag == QLatin1String("LIN")) {
            // Must come before the line is reset, because the closing payment still takes currency
            // and date from the old LIN group. It also closes the group, so the CUX and DTM that
            // follow reach the new line.
            if (!finishPayment(group, line, message))
                return false;
            inLine = true;
            line = LineGroup();
        } else if (tag == QLatin1String("SEQ")) {
            // The line is left as it is: all SEQ groups below one LIN share its currency and date.
            if (!finishPayment(group, line, message))
                return false;
            group = PaymentGroup();
            group.open = true;
            group.seqSegment = segment.number;
        } else if (group.open) {
            // Tested before the CUX and DTM branches, so within a payment those segments no longer
            // alter the LIN group.
            if (!readPaymentSegment(segment, group))
                return false;
        } else if (tag == QLatin1String("CUX") && inLine) {
            line.currency = segment.value(0, 1).trimmed();
        } else if (tag == QLatin1String("DTM") && inLine) {
            if (!readLineDate(segment, line))
                return false;
        } else if (tag == QLatin1String("DTM") && !inLine && segment.value(0, 0) == QLatin1String("137")) {
            // The message date counts only ahead of the first LIN; a DTM+137 further down is not
            // taken for it.
            const QString date = segment.value(0, 1);
            if (!isCalendarDate(date, QStringLiteral("yyyyMMdd")))
                return refuse(segment, QStringLiteral("Ungültiges Datum \"%1\".").arg(date.left(20)));
            message.datum_ = date;
        }
    }
    return refuse(reader.error().isEmpty() ? QStringLiteral("Die Datei ist unvollständig: UNT fehlt.")
                                           : reader.error());
}

// Segments and qualifiers not named here are passed over with true; only a repeated or invalid
// amount refuses the file.
bool CremulDatentraeger::readPaymentSegment(const EdifactSegment& segment, PaymentGroup& group) {
    const QString& tag = segment.tag;
    const QString qualifier = segment.value(0, 0);
    if (tag == QLatin1String("DOC")) {
        const QString number = segment.value(1, 0).trimmed();
        // The first DOC gives the payment its document number. From then on MOA and CUX belong to
        // the documents listed and must not touch the payment's amount or currency.
        if (!group.inRemittance)
            group.document = number;
        group.inRemittance = true;
        if (qualifier == QLatin1String("380"))
            addReference(group.references, CremulReference::Kind::Invoice, QStringLiteral("DOC+380"), number);
    } else if (tag == QLatin1String("MOA") && qualifier == QLatin1String("143") && !group.inRemittance) {
        // A second amount is refused, as neither adding the two nor choosing one could be
        // justified.
        if (group.amount)
            return refuse(segment, QStringLiteral("Die Zahlung hat mehr als einen Betrag."));
        const std::optional<Cents> amount = amountOf(segment.value(0, 1));
        if (!amount)
            return refuse(segment,
                          QStringLiteral("Ungültiger Betrag \"%1\" (positiv, höchstens zwei Dezimalstellen).")
                              .arg(segment.value(0, 1).left(20)));
        group.amount = amount;
    } else if (tag == QLatin1String("CUX") && !group.inRemittance) {
        group.currency = segment.value(0, 1).trimmed();
    } else if (tag == QLatin1String("NAD") && qualifier == QLatin1String("PL") && group.name.isEmpty()) {
        // Element 3 is preferred and element 2 serves when the first component of 3 is empty. A
        // name spread over several components becomes one line.
        group.name =
            joined(segment.value(3).isEmpty() ? segment.elements.value(2) : segment.elements.value(3));
    } else if (tag == QLatin1String("FII") && qualifier == QLatin1String("OR") && group.account.isEmpty()) {
        group.account = segment.value(1, 0).trimmed();
        // The seventh component of the bank element goes first, the first component is the
        // fallback.
        group.bank = segment.value(2, 6).trimmed();
        if (group.bank.isEmpty())
            group.bank = segment.value(2, 0).trimmed();
    } else if (tag == QLatin1String("RFF") && referenceKind(qualifier)) {
        const QString value = segment.value(0, 1).trimmed();
        // Only the first reference ahead of any DOC can become the payment's main one, while the
        // list below also gathers those that come later.
        if (!group.inRemittance && group.reference.isEmpty())
            group.reference = value;
        addReference(group.references, *referenceKind(qualifier), QStringLiteral("RFF+") + qualifier, value);
    } else if (tag == QLatin1String("FTX") && qualifier == QLatin1String("PMD")) {
        const QString text = segment.value(3, 0).trimmed();
        // The first text is kept as a last resort for the main reference; further ones only join
        // the list.
        if (group.paymentText.isEmpty())
            group.paymentText = text;
        addReference(group.references, CremulReference::Kind::PaymentText, QStringLiteral("FTX+PMD"), text);
    }
    return true;
}

// The value (209), posting (202) or execution (203) date of a LIN group, as
// CCYYMMDD or CCYYMMDDHHMM; other dates of the group are passed over.
bool CremulDatentraeger::readLineDate(const EdifactSegment& segment, LineGroup& line) {
    static const QStringList ranked = {QStringLiteral("203"), QStringLiteral("202"), QStringLiteral("209")};
    // Position plus one is the rank: 203 gives 1, 202 gives 2, 209 gives 3, and an unknown
    // qualifier gives -1 + 1 = 0.
    const int rank = int(ranked.indexOf(segment.value(0, 0))) + 1;
    // Makes the order in the file irrelevant: a posting date (2) after a value date (3) is passed
    // over, the reverse replaces it. Of two dates with the same rank the first stays.
    if (rank == 0 || rank <= line.dateRank)
        return true;
    const QString format = segment.value(0, 2);
    QString date = segment.value(0, 1);
    // This 203 is the format code, not the qualifier above: "202401151230" is cut to "20240115".
    // With another length it is passed over like an unknown format, while a missing format is read
    // as a plain date.
    if (format == QLatin1String("203") && date.size() == 12)
        date.truncate(8);
    else if (!format.isEmpty() && format != QLatin1String("102"))
        return true;
    if (!isCalendarDate(date, QStringLiteral("yyyyMMdd")))
        return refuse(segment, QStringLiteral("Ungültiges Datum \"%1\".").arg(segment.value(0, 1).left(20)));
    line.date = date;
    line.dateRank = rank;
    return true;
}

bool CremulDatentraeger::finishPayment(PaymentGroup& group, const LineGroup& line, CremulNachricht& message) {
    // Normal at the first LIN or SEQ of a message and at UNT when no payment is open.
    if (!group.open)
        return true;
    if (!group.amount)
        return refuse(QStringLiteral("Segment %1 (SEQ): Die Zahlung hat keinen Betrag (MOA+143).")
                          .arg(group.seqSegment));
    // Tested before adding, so exactly kMaxPayments are accepted and the next one is refused.
    if (anzahlBuchungszeilen_ >= kMaxPayments)
        return refuse(QStringLiteral("Segment %1 (SEQ): Die Datei enthält mehr als %2 Zahlungen.")
                          .arg(group.seqSegment)
                          .arg(kMaxPayments));
    CremulZahlung payment;
    // Order of preference: document number, first reference, payment text. With none of them the
    // reference stays empty.
    if (!group.document.isEmpty())
        payment.referenz_ = group.document;
    else if (!group.reference.isEmpty())
        payment.referenz_ = group.reference;
    else
        payment.referenz_ = group.paymentText;
    payment.referenz_ = visible(payment.referenz_.trimmed());
    payment.name_ = visible(group.name);
    payment.kontoNr_ = visible(group.account);
    payment.bank_ = visible(group.bank);
    // The payment's own currency wins over that of its LIN group.
    const QString currency = group.currency.isEmpty() ? line.currency : group.currency;
    // An empty line date gives an invalid QDate, which stands for no date; a date that is present
    // was checked in readLineDate.
    payment.datum_ = QDate::fromString(line.date, QStringLiteral("yyyyMMdd"));
    payment.waehrungCode_ = visible(currency);
    payment.waehrung_ = currencyFlag(currency);
    payment.betrag_ = *group.amount;
    payment.references_ = group.references;
    // Labels are built from fixed texts and matched qualifiers, so only the values need
    // converting.
    for (CremulReference& reference : payment.references_)
        reference.value = visible(reference.value);
    message.zahlungen_.append(payment);
    gesamtsumme_ += payment.betrag_;
    ++anzahlBuchungszeilen_;
    // Closes the group, so that the next call cannot add the same payment again.
    group = PaymentGroup{};
    return true;
}
