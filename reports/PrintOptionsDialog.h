#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QSpinBox;

// The print options before a print: where it goes (preview "PRV", printer
// "PRN", PDF file "PDF"), how many copies and, through the print dialog,
// which printer.
class PrintOptionsDialog : public QDialog {
    Q_OBJECT
public:
    PrintOptionsDialog(const QString& title, const QString& medium, int copies, QWidget* parent = nullptr);

    QString medium() const;
    void setMedium(const QString& medium);
    int copies() const;
    void setCopies(int copies);
    // The printer chosen in the print dialog; empty for the default printer.
    QString printerName() const { return printerName_; }
    void setPrinterName(const QString& name);
    // Shows the print dialog; a printer chosen there becomes the printer of the print.
    void choosePrinter();

private:
    QComboBox* medium_ = nullptr;
    QSpinBox* copies_ = nullptr;
    QLabel* printer_ = nullptr;
    QString printerName_;
};
