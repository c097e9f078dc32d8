#pragma once

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QSpinBox;

namespace ReportEngine {

class RenderedReport;

// The preview of printed pages: page navigation, zoom, printing and export of
// the pages to a PDF file or a picture of the shown page.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(std::shared_ptr<const RenderedReport> report, QWidget* parent = nullptr);

    int currentPage() const { return page_; }
    int zoom() const { return zoom_; }
    void showPage(int index);
    void setZoom(int percent);
    // Exports the pages: a ".png" path gets the shown page as a picture, any other a PDF file.
    bool exportTo(const QString& path);

private:
    void build();
    void fitToScreen();
    void refresh();
    void printPages();
    void chooseExport();

    std::shared_ptr<const RenderedReport> report_;
    int page_ = 0;
    int zoom_ = 100;
    QLabel* pageView_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QLabel* pageCount_ = nullptr;
};

} // namespace ReportEngine
