#pragma once

#include <QString>
#include <optional>

// The text blocks of the immediate invoices' texts: an XML file whose root
// element Textbaustein holds one element Text with the whole text. Files are
// written as UTF-8 with an XML declaration; a file with or without one reads.
namespace TextBlockFile {

// The text of every Text element under the root, joined. nullopt when the
// root is not Textbaustein; nullopt with the reason naming the file in *error
// when the file cannot be read, is broken, or is nested too deep or too long
// to be a text block.
std::optional<QString> Read(const QString& path, QString* error = nullptr);
// False when the file could not be written completely.
bool Write(const QString& path, const QString& text);

} // namespace TextBlockFile
