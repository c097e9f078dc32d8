/*
 * Checks the content of a direct-debit writer and turns it into an EDIFACT DIRDEB interchange.
 * Build checks first and then writes into memory; Write does no checking of its own, so a caller
 * that streams to a device has to ask ContentError beforehand. Write goes from the header through
 * groups and debits to the control totals and passes the text to Segments, which buffers and
 * counts but escapes nothing. Free text therefore has to go through Element before it is joined
 * into a segment.
 */
#include "billing/DirDebMessage.h"

#include "billing/DirDebWriter.h"

#include <QBuffer>
#include <QStringList>
#include <algorithm>

namespace DirDebMessage {

namespace {

// Gives exactly one character for each one taken, so a text cut to its maximum stays within it.
// Above Latin-1 the first character of the compatibility decomposition is used if it is printable
// ASCII: U+0151 (o with double acute) becomes "o", while the euro sign has no decomposition and
// becomes ".".
QChar latin1StandIn(QChar c) {
    if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
        return QLatin1Char(' ');
    if (c.unicode() <= 0xFF)
        return c;
    const QString base = QString(c).normalized(QString::NormalizationForm_KD);
    if (!base.isEmpty() && base.at(0).unicode() >= 0x20 && base.at(0).unicode() < 0x7F)
        return base.at(0);
    return QLatin1Char('.');
}

QString cents(Cents amount) {
    return amount.toPlainText();
}

// Anything but 0 yields EUR; contentError refuses currencies other than 0 and 1.
QString currencyCode(int waehrung) {
    return waehrung == 0 ? QStringLiteral("ATS") : QStringLiteral("EUR");
}

// Writes the interchange to its device a piece at a time and counts the
// segments between UNH and UNT: a file of ten thousand debits is never held
// whole, neither as text nor as bytes.
class Segments {
public:
    // The extra 1024 bytes leave room for the segment that crosses the piece limit, since flushing
    // happens after appending.
    explicit Segments(QIODevice& out) : out_(out) { bytes_.reserve(kPiece + 1024); }
    // Text outside the message: the interchange's opening and its end.
    void raw(const QString& text) {
        // Neither counted nor terminated here, so the text must bring its own closing apostrophe.
        bytes_ += text.toLatin1();
        flushIfFull();
    }
    void add(const QString& segment) {
        bytes_ += segment.toLatin1();
        bytes_ += '\'';
        ++count_;
        flushIfFull();
    }
    int count() const { return count_; }
    // Writes what is left; false when the device refused any of it.
    bool finish() {
        flush();
        return written_;
    }

private:
    static constexpr qsizetype kPiece = 64 * 1024;

    void flushIfFull() {
        if (bytes_.size() >= kPiece)
            flush();
    }
    void flush() {
        // A short write counts as a failure, and after one nothing more is sent. The buffer is
        // emptied all the same, so memory stays bounded while the remaining segments are still
        // produced.
        if (written_ && !bytes_.isEmpty())
            written_ = out_.write(bytes_) == bytes_.size();
        bytes_.resize(0); // keeps its room for the next piece
    }

    QIODevice& out_;
    QByteArray bytes_;
    int count_ = 0;
    bool written_ = true;
};

// True for an empty text, which is why AccountError tests for that separately. Compares with 0 to
// 9 because QChar::isDigit would also accept digits of other scripts.
bool digitsOnly(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Returns the first problem found as a message for the user, or an empty text when there is none.
QString contentError(const DirDebWriter& w) {
    if (w.AnzahlLastschriften() == 0)
        return QStringLiteral("Die Datei enthält keine Lastschrift.");
    // Trimming serves this emptiness test alone; AccountError sees the text as it is, so a number
    // with a leading blank is refused there.
    if (w.Kontonummer().trimmed().isEmpty() || w.Bankleitzahl().trimmed().isEmpty())
        return QStringLiteral("Bankleitzahl und Kontonummer des Auftraggebers fehlen.");
    if (const QString account = AccountError(w.Kontonummer(), w.Bankleitzahl()); !account.isEmpty())
        return QStringLiteral("Auftraggeber: ") + account;
    for (const DirDebAuftrag& group : w.Auftraege()) {
        if (group.Waehrung() != 0 && group.Waehrung() != 1)
            return QStringLiteral("Auftrag %1: unbekannte Währung %2.")
                .arg(group.Referenz())
                .arg(group.Waehrung());
        for (const DirDebLastschrift& debit : group.Lastschriften()) {
            // angaben() unpacks all the texts into a new object on each call; binding it once
            // avoids repeating that, and the reference keeps the object alive.
            const auto& a = debit.angaben();
            const QString who = QStringLiteral("Lastschrift %1 (Kunde %2)").arg(a.referenz, a.kundennummer);
            if (a.betrag <= Cents())
                return who + QStringLiteral(": der Betrag ist nicht größer als 0.");
            // The group states one currency for its total, and Summe adds the amounts without
            // converting them.
            if (a.waehrung != group.Waehrung())
                return who + QStringLiteral(": die Währung weicht von der des Auftrags ab.");
            if (a.konto.trimmed().isEmpty() || a.bankleitzahl.trimmed().isEmpty())
                return who + QStringLiteral(": Bankleitzahl oder Kontonummer fehlt.");
            if (const QString account = AccountError(a.konto, a.bankleitzahl); !account.isEmpty())
                return who + QStringLiteral(": ") + account;
        }
    }
    return {};
}

void addHeader(Segments& s, const DirDebWriter& w) {
    const QString reference = w.Buchungsreferenz().isEmpty() ? w.Austauschreferenz() : w.Buchungsreferenz();
    // The message reference 1 has to come back in the closing UNT segment.
    s.add(QStringLiteral("UNH+1+DIRDEB:D:96A:UN"));
    s.add(QStringLiteral("BGM++") + Element(reference, 35) + QStringLiteral("+9"));
    s.add(QStringLiteral("DTM+137:") + w.Zeitpunkt().date().toString(QStringLiteral("yyyyMMdd")) +
          QStringLiteral(":102"));
    s.add(QStringLiteral("FII+MR++") + Element(w.BankKennung(), 11));
    if (!w.BankKontaktName().isEmpty() || !w.BankKontaktAbteilung().isEmpty())
        s.add(QStringLiteral("CTA+IC+") + Element(w.BankKontaktAbteilung(), 17) + QLatin1Char(':') +
              Element(w.BankKontaktName(), 35));
    if (!w.BankKontaktTelefon().isEmpty())
        s.add(QStringLiteral("COM+") + Element(w.BankKontaktTelefon(), 512) + QStringLiteral(":TE"));
    s.add(QStringLiteral("NAD+MS+") + Element(w.MessageSender(), 35) + QStringLiteral("::92++") +
          Element(w.Auftraggeber(), 35));
}

void addRemittance(Segments& s, const DirDebLastschrift& debit) {
    // The purpose comes first, then the debit's own text lines in order. With neither, the PRC
    // segment is left out too.
    QStringList lines;
    if (!debit.angaben().zweck.isEmpty())
        lines << Element(debit.angaben().zweck, 70);
    for (const DirDebTextzeile& line : debit.Textzeilen())
        lines << Element(line.text, 70);
    if (lines.isEmpty())
        return;
    s.add(QStringLiteral("PRC+11"));
    // An FTX segment holds up to five text components, so seven lines make one segment with five
    // and another with two; mid() stops at the end of the list.
    for (qsizetype at = 0; at < lines.size(); at += 5)
        s.add(QStringLiteral("FTX+PMD+++") + lines.mid(at, 5).join(QLatin1Char(':')));
}

void addDebit(Segments& s, const DirDebWriter& w, const DirDebLastschrift& debit, int number) {
    const auto& a = debit.angaben();
    s.add(QStringLiteral("SEQ+%1+%2").arg(w.SEQTyp()).arg(number));
    s.add(QStringLiteral("MOA+9:") + cents(a.betrag));
    s.add(QStringLiteral("RFF+CR:") + Element(a.referenz, 35));
    s.add(QStringLiteral("FII+OR+") + Element(a.konto, 35) + QLatin1Char('+') + Element(a.bankleitzahl, 11) +
          QStringLiteral(":25:131"));
    s.add(QStringLiteral("NAD+OY+") + Element(a.kundennummer, 35) + QStringLiteral("::92++") +
          Element(a.name, 35));
    addRemittance(s, debit);
}

// The group's segments must precede its debits, as a reader assigns each SEQ to the LIN before it.
// Debit numbers start again at 1 in each group.
void addGroup(Segments& s, const DirDebWriter& w, const DirDebAuftrag& group, int number) {
    const DirDebAuftrag::Kopf& k = group.kopf();
    s.add(QStringLiteral("LIN+%1").arg(number));
    s.add(QStringLiteral("DTM+203:") + w.Zeitpunkt().date().toString(QStringLiteral("yyyyMMdd")) +
          QStringLiteral(":102"));
    s.add(QStringLiteral("RFF+AEK:") + Element(group.Referenz(), 35));
    s.add(QStringLiteral("BUS+1:") + Element(k.geschaeftsart, 3) + QStringLiteral("+DO"));
    s.add(QStringLiteral("MOA+9:") + cents(group.Summe()));
    s.add(QStringLiteral("CUX+2:") + currencyCode(group.Waehrung()) + QStringLiteral(":4"));
    s.add(QStringLiteral("FII+BE+") + Element(group.Kontonummer(), 35) + QLatin1Char('+') +
          Element(group.Bankleitzahl(), 11) + QStringLiteral(":25:131"));
    s.add(QStringLiteral("NAD+BE++") + Element(k.adresszeile1, 35) + QLatin1Char(':') +
          Element(k.adresszeile2, 35));
    int debitNumber = 0;
    for (const DirDebLastschrift& debit : group.Lastschriften())
        addDebit(s, w, debit, ++debitNumber);
}

QString interchangeHeader(const DirDebWriter& w) {
    QString unb = QStringLiteral("UNB+UNOC:3+") + Element(w.KennungAbsender(), 35) + QLatin1Char('+') +
                  Element(w.BankKennung(), 35) + QLatin1Char('+') +
                  w.Zeitpunkt().toString(QStringLiteral("yyMMdd:HHmm")) + QLatin1Char('+') +
                  w.Austauschreferenz() + QStringLiteral("++DIRDEB");
    // Any Modus other than 0 sets the interchange's test indicator; the four separators skip the
    // three empty elements between it and DIRDEB.
    if (w.Modus() != 0)
        unb += QStringLiteral("++++1");
    return unb + QLatin1Char('\'');
}

} // namespace

// The cut comes before the escaping, so release characters do not count towards maxLength: "A+B"
// with a limit of 2 gives "A?+", three characters in the file.
QString Element(const QString& text, int maxLength) {
    const QString cut = text.left(maxLength);
    // Most texts are plain: they go into the file as they are.
    const auto plain = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x20 && u < 0x7F && u != u'?' && u != u':' && u != u'+' && u != u'\'') ||
               (u >= 0xA0 && u <= 0xFF);
    };
    if (std::all_of(cut.cbegin(), cut.cend(), plain))
        return cut;
    QString out;
    out.reserve(cut.size() + 4);
    for (QChar c : cut) {
        c = latin1StandIn(c);
        if (c == QLatin1Char('?') || c == QLatin1Char(':') || c == QLatin1Char('+') || c == QLatin1Char('\''))
            out += QLatin1Char('?');
        out += c;
    }
    return out;
}

// Returns an empty text when both numbers are acceptable. Numbers that are too long are refused
// here, since Element would silently shorten them into a different account or bank code.
QString AccountError(const QString& kontonummer, const QString& bankleitzahl) {
    constexpr int kAccountDigits = 35;
    constexpr int kBankCodeDigits = 11;
    if (kontonummer.isEmpty() || !digitsOnly(kontonummer))
        return QStringLiteral("Die Kontonummer '%1' besteht nicht nur aus Ziffern.").arg(kontonummer);
    if (kontonummer.size() > kAccountDigits)
        return QStringLiteral("Die Kontonummer '%1' hat mehr als %2 Stellen.")
            .arg(kontonummer)
            .arg(kAccountDigits);
    if (bankleitzahl.isEmpty() || !digitsOnly(bankleitzahl))
        return QStringLiteral("Die Bankleitzahl '%1' besteht nicht nur aus Ziffern.").arg(bankleitzahl);
    if (bankleitzahl.size() > kBankCodeDigits)
        return QStringLiteral("Die Bankleitzahl '%1' hat mehr als %2 Stellen.")
            .arg(bankleitzahl)
            .arg(kBankCodeDigits);
    return {};
}

QString ContentError(const DirDebWriter& writer) {
    return contentError(writer);
}

bool Write(const DirDebWriter& w, QIODevice& out) {
    Segments s(out);
    // UNA declares the separators and the release character "?" that Element escapes, so the two
    // must agree. UNA and UNB stand outside the message and go through raw to stay out of the
    // segment count.
    s.raw(QStringLiteral("UNA:+.? '") + interchangeHeader(w));
    addHeader(s, w);
    int groupNumber = 0;
    Cents total;
    for (const DirDebAuftrag& group : w.Auftraege()) {
        // An empty group takes no number, so the LIN numbers stay consecutive: if the second of
        // three groups is empty, the third is written as 2.
        if (group.Lastschriften().Count() == 0)
            continue;
        addGroup(s, w, group, ++groupNumber);
        total += group.Summe();
    }
    s.add(QStringLiteral("CNT+1:") + cents(total));
    s.add(QStringLiteral("CNT+2:%1").arg(w.AnzahlLastschriften()));
    // UNT counts the segments from UNH up to and including itself, hence the + 1. One debit
    // without contact, phone or remittance lines makes 5 header, 8 group, 5 debit and 2 CNT
    // segments, so UNT states 21. UNZ must repeat the exchange reference given in UNB.
    s.raw(QStringLiteral("UNT+%1+1'").arg(s.count() + 1) + QStringLiteral("UNZ+1+") + w.Austauschreferenz() +
          QLatin1Char('\''));
    // The last piece is still in the buffer here; without this call a small file would never reach
    // the device.
    return s.finish();
}

// fehler must point to a string; it is overwritten in either case and is empty on success. On a
// content error nothing is written and the result is empty.
QByteArray Build(const DirDebWriter& w, QString* fehler) {
    *fehler = contentError(w);
    if (!fehler->isEmpty())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Write(w, buffer);
    return bytes;
}

} // namespace DirDebMessage
