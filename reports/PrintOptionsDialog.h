#pragma once

#include <QDialog>

class QComboBox;
class QSpinBox;

// The print options before a print: where it goes (preview "PRV", printer
// "PRN", PDF file "PDF") and how many copies.
class PrintOptionsDialog : public QDialog {
    Q_OBJECT
public:
    PrintOptionsDialog(const QString& title, const QString& medium, int copies, QWidget* parent = nullptr);

    QString medium() const;
    void setMedium(const QString& medium);
    int copies() const;
    void setCopies(int copies);

private:
    QComboBox* medium_ = nullptr;
    QSpinBox* copies_ = nullptr;
};
