#pragma once

#include "services/ServiceToolWindow.h"

class QDateEdit;
class QRadioButton;

// "EKK - Kunden erledigt/nicht erledigt": the planned months due in a year
// and range of months, those the take-over marked done in that year or those
// still open, printed through "EKK Leistungskontrolle".
class frmElektronischeKKLeistungen : public ServiceToolWindow {
public:
    explicit frmElektronischeKKLeistungen(QWidget* parent = nullptr);

    QDateEdit* dtpJahr = nullptr;
    QDateEdit* dtpMonatVon = nullptr;
    QDateEdit* dtpMonatBis = nullptr;
    QRadioButton* optErledigt[2] = {};

    // F4; false when nothing was printed or designed.
    bool DruckLeistungskontrolle();
    // F11.
    void EinstellungenSpeichern();
};
