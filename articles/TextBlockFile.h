#pragma once

#include <QString>
#include <optional>

// The text blocks of the immediate invoices' texts: an XML file whose root
// element Textbaustein holds one element Text with the whole text. Files are
// written as UTF-8 with an XML declaration; a file with or without one reads.
namespace TextBlockFile {

// The text of every Text element under the root, joined; nullopt when the
// file cannot be read or its root is not Textbaustein.
std::optional<QString> Read(const QString& path);
// False when the file could not be written completely.
bool Write(const QString& path, const QString& text);

} // namespace TextBlockFile
