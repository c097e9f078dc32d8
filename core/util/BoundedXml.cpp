/*
 * Walks XML token by token with a depth counter instead of recursion, so nesting costs no stack.
 * ElementText collects the text of one element and reports a broken bound through the reader's own
 * error, which also stops further reading. DepthRefusal scans a whole document with a reader of
 * its own and returns the reason as a text.
 */
#include "core/util/BoundedXml.h"

#include "core/base/LangText.h"

#include <QByteArray>
#include <QXmlStreamReader>

namespace BoundedXml {
namespace {

const LangText kElementTooDeep{"Das Element \"%1\" in Zeile %2 ist mehr als %3 Ebenen tief verschachtelt.",
                               "L'elemento \"%1\" alla riga %2 è annidato per più di %3 livelli."};
const LangText kElementWithElements{"Das Element \"%1\" in Zeile %2 darf keine weiteren Elemente enthalten.",
                                    "L'elemento \"%1\" alla riga %2 non può contenere altri elementi."};
const LangText kElementTooLong{"Das Element \"%1\" in Zeile %2 enthält mehr als %3 Zeichen.",
                               "L'elemento \"%1\" alla riga %2 contiene più di %3 caratteri."};
// The Italian text names the depth first, so the numbers of the placeholders matter: %1 is the
// line and %2 the depth in both languages.
const LangText kDocumentTooDeep{"Die Datei ist ab Zeile %1 mehr als %2 Ebenen tief verschachtelt.",
                                "Il file è annidato per più di %2 livelli a partire dalla riga %1."};

} // namespace

std::optional<QString> ElementText(QXmlStreamReader& xml, const Bounds& bounds) {
    // Away from a start element the result is an empty text, not nullopt; the reader does not move
    // and gets no error.
    if (!xml.isStartElement())
        return QString();
    // Taken before reading on, so that a message names the line where the element starts, not
    // where the bound broke.
    const QString name = xml.qualifiedName().toString();
    const qint64 line = xml.lineNumber();
    QString text;
    int depth = 0;
    for (;;) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            // Tested before appending, so the collected text never exceeds the bound; a text of
            // exactly that length passes. Text of child elements counts too.
            if (text.size() + xml.text().size() > bounds.characters) {
                xml.raiseError(kElementTooLong.text().arg(name).arg(line).arg(bounds.characters));
                return std::nullopt;
            }
            text += xml.text();
            break;
        case QXmlStreamReader::StartElement:
            if (++depth > bounds.depth) {
                xml.raiseError(bounds.depth == 0
                                   ? kElementWithElements.text().arg(name).arg(line)
                                   : kElementTooDeep.text().arg(name).arg(line).arg(bounds.depth));
                return std::nullopt;
            }
            break;
        case QXmlStreamReader::EndElement:
            // At depth 0 this is the end of the element itself; a child's end only leads one level
            // up.
            if (depth == 0)
                return text;
            --depth;
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        default: // a broken file, or its end inside the element
            // A syntax error already set by the reader is kept, since it tells more than this
            // general one.
            if (!xml.hasError())
                xml.raiseError(QStringLiteral("Unexpected end of document."));
            return std::nullopt;
        }
    }
}

QString DepthRefusal(const QByteArray& document, int maxDepth) {
    QXmlStreamReader xml(document);
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // With maxDepth 2, a root with many children passes, because each end tag brings the
            // depth back to 1; the first grandchild is refused.
            if (++depth > maxDepth)
                return TooDeepText(maxDepth, xml.lineNumber());
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // Also reached when a syntax error ended the loop.
    return QString();
}

QString TooDeepText(int maxDepth, qint64 line) {
    return kDocumentTooDeep.text().arg(line).arg(maxDepth);
}

} // namespace BoundedXml
