#pragma once

#include <QString>

class QImage;
class QPrinter;

namespace ReportEngine {

class RenderedReport;

// Sends printed pages to their media. Each call answers false with a
// readable message in *error when the medium fails.
class ReportOutput {
public:
    static bool writePdf(const RenderedReport& report, const QString& path, QString* error = nullptr);
    // Prints every page copies times (collated) on an already set-up printer.
    static bool print(const RenderedReport& report, QPrinter& printer, int copies = 1,
                      QString* error = nullptr);
    static QImage pageImage(const RenderedReport& report, int index, double dpi);
    static bool writePng(const RenderedReport& report, int index, const QString& path, double dpi = 100,
                         QString* error = nullptr);
};

} // namespace ReportEngine
