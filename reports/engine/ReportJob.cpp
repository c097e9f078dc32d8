#include "reports/engine/ReportJob.h"

#include "reports/engine/Ean13.h"
#include "reports/engine/PageSink.h"
#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportExpression.h"
#include "reports/engine/ReportFormat.h"
#include "reports/engine/RichTextLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <optional>
#include <vector>

namespace ReportEngine {
namespace {

struct Totals {
    double sum = 0;
    int count = 0;
};

// A rich text of a list row that did not fit on its page.
struct PendingRichText {
    std::shared_ptr<QTextDocument> document;
    QRectF rect; // where it stood in its band (x, width and the band height count)
    double printedMm = 0;
    // The bottoms of its lines in layout units, ascending: read once, so
    // that each page finds its cut without walking the whole text again.
    std::vector<double> lineBottoms;
};

QString codeLineFamily() {
    static const QString family = [] {
        for (const QString& candidate : {QStringLiteral("OCR-B"), QStringLiteral("OCR B"),
                                         QStringLiteral("OCRB"), QStringLiteral("OCR-B 10 BT")})
            if (QFontDatabase::hasFamily(candidate))
                return candidate;
        return QStringLiteral("DejaVu Sans Mono");
    }();
    return family;
}

// The bottoms of the document's lines, ascending.
std::vector<double> lineBottomsOf(const QTextDocument& document) {
    std::vector<double> bottoms;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF blockRect = document.documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            bottoms.push_back(blockRect.top() + layout->lineAt(i).rect().bottom());
    }
    std::sort(bottoms.begin(), bottoms.end());
    return bottoms;
}

// The largest height not above limit at which the document can be cut
// between two lines, below fromUnits; fromUnits where none is.
double cutBetweenLines(const std::vector<double>& lineBottoms, double fromUnits, double limitUnits) {
    const auto above = std::upper_bound(lineBottoms.cbegin(), lineBottoms.cend(), limitUnits);
    if (above == lineBottoms.cbegin())
        return fromUnits;
    return std::max(fromUnits, *std::prev(above));
}

} // namespace

struct ReportJob::State {
    ReportProject project;
    ReportNames names;
    // The names the group footers read, as the last printed row had them.
    // Only those are kept: a copy of all names would be copied again by
    // the next row's first definition.
    QSet<QString> footerNames;
    struct KeptName {
        QString name, key;
    };
    QList<KeptName> footerKeys; // footerNames with their keys
    ReportNames lastRowNames;
    quint64 keptGeneration = 0; // of the names when the footers' were last kept anew
    RenderedReport result;
    bool pageOpen = false;
    bool ended = false;
    bool anyRow = false;
    double y = 0;          // next free place on the page
    double bodyTop = 0;    // where rows start on the current page
    int nextLabel = 0;     // next free label place on the page
    QStringList groupKeys; // the current group of each level
    QList<const Band*> groupHeaders;
    QList<const Band*> groupFooters;   // by level; nullptr where a level has none
    QList<const Band*> details;        // the detail bands in file order
    const Band* pendingBand = nullptr; // the band whose rich text ran over the page
    QHash<const ReportObject*, Totals> totals;
    QHash<QString, QImage> pictures;
    std::optional<PendingRichText> pending;
    QString expressionError;
    ReportExpression expressions{names};
    PageSink* sink = nullptr;
    int streamedPages = 0; // pages before this one went to the sink
    QString outputError;

    explicit State(const ReportProject& p) : project(p) {
        result.title = project.title;
        result.pageSize = project.page.orientedSize();
        groupHeaders = project.bandsOf(BandKind::GroupHeader);
        details = project.bandsOf(BandKind::Detail);
        const QList<const Band*> footers = project.bandsOf(BandKind::GroupFooter);
        for (const Band* header : groupHeaders) {
            const Band* match = nullptr;
            for (const Band* footer : footers)
                if (footer->groupBy.compare(header->groupBy, Qt::CaseInsensitive) == 0)
                    match = footer;
            groupFooters.append(match);
        }
        // A repeated header of a group that ends on a new page reads the
        // group's last row, as its footers do.
        QList<const Band*> lastRowReaders = groupFooters;
        for (const Band* header : std::as_const(groupHeaders))
            if (header->repeat)
                lastRowReaders.append(header);
        footerNames = ReportExpression::namesUsedBy(lastRowReaders);
        for (const QString& name : std::as_const(footerNames))
            footerKeys.append({name, ReportNames::keyOf(name)});
    }

    const QMarginsF& margins() const { return project.page.margins; }
    double pageHeight() const { return result.pageSize.height(); }
    double contentWidth() const { return result.pageSize.width() - margins().left() - margins().right(); }
    QList<PageItem>& page() { return result.pages.last(); }

    double heightOf(BandKind kind) const {
        double h = 0;
        for (const Band* b : project.bandsOf(kind))
            h += b->height;
        return h;
    }
    double bodyBottom() const { return pageHeight() - margins().bottom() - heightOf(BandKind::PageFooter); }
    const Band* detail() const { return details.isEmpty() ? nullptr : details.first(); }

    QVariant evaluate(const QString& expression) {
        QString error;
        const QVariant v = expressions.evaluate(expression, &error);
        if (!error.isEmpty() && expressionError.isEmpty())
            expressionError = error;
        return v;
    }
    bool holds(const QString& condition) {
        QString error;
        const bool result = expressions.holds(condition, &error);
        if (!error.isEmpty() && expressionError.isEmpty())
            expressionError = error;
        return result;
    }

    QImage pictureOf(const QString& expression) {
        const QString name = expression.trimmed();
        if (const ReportValue* v = names.find(name); v && v->type == ValueType::Bitmap)
            return v->image;
        const QString path = ReportFormat::apply(evaluate(expression)).trimmed();
        if (path.isEmpty())
            return QImage();
        auto it = pictures.constFind(path);
        if (it == pictures.constEnd())
            it = pictures.insert(path, QImage(path));
        return it.value();
    }

    // A picture value whose bytes could not be read carries the text to show
    // instead: the picture's frame with that text in it.
    void placeUnreadable(const ReportObject& o, PageItem item) {
        const ReportValue* v = names.find(o.expression.trimmed());
        if (!v || v->type != ValueType::Bitmap || v->content.isEmpty())
            return;
        item.kind = PageItem::Kind::Rectangle;
        item.pen = qMax(item.pen, 0.2);
        page().append(item);
        item.kind = PageItem::Kind::Text;
        item.text = v->content;
        item.align = Qt::AlignCenter;
        item.wrap = true;
        page().append(item);
    }

    // The text an object shows: its value, or its band total.
    QString textOf(const ReportObject& o) {
        if (o.aggregate == Aggregate::None)
            return ReportFormat::apply(evaluate(o.expression), o.format);
        const Totals t = totals.value(&o);
        return ReportFormat::apply(o.aggregate == Aggregate::Sum ? t.sum : double(t.count), o.format);
    }

    void place(const ReportObject& o, QPointF origin) {
        if (!holds(o.condition))
            return;
        PageItem item;
        item.rect = o.rect.translated(origin);
        item.font = o.font;
        item.align = o.align;
        item.pen = o.pen;
        item.wrap = o.wrap;
        switch (o.kind) {
        case ObjectKind::Text:
            item.text = textOf(o);
            break;
        case ObjectKind::CodeLine:
            item.text = textOf(o);
            item.font.family = codeLineFamily();
            break;
        case ObjectKind::Line:
            item.kind = PageItem::Kind::Line;
            break;
        case ObjectKind::Rectangle:
            item.kind = PageItem::Kind::Rectangle;
            if (!o.fill.isEmpty())
                item.fill = QColor(o.fill);
            break;
        case ObjectKind::Picture:
            item.kind = PageItem::Kind::Image;
            item.image = pictureOf(o.expression);
            if (item.image.isNull())
                return placeUnreadable(o, item);
            break;
        case ObjectKind::Barcode: {
            item.kind = PageItem::Kind::Barcode;
            QString digits = ReportFormat::apply(evaluate(o.expression));
            digits.remove('|').remove(' ');
            item.text = Ean13::modules(digits);
            item.caption = Ean13::normalized(digits);
            if (item.text.isEmpty())
                return;
            break;
        }
        case ObjectKind::RichText:
            item.kind = PageItem::Kind::Document;
            item.document =
                RichTextLayout::create(ReportFormat::apply(evaluate(o.expression)), o.rect.width());
            break;
        }
        page().append(item);
    }

    void placeColumns(const Band& band, double top, bool titles) {
        double x = margins().left();
        for (const TableColumn& c : band.columns) {
            PageItem item;
            item.rect = QRectF(x + 0.5, top + 0.3, qMax(0.0, c.width - 1.0), band.height);
            item.font = band.font;
            item.font.bold = titles || band.font.bold;
            item.align = c.align;
            item.text = titles ? c.title : ReportFormat::apply(evaluate(c.expression), c.format);
            page().append(item);
            x += c.width;
        }
        if (titles) {
            PageItem line;
            line.kind = PageItem::Kind::Line;
            line.pen = 0.2;
            line.rect = QRectF(margins().left(), top + band.height, x - margins().left(), 0);
            page().append(line);
        }
    }

    // `growing`: the rich text that the row lays out itself over the pages.
    void placeBand(const Band& band, double top, const ReportObject* growing = nullptr) {
        const QPointF origin(margins().left(), top);
        if (band.kind == BandKind::Detail)
            placeColumns(band, top, false);
        for (const ReportObject& o : band.objects)
            if (&o != growing)
                place(o, origin);
    }

    void placeBands(BandKind kind) {
        for (const Band* b : project.bandsOf(kind)) {
            placeBand(*b, y);
            y += b->height;
        }
    }

    bool hasTitles() const { return detail() && detail()->columnTitles && !detail()->columns.isEmpty(); }

    void openPage() {
        result.pages.append(QList<PageItem>());
        pageOpen = true;
        names.defineVariable(
            QStringLiteral("Seite"),
            ReportValue::fromContent(QString::number(result.pageCount()), ValueType::Number));
        defineLastPage(false);
        y = margins().top();
        placeBands(BandKind::PageHeader);
        if (result.pageCount() == 1)
            placeBands(BandKind::ReportHeader);
        if (hasTitles()) {
            placeColumns(*detail(), y, true);
            y += detail()->height;
        }
        bodyTop = y;
        nextLabel = 0;
    }

    // Whether the page whose footer prints is the document's last: a page
    // that another follows carries no part that may stand only once, such
    // as a payment slip.
    void defineLastPage(bool last) {
        names.defineVariable(
            QStringLiteral("LetzteSeite"),
            ReportValue::fromContent(last ? QStringLiteral("T") : QStringLiteral("F"), ValueType::Boolean));
    }

    void closePage(bool last) {
        if (!pageOpen)
            return;
        y = bodyBottom();
        defineLastPage(last);
        placeBands(BandKind::PageFooter);
        for (const Band* b : project.bandsOf(BandKind::PageFooter))
            for (const ReportObject& o : b->objects)
                totals.remove(&o);
        pageOpen = false;
        streamFinishedPages(result.pageCount());
    }

    // Hands the finished pages before `upTo` to the sink and drops their drawings.
    void streamFinishedPages(int upTo) {
        if (!sink)
            return;
        for (; streamedPages < upTo; ++streamedPages) {
            if (outputError.isEmpty() && !sink->writePage(result, streamedPages))
                outputError = sink->error();
            result.pages[streamedPages] = QList<PageItem>();
        }
    }

    bool fits(double height) const { return y + height <= bodyBottom() + 1e-6 || y <= bodyTop + 1e-6; }

    void accumulate(const Band* band) {
        if (!band)
            return;
        for (const ReportObject& o : band->objects) {
            if (o.aggregate == Aggregate::None)
                continue;
            Totals& t = totals[&o];
            ++t.count;
            if (o.aggregate == Aggregate::Sum)
                t.sum += ReportFormat::toNumber(evaluate(o.expression));
        }
    }

    void accumulateRow() {
        for (const Band* footer : groupFooters)
            accumulate(footer);
        for (const Band* b : project.bandsOf(BandKind::PageFooter))
            accumulate(b);
        for (const Band* b : project.bandsOf(BandKind::ReportFooter))
            accumulate(b);
    }

    void resetTotals(const Band* band) {
        if (band)
            for (const ReportObject& o : band->objects)
                totals.remove(&o);
    }

    double footersHeight(int fromLevel) const {
        double h = 0;
        for (int level = fromLevel; level < groupFooters.size(); ++level)
            if (groupFooters[level])
                h += groupFooters[level]->height;
        return h;
    }

    // Footers close the group of the rows above them, so they see the last
    // of those rows, not the row that opened the next group.
    void placeFooters(int fromLevel) {
        // A row that closes no group with a footer leaves the names alone:
        // swapping them would copy the whole set once per row.
        bool anyFooter = false;
        for (int level = fromLevel; level < groupFooters.size(); ++level)
            anyFooter = anyFooter || groupFooters[level] != nullptr;
        if (!anyFooter)
            return;
        const ReportNames current = names;
        names = lastRowNames;
        if (const ReportValue* page = current.variable(QStringLiteral("Seite")))
            names.defineVariable(QStringLiteral("Seite"), *page);
        placeFooterBands(fromLevel);
        names = current;
    }

    // Both of a name: the footer may read the variable that the field hides.
    // While the row's names are the same set as when they were last kept
    // (only values replaced), the kept ones take the new values in place.
    void keepNamesForFooters() {
        if (keptGeneration != names.generation()) {
            lastRowNames.clear();
            keptGeneration = names.generation();
        }
        for (const KeptName& kept : std::as_const(footerKeys)) {
            if (const ReportValue* field = names.fieldByKey(kept.key))
                lastRowNames.defineField(kept.name, kept.key, *field);
            if (const ReportValue* variable = names.variableByKey(kept.key))
                lastRowNames.defineVariable(kept.name, kept.key, *variable);
        }
    }

    // On a page that opens inside a group, before anything else is placed,
    // the headers marked to repeat print again: those of the groups the row
    // continues, and those of the groups whose footers end them here (with
    // the names of the group's last row). `changed` is the first level whose
    // group the row does not continue (all levels at the report's end).
    bool opensInsideGroups() const { return anyRow && y <= bodyTop + 1e-6; }

    QList<int> repeatedLevels(int changed) const {
        QList<int> levels;
        if (!opensInsideGroups())
            return levels;
        for (int level = 0; level < groupHeaders.size(); ++level)
            if (groupHeaders[level]->repeat && (level < changed || footersHeight(level) > 0))
                levels.append(level);
        return levels;
    }

    double repeatedHeadersHeight(int changed) const {
        double h = 0;
        for (const int level : repeatedLevels(changed))
            h += groupHeaders[level]->height;
        return h;
    }

    void placeRepeatedHeaders(int changed) {
        for (const int level : repeatedLevels(changed)) {
            if (level < changed) {
                placeBand(*groupHeaders[level], y);
            } else {
                const ReportNames current = names;
                names = lastRowNames;
                if (const ReportValue* page = current.variable(QStringLiteral("Seite")))
                    names.defineVariable(QStringLiteral("Seite"), *page);
                placeBand(*groupHeaders[level], y);
                names = current;
            }
            y += groupHeaders[level]->height;
        }
    }

    void placeFooterBands(int fromLevel) {
        for (int level = int(groupFooters.size()) - 1; level >= fromLevel; --level) {
            if (const Band* footer = groupFooters[level]) {
                placeBand(*footer, y);
                y += footer->height;
                resetTotals(footer);
            }
        }
    }

    int placeRichTextRow(const Band& band, const ReportObject& o, double rowTop, double startMm) {
        if (!pending) {
            PendingRichText p;
            p.document = RichTextLayout::create(ReportFormat::apply(evaluate(o.expression)), o.rect.width());
            p.rect = o.rect;
            pending = p;
        }
        const double totalMm = RichTextLayout::heightMm(*pending->document);
        const double top = rowTop + startMm;
        const double available = bodyBottom() - top;
        double sliceMm = totalMm - pending->printedMm;
        bool more = false;
        if (sliceMm > available) {
            const double u = RichTextLayout::kUnitsPerMm;
            if (pending->lineBottoms.empty())
                pending->lineBottoms = lineBottomsOf(*pending->document);
            const double cut = cutBetweenLines(pending->lineBottoms, pending->printedMm * u,
                                               (pending->printedMm + available) * u) /
                               u;
            sliceMm = cut - pending->printedMm;
            more = true;
            if (sliceMm <= 0) { // not even one line fits: let a fresh page take it
                if (y > bodyTop + 1e-6)
                    return JobResult::PageFull;
                sliceMm = available;
            }
        }
        PageItem item;
        item.kind = PageItem::Kind::Document;
        item.document = pending->document;
        item.documentTop = pending->printedMm;
        item.rect = QRectF(margins().left() + o.rect.x(), top, o.rect.width(), sliceMm);
        page().append(item);
        pending->printedMm += sliceMm;
        y = qMax(top + sliceMm, rowTop + (more ? 0 : band.height));
        if (more)
            return JobResult::PageFull;
        pending.reset();
        pendingBand = nullptr;
        return JobResult::Ok;
    }

    const ReportObject* growingText(const Band& band) const {
        for (const ReportObject& o : band.objects)
            if (o.kind == ObjectKind::RichText && o.grow)
                return &o;
        return nullptr;
    }

    // The detail bands a row prints through: those whose condition holds, in file order.
    QList<const Band*> printingDetails() {
        QList<const Band*> printing;
        for (const Band* b : details)
            if (holds(b->condition))
                printing.append(b);
        return printing;
    }

    // A detail band that does not print on a row carries that row in its
    // totals; one that prints shows the rows since it last printed and
    // starts again.
    void accumulateDetails(const QList<const Band*>& printing) {
        for (const Band* b : details)
            if (!printing.contains(b))
                accumulate(b);
    }

    int printRow() {
        if (details.isEmpty())
            return JobResult::NoTable;
        if (!pageOpen)
            openPage();
        if (pending && pendingBand) // the rest of a rich text that ran over the last page
            return placeRichTextRow(*pendingBand, *growingText(*pendingBand), y, 0);

        const QList<const Band*> printing = printingDetails();
        if (printing.isEmpty())
            return JobResult::Ok;
        QStringList keys;
        for (const Band* header : groupHeaders)
            keys.append(ReportFormat::apply(evaluate(header->groupBy)));
        int changed = anyRow ? int(keys.size()) : 0;
        for (int level = 0; anyRow && level < keys.size(); ++level)
            if (keys[level] != groupKeys[level]) {
                changed = level;
                break;
            }
        double needed = anyRow ? footersHeight(changed) + repeatedHeadersHeight(changed) : 0;
        for (const Band* b : printing)
            needed += b->height;
        for (int level = changed; level < groupHeaders.size(); ++level)
            needed += groupHeaders[level]->height;
        if (!fits(needed))
            return JobResult::PageFull;

        placeRepeatedHeaders(changed);
        if (anyRow)
            placeFooters(changed);
        for (int level = changed; level < groupHeaders.size(); ++level) {
            placeBand(*groupHeaders[level], y);
            y += groupHeaders[level]->height;
        }
        groupKeys = keys;
        anyRow = true;
        accumulateRow();
        accumulateDetails(printing);
        // Footers see the last row of their group (kept only where there are footers).
        if (std::any_of(groupFooters.cbegin(), groupFooters.cend(),
                        [](const Band* b) { return b != nullptr; }))
            keepNamesForFooters();
        for (const Band* band : printing) {
            // Only the last band of the row may run on over further pages.
            const ReportObject* growing = band == printing.last() ? growingText(*band) : nullptr;
            const double rowTop = y;
            placeBand(*band, rowTop, growing);
            resetTotals(band);
            if (growing) {
                pendingBand = band;
                return placeRichTextRow(*band, *growing, rowTop, growing->rect.y());
            }
            y = rowTop + band->height;
        }
        return JobResult::Ok;
    }

    int printEnd() {
        if (!pageOpen)
            openPage();
        const double needed =
            (anyRow ? footersHeight(0) + repeatedHeadersHeight(0) : 0) + heightOf(BandKind::ReportFooter);
        if (!fits(needed))
            return JobResult::PageFull;
        placeRepeatedHeaders(0);
        if (anyRow)
            placeFooters(0);
        anyRow = false;
        placeBands(BandKind::ReportFooter);
        return JobResult::Ok;
    }

    QPointF labelOrigin(int place) const {
        if (project.kind == ProjectKind::Card)
            return QPointF(0, 0);
        const LabelGrid& g = project.labels;
        const int column = place % qMax(1, g.columns);
        const int row = place / qMax(1, g.columns);
        return QPointF(g.origin.x() + column * (g.labelSize.width() + g.gap.width()),
                       g.origin.y() + row * (g.labelSize.height() + g.gap.height()));
    }

    int printCard() {
        if (!pageOpen || nextLabel >= project.labelsPerPage()) {
            pageOpen = false;
            streamFinishedPages(result.pageCount());
            result.pages.append(QList<PageItem>());
            pageOpen = true;
            nextLabel = 0;
            names.defineVariable(
                QStringLiteral("Seite"),
                ReportValue::fromContent(QString::number(result.pageCount()), ValueType::Number));
        }
        const QPointF origin = labelOrigin(nextLabel++);
        for (const ReportObject& o : project.objects)
            place(o, origin);
        return JobResult::Ok;
    }
};

ReportJob::ReportJob(const ReportProject& project) : d(std::make_unique<State>(project)) {}
ReportJob::~ReportJob() = default;

const ReportProject& ReportJob::project() const {
    return d->project;
}
ReportNames& ReportJob::names() {
    return d->names;
}

void ReportJob::defineVariable(const QString& name, const QString& content, int type) {
    d->names.defineVariable(name, ReportValue::fromContent(content, type));
}
void ReportJob::defineField(const QString& name, const QString& content, int type) {
    d->names.defineField(name, ReportValue::fromContent(content, type));
}
void ReportJob::defineVariableImage(const QString& name, const QImage& image) {
    d->names.defineVariable(name, ReportValue::fromImage(image));
}
void ReportJob::defineFieldImage(const QString& name, const QImage& image) {
    d->names.defineField(name, ReportValue::fromImage(image));
}

int ReportJob::print() {
    if (d->ended)
        return JobResult::NotStarted;
    if (d->project.kind != ProjectKind::List)
        return printCard();
    d->closePage(false);
    d->openPage();
    return JobResult::Ok;
}

int ReportJob::printFields() {
    if (d->ended)
        return JobResult::NotStarted;
    if (!d->outputError.isEmpty())
        return JobResult::OutputFailed;
    if (d->project.kind != ProjectKind::List)
        return JobResult::WrongKind;
    return d->printRow();
}

int ReportJob::printFieldsEnd() {
    if (d->ended)
        return JobResult::NotStarted;
    if (d->project.kind != ProjectKind::List)
        return JobResult::WrongKind;
    return d->printEnd();
}

int ReportJob::printCard() {
    if (d->ended)
        return JobResult::NotStarted;
    if (!d->outputError.isEmpty())
        return JobResult::OutputFailed;
    if (d->project.kind == ProjectKind::List)
        return JobResult::WrongKind;
    return d->printCard();
}

int ReportJob::end() {
    if (!d->ended) {
        if (d->project.kind == ProjectKind::List)
            d->closePage(true);
        d->streamFinishedPages(d->result.pageCount());
        d->ended = true;
    }
    return d->outputError.isEmpty() ? JobResult::Ok : JobResult::OutputFailed;
}

void ReportJob::setPageSink(PageSink* sink) {
    d->sink = sink;
}

QString ReportJob::outputError() const {
    return d->outputError;
}

int ReportJob::currentPage() const {
    return d->result.pageCount();
}
int ReportJob::runningTextPercent() const {
    if (!d->pending || !d->pending->document)
        return 100;
    const double total = RichTextLayout::heightMm(*d->pending->document);
    return total > 0 ? qBound(0, int(d->pending->printedMm * 100 / total), 100) : 100;
}
QString ReportJob::lastExpressionError() const {
    return d->expressionError;
}
const RenderedReport& ReportJob::result() const {
    return d->result;
}

} // namespace ReportEngine
