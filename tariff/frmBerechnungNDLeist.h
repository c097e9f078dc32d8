#pragma once

#include "services/ServiceToolWindow.h"

class NotPerformedReport;
class QDateEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

// "Auswertung der nicht durchgeführten Leistungen": prices the months of a
// range that were not performed for a range of customers (with progress and
// "Abbrechen"), then prints them with their prices.
class frmBerechnungNDLeist : public ServiceToolWindow {
    Q_OBJECT

public:
    explicit frmBerechnungNDLeist(QWidget* parent = nullptr);
    ~frmBerechnungNDLeist() override;

    // F4: calculates and prints; false when nothing was printed.
    bool Drucken();
    bool Running() const { return report_ != nullptr; }

    QDateEdit* dtpJahr = nullptr;
    QDateEdit* dtpMonatVon = nullptr;
    QDateEdit* dtpMonatBis = nullptr;
    QGroupBox* frmFortschritt = nullptr;
    QLabel* lblKunde = nullptr;
    QProgressBar* pbGesamt = nullptr;
    QProgressBar* pbEinzelFortschritt = nullptr;
    QPushButton* Command1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    NotPerformedReport* report_ = nullptr;
};
