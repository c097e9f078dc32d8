#pragma once

#include "dunning/OpenItemStatistics.h"
#include "services/ServiceToolWindow.h"

class DateInput;
class QLabel;
class QRadioButton;

// The open-item statistics: the level crosstab per year of open or settled
// items, or the settled items paid late by at least a number of days (F4);
// F11 keeps the choices but the dates, which open on last year.
class frmOPStatistik : public ServiceToolWindow {
public:
    explicit frmOPStatistik(QWidget* parent = nullptr);
    ~frmOPStatistik() override;

    DateInput* dtDatumVon = nullptr;
    DateInput* dtDatumBis = nullptr;
    QLineEdit* txtMahnstufeVon = nullptr;
    QLineEdit* txtMahnstufeBis = nullptr;
    QLineEdit* txtDifferenztage = nullptr;
    QRadioButton* optListenart[3] = {};

    void DruckeOPStatistik();
    OpenItemStatistics::Choice Auswahl() const;
    void EinstellungenSpeichern();

private:
    void buildControls();
    void optionChosen();
    int option() const;

    QList<QWidget*> dayControls_;
};
