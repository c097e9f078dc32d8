#pragma once

#include "tours/PlanPrintWindow.h"

class QCheckBox;
class QRadioButton;

// "Terminplanung: Monatsplan drucken": the customers whose planned services
// are due in a range of months of a year, with or without the services.
class frmTerminplanMonatDruck : public PlanPrintWindow {
public:
    explicit frmTerminplanMonatDruck(QWidget* parent = nullptr);

    QLineEdit* txtMonatVon = nullptr;
    QLineEdit* txtMonatBis = nullptr;
    QCheckBox* chkLeistungen = nullptr;

    // F4; false when nothing was printed.
    bool DruckeMonatsplan();
};

// "Terminplanung: Tagesplan drucken": the planned appointments or the
// performed services of a range of days of one month.
class frmTerminplanTagDruck : public PlanPrintWindow {
public:
    explicit frmTerminplanTagDruck(QWidget* parent = nullptr);

    QLineEdit* txtMonatVon = nullptr;
    QLineEdit* txtTagVon = nullptr;
    QLineEdit* txtTagBis = nullptr;
    QCheckBox* chkLeistungen = nullptr;
    QRadioButton* optSoll = nullptr;
    QRadioButton* optIst = nullptr;
    QRadioButton* optSortKNR = nullptr;
    QRadioButton* optSortOrtStr = nullptr;

    // F4; false when nothing was printed.
    bool DruckeTagesplan();
};
