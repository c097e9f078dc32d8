#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Texts a customer's data can hold, pasted from another program or read
// from an imported file, some with characters XML 1.0 cannot carry, and what
// an XML reader must read back from an attribute the program wrote from
// each: those characters gone, everything else as it was. Every XML writer's
// tests run them.
struct XmlTextCase {
    const char* what;
    QString text;
    QString readBack;
};
const QList<XmlTextCase>& XmlTextCases();
// The cases a company database can hold: its text is UTF-8, which has no
// form for a surrogate without its partner.
QList<XmlTextCase> XmlTextCasesADatabaseHolds();

// What a reader gives for the case as element text: XML reads a line end in
// element text as one line feed.
QString AsElementText(const QString& readBack);

// The values of `attribute` of every element with the local name `element`
// in document order, or with an empty attribute name the elements' texts,
// as Qt's own XML reader reads them; `error` is the reader's complaint about
// a document that is no well-formed XML, else empty.
struct XmlValues {
    QStringList values;
    QString error;
};
XmlValues ReadXmlValues(const QByteArray& document, const QString& element, const QString& attribute = {});
