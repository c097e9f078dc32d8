#include "core/util/XmlText.h"

namespace XmlText {
namespace {

// The length of the well-formed character starting at `at`: 2 for a
// surrogate pair, 1 for any other XML character, 0 for one XML cannot carry.
qsizetype xmlCharacterAt(const QString& text, qsizetype at) {
    const QChar c = text.at(at);
    if (c.isHighSurrogate())
        return at + 1 < text.size() && text.at(at + 1).isLowSurrogate() ? 2 : 0;
    return IsXmlCharacter(c.unicode()) ? 1 : 0;
}

} // namespace

bool IsXmlCharacter(char32_t codePoint) {
    return codePoint == 0x9 || codePoint == 0xA || codePoint == 0xD ||
           (codePoint >= 0x20 && codePoint <= 0xD7FF) || (codePoint >= 0xE000 && codePoint <= 0xFFFD) ||
           (codePoint >= 0x10000 && codePoint <= 0x10FFFF);
}

QString Writable(const QString& text) {
    qsizetype at = 0;
    qsizetype length = 0;
    while (at < text.size() && (length = xmlCharacterAt(text, at)) > 0)
        at += length;
    if (at == text.size())
        return text;
    QString kept = text.left(at);
    kept.reserve(text.size());
    while (at < text.size()) {
        length = xmlCharacterAt(text, at);
        kept.append(text.constData() + at, length);
        at += qMax<qsizetype>(length, 1);
    }
    return kept;
}

} // namespace XmlText
