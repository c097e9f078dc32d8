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
    const QImage image = Read(bytes);
    ReportEngine::ReportValue value = ReportEngine::ReportValue::fromImage(image);
    if (image.isNull() && !bytes.isEmpty()) {
        value.content = kUnreadableText;
        clsLogging().LogEvent(QStringLiteral("Unterschrift nicht lesbar (%1, %2 Bytes): kein bekanntes Bildformat")
                                  .arg(what)
                                  .arg(bytes.size()),
                              clsLogging::Warning);
    }
    return value;
}

} // namespace SignaturePicture
