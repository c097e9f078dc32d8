/*
 * Supplies texts that are awkward for XML with the form expected after reading them back, and
 * reads values out of a finished document for comparison. A test writes a case's text, extracts it
 * with ReadXmlValues and compares it with readBack, passed through AsElementText first if it was
 * written as element text.
 */
#include "testsupport/XmlTextCases.h"

#include <QXmlStreamReader>

const QList<XmlTextCase>& XmlTextCases() {
    // "\x01" and "c" are separate literals because a hex escape takes every hex digit that
    // follows: joined, they would be the one character 0x1C.
    static const QList<XmlTextCase> cases = {
        {"vertical tab", QStringLiteral("Kamin\vOfen"), QStringLiteral("KaminOfen")},
        {"form feed and SOH",
         QStringLiteral("a\fb\x01"
                        "c"),
         QStringLiteral("abc")},
        {"NUL and unit separator", QStringLiteral("x") + QChar(0) + QStringLiteral("y\x1F"),
         QStringLiteral("xy")},
        {"lone high surrogate", QStringLiteral("Ende") + QChar(0xD83D), QStringLiteral("Ende")},
        {"lone low surrogate", QChar(0xDE00) + QStringLiteral("Anfang"), QStringLiteral("Anfang")},
        {"U+FFFE and U+FFFF", QStringLiteral("a") + QChar(0xFFFE) + QStringLiteral("b") + QChar(0xFFFF),
         QStringLiteral("ab")},
        {"emoji", QString::fromUtf8("Grüße \xF0\x9F\x98\x80!"), QString::fromUtf8("Grüße \xF0\x9F\x98\x80!")},
        {"tab and CR LF", QStringLiteral("Zeile 1\tA\r\nZeile 2"), QStringLiteral("Zeile 1\tA\r\nZeile 2")},
        {"markup", QString::fromUtf8("Müller & <Söhne> \"Graz\" 's"),
         QString::fromUtf8("Müller & <Söhne> \"Graz\" 's")},
    };
    return cases;
}

QList<XmlTextCase> XmlTextCasesADatabaseHolds() {
    QList<XmlTextCase> held;
    // A surrogate without its partner does not survive the way through UTF-8 and comes back
    // changed, which drops the two lone surrogate cases.
    for (const XmlTextCase& c : XmlTextCases())
        if (QString::fromUtf8(c.text.toUtf8()) == c.text)
            held.append(c);
    return held;
}

QString AsElementText(const QString& readBack) {
    // "A\r\nZeile 2" becomes "A\nZeile 2"; the copy is there because replace() changes its object.
    return QString(readBack).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

XmlValues ReadXmlValues(const QByteArray& document, const QString& element, const QString& attribute) {
    XmlValues read;
    QXmlStreamReader xml(document);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != element)
            continue;
        // readElementText moves on to the matching end tag, so an element of the same name nested
        // inside adds to this text and gets no entry of its own.
        if (attribute.isEmpty())
            read.values << xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else
            read.values << xml.attributes().value(attribute).toString();
    }
    // The loop also ends at an error; values read before it stay in the result.
    if (xml.hasError())
        read.error = QStringLiteral("%1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber());
    return read;
}
