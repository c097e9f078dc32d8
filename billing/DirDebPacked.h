#pragma once

#include <QByteArray>
#include <QString>

// Texts packed one after another into one byte array, each as its length
// and its UTF-8 bytes. A file of ten thousand debits holds a few hundred
// thousand short texts: packed, a debit takes one allocation of about the
// size of its text instead of one per text at twice its size.
namespace DirDebPacked {

// Appends the text. A caller that adds no more for a while squeezes the
// array: a debit's texts are added once and then only read.
inline void append(QByteArray& packed, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    quint32 length = quint32(utf8.size());
    // The length in groups of seven bits, the lowest first; a set high bit
    // says another group follows.
    do {
        const char low = char(length & 0x7F);
        length >>= 7;
        packed += length != 0 ? char(low | 0x80) : low;
    } while (length != 0);
    packed += utf8;
}

// The length of the text that starts at `at`; `at` is moved to its bytes.
inline qsizetype readLength(const QByteArray& packed, qsizetype& at) {
    qsizetype length = 0;
    for (int shift = 0; at < packed.size(); shift += 7) {
        const uchar group = uchar(packed[at++]);
        length |= qsizetype(group & 0x7F) << shift;
        if ((group & 0x80) == 0)
            break;
    }
    return length;
}

// The text that starts at `at`, which is moved past it.
inline QString read(const QByteArray& packed, qsizetype& at) {
    const qsizetype length = readLength(packed, at);
    const QString text = QString::fromUtf8(packed.constData() + at, length);
    at += length;
    return text;
}

// The n-th text (from 0).
inline QString nth(const QByteArray& packed, int n) {
    qsizetype at = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype length = readLength(packed, at);
        at += length;
    }
    return read(packed, at);
}

} // namespace DirDebPacked
