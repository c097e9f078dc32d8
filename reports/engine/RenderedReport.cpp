#include "reports/engine/RenderedReport.h"

#include "reports/engine/RichTextLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace ReportEngine {
namespace {

QRectF scaled(const QRectF& r, double s) {
    return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s);
}

QFont fontOf(const ReportFont& spec) {
    QFont font(spec.family);
    font.setPointSizeF(spec.size > 0 ? spec.size : 10);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    return font;
}

QPen penOf(double widthMm, double s) {
    QPen pen(Qt::black);
    pen.setWidthF(qMax(widthMm * s, 1.0));
    return pen;
}

bool sameFont(const ReportFont& a, const ReportFont& b) {
    return a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.family == b.family;
}

const QPen& blackPen() {
    static const QPen pen(Qt::black);
    return pen;
}

// A font of the page with what its metrics say, worked out once per page
// rather than at every text that changes to it: list rows switch between a
// few fonts all the time.
struct PageFont {
    ReportFont spec;
    QFont font;
    QFontMetricsF metrics;
    std::array<double, 256> advances; // of the Latin-1 characters, < 0 until asked

    PageFont(const ReportFont& s, QPaintDevice* device)
        : spec(s), font(fontOf(s)), metrics(font, device) {
        advances.fill(-1);
    }

    // The line's width without shaping it: the sum of its characters'
    // advances; nothing when a character lies outside Latin-1 or breaks the line.
    std::optional<double> plainWidth(const QString& text) {
        double width = 0;
        for (const QChar c : text) {
            const char16_t code = c.unicode();
            if (code >= 256 || code < 32)
                return std::nullopt;
            double& advance = advances[code];
            if (advance < 0)
                advance = metrics.horizontalAdvance(c);
            width += advance;
        }
        return width;
    }
};

// Texts one after the other: the painter's font and pen are set when they
// change, not for every text.
struct TextState {
    std::vector<std::unique_ptr<PageFont>> fonts; // those the page used so far
    PageFont* current = nullptr;

    PageFont& use(QPainter& p, const ReportFont& spec) {
        if (current && sameFont(current->spec, spec))
            return *current;
        current = nullptr;
        for (const auto& f : fonts)
            if (sameFont(f->spec, spec))
                current = f.get();
        if (!current) {
            fonts.push_back(std::make_unique<PageFont>(spec, p.device()));
            current = fonts.back().get();
        }
        p.setFont(current->font);
        return *current;
    }
    // Another kind of drawing set a font of its own.
    void forget() { current = nullptr; }
};

// A line this much narrower than its box by its characters' advances fits it
// once shaped too (kerning moves glyphs by far less), so it is not measured.
constexpr double kShapingAllowance = 1.1;

bool surelyFits(PageFont& font, const QString& text, double width) {
    const std::optional<double> plain = font.plainWidth(text);
    return plain && *plain * kShapingAllowance <= width;
}

void paintText(QPainter& p, const PageItem& item, double s, TextState& state) {
    PageFont& font = state.use(p, item.font);
    if (p.pen() != blackPen())
        p.setPen(blackPen());
    int flags = int(item.align) | Qt::AlignTop;
    if (item.wrap)
        flags |= Qt::TextWordWrap;
    const QRectF box = scaled(item.rect, s);
    if (!item.wrap && !surelyFits(font, item.text, box.width())) {
        const double size = FittedPointSize(font.font, item.text, box.width(), p.device());
        if (size < font.font.pointSizeF()) {
            QFont smaller = font.font;
            smaller.setPointSizeF(size);
            p.setFont(smaller);
            p.drawText(box, flags, item.text);
            p.setFont(font.font);
            return;
        }
    }
    p.drawText(box, flags, item.text);
}

void paintBarcode(QPainter& p, const PageItem& item, double s) {
    const QRectF area = scaled(item.rect, s);
    const int modules = int(item.text.size());
    if (modules == 0)
        return;
    const double captionHeight = area.height() * 0.2;
    const double module = area.width() / modules;
    for (int i = 0; i < modules; ++i)
        if (item.text[i] == '1')
            p.fillRect(QRectF(area.x() + i * module, area.y(), module, area.height() - captionHeight),
                       Qt::black);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(qMax(1, int(captionHeight * 0.9)));
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(area.x(), area.bottom() - captionHeight, area.width(), captionHeight),
               Qt::AlignHCenter | Qt::AlignVCenter, item.caption);
}

void paintDocument(QPainter& p, const PageItem& item, double s) {
    if (!item.document)
        return;
    const double toDevice = s / RichTextLayout::kUnitsPerMm;
    const double top = item.documentTop * RichTextLayout::kUnitsPerMm;
    const double height = item.rect.height() * RichTextLayout::kUnitsPerMm;
    p.save();
    p.translate(item.rect.x() * s, item.rect.y() * s);
    p.scale(toDevice, toDevice);
    p.translate(0, -top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, top, item.document->textWidth(), height);
    p.setClipRect(context.clip);
    item.document->documentLayout()->draw(&p, context);
    p.restore();
}

} // namespace

double FittedPointSize(const QFont& font, const QString& text, double width, QPaintDevice* device) {
    if (text.contains(QLatin1Char('\n')) || width <= 0)
        return font.pointSizeF();
    const double needed = QFontMetricsF(font, device).horizontalAdvance(text);
    if (needed <= width)
        return font.pointSizeF();
    // a little below the exact ratio: advances do not scale quite linearly
    return qMax(font.pointSizeF() * kLeastTextScale, font.pointSizeF() * width / needed * 0.98);
}

void RenderedReport::paintPage(QPainter& p, int index, double s) const {
    if (index < 0 || index >= pages.size())
        return;
    TextState text;
    for (const PageItem& item : pages[index]) {
        if (item.kind != PageItem::Kind::Text)
            text.forget(); // the other kinds set fonts and pens of their own
        switch (item.kind) {
        case PageItem::Kind::Text:
            paintText(p, item, s, text);
            break;
        case PageItem::Kind::Line:
            p.setPen(penOf(item.pen, s));
            p.drawLine(scaled(item.rect, s).topLeft(), scaled(item.rect, s).bottomRight());
            break;
        case PageItem::Kind::Rectangle:
            p.setPen(penOf(item.pen, s));
            p.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            p.drawRect(scaled(item.rect, s));
            p.setBrush(Qt::NoBrush);
            break;
        case PageItem::Kind::Image:
            if (!item.image.isNull())
                p.drawImage(scaled(item.rect, s), item.image);
            break;
        case PageItem::Kind::Barcode:
            paintBarcode(p, item, s);
            break;
        case PageItem::Kind::Document:
            paintDocument(p, item, s);
            break;
        }
    }
}

QStringList RenderedReport::pageTexts(int index) const {
    QStringList texts;
    if (index < 0 || index >= pages.size())
        return texts;
    for (const PageItem& item : pages[index]) {
        if (item.kind == PageItem::Kind::Text)
            texts.append(item.text);
        else if (item.kind == PageItem::Kind::Barcode)
            texts.append(item.caption);
        else if (item.kind == PageItem::Kind::Document && item.document)
            texts.append(item.document->toPlainText());
    }
    return texts;
}

} // namespace ReportEngine
