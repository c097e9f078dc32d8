#pragma once

#include <QString>

// Text as XML 1.0 can carry it. XML has no way at all to write most control
// characters (VT, FF, SOH, NUL ...), a surrogate without its partner, U+FFFE
// or U+FFFF, not even as a character reference, and any reader refuses a file
// that holds one. Text pasted from another program or read from an imported
// file brings them into customers' data, so every XML file the program writes
// hands its texts through here: such characters are dropped, everything else
// (tab, line ends, characters outside the Basic Multilingual Plane as their
// surrogate pair) is kept as it is.
namespace XmlText {

// Whether a code point may stand in an XML 1.0 document.
bool IsXmlCharacter(char32_t codePoint);

// The text without the characters XML 1.0 cannot carry; the text itself (no
// copy) when it holds none.
QString Writable(const QString& text);

} // namespace XmlText
