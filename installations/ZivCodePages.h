#pragma once

#include <QByteArray>
#include <QString>

// The two 8-bit code pages of the measuring-device files, by our own tables so
// the result never depends on the machine's locale or on which codecs Qt was
// built with: the Windows (ANSI) page 1252 of the workstation and the DOS
// (OEM) page 850 the devices show customer names in. A character that a page
// does not hold becomes "?", so a text keeps its length.
namespace ZivCodePages {

QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);
QByteArray toOem(const QString& text);
QString fromOem(const QByteArray& bytes);

} // namespace ZivCodePages
