/*
 * Turns a rendered report into a PDF file, a print or a PNG image; RenderedReport::paintPage()
 * does the drawing for all three. The PDF and printer sinks open their output on the first
 * writePage(), start a new page on later ones and close it in finish(); once a step has failed,
 * they refuse further calls and keep the reason in error(). A PDF written to a path grows in a
 * temporary file, which is moved to the target only after it was closed without error.
 */
#include "reports/engine/ReportOutput.h"

#include "core/base/LangText.h"
#include "core/util/FilePlacement.h"
#include "core/util/OwnTemporaryFiles.h"
#include "reports/engine/RenderedReport.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cerrno>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace ReportEngine {
namespace {

QPageLayout layoutOf(const RenderedReport& report) {
    const QSizeF size = report.pageSize;
    // QPageSize is given upright and the orientation turns it: a sheet of 297 x 210 mm becomes 210
    // x 297 with Landscape. The empty margins let the page begin at the paper's edge.
    const bool landscape = size.width() > size.height();
    const QPageSize pageSize(landscape ? size.transposed() : size, QPageSize::Millimeter);
    return QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

// QPdfEngine takes a buffer of some 10 MB for every page it writes and frees
// it again. With the C library's default thresholds each one is mapped from
// the system and zeroed afresh, which costs more than painting a list page;
// blocks of that size are kept in the heap instead, once per process.
void keepPageBuffersInHeap() {
#ifdef __GLIBC__
    // The initialiser of a local static runs once, even with several threads. The 32 MiB threshold
    // lies above the page buffer's size, so malloc takes it from the heap; the 128 MiB one keeps
    // the freed block from going straight back to the system.
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
        return true;
    }();
    (void)kept;
#endif
}

void fail(QString* error, const QString& text) {
    if (error)
        *error = text;
}

} // namespace

bool ReportOutput::writePdf(const RenderedReport& report, const QString& path, QString* error,
                            const PageProgress& goOn) {
    // An early return leaves the unfinished file to the sink's destructor, which removes it, so a
    // file already at path stays as it was. When goOn stops the job, the sink has no error: the
    // caller gets false with an empty text.
    PdfPageSink sink(path);
    for (int i = 0; i < report.pageCount(); ++i)
        if ((goOn && !goOn(i, report.pageCount())) || !sink.writePage(report, i)) {
            fail(error, sink.error());
            return false;
        }
    // This call also opens the file; without it finish() would have nothing to put in place and
    // would still answer true.
    if (report.pageCount() == 0 && !sink.writePage(report, 0)) { // an empty report is one blank page
        fail(error, sink.error());
        return false;
    }
    if (!sink.finish()) {
        fail(error, sink.error());
        return false;
    }
    return true;
}

bool ReportOutput::print(const RenderedReport& report, QPrinter& printer, int copies, QString* error,
                         const PageProgress& goOn) {
    // The copies are made by repeating the pages below, so the sink is told 1; passing 2 on as
    // well would ask for 4. With each copy goOn sees the page index start at 0 again.
    PrinterPageSink sink(printer, 1);
    for (int copy = 0; copy < qMax(1, copies); ++copy)
        for (int i = 0; i < report.pageCount(); ++i)
            if ((goOn && !goOn(i, report.pageCount())) || !sink.writePage(report, i)) {
                fail(error, sink.error());
                return false;
            }
    if (!sink.finish()) {
        fail(error, sink.error());
        return false;
    }
    return true;
}

QImage ReportOutput::blankPage(const RenderedReport& report, double dpi) {
    // At 254 dpi a millimetre has 10 dots, so a width of 210 mm gives 2100 pixels, and the image
    // records 10000 dots per metre.
    const double dotsPerMm = dpi / 25.4;
    QImage image(qRound(report.pageSize.width() * dotsPerMm), qRound(report.pageSize.height() * dotsPerMm),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    image.fill(Qt::white);
    return image;
}

QImage ReportOutput::pageImage(const RenderedReport& report, int index, double dpi) {
    const double dotsPerMm = dpi / 25.4;
    QImage image = blankPage(report, dpi);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    report.paintPage(painter, index, dotsPerMm);
    painter.end();
    return image;
}

bool ReportOutput::writePng(const RenderedReport& report, int index, const QString& path, double dpi,
                            QString* error) {
    // The index counts from 0 and the message from 1: index 3 of a report with three pages is
    // reported as page 4.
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

PdfPageSink::PdfPageSink(const QString& path) : path_(path), texts_(std::make_unique<TextCache>()) {}

PdfPageSink::PdfPageSink(QIODevice& device) : device_(&device), texts_(std::make_unique<TextCache>()) {}

QString PdfPageSink::FailureText(const QString& file, const QString& cause) {
    if (file.isEmpty())
        return LangText{"Die PDF-Datei konnte nicht geschrieben werden: %1",
                        "Non è stato possibile scrivere il file PDF: %1"}
            .text()
            .arg(cause);
    return LangText{"Die PDF-Datei \"%1\" konnte nicht geschrieben werden: %2",
                    "Non è stato possibile scrivere il file PDF \"%1\": %2"}
        .text()
        .arg(QDir::toNativeSeparators(file), cause);
}

const FilePlacement::NewFile* PdfPageSink::newFile() const {
    // file_ exists only in a sink made from a path; otherwise the caller's device may itself be a
    // NewFile, and the cast gives null when it is not.
    return file_ ? file_.get() : dynamic_cast<const FilePlacement::NewFile*>(device_);
}

QString PdfPageSink::notWritten(const QString& cause) const {
    const auto* file = qobject_cast<const QFileDevice*>(device_);
    const auto* own = newFile();
    // A sink made from a path names the target the user knows, not the temporary file. A device
    // that is no file has no name, and FailureText() then leaves it out.
    const QString name = !device_ ? path_ : file ? file->fileName() : own ? own->path() : QString();
    return FailureText(name, cause);
}

// The PDF engine does not look at what its device answers to a write: the
// device is asked afterwards.
QString PdfPageSink::failureOfOutput() const {
    // An empty answer means that no failure is known, which is also the case for devices that are
    // no files, such as a buffer.
    if (const auto* file = newFile())
        return file->cause();
    if (const auto* file = qobject_cast<const QFileDevice*>(device_);
        file && file->error() != QFileDevice::NoError)
        return FilePlacement::CauseText(FilePlacement::ErrorOf(*file));
    return QString();
}

void PdfPageSink::dropUnfinished() {
    // With a caller's device file_ is null, so nothing of the caller's is ever removed here. After
    // a successful finish() it is null too, which keeps the destructor from touching the finished
    // PDF.
    if (!file_)
        return;
    file_->finish();
    QFile::remove(file_->path());
    file_.reset();
}

PdfPageSink::~PdfPageSink() {
    // Ending the painter writes the rest of the PDF to the device, so it comes before the file is
    // closed and removed.
    if (painter_ && painter_->isActive())
        painter_->end();
    dropUnfinished();
}

bool PdfPageSink::writePage(const RenderedReport& report, int index) {
    if (failed_)
        return false;
    if (!writer_) {
        keepPageBuffersInHeap();
        QIODevice* device = device_;
        if (!device) {
            file_ = std::make_unique<FilePlacement::NewFile>(
                OwnTemporaryFiles::beside(path_, QStringLiteral("pdf")));
            if (!file_->created()) {
                // The cause is read from file_, so the message is made before file_ is reset.
                error_ = notWritten(failureOfOutput());
                failed_ = true;
                file_.reset();
                return false;
            }
            device = file_.get();
        }
        writer_ = std::make_unique<QPdfWriter>(device);
        writer_->setResolution(600);
        writer_->setTitle(report.title);
        writer_->setCreator(QStringLiteral("Ruvol 7100"));
        // The layout is set once, from the report of the first call, and has to stand before
        // begin() opens the first page.
        writer_->setPageLayout(layoutOf(report));
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(writer_.get())) {
            const QString cause = failureOfOutput();
            error_ = notWritten(cause.isEmpty() ? FilePlacement::CauseText(EIO) : cause);
            failed_ = true;
            dropUnfinished();
            return false;
        }
    } else {
        // begin() has already opened the first page, so a new one is started only from the second
        // call on.
        writer_->newPage();
    }
    report.paintPage(*painter_, index, writer_->resolution() / 25.4, texts_.get());
    return true;
}

bool PdfPageSink::finish() {
    if (failed_)
        return false;
    // The end of the document is written here, so the device is asked for its error only
    // afterwards. A sink that never got a page has no painter and counts as ended.
    const bool ended = !painter_ || !painter_->isActive() || painter_->end();
    QString cause = failureOfOutput();
    if (ended && cause.isEmpty() && file_ && !file_->finish())
        cause = failureOfOutput();
    // When the painter fails but the device names no cause, the general input/output error stands
    // in for it.
    if (!ended || !cause.isEmpty()) {
        error_ = notWritten(cause.isEmpty() ? FilePlacement::CauseText(EIO) : cause);
        failed_ = true;
        dropUnfinished();
        return false;
    }
    if (file_) {
        QString why;
        // The move comes last, so the target is not replaced by a half-written PDF; if it fails,
        // the temporary file is removed.
        if (FilePlacement::MoveIntoPlace(file_->path(), path_, &why) != FilePlacement::Outcome::Placed) {
            error_ = notWritten(why);
            failed_ = true;
            dropUnfinished();
            return false;
        }
        file_.reset();
    }
    return true;
}

PrinterPageSink::PrinterPageSink(QPrinter& printer, int copies)
    : printer_(printer), copies_(qMax(1, copies)), texts_(std::make_unique<TextCache>()) {}

PrinterPageSink::~PrinterPageSink() {
    if (painter_ && painter_->isActive())
        painter_->end();
}

bool PrinterPageSink::writePage(const RenderedReport& report, int index) {
    if (failed_)
        return false;
    if (!painter_) {
        keepPageBuffersInHeap();
        // The printer is set up before begin(), since the print job starts there. Full page puts
        // the origin at the paper's corner, matching the layout without margins.
        printer_.setFullPage(true);
        printer_.setPageLayout(layoutOf(report));
        printer_.setDocName(report.title);
        printer_.setCopyCount(copies_);
        printer_.setCollateCopies(true);
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(&printer_)) {
            error_ = QStringLiteral("Der Drucker \"%1\" konnte nicht geöffnet werden.")
                         .arg(printer_.printerName());
            failed_ = true;
            return false;
        }
    } else if (!printer_.newPage()) {
        error_ = QStringLiteral("Während des Druckens trat ein Fehler auf.");
        failed_ = true;
        return false;
    }
    report.paintPage(*painter_, index, printer_.resolution() / 25.4, texts_.get());
    return true;
}

bool PrinterPageSink::finish() {
    if (failed_)
        return false;
    if (painter_ && painter_->isActive() && !painter_->end()) {
        error_ = QStringLiteral("Während des Druckens trat ein Fehler auf.");
        failed_ = true;
        return false;
    }
    return true;
}

bool TeePageSink::writePage(const RenderedReport& report, int index) {
    // When the first sink fails, the second does not get the page.
    return first_.writePage(report, index) && second_.writePage(report, index);
}

bool TeePageSink::finish() {
    // Both sinks are finished even when the first fails; joining the calls with && would leave the
    // second one's output open.
    const bool first = first_.finish();
    return second_.finish() && first;
}

QString TeePageSink::error() const {
    return first_.error().isEmpty() ? second_.error() : first_.error();
}

} // namespace ReportEngine
