#pragma once

#include "services/ServiceToolWindow.h"

class QLabel;
class QProgressBar;

// "Zeitbedarf berechnen": recomputes the monthly time requirements of a
// range of customers after offering a quick backup (asked once per opened
// window). Enter runs, Esc stops a run after the current customer or
// closes, F11 keeps the settings.
class frmTermineZeitbedarf : public ServiceToolWindow {
public:
    explicit frmTermineZeitbedarf(QWidget* parent = nullptr);

    // The run; false when it did not start (backup cancelled or failed).
    bool Berechnen();
    bool Laeuft() const { return laeuft_; }

    QProgressBar* pbFortschritt = nullptr;
    QLabel* lblFortschritt = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool sicherungBeantwortet_ = false;
    bool laeuft_ = false;
    bool abbrechen_ = false;
};
