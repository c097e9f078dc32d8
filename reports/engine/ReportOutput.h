#pragma once

#include "reports/engine/PageSink.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;
class QImage;
namespace FilePlacement {
class NewFile;
}
class QPainter;
class QPdfWriter;
class QPrinter;

namespace ReportEngine {

class RenderedReport;
class TextCache;

// Sends printed pages to their media. Each call answers false with a
// readable message in *error when the medium fails.
class ReportOutput {
public:
    // goOn, when given, is asked before each page with its index and the
    // page count; false stops the file short, leaving none at the path.
    using PageProgress = std::function<bool(int page, int pageCount)>;
    static bool writePdf(const RenderedReport& report, const QString& path, QString* error = nullptr,
                         const PageProgress& goOn = {});
    // Prints every page copies times (collated) on an already set-up printer.
    static bool print(const RenderedReport& report, QPrinter& printer, int copies = 1,
                      QString* error = nullptr, const PageProgress& goOn = {});
    static QImage pageImage(const RenderedReport& report, int index, double dpi);
    // A white picture of the report's page size at `dpi`, before anything is painted.
    static QImage blankPage(const RenderedReport& report, double dpi);
    static bool writePng(const RenderedReport& report, int index, const QString& path, double dpi = 100,
                         QString* error = nullptr);
};

// A PDF file written page by page; the file is opened with the first page.
// Given a path, the pages go into a new file beside it, which takes the
// path's name only when the document is complete (a link standing there is
// replaced, never written through). A file that cannot be written is named
// with its cause in the firm's language.
class PdfPageSink : public PageSink {
public:
    explicit PdfPageSink(const QString& path);
    // Into a device the caller keeps open until finish(), e.g. one that
    // encrypts the document on its way to the file.
    explicit PdfPageSink(QIODevice& device);
    ~PdfPageSink() override;
    bool writePage(const RenderedReport& report, int index) override;
    bool finish() override;
    QString error() const override { return error_; }
    QString path() const { return path_; }

    // "The PDF file <file> could not be written: <cause>", in the firm's
    // language; without a file name where `file` is empty.
    static QString FailureText(const QString& file, const QString& cause);

private:
    QString notWritten(const QString& cause) const;
    // The new file the pages go into, when they go into one.
    const FilePlacement::NewFile* newFile() const;
    // Why the file or device failed; empty while it has not.
    QString failureOfOutput() const;
    void dropUnfinished();

    QString path_;
    QIODevice* device_ = nullptr;
    std::unique_ptr<FilePlacement::NewFile> file_; // the new file beside path_
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<TextCache> texts_;
    QString error_;
    bool failed_ = false;
};

// A set-up printer fed page by page; the copies are collated by the printer.
class PrinterPageSink : public PageSink {
public:
    PrinterPageSink(QPrinter& printer, int copies);
    ~PrinterPageSink() override;
    bool writePage(const RenderedReport& report, int index) override;
    bool finish() override;
    QString error() const override { return error_; }

private:
    QPrinter& printer_;
    int copies_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<TextCache> texts_;
    QString error_;
    bool failed_ = false;
};

// Hands every page to two media (the archived PDF and the printer).
class TeePageSink : public PageSink {
public:
    TeePageSink(PageSink& first, PageSink& second) : first_(first), second_(second) {}
    bool writePage(const RenderedReport& report, int index) override;
    bool finish() override;
    QString error() const override;

private:
    PageSink& first_;
    PageSink& second_;
};

} // namespace ReportEngine
