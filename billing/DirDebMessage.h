#pragma once

#include <QByteArray>
#include <QString>

class DirDebWriter;

// The EDIFACT text of a direct-debit interchange (DIRDEB.md).
namespace DirDebMessage {

// The interchange of the writer's groups and debits in ISO 8859-1; empty
// with *fehler set when a value cannot go into the file.
QByteArray Build(const DirDebWriter& writer, QString* fehler);

// A text as a data element: cut to maxLength characters, line breaks and
// other control characters as blanks, characters outside ISO 8859-1 by their
// base letter or a full stop, and the separators released with "?".
QString Element(const QString& text, int maxLength);

} // namespace DirDebMessage
