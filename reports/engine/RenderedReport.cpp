#include "reports/engine/RenderedReport.h"

#include "reports/engine/RichTextLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHashFunctions>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ReportEngine {
namespace {

QRectF scaled(const QRectF& r, double s) {
    return QRectF(r.x() * s, r.y() * s, r.width() * s, r.height() * s);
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

} // namespace

QFont PrintFont(const ReportFont& spec) {
    QFont font(spec.family);
    font.setPointSizeF(spec.size > 0 ? spec.size : 10);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    // Latin text is set without the font's ligatures: "ff", "fi" and "fl"
    // stay two letters in a PDF file, so a search for "Pfeiffer" or "offen"
    // finds them and copied text reads as typed. Scripts that need shaping
    // still get it.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Named rather than anonymous: the cache's members, declared in the header,
// are of these types.
namespace painting {

// A font of the print with what its metrics say, worked out once rather than
// at every text that changes to it: list rows switch between a few fonts all
// the time.
struct PageFont {
    ReportFont spec;
    QFont font;
    QFontMetricsF metrics;
    std::array<double, 256> advances; // of the Latin-1 characters, < 0 until asked

    PageFont(const ReportFont& s, QPaintDevice* device) : spec(s), font(PrintFont(s)), metrics(font, device) {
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

// The widest line QPainter::drawText lays out when it does not wrap.
constexpr double kUnboundedLineWidth = 0x01000000;

// A line of text laid out and shaped once, with the measures that place it
// in a box as QPainter::drawText places a line it lays out itself.
struct ShapedLine {
    QTextLayout layout;
    double width = 0;   // natural width, which aligns it and decides the clipping
    double advance = 0; // which aligns its glyphs
    double height = 0;  // ascent and descent
    double fittedBox = -1; // the box width whose fitted point size is known
    double fittedSize = 0;

    // `font` is the painter's, as the device resolved it; `direction` the
    // painter's layout direction.
    ShapedLine(const QString& text, const QFont& font, Qt::LayoutDirection direction) : layout(text, font) {
        QTextOption option;
        option.setTextDirection(direction);
        option.setAlignment(Qt::AlignLeft);
        layout.setTextOption(option);
        layout.setCacheEnabled(true); // keeps the glyphs after the layout
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(kUnboundedLineWidth);
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        width = qMax(0.0, line.naturalTextWidth());
        advance = line.horizontalAdvance();
        height = line.ascent() + line.descent();
    }
};

struct LineKey {
    const PageFont* font;
    double size;
    QString text;
    size_t hash;

    LineKey(const PageFont* f, double s, const QString& t) : font(f), size(s), text(t), hash(qHashMulti(0, f, s, t)) {}
    bool operator==(const LineKey& other) const {
        return hash == other.hash && font == other.font && size == other.size && text == other.text;
    }
};

struct LineKeyHash {
    size_t operator()(const LineKey& key) const { return key.hash; }
};

} // namespace painting

using painting::LineKey;
using painting::PageFont;
using painting::ShapedLine;

struct TextCache::Kept {
    // Shaped lines held at most (some 2.5 KB each). Only texts seen a second
    // time are shaped for keeping: names, numbers and addresses mostly come
    // once, while what comes again (dates, labels, streets, headers) comes
    // again from page to page.
    static constexpr size_t kMostLines = 1024;
    // Texts remembered as seen once, by their hash.
    static constexpr size_t kMostSeen = 16384;

    const QPaintDevice* device = nullptr;
    std::vector<std::unique_ptr<PageFont>> fonts;
    std::unordered_map<LineKey, std::unique_ptr<ShapedLine>, painting::LineKeyHash> lines;
    std::unordered_set<size_t> seenOnce;

    // Fonts and layouts belong to the device they were made for.
    void serve(const QPaintDevice* painted) {
        if (painted == device)
            return;
        lines.clear();
        seenOnce.clear();
        fonts.clear();
        device = painted;
    }

    // True the first time a text is met (or met again after the memory of
    // those seen filled up and started afresh).
    bool firstSight(const LineKey& key) {
        if (seenOnce.size() >= kMostSeen)
            seenOnce.clear();
        return seenOnce.insert(key.hash).second;
    }
};

TextCache::TextCache() : kept_(std::make_unique<Kept>()) {}

TextCache::~TextCache() = default;

namespace {

// Texts one after the other: the painter's font and pen are set when they
// change, not for every text.
struct TextState {
    TextCache::Kept& kept;
    PageFont* current = nullptr;

    PageFont& use(QPainter& p, const ReportFont& spec) {
        if (current && sameFont(current->spec, spec))
            return *current;
        current = nullptr;
        for (const auto& f : kept.fonts)
            if (sameFont(f->spec, spec))
                current = f.get();
        if (!current) {
            kept.fonts.push_back(std::make_unique<PageFont>(spec, p.device()));
            current = kept.fonts.back().get();
        }
        p.setFont(current->font);
        return *current;
    }
    // Another kind of drawing set a font of its own.
    void forget() { current = nullptr; }

    // The text in `font` at its own size as shaped and kept, or nothing the
    // first time the print meets it. The answer holds until the next call.
    ShapedLine* shapedOnSecondSight(QPainter& p, PageFont& font, const QString& text) {
        LineKey key(&font, font.font.pointSizeF(), text);
        const auto found = kept.lines.find(key);
        if (found != kept.lines.end())
            return found->second.get();
        if (kept.firstSight(key))
            return nullptr;
        return &shape(p, font, std::move(key));
    }

    // The text shaped in `font` at `size` points (a fitted smaller one).
    ShapedLine& shaped(QPainter& p, PageFont& font, double size, const QString& text) {
        LineKey key(&font, size, text);
        const auto found = kept.lines.find(key);
        if (found != kept.lines.end())
            return *found->second;
        return shape(p, font, std::move(key));
    }

    ShapedLine& shape(QPainter& p, PageFont& font, LineKey key) {
        const double size = key.size;
        const QString& text = key.text;
        if (kept.lines.size() >= TextCache::Kept::kMostLines)
            kept.lines.clear();
        const QFont resolved = size == font.font.pointSizeF() ? p.font() : resolvedAt(p, font, size);
        auto line = std::make_unique<ShapedLine>(text, resolved, p.layoutDirection());
        return *kept.lines.emplace(std::move(key), std::move(line)).first->second;
    }

    // The font at another size as the painter resolves it for its device.
    static QFont resolvedAt(QPainter& p, const PageFont& font, double size) {
        QFont smaller = font.font;
        smaller.setPointSizeF(size);
        p.setFont(smaller);
        const QFont resolved = p.font();
        p.setFont(font.font);
        return resolved;
    }
};

// A line this much narrower than its box by its characters' advances fits it
// once shaped too (kerning moves glyphs by far less), so it is not measured.
constexpr double kShapingAllowance = 1.1;

bool surelyFits(PageFont& font, const QString& text, double width) {
    const std::optional<double> plain = font.plainWidth(text);
    return plain && *plain * kShapingAllowance <= width;
}

double fittedSize(PageFont& font, const QString& text, double width, QPaintDevice* device) {
    if (surelyFits(font, text, width))
        return font.font.pointSizeF();
    return FittedPointSize(font.font, text, width, device);
}

// Whether drawText would lay the text out as one plain line, which a shaped
// line reproduces: no line breaks, tabs or other controls it rewrites, no
// length variants, no justification, and set left to right (a right-to-left
// line is aligned by its leading blanks, which only drawText knows).
bool drawnAsOneLine(const QString& text, Qt::Alignment align, const QPainter& p) {
    if (text.isEmpty() || (align & Qt::AlignJustify) || p.layoutDirection() == Qt::RightToLeft)
        return false;
    bool latin1 = true;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 32 || code == 0x9c || code == QChar::LineSeparator || code == QChar::ParagraphSeparator)
            return false;
        latin1 = latin1 && code < 256;
    }
    return latin1 || !text.isRightToLeft();
}

// Places a shaped line in its box as QPainter::drawText(box, flags, text)
// places the one line it lays out: aligned by its natural width, clipped to
// the box when that leaves it sticking out, the glyphs set off by the line's
// advance.
void drawInBox(QPainter& p, const QRectF& r, int flags, const ShapedLine& line) {
    double yoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = r.height() - line.height;
    else if (flags & Qt::AlignVCenter)
        yoff = (r.height() - line.height) / 2;
    double xoff = 0;
    if (flags & Qt::AlignRight)
        xoff = r.width() - line.width;
    else if (flags & Qt::AlignHCenter)
        xoff = (r.width() - line.width) / 2;
    const bool clipped = !r.contains(QRectF(r.x() + xoff, r.y() + yoff, line.width, line.height));
    if (clipped) {
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
    }
    xoff = 0;
    if (flags & Qt::AlignRight)
        xoff = r.width() - line.advance;
    else if (flags & Qt::AlignHCenter)
        xoff = (r.width() - line.advance) / 2;
    line.layout.lineAt(0).draw(&p, QPointF(r.x() + xoff, r.y() + yoff));
    if (clipped)
        p.restore();
}

// A text QPainter lays out itself: one that wraps or that a shaped line
// would not show alike.
void drawLaidOutByPainter(QPainter& p, const PageItem& item, const QRectF& box, int flags, PageFont& font) {
    if (item.wrap) {
        p.drawText(box, flags | Qt::TextWordWrap, item.text);
        return;
    }
    const double size = fittedSize(font, item.text, box.width(), p.device());
    if (size < font.font.pointSizeF()) {
        QFont smaller = font.font;
        smaller.setPointSizeF(size);
        p.setFont(smaller);
        p.drawText(box, flags, item.text);
        p.setFont(font.font);
        return;
    }
    p.drawText(box, flags, item.text);
}

void paintText(QPainter& p, const PageItem& item, double s, TextState& state) {
    PageFont& font = state.use(p, item.font);
    if (p.pen() != blackPen())
        p.setPen(blackPen());
    const int flags = int(item.align) | Qt::AlignTop;
    const QRectF box = scaled(item.rect, s);
    if (item.wrap || !drawnAsOneLine(item.text, item.align, p)) {
        drawLaidOutByPainter(p, item, box, flags, font);
        return;
    }
    ShapedLine* line = state.shapedOnSecondSight(p, font, item.text);
    if (!line) {
        drawLaidOutByPainter(p, item, box, flags, font);
        return;
    }
    if (line->fittedBox != box.width()) {
        line->fittedBox = box.width();
        line->fittedSize = fittedSize(font, item.text, box.width(), p.device());
    }
    if (line->fittedSize < font.font.pointSizeF())
        drawInBox(p, box, flags, state.shaped(p, font, line->fittedSize, item.text));
    else
        drawInBox(p, box, flags, *line);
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

void RenderedReport::paintPage(QPainter& p, int index, double s, TextCache* texts) const {
    if (index < 0 || index >= pages.size())
        return;
    std::optional<TextCache> pageOnly;
    if (!texts)
        texts = &pageOnly.emplace();
    TextCache::Kept& kept = texts->kept();
    kept.serve(p.device());
    TextState text{kept};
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
