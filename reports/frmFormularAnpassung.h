#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The window "Formularanpassung Update 1.2.x": converts the firm's invoice,
// payment-slip and dunning layouts registered under the update's form keys
// (see FormularAnpassung) and checks a form list for missing project files.
class frmFormularAnpassung : public QDialog {
public:
    explicit frmFormularAnpassung(QWidget* parent = nullptr);

    // Toolbar buttons "ENTER" (convert), "FORMULARE" (check a form list) and "ESC" (close).
    void press(const QString& key);

    QProgressBar* pbFiles() const { return pbFiles_; }
    QLabel* lblFilename() const { return lblFilename_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void convert();
    void checkFormList();

    QProgressBar* pbFiles_;
    QLabel* lblFilename_;
};
