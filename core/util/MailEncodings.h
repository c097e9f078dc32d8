#pragma once

#include <QString>

// Base64 and quoted-printable of texts, as mail bodies and attachments need
// them. The texts are 8-bit: each character stands for its Windows-1252 code.
namespace Globales {

// Base64 (standard alphabet, "=" padding); an empty text gives an empty text.
QString Base64Encode(const QString& text);

// Decodes Base64; CR LF pairs, tabs and blanks are skipped. Throws AppError 1
// "Bad Base64 string." when the length is not a multiple of four and AppError 2
// "Bad character In Base64 string." for a character outside the alphabet
// (a line feed without its carriage return counts as one), both with the
// source "Base64Decode".
QString Base64Decode(const QString& text);

// Quoted-printable (RFC 2045) of the text in the given character set
// ("utf-8", "iso-8859-1", "iso-8859-15", "windows-1252"; empty or unknown:
// Windows-1252). Line breaks become CR LF; lines longer than 76 characters
// are split by soft line breaks.
QString EncodeQuotedPrintable(const QString& text, const QString& charset = QString());

} // namespace Globales
