/*
 * Cuts, splits, joins, pads and replaces text, and turns it into single bytes and back. The
 * functions keep no state between calls, so they need no order. Windows1252Code and
 * Windows1252Char read one shared table in opposite directions; the URL encoding and the
 * whole-text conversions pass their text through them one character at a time.
 */
#include "core/util/TextHelpers.h"

#include "core/util/Format.h"

#include <QTextStream>
#include <QVariant>

namespace Globales {

QString TextOf(const QVariant& value) {
    return Format(value);
}

QString SqueezeBlanks(const QString& text, int maxBlanks) {
    qsizetype end = text.indexOf(QChar(0));
    // indexOf gives -1 without a Chr(0) and 0 when the text starts with one; both keep the full
    // length.
    if (end <= 0)
        end = text.size();
    qsizetype begin = 0;
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    QString result;
    result.reserve(end - begin);
    int blanks = 0;
    for (qsizetype i = begin; i < end; ++i) {
        if (text[i] == QLatin1Char(' ')) {
            // Blanks past the limit are skipped, and another character restarts the count: with
            // maxBlanks 1, "a   b" becomes "a b".
            if (++blanks > maxBlanks)
                continue;
        } else {
            blanks = 0;
        }
        result += text[i];
    }
    // Up to maxBlanks trailing blanks have passed the loop, so they are cut here.
    while (result.endsWith(QLatin1Char(' ')))
        result.chop(1);
    return result;
}

QStringList SplitText(const QString& text, const QString& separator) {
    // QString::split would cut between all characters for an empty separator.
    if (separator.isEmpty())
        return {text};
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString JoinText(const QString& separator, const QStringList& parts) {
    return parts.join(separator);
}

// The characters of the Windows-1252 codes 0x80 to 0x9F (0 where unassigned).
static const char16_t kWindows1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                              0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

unsigned char Windows1252Code(QChar c) {
    const char16_t code = c.unicode();
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<unsigned char>(code);
    for (int i = 0; i < 32; ++i) {
        if (kWindows1252High[i] != 0 && kWindows1252High[i] == code)
            return static_cast<unsigned char>(0x80 + i);
    }
    return '?';
}

QChar Windows1252Char(unsigned char code) {
    if (code >= 0x80 && code < 0xA0 && kWindows1252High[code - 0x80] != 0)
        return QChar(kWindows1252High[code - 0x80]);
    return QChar(code);
}

QString URLEncode(const QString& text) {
    QString encoded;
    encoded.reserve(text.size() * 3);
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // Plain ASCII ranges, not isLetterOrNumber, so that "ä" is encoded too: it becomes %E4,
        // and "€" becomes %80.
        if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'))
            encoded += c;
        else
            encoded += QLatin1Char('%') + QString::number(Windows1252Code(c), 16).toUpper();
    }
    return encoded;
}

void WriteField(QTextStream& stream, const QVariant& value, const QString& separator) {
    stream << TextOf(value);
    if (!separator.isEmpty())
        stream << separator;
}

int FirstByteValue(const QString& text) {
    // This is the low byte of the UTF-16 code, not the Windows-1252 code: "€" (0x20AC) gives 172,
    // where Windows1252Code gives 128.
    return text.isEmpty() ? 0 : (text[0].unicode() & 0xFF);
}

QString TranslateChars(const QString& text, const QString& from, const QString& to) {
    if (from.size() != to.size())
        return text;
    QString result = text;
    // A later pair also sees what an earlier one wrote: from "ab" to "bc" turns "a" into "b" and
    // then into "c".
    for (qsizetype i = 0; i < from.size(); ++i)
        result.replace(from[i], to[i]);
    return result;
}

void NextTabField(QString& text, QString& field) {
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    // The last field stays in text as well, so a loop over the fields cannot wait for text to
    // become empty.
    if (tab < 0) {
        field = text;
        return;
    }
    field = text.left(tab);
    text = text.mid(tab + 1);
}

QString Zeros(int a, int b) {
    return a > b ? QString(a - b, QLatin1Char('0')) : QString();
}

QString MidText(const QString& text, int start, int length) {
    if (start < 1)
        start = 1;
    // mid counts from 0 and takes -1 as "to the end"; a start past the end gives an empty text.
    return text.mid(start - 1, length < 0 ? -1 : length);
}

QString Windows1252Text(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes)
        text += Windows1252Char(static_cast<unsigned char>(byte));
    return text;
}

QByteArray Windows1252Bytes(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(char(Windows1252Code(c)));
    return bytes;
}

} // namespace Globales
