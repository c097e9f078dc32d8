#pragma once

#include <QByteArray>
#include <QString>

class DirDebWriter;
class QIODevice;

// The EDIFACT text of a direct-debit interchange (DIRDEB.md).
namespace DirDebMessage {

// Why the writer's groups and debits cannot go into a file (no debit, an
// amount that is not positive, a missing bank account ...); empty when they can.
QString ContentError(const DirDebWriter& writer);

// Why an account number and bank code cannot stand in the file's account
// element: both are digits alone, the account at most 35 of them and the
// bank code at most 11 (the element's lengths; a longer value is refused,
// never cut). Empty when they can.
QString AccountError(const QString& kontonummer, const QString& bankleitzahl);

// Writes the interchange of the writer's groups and debits in ISO 8859-1 to
// the device, a piece at a time; its content must have passed ContentError.
// False when the device refused a piece (its errorString tells why).
bool Write(const DirDebWriter& writer, QIODevice& out);

// The interchange as one byte array; empty with *fehler set when a value
// cannot go into the file.
QByteArray Build(const DirDebWriter& writer, QString* fehler);

// A text as a data element: cut to maxLength characters, line breaks and
// other control characters as blanks, characters outside ISO 8859-1 by their
// base letter or a full stop, and the separators released with "?".
QString Element(const QString& text, int maxLength);

} // namespace DirDebMessage
