#include "reports/SignaturePicture.h"

#include "core/ui/clsLogging.h"

namespace SignaturePicture {

QImage Read(const QByteArray& bytes) {
    QImage image;
    if (!bytes.isEmpty())
        image.loadFromData(bytes);
    return image;
}

ReportEngine::ReportValue Value(const QByteArray& bytes, const QString& what) {
    // The rows of one signature follow each other in the lists: its picture
    // is decoded once for them (and a bad one logged once).
    static QByteArray lastBytes;
    static ReportEngine::ReportValue lastValue;
    if (!bytes.isEmpty() && bytes == lastBytes)
        return lastValue;
    const QImage image = Read(bytes);
    ReportEngine::ReportValue value = ReportEngine::ReportValue::fromImage(image);
    lastBytes = bytes;
    lastValue = value;
    if (image.isNull() && !bytes.isEmpty()) {
        value.content = kUnreadableText;
        clsLogging().LogEvent(QStringLiteral("Unterschrift nicht lesbar (%1, %2 Bytes): kein bekanntes Bildformat")
                                  .arg(what)
                                  .arg(bytes.size()),
                              clsLogging::Warning);
        lastValue = value;
    }
    return value;
}

} // namespace SignaturePicture
