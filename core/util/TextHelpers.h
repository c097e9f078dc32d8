#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextStream;
class QVariant;

// Text helpers of the Globales module that every subsystem uses.
namespace Globales {

// The value as text the way the regional settings write it (Null as "").
QString TextOf(const QVariant& value);

// Cuts the text before the first Chr(0) (unless it starts with one), drops
// leading and trailing blanks and keeps at most maxBlanks blanks in a row.
// Only the character 32 counts as a blank.
QString SqueezeBlanks(const QString& text, int maxBlanks);

// The pieces between the separators (case-sensitive); adjacent separators
// give an empty piece, a trailing separator an empty last piece. An empty
// separator gives the whole text as the one piece.
QStringList SplitText(const QString& text, const QString& separator);
QString JoinText(const QString& separator, const QStringList& parts);

// Every character but 0-9, A-Z, a-z as "%" and its single-byte code page
// value (Windows-1252) in upper-case hexadecimal without leading zero.
QString URLEncode(const QString& text);

// Writes the value (Null as nothing) and then the separator when there is one.
void WriteField(QTextStream& stream, const QVariant& value, const QString& separator);

// The low byte of the first character; 0 for the empty text.
int FirstByteValue(const QString& text);

// Replaces, pair after pair, every from[i] by to[i]; unchanged when the two
// lengths differ.
QString TranslateChars(const QString& text, const QString& from, const QString& to);

// Takes the field before the first tab out of text; without a tab the field
// is the whole text and text stays as it is.
void NextTabField(QString& text, QString& field);

// A text of a - b zeros.
QString Zeros(int a, int b);

// The part from the 1-based start position, of the given length or (when
// length is negative) to the end.
QString MidText(const QString& text, int start, int length = -1);

// Single-byte (Windows-1252) code of a character; '?' when it has none.
unsigned char Windows1252Code(QChar c);
// The character of a single-byte (Windows-1252) code; unassigned codes give
// the character of the same number.
QChar Windows1252Char(unsigned char code);
// Whole texts in the single-byte code, as RTF travels on the clipboard.
QString Windows1252Text(const QByteArray& bytes);
QByteArray Windows1252Bytes(const QString& text);

} // namespace Globales
