#pragma once

#include <QString>
#include <optional>

class QByteArray;
class QXmlStreamReader;

// Reading XML that comes from outside without trusting its shape. A file
// nested hundreds of thousands of levels deep must not exhaust the stack
// (QXmlStreamReader::readElementText with child elements calls itself once
// per level, and a DOM tree is built, copied and freed level by level), and
// one element must not fill the memory. Every reader of the program's XML
// files reads element texts and checks whole documents through here.
namespace BoundedXml {

struct Bounds {
    int depth = 0;            // levels of child elements allowed below the element
    qsizetype characters = 0; // the most characters of text
};

// The text of the element the reader stands on (a start element), with the
// text of its child elements as readElementText(IncludeChildElements) gives
// it, read in one loop. The reader is left on the element's end. When the
// element goes deeper or holds more text than the bounds allow, or the file
// is broken inside it, the reader carries the reason as its error
// (errorString(), a text for the user) and nullopt is returned.
std::optional<QString> ElementText(QXmlStreamReader& xml, const Bounds& bounds);

// Whether every element of the document lies at most maxDepth levels deep
// (the root is level 1); an empty text when it does, else the reason for the
// user. For readers that build a tree of the whole document. A document that
// is no well-formed XML is left to the reader's own message.
QString DepthRefusal(const QByteArray& document, int maxDepth);

// The reason for an element or document nested deeper than allowed.
QString TooDeepText(int maxDepth, qint64 line);

} // namespace BoundedXml
