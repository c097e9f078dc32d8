/*
 * Shows a finished report one page at a time in a dialog and sends it on to a printer, a PDF or a
 * picture. The navigation buttons and the page box end in showPage, the zoom box in setZoom; both
 * bound the value, store it in page_ or zoom_ and call refresh, which paints the page anew.
 * Printing and PDF export take the whole report through ReportOutput and can be stopped between
 * pages, while a PNG takes page_ alone.
 */
#include "reports/engine/ReportPreview.h"

#include "core/base/ProcessValues.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowHelpers.h"
#include "reports/engine/RenderedReport.h"
#include "reports/engine/ReportOutput.h"
#include "reports/PrintProgress.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace ReportEngine {
namespace {

// A document of many pages shows how far its output got and can be stopped.
ReportOutput::PageProgress pageByPage(PrintProgress& progress) {
    // Holds progress by reference, so the function must not outlive it; both callers use it for a
    // single output call. The page index counts from 0: index 2 of 4 reads "Seite 3 von 4" and
    // gives 2 * 100 / 4 = 50 percent, the share done before that page.
    return [&progress](int page, int pageCount) {
        return progress.update(QStringLiteral("Seite %1 von %2").arg(page + 1).arg(pageCount),
                               pageCount > 0 ? page * 100 / pageCount : 100);
    };
}

constexpr double kScreenDpi = 96;
}

ReportPreview::ReportPreview(std::shared_ptr<const RenderedReport> report, QWidget* parent)
    : QDialog(parent), report_(std::move(report)) {
    setWindowTitle(QStringLiteral("%1 - %2").arg(QString::fromUtf8(Globales::Lang("Vorschau", "Anteprima")),
                                                 report_->title));
    // build comes first because fitToScreen reads zoomBox_. The closing refresh is needed where
    // 100 percent fits: the box then does not change, sends no signal and paints nothing.
    build();
    fitToScreen();
    refresh();
}

// Opens wide enough for the whole width of the page, landscape too; where
// the screen is narrower, the page is shown smaller instead.
void ReportPreview::fitToScreen() {
    constexpr int kFrame = 80; // scroll bar, margins and window frame
    const QRect area = Globales::AvailableArea(this, QRect(QPoint(0, 0), QSize(1, 1)));
    const double pageWidth = report_->pageSize.width() * kScreenDpi / 25.4;
    const double pageHeight = report_->pageSize.height() * kScreenDpi / 25.4;
    int index = zoomBox_->findData(100);
    // Steps down until page and frame fit the width. An upright A4 page takes 210 * 96 / 25.4,
    // about 794 pixels, and 874 with the frame; an area 800 wide therefore gets 75 percent (595 +
    // 80 = 675). The smallest entry is kept even if it is still too wide.
    while (index > 0 && pageWidth * zoomBox_->itemData(index).toInt() / 100 + kFrame > area.width())
        --index;
    zoomBox_->setCurrentIndex(index);
    zoom_ = zoomBox_->itemData(index).toInt();
    // The height never lowers the zoom; a window too tall is cut to the area and the page scrolls.
    const QSize wanted(int(pageWidth * zoom_ / 100) + kFrame, int(pageHeight * zoom_ / 100) + 2 * kFrame);
    const QRect place(area.topLeft(), wanted.boundedTo(area.size()));
    setGeometry(Globales::FitIntoArea(place.translated((area.width() - place.width()) / 2, 0), area));
}

void ReportPreview::build() {
    auto* first = new QPushButton(QStringLiteral("|<"));
    auto* previous = new QPushButton(QStringLiteral("<"));
    auto* next = new QPushButton(QStringLiteral(">"));
    auto* last = new QPushButton(QStringLiteral(">|"));
    pageBox_ = new QSpinBox;
    pageBox_->setRange(1, qMax(1, report_->pageCount()));
    pageCount_ = new QLabel(QStringLiteral("/ %1").arg(report_->pageCount()));
    zoomBox_ = new QComboBox;
    for (int percent : {50, 75, 100, 125, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1 %").arg(percent), percent);
    // Entry 2 is 100 percent. It is set before the signals are connected, so nothing is painted
    // yet.
    zoomBox_->setCurrentIndex(2);
    auto* printButton = new QPushButton(QString::fromUtf8(Globales::Lang("Drucken...", "Stampa...")));
    auto* exportButton = new QPushButton(QString::fromUtf8(Globales::Lang("Exportieren...", "Esporta...")));
    auto* closeButton = new QPushButton(QString::fromUtf8(Globales::Lang("Schließen", "Chiudi")));

    auto* bar = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{first, previous, pageBox_, pageCount_, next, last, zoomBox_})
        bar->addWidget(w);
    bar->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{printButton, exportButton, closeButton})
        bar->addWidget(w);

    pageView_ = new QLabel;
    pageView_->setAlignment(Qt::AlignCenter);
    auto* scroll = new QScrollArea;
    scroll->setWidget(pageView_);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll, 1);

    connect(first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(previous, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(last, &QPushButton::clicked, this, [this] { showPage(report_->pageCount() - 1); });
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int value) { showPage(value - 1); });
    connect(zoomBox_, &QComboBox::currentIndexChanged, this,
            [this](int index) { setZoom(zoomBox_->itemData(index).toInt()); });
    connect(printButton, &QPushButton::clicked, this, &ReportPreview::printPages);
    connect(exportButton, &QPushButton::clicked, this, &ReportPreview::chooseExport);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void ReportPreview::showPage(int index) {
    // Going back from the first page or on from the last bounds to page_ again and ends in the
    // early return, unless no picture has been painted yet.
    const int bounded = qBound(0, index, qMax(0, report_->pageCount() - 1));
    if (bounded == page_ && pageView_->pixmap().isNull() == false)
        return;
    page_ = bounded;
    refresh();
}

void ReportPreview::setZoom(int percent) {
    zoom_ = qBound(10, percent, 400);
    refresh();
}

void ReportPreview::refresh() {
    // Without the blocker, setValue would call showPage again through valueChanged while the page
    // is being refreshed.
    const QSignalBlocker block(pageBox_);
    pageBox_->setValue(page_ + 1);
    if (report_->pageCount() == 0) {
        pageView_->setText(QString::fromUtf8(Globales::Lang("Keine Seiten", "Nessuna pagina")));
        return;
    }
    // The zoom goes into the resolution instead of stretching a finished picture: 150 percent
    // paints at 96 * 150 / 100 = 144 dpi.
    pageView_->setPixmap(
        QPixmap::fromImage(ReportOutput::pageImage(*report_, page_, kScreenDpi * zoom_ / 100)));
}

void ReportPreview::printPages() {
    QPrinter printer(QPrinter::HighResolution);
    if (!Interaction::current().printDialog(printer, windowTitle()))
        return;
    QString error;
    PrintProgress progress(true, windowTitle());
    const bool ok = ReportOutput::print(*report_, printer, 1, &error, pageByPage(progress));
    progress.close();
    // A failure with an empty error is taken as a stop by the user and stays silent.
    if (!ok && !error.isEmpty())
        Globales::ShowMessage(error, MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
}

bool ReportPreview::exportTo(const QString& path) {
    QString error;
    PrintProgress progress(true, windowTitle());
    // The ending of the path alone picks the format, in upper or lower case. The picture is
    // painted at 150 dpi whatever the zoom, and as a single page it gets no page progress.
    const bool ok = path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)
                        ? ReportOutput::writePng(*report_, page_, path, 150, &error)
                        : ReportOutput::writePdf(*report_, path, &error, pageByPage(progress));
    progress.close();
    // A stop asked for by the user needs no message.
    if (!ok && !error.isEmpty())
        Globales::ShowMessage(error, MsgStyle::Exclamation, QStringLiteral("Ruvol 7100"));
    return ok;
}

void ReportPreview::chooseExport() {
    const QString path = Interaction::current().saveFileName(
        QString::fromUtf8(Globales::Lang("Exportieren", "Esporta")),
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(report_->title + QStringLiteral(".pdf")),
        QStringLiteral("PDF (*.pdf);;PNG (*.png)"));
    // An empty path means that no file was chosen. The result of exportTo can be dropped, as it
    // reports its own failures.
    if (!path.isEmpty())
        exportTo(path);
}

} // namespace ReportEngine
