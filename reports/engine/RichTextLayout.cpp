/*
 * Converts RTF or plain text into a document wrapped to a paper width and measures its height.
 * Both directions use kUnitsPerMm, so the width set in create and the height read in heightMm stay
 * on one scale.
 */
#include "reports/engine/RichTextLayout.h"

#include "core/util/RtfConverter.h"
#include "reports/engine/RenderedReport.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextDocument>

namespace ReportEngine {
namespace {

QPaintDevice* layoutDevice() {
    // Static because the layouts keep only a pointer to the device, which must outlive every
    // document.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // 300 / 25.4 * 1000 rounds to 11811 dots per metre.
        const int dotsPerMeter = qRound(RichTextLayout::kUnitsPerMm * 1000);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

} // namespace

std::shared_ptr<QTextDocument> RichTextLayout::create(const QString& rtfOrText, double widthMm) {
    auto document = std::make_shared<QTextDocument>();
    document->documentLayout()->setPaintDevice(layoutDevice());
    document->setDocumentMargin(0);
    document->setDefaultFont(PrintFont(ReportFont{}));
    RtfConverter::fromRtf(rtfOrText, *document);
    document->setTextWidth(widthMm * kUnitsPerMm);
    return document;
}

double RichTextLayout::heightMm(const QTextDocument& document) {
    return document.size().height() / kUnitsPerMm;
}

} // namespace ReportEngine
