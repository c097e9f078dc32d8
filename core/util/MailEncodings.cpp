/*
 * Turns texts into mail-ready ASCII and Base64 back into text. Both Base64 directions work on
 * groups of three bytes and four characters, with one Windows-1252 byte per character of text.
 * Quoted-printable splits the text into lines first, converts each line to bytes of the wanted
 * character set and then escapes and folds these bytes, so real line breaks never get escaped and
 * folding counts encoded characters.
 */
#include "core/util/MailEncodings.h"

#include "core/util/AppError.h"
#include "core/util/TextHelpers.h"

#include <QStringConverter>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const QString kBase64Source = QStringLiteral("Base64Decode");

int alphabetPosition(QChar c) {
    const char16_t code = c.unicode();
    if (code >= 'A' && code <= 'Z')
        return code - 'A';
    if (code >= 'a' && code <= 'z')
        return code - 'a' + 26;
    if (code >= '0' && code <= '9')
        return code - '0' + 52;
    if (code == '+')
        return 62;
    if (code == '/')
        return 63;
    return -1;
}

QString withoutSkippedCharacters(const QString& text) {
    QString kept = text;
    // Only the pair is dropped: a lone carriage return or line feed stays in the text and is later
    // refused as a character outside the alphabet.
    kept.remove(QStringLiteral("\r\n"));
    kept.remove(QLatin1Char('\t'));
    kept.remove(QLatin1Char(' '));
    return kept;
}

QByteArray windows1252Bytes(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(char(Globales::Windows1252Code(c)));
    return bytes;
}

QByteArray bytesIn(const QString& text, const QString& charset) {
    const QString name = charset.trimmed().toLower();
    if (name == QLatin1String("utf-8") || name == QLatin1String("utf8"))
        return text.toUtf8();
    if (name == QLatin1String("iso-8859-1") || name == QLatin1String("latin1"))
        return text.toLatin1();
    // A name for which Qt has no valid encoder falls through to Windows-1252, as an empty one
    // does.
    if (!name.isEmpty() && name != QLatin1String("windows-1252")) {
        QStringEncoder encoder(name.toLatin1().constData());
        if (encoder.isValid())
            return encoder.encode(text);
    }
    return windows1252Bytes(text);
}

QString hexByte(unsigned char byte) {
    // Two digits are required after the "=", so a small byte is padded: 9 gives "=09", 228 gives
    // "=E4".
    return QLatin1Char('=') + QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// One line of the text (without its line break), encoded and folded.
void appendEncodedLine(const QByteArray& line, QString& out) {
    constexpr int kMaxLine = 76;
    QString current;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        const bool last = i == line.size() - 1;
        QString piece;
        // A blank or tab may stand for itself except at the end of the line, where transport could
        // strip it; there a blank becomes "=20". The "=" itself is escaped because it introduces
        // escapes.
        if ((byte >= 33 && byte <= 126 && byte != '=') || ((byte == ' ' || byte == '\t') && !last))
            piece = QChar(byte);
        else
            piece = hexByte(byte);
        // A soft line break ("=") needs one place of the 76.
        const int room = last ? kMaxLine : kMaxLine - 1;
        // A piece is placed whole, so a fold never cuts an escape in two. With 74 characters
        // collected, "=E4" would make 77, so the line is closed as 75 characters with its "=" and
        // the escape starts the next one.
        if (current.size() + piece.size() > room) {
            out += current + QStringLiteral("=\r\n");
            current.clear();
        }
        current += piece;
    }
    out += current;
}

} // namespace

namespace Globales {

QString Base64Encode(const QString& text) {
    const QByteArray bytes = windows1252Bytes(text);
    QString out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        const auto byteAt = [&](qsizetype k) {
            // Places past the end count as zero, which fills up the last group.
            return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u;
        };
        // Three bytes form a 24-bit number that is read as four 6-bit indexes. "M" is 77, so the
        // value is 5046272 and the indexes are 19, 16, 0, 0: "TQAA".
        const unsigned value = byteAt(i) * 65536u + byteAt(i + 1) * 256u + byteAt(i + 2);
        for (int shift = 18; shift >= 0; shift -= 6)
            out += QLatin1Char(kAlphabet[(value >> shift) & 63]);
    }
    // The characters that came only from filling zeros are overwritten: one leftover byte needs
    // two "=" ("TQAA" becomes "TQ=="), two leftover bytes need one.
    const qsizetype rest = bytes.size() % 3;
    if (rest == 1)
        out.replace(out.size() - 2, 2, QStringLiteral("=="));
    else if (rest == 2)
        out.replace(out.size() - 1, 1, QStringLiteral("="));
    return out;
}

QString Base64Decode(const QString& text) {
    const QString kept = withoutSkippedCharacters(text);
    // The length is tested after the skipped characters are gone, so folded input passes; the loop
    // below relies on it when it reads four characters at a time.
    if (kept.size() % 4 != 0)
        throw AppError(1, QStringLiteral("Bad Base64 string."), kBase64Source);
    QString out;
    for (qsizetype i = 0; i < kept.size(); i += 4) {
        int byteCount = 3;
        unsigned value = 0;
        for (qsizetype k = i; k < i + 4; ++k) {
            int contribution = 0;
            if (kept[k] == QLatin1Char('=')) {
                // Padding adds a zero digit to the value but takes one byte off the result: "TQ=="
                // yields the value 5046272 and one byte, 77.
                --byteCount;
            } else {
                contribution = alphabetPosition(kept[k]);
                if (contribution < 0)
                    throw AppError(2, QStringLiteral("Bad character In Base64 string."), kBase64Source);
            }
            value = value * 64 + unsigned(contribution);
        }
        for (int b = 0; b < byteCount; ++b)
            out += Windows1252Char(static_cast<unsigned char>((value >> (16 - 8 * b)) & 0xFF));
    }
    return out;
}

QString EncodeQuotedPrintable(const QString& text, const QString& charset) {
    QString normalized = text;
    // With the pairs reduced first, CR LF and a bare line feed both count as one line break.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = normalized.split(QLatin1Char('\n'));
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += QStringLiteral("\r\n");
        appendEncodedLine(bytesIn(lines[i], charset), out);
    }
    return out;
}

} // namespace Globales
