#pragma once

#include <QString>

class DirDebWriter;

// The data-carrier protocol of a direct-debit file: each debit with customer
// number, name and amount, and per order group its total and the number of
// debits listed so far.
namespace DatentraegerProtokoll {

// The protocol as rich text; names and numbers are escaped, so a brace or a
// backslash in a customer's name cannot break the document.
QString RtfText(const DirDebWriter& writer);

} // namespace DatentraegerProtokoll

namespace Globales {

// Asks whether to print the protocol; on Yes puts its text on the clipboard
// and prints it through the "RTF Dokument" form, or opens the designer on
// that form when designer is set (and clears it).
void DatentraegerProtokollDrucken(const DirDebWriter& writer, bool& designer);

} // namespace Globales
