/*
 * Checks that reading an element's text stops at a limit on nesting depth and on characters, and
 * that a whole document can be measured for depth alone. Small documents go through a
 * QXmlStreamReader placed on the root's start tag; the text, the error and the reader's final
 * position are then compared together. Refusals show up as the reader's error, just as broken XML
 * does.
 */
#include "core/util/BoundedXml.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// With the root around it, nested(7) reaches level 8.
QByteArray nested(int levels) {
    return QByteArray("<b>").repeated(levels) + "x" + QByteArray("</b>").repeated(levels);
}

// The text of the root element as the helper reads it, and where the reader
// stands afterwards.
struct Read {
    // Without a value when the element was refused or its XML is broken.
    std::optional<QString> text;
    QString error;
    bool onItsEnd = false;
};

Read elementText(const QByteArray& xml, BoundedXml::Bounds bounds) {
    QXmlStreamReader reader(xml);
    reader.readNextStartElement();
    Read read;
    read.text = BoundedXml::ElementText(reader, bounds);
    read.error = reader.hasError() ? reader.errorString() : QString();
    read.onItsEnd = reader.isEndElement() && reader.name() == u"a";
    return read;
}

TEST(BoundedXml, ElementTextReadsChildTextWithinItsBoundsAndRefusesTheRest) {
    const struct {
        const char* name;
        QByteArray xml;
        // Levels allowed below the element, then characters in total: with {1, 5} the texts abc
        // and de just fit, while abc and def make six and are refused.
        BoundedXml::Bounds bounds;
        std::optional<QString> text;
        const char* error; // part of the reason; null: read
    } cases[] = {
        {"children", "<a>x<b>y<c>z</c></b>w</a>", {2, 100}, QStringLiteral("xyzw"), nullptr},
        {"comments, entities, CDATA",
         "<a>1<!-- n -->&amp;<?p q?><![CDATA[<2>]]></a>",
         {0, 100},
         QStringLiteral("1&<2>"),
         nullptr},
        {"text at the bound", "<a>abc<b>de</b></a>", {1, 5}, QStringLiteral("abcde"), nullptr},
        {"one level too deep",
         "<a>x<b>y<c>z</c></b></a>",
         {1, 100},
         std::nullopt,
         "Das Element \"a\" in Zeile 1 ist mehr als 1 Ebenen tief verschachtelt."},
        {"a child where none may be",
         "<a>x<b/></a>",
         {0, 100},
         std::nullopt,
         "Das Element \"a\" in Zeile 1 darf keine weiteren Elemente enthalten."},
        {"200,000 levels", "<a>" + nested(200000) + "</a>", {8, 100}, std::nullopt, "mehr als 8 Ebenen"},
        {"one character too many",
         "<a>abc<b>def</b></a>",
         {1, 5},
         std::nullopt,
         "Das Element \"a\" in Zeile 1 enthält mehr als 5 Zeichen."},
        {"broken inside", "<a>x<b>y</a>", {8, 100}, std::nullopt, ""},
        {"ends inside", "<a>x<b>y", {8, 100}, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read read = elementText(c.xml, c.bounds);
        EXPECT_EQ(read.text, c.text);
        if (c.error) {
            EXPECT_FALSE(read.error.isEmpty());
            // An empty expected reason is contained in any string, so for broken XML only the
            // presence of an error counts.
            EXPECT_TRUE(read.error.contains(QString::fromUtf8(c.error))) << read.error.toStdString();
        } else {
            EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
            EXPECT_TRUE(read.onItsEnd);
        }
    }
}

TEST(BoundedXml, DepthRefusalMeasuresTheWholeDocument) {
    EXPECT_EQ(BoundedXml::DepthRefusal("<r>" + nested(7) + "</r>", 8), QString());
    EXPECT_EQ(BoundedXml::DepthRefusal("<r>\n" + nested(8) + "</r>", 8),
              QStringLiteral("Die Datei ist ab Zeile 2 mehr als 8 Ebenen tief verschachtelt."));
    EXPECT_FALSE(BoundedXml::DepthRefusal("<r>" + nested(200000) + "</r>", 512).isEmpty());
    // A broken document is left to the reader that builds the tree.
    EXPECT_EQ(BoundedXml::DepthRefusal("<r><b></r>", 8), QString());
}

} // namespace
