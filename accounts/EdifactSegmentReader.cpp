/*
 * Cuts a text into segments with one cursor, pos_, that only moves forward. The constructor first
 * takes the separators from a leading service advice, so the first call of next() already starts
 * behind it, and each successful call leaves the cursor just after a terminator. A failure is
 * final: error_ keeps the first reason with the segment's number, and later calls return false at
 * once. Since next() also gives false at the normal end, error() has to be asked to tell the two
 * apart.
 */
#include "accounts/EdifactSegmentReader.h"

namespace {

bool isLineBreak(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

} // namespace

EdifactSegmentReader::EdifactSegmentReader(const QString& text) : text_(text) {
    readServiceAdvice();
}

void EdifactSegmentReader::readServiceAdvice() {
    skipLineBreaks();
    // "UNA" and six characters: component, element, decimal mark, release,
    // reserved, segment terminator.
    if (!text_.mid(pos_, 3).startsWith(QLatin1String("UNA")) || text_.size() - pos_ < 9)
        return;
    // In "UNA:+.? '" the colon stands at 3 and the apostrophe at 8; the reserved character at 7 is
    // passed over.
    component_ = text_.at(pos_ + 3);
    element_ = text_.at(pos_ + 4);
    decimal_ = text_.at(pos_ + 5);
    release_ = text_.at(pos_ + 6);
    terminator_ = text_.at(pos_ + 8);
    pos_ += 9;
    // A blank release character means the interchange uses none.
    if (release_ == QLatin1Char(' '))
        release_ = QChar();
}

void EdifactSegmentReader::skipLineBreaks() {
    while (pos_ < text_.size() && isLineBreak(text_.at(pos_)))
        ++pos_;
}

// Moves the cursor past blanks as well, which next() does not: asked first, it keeps trailing
// blanks from being read as an unfinished segment.
bool EdifactSegmentReader::atEnd() {
    while (pos_ < text_.size() && (isLineBreak(text_.at(pos_)) || text_.at(pos_).isSpace()))
        ++pos_;
    return pos_ >= text_.size();
}

bool EdifactSegmentReader::fail(int number, const QString& reason) {
    error_ = QStringLiteral("Segment %1: %2").arg(number).arg(reason);
    return false;
}

bool EdifactSegmentReader::next(EdifactSegment& segment) {
    if (!error_.isEmpty())
        return false;
    skipLineBreaks();
    if (pos_ >= text_.size())
        return false;
    const int number = ++count_;
    segment.number = number;
    segment.tag.clear();
    segment.elements.clear();
    QStringList components;
    QString current;
    bool inTag = true;
    while (pos_ < text_.size()) {
        const QChar c = text_.at(pos_++);
        // Tested before the separators, so that "?+" adds a plain "+" to the component. A null
        // release_ means none and must not match a null character in the text.
        if (!release_.isNull() && c == release_) {
            if (pos_ >= text_.size())
                return fail(number, QStringLiteral("Freigabezeichen am Dateiende"));
            current += text_.at(pos_++);
        } else if (c == terminator_ || c == element_ || c == component_) {
            if (inTag) {
                if (c == component_)
                    return fail(number, QStringLiteral("ungültiger Segmentname"));
                segment.tag = current.trimmed();
                inTag = false;
            } else {
                // "NAD+A:B+C'" gives the tag NAD and the elements [A, B] and [C]; a component
                // separator leaves the element open.
                components.append(current);
                if (components.size() > kMaxComponents)
                    return fail(number, QStringLiteral("zu viele Komponenten"));
                if (c != component_) {
                    segment.elements.append(components);
                    components.clear();
                    if (segment.elements.size() > kMaxElements)
                        return fail(number, QStringLiteral("zu viele Datenelemente"));
                }
            }
            current.clear();
            if (c == terminator_) {
                if (segment.tag.size() != 3)
                    return fail(number, QStringLiteral("ungültiger Segmentname \"%1\"").arg(segment.tag.left(10)));
                return true;
            }
        } else {
            current += c;
            if (current.size() > kMaxComponentLength)
                return fail(number, QStringLiteral("Datenelement länger als %1 Zeichen").arg(kMaxComponentLength));
        }
    }
    return fail(number, QStringLiteral("Segmentende fehlt (Datei unvollständig)"));
}
