#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;

// The one-off window "EURO € Übergangs-Zahlscheine": converts the project
// files of the payment-slip forms for euro transition slips and reports how
// many lines it changed.
class frmEuroZSKonvertieren : public QDialog {
public:
    explicit frmEuroZSKonvertieren(QWidget* parent = nullptr);

    // The project file of a form key, empty for a key without a form; the
    // report layer installs it from its form registry.
    using LayoutPathHook = std::function<QString(const QString& formKey)>;
    static void InstallLayoutPathHook(LayoutPathHook hook);

    // Toolbar buttons "ENTER" (convert) and "ESC" (close).
    void press(const QString& key);

    QProgressBar* pbFiles() const { return pbFiles_; }
    QLabel* lblFilename() const { return lblFilename_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void convert();

    QProgressBar* pbFiles_;
    QLabel* lblFilename_;
};
