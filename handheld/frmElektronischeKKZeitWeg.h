#pragma once

#include "services/ServiceToolWindow.h"

class QComboBox;
class DateInput;
class QRadioButton;
class QTimeEdit;

// "EKK - Zeit/Weg Übersicht": the signatures of a range of days per
// journeyman in the order of time, printed through "EKK Weg-Zeit" so the form
// can show how each day went from customer to customer.
class frmElektronischeKKZeitWeg : public ServiceToolWindow {
public:
    explicit frmElektronischeKKZeitWeg(QWidget* parent = nullptr);

    QRadioButton* optGeselle[2] = {};
    QComboBox* cmbGeselle = nullptr;
    DateInput* dtpZeitraumVon = nullptr;
    DateInput* dtpZeitraumBis = nullptr;
    QTimeEdit* dtpTagesbeginn = nullptr;

    // F4; false when nothing was printed or designed.
    bool Drucken();
    // F11.
    void EinstellungenSpeichern();
    // The journeyman chosen, 0 for all.
    qint64 GeselleID() const;
};
