#pragma once

#include "reports/engine/ReportValue.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// The signatures collected on the handhelds, stored as the device wrote them
// (BMP, PNG, JPEG or GIF bytes). A signature that cannot be read never stops
// a print: it prints as an empty frame carrying kUnreadableText, and the log
// says which one it was.
namespace SignaturePicture {

inline const QString kUnreadableText = QStringLiteral("Unterschrift nicht lesbar");

// The picture of stored bytes, the format told by the bytes themselves;
// a null image when there are none or they are no picture Qt reads.
QImage Read(const QByteArray& bytes);

// The report value of stored bytes: the picture; nothing drawn for no bytes;
// the frame with kUnreadableText for bytes that are no picture, logged with
// `what` (the report name or the signature's key).
ReportEngine::ReportValue Value(const QByteArray& bytes, const QString& what);

} // namespace SignaturePicture
