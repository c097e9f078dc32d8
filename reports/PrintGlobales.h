#pragma once

#include <QByteArray>
#include <QString>

// Helpers of the print front end.
namespace Globales {

// The decimal digits of a text in their order; with maxLength > 0 only the first that many.
QString DigitsOnly(const QString& text, int maxLength = 0);

// Checks or completes an EAN-13 number: thirteen digits are right when the
// last is the check digit of the first twelve; twelve digits get the check
// digit appended (true); the empty text is true; anything else is false.
bool PruefeEAN13(QString& text);

// The check number printed beside a stored signature: the CRC-32 of its
// bytes as a signed 32-bit number, the same in every print.
qint32 BerechneKontrollsumme(const QByteArray& bytes);

// Creates a folder with every missing parent folder; failures are ignored.
void CreateFolderPath(const QString& path);

} // namespace Globales
