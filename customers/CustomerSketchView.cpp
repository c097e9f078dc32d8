/*
 * Shows either a customer's SVG drawing or an HTML page in one widget, with the page lying over
 * the painted area and hidden while a drawing is shown. ShowCustomer chooses between them, and
 * painting and printing then ask ShowsSketch which one applies. The member shown_ holds the
 * displayed file, and Print refuses while it is empty.
 */
#include "customers/CustomerSketchView.h"

#include "core/ui/Interaction.h"
#include "customers/CustomerDocuments.h"
#include "customers/CustomerTexts.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QSvgRenderer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The drawing's box inside an area, centred, its proportions kept.
QRectF sketchFitted(const QSvgRenderer& renderer, const QRectF& area) {
    QSizeF size = renderer.viewBoxF().size();
    // A drawing without a usable view box falls back to its default size, and without that too it
    // fills the area.
    if (size.isEmpty())
        size = renderer.defaultSize();
    if (size.isEmpty())
        return area;
    // A 200 x 100 drawing in a 400 x 400 area grows to 400 x 200 and starts at (0, 100).
    size.scale(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

} // namespace

CustomerSketchView::CustomerSketchView(QWidget* parent)
    : QWidget(parent), renderer_(new QSvgRenderer(this)), page_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("brwSkizze"));
    page_->setObjectName(QStringLiteral("txtSkizzeSeite"));
    // A clicked link must not replace the page, or shown_ would no longer name what is displayed.
    page_->setOpenLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page_);
    setMinimumHeight(120);
}

void CustomerSketchView::ShowCustomer(const QString& knr) {
    const QString sketch = CustomerDocuments::SketchFile(knr);
    if (!QFileInfo(sketch).isFile()) {
        renderer_->load(QByteArray());
        showPage(CustomerDocuments::SketchPage(knr));
        return;
    }
    if (!renderer_->load(sketch)) {
        showPage(QString());
        // Set after showPage, which clears the browser; shown_ stays empty, so this message cannot
        // be printed.
        page_->setPlainText(CustomerTexts::lang("Die Skizze '%1' kann nicht gelesen werden.",
                                                "Il disegno '%1' non può essere letto.")
                                .arg(sketch));
        return;
    }
    shown_ = sketch;
    page_->hide();
    update();
}

bool CustomerSketchView::ShowsSketch() const {
    // isHidden reads the page's own state, so the answer holds even while the whole tab is out of
    // sight.
    return page_->isHidden() && renderer_->isValid();
}

void CustomerSketchView::showPage(const QString& file) {
    shown_.clear();
    page_->clear();
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        page_->setSource(QUrl::fromLocalFile(file));
        shown_ = file;
    }
    page_->show();
    update();
}

void CustomerSketchView::paintEvent(QPaintEvent*) {
    if (!ShowsSketch())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    renderer_->render(&painter, sketchFitted(*renderer_, rect()));
}

bool CustomerSketchView::Print(QPrinter& printer) {
    if (shown_.isEmpty())
        return false;
    if (!Interaction::current().printDialog(printer, CustomerTexts::lang("Skizze drucken", "Stampa disegno")))
        return false;
    if (!ShowsSketch()) {
        page_->print(&printer);
        return true;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Only the size of the printable area counts, since the painter's origin already lies at its
    // corner.
    const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    renderer_->render(&painter, sketchFitted(*renderer_, page));
    return painter.end();
}
