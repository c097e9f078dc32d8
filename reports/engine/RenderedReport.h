#pragma once

#include "reports/engine/ReportProject.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QStringList>
#include <memory>

class QFont;
class QPaintDevice;
class QPainter;
class QTextDocument;

namespace ReportEngine {

// One drawing on a printed page, in millimetres from the page's top left.
struct PageItem {
    enum class Kind { Text, Line, Rectangle, Image, Barcode, Document };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text; // text; the bar modules of a barcode; the digits under it in caption
    QString caption;
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft;
    bool wrap = false;
    double pen = 0.3;
    QColor fill;
    QImage image;
    std::shared_ptr<QTextDocument> document; // rich text, shared by the pages it runs over
    double documentTop = 0;                  // where this page's slice of the document begins
};

// What painting keeps between the pages of one print on one device: the
// fonts with their metrics and the single lines of text already shaped, so
// that a text that comes again (a date, a label, a street, the page header)
// is laid out once. Bounded: it starts afresh when full.
class TextCache {
public:
    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    struct Kept;
    Kept& kept() { return *kept_; }

private:
    std::unique_ptr<Kept> kept_;
};

// The printed pages of a job, kept as drawings so that the preview, a PDF
// file, a printer and a picture all show the same pages.
class RenderedReport {
public:
    QString title;
    QSizeF pageSize{210, 297}; // millimetres, as oriented
    QList<QList<PageItem>> pages;

    int pageCount() const { return int(pages.size()); }
    // Paints a page; dotsPerMm is the device's resolution. A medium that
    // takes many pages passes the cache it keeps for the painter's device.
    void paintPage(QPainter& painter, int index, double dotsPerMm, TextCache* texts = nullptr) const;
    // The texts of a page in drawing order (used to check and search pages).
    QStringList pageTexts(int index) const;
};

// The font a report's text is printed in, the same for the preview, a PDF
// file and a printer.
QFont PrintFont(const ReportFont& spec);

// The point size at which a line of text fits `width` (device units of
// `device`): the font's own when it fits, else smaller, down to
// kLeastTextScale of it. A line is printed smaller rather than cut off, so
// that an amount too wide for its column never shows as a different amount.
constexpr double kLeastTextScale = 0.5;
double FittedPointSize(const QFont& font, const QString& text, double width, QPaintDevice* device);

} // namespace ReportEngine
