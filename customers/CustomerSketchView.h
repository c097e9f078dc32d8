#pragma once

#include <QString>
#include <QWidget>

class QPrinter;
class QSvgRenderer;
class QTextBrowser;

// The sketch tab of the customer editor: the customer's drawing
// "Skizzen/<KNR>.svg" of the program folder, scaled into the view with its
// proportions kept; without one the page "Skizzen/keineskizze.html" (an
// empty view when that page is missing too). A drawing that cannot be read
// is named on the page instead.
class CustomerSketchView : public QWidget {
    Q_OBJECT

public:
    explicit CustomerSketchView(QWidget* parent = nullptr);

    // Shows the sketch of a customer number, or the page without one.
    void ShowCustomer(const QString& knr);
    bool ShowsSketch() const;
    // The file shown: the drawing or the page; empty when nothing is shown.
    QString ShownFile() const { return shown_; }
    QTextBrowser* page() const { return page_; }

    // Asks for a printer through the print dialog and prints what is shown,
    // a drawing scaled to the page. False when cancelled or nothing is shown.
    bool Print(QPrinter& printer);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showPage(const QString& file);

    QSvgRenderer* renderer_ = nullptr;
    QTextBrowser* page_ = nullptr;
    QString shown_;
};
