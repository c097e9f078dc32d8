#include "articles/TextBlockFile.h"

#include "core/base/LangText.h"
#include "core/util/BoundedXml.h"
#include "core/util/XmlText.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace TextBlockFile {
namespace {

// A text block is a few paragraphs of an invoice, at most lightly marked
// up; these bounds hold any of them and keep a foreign file from filling the
// memory or the stack.
constexpr qsizetype kMostCharacters = 1000000;
constexpr int kMostLevels = 8;

const LangText kUnreadable{"Der Textbaustein '%1' kann nicht gelesen werden: %2",
                           "Il blocco di testo '%1' non può essere letto: %2"};

} // namespace

std::optional<QString> Read(const QString& path, QString* error) {
    const auto refuse = [&](const QString& reason) -> std::optional<QString> {
        if (error)
            *error = kUnreadable.text().arg(path, reason);
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("Textbaustein"))
        return xml.hasError() ? refuse(xml.errorString()) : std::nullopt; // no text block: nothing to insert
    QString text;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("Text")) {
            xml.skipCurrentElement();
            continue;
        }
        const std::optional<QString> part =
            BoundedXml::ElementText(xml, {.depth = kMostLevels, .characters = kMostCharacters - text.size()});
        if (!part)
            break;
        text += *part;
    }
    if (xml.hasError())
        return refuse(xml.errorString());
    return text;
}

bool Write(const QString& path, const QString& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Textbaustein"));
    xml.writeTextElement(QStringLiteral("Text"), XmlText::Writable(text));
    xml.writeEndElement();
    xml.writeEndDocument();
    return !xml.hasError() && file.commit();
}

} // namespace TextBlockFile
