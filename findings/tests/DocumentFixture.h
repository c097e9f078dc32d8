/*
 * Prepares the findings templates for tests that write Word documents, and reads such documents
 * back as plain text or by bookmark. Installing the templates comes before a document is written
 * from them. Both readers load the file through DocxDocument and walk the XML of its main part
 * once; a file that cannot be loaded gives an empty result, not a failure.
 */
#pragma once

#include "core/tools/DocxDocument.h"
#include "findings/tests/DefectFixture.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

// The defect fixture with the shipped findings templates in the program's
// "Listen" folder and helpers that add findings rows and read a written
// document's bookmarks back.
class DocumentFixture : public DefectFixture {
protected:
    void installTemplates() {
        const QDir shipped(QStringLiteral(RUVOL_FORMS_DIR "/Listen"));
        // QFile::copy does not create folders, so "Listen" must exist before the first template is
        // copied. It also refuses an existing target, which makes a second call in the same
        // environment fail.
        QDir().mkpath(env.file(QStringLiteral("Listen")));
        for (const QString& name : shipped.entryList({QStringLiteral("*.dotx")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(shipped.filePath(name), env.file(QStringLiteral("Listen/") + name)))
                << name.toStdString();
    }

    qint64 addInstallation(long kundeId, int nummer, const QVariantMap& columns = {}) {
        QVariantMap values = columns;
        // The customer and the number are inserted after the further columns, so they replace
        // entries of the same name there.
        values.insert(QStringLiteral("IDKunde"), qint64(kundeId));
        values.insert(QStringLiteral("AnlageNummer"), nummer);
        return addRow(QStringLiteral("BefundAnlage"), QStringLiteral("ID"), values).toLongLong();
    }

    qint64 addChimney(long kundeId, int fangnummer, const QVariantMap& columns = {}) {
        QVariantMap values = columns;
        values.insert(QStringLiteral("IDKunde"), qint64(kundeId));
        values.insert(QStringLiteral("Fangnummer"), fangnummer);
        return addRow(QStringLiteral("BefundFang"), QStringLiteral("ID"), values).toLongLong();
    }

    // The written document's text, one line per paragraph.
    static QString documentText(const QString& path) {
        DocxDocument document;
        QString error;
        if (!document.load(path, &error))
            return {};
        QXmlStreamReader xml(document.documentXml());
        QStringList paragraphs;
        while (!xml.atEnd()) {
            // Texts are appended to the paragraph begun last, so a paragraph split into several
            // runs still comes out as one line. Text ahead of the first paragraph is skipped.
            xml.readNext();
            if (xml.isStartElement() && xml.qualifiedName() == u"w:p")
                paragraphs.append(QString());
            else if (xml.isStartElement() && xml.qualifiedName() == u"w:t" && !paragraphs.isEmpty())
                paragraphs.last() += xml.readElementText();
        }
        return paragraphs.join(QLatin1Char('\n'));
    }

    // The text inside each bookmark of the written document, by name.
    static QHash<QString, QString> bookmarkTexts(const QString& path) {
        DocxDocument document;
        QString error;
        QHash<QString, QString> texts;
        if (!document.load(path, &error))
            return texts;
        QXmlStreamReader xml(document.documentXml());
        // An end mark carries the id but not the name, so the open bookmarks are kept by id.
        // Several can be open at once.
        QHash<QString, QString> open; // id -> name
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const auto id = xml.attributes().value(QStringLiteral("w:id")).toString();
            if (xml.qualifiedName() == u"w:bookmarkStart") {
                const QString name = xml.attributes().value(QStringLiteral("w:name")).toString();
                open.insert(id, name);
                // Entered at once with an empty text, so that an empty bookmark can be told from a
                // missing one.
                texts.insert(name, QString());
            } else if (xml.qualifiedName() == u"w:bookmarkEnd") {
                open.remove(id);
            } else if (xml.qualifiedName() == u"w:t") {
                const QString text = xml.readElementText();
                // Nested or overlapping bookmarks each receive the text.
                for (const QString& name : std::as_const(open))
                    texts[name] += text;
            }
        }
        return texts;
    }
};
