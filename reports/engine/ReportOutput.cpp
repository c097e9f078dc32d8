#include "reports/engine/ReportOutput.h"

#include "reports/engine/RenderedReport.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace ReportEngine {
namespace {

QPageLayout layoutOf(const RenderedReport& report) {
    const QSizeF size = report.pageSize;
    const bool landscape = size.width() > size.height();
    const QPageSize pageSize(landscape ? size.transposed() : size, QPageSize::Millimeter);
    return QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

void fail(QString* error, const QString& text) {
    if (error)
        *error = text;
}

} // namespace

bool ReportOutput::writePdf(const RenderedReport& report, const QString& path, QString* error) {
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Ruvol 7100"));
    writer.setPageLayout(layoutOf(report));
    QPainter painter;
    if (!painter.begin(&writer)) {
        fail(error, QStringLiteral("Die PDF-Datei \"%1\" konnte nicht geschrieben werden.").arg(path));
        return false;
    }
    const double dotsPerMm = writer.resolution() / 25.4;
    for (int i = 0; i < report.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        report.paintPage(painter, i, dotsPerMm);
    }
    return painter.end();
}

bool ReportOutput::print(const RenderedReport& report, QPrinter& printer, int copies, QString* error) {
    printer.setFullPage(true);
    printer.setPageLayout(layoutOf(report));
    printer.setDocName(report.title);
    QPainter painter;
    if (!painter.begin(&printer)) {
        fail(error,
             QStringLiteral("Der Drucker \"%1\" konnte nicht geöffnet werden.").arg(printer.printerName()));
        return false;
    }
    const double dotsPerMm = printer.resolution() / 25.4;
    bool first = true;
    for (int copy = 0; copy < qMax(1, copies); ++copy)
        for (int i = 0; i < report.pageCount(); ++i) {
            if (!first && !printer.newPage()) {
                fail(error, QStringLiteral("Während des Druckens trat ein Fehler auf."));
                return false;
            }
            first = false;
            report.paintPage(painter, i, dotsPerMm);
        }
    return painter.end();
}

QImage ReportOutput::pageImage(const RenderedReport& report, int index, double dpi) {
    const double dotsPerMm = dpi / 25.4;
    QImage image(qRound(report.pageSize.width() * dotsPerMm), qRound(report.pageSize.height() * dotsPerMm),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    report.paintPage(painter, index, dotsPerMm);
    painter.end();
    return image;
}

bool ReportOutput::writePng(const RenderedReport& report, int index, const QString& path, double dpi,
                            QString* error) {
    if (index < 0 || index >= report.pageCount()) {
        fail(error, QStringLiteral("Die Seite %1 gibt es nicht.").arg(index + 1));
        return false;
    }
    if (!pageImage(report, index, dpi).save(path, "PNG")) {
        fail(error, QStringLiteral("Das Bild \"%1\" konnte nicht geschrieben werden.").arg(path));
        return false;
    }
    return true;
}

} // namespace ReportEngine
