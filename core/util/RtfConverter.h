#pragma once

#include <QString>

class QTextDocument;

// Converts between RTF text and QTextDocument for the subset the program
// writes and reads: paragraphs with alignment, fonts and sizes, bold, italic,
// underline and strike-out, text colours, and tables of simple text.
// Characters outside ASCII are written as \'xx escapes of Windows-1252 or as
// \uN escapes. Reading never fails: unknown control words and groups are
// skipped, unbalanced braces are tolerated, and the text is kept.
namespace RtfConverter {

// The RTF text of a document.
QString toRtf(const QTextDocument& document);

// Replaces the content of the document by the RTF text. A text that is not
// RTF (does not begin with "{\rtf") is taken as plain text.
void fromRtf(const QString& rtf, QTextDocument& document);

// The plain text of an RTF text (paragraphs separated by "\n").
QString toPlainText(const QString& rtf);

// The RTF text of a plain text.
QString fromPlainText(const QString& text);

// A plain text as RTF body text: \, { and } escaped, tabs and line breaks
// as \tab and \line, other characters by their Windows-1252 byte or as \u.
QString escapedText(const QString& text);

// True when the text begins (after white space) with "{\rtf".
bool isRtf(const QString& text);

// Rich-text columns keep their RTF with every apostrophe doubled, ready for an
// SQL text literal: "'" becomes "''".
QString doubleApostrophes(const QString& rtf);
// The reverse: "''" becomes "'".
QString singleApostrophes(const QString& stored);

} // namespace RtfConverter
