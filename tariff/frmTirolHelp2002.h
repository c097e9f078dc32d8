#pragma once

#include "services/ServiceToolWindow.h"

class QCheckBox;
class DateInput;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;

// "Tarifänderung Hilfsmittel TIROL 2002": converts the services of a range
// of customers to the Tyrol tariff of 2002 (see TyrolChange2002).
class frmTirolHelp2002 : public ServiceToolWindow {
    Q_OBJECT

public:
    explicit frmTirolHelp2002(QWidget* parent = nullptr);

    // "ENTER": the run; false when nothing was changed.
    bool TarifAenderungAusfuehren();

    DateInput* dtpGueltigAb = nullptr;
    QCheckBox* chkM = nullptr;
    QLineEdit* txtM = nullptr;
    QCheckBox* chkE = nullptr;
    QLineEdit* txtE = nullptr;
    QCheckBox* chkG = nullptr;
    QLineEdit* txtG = nullptr;
    QCheckBox* chkP = nullptr;
    QLineEdit* txtP = nullptr;
    QCheckBox* chkAutoBC = nullptr;
    QLineEdit* txtMonat = nullptr;
    QCheckBox* chkFS1 = nullptr;
    QCheckBox* chkPRL = nullptr;
    QCheckBox* chkKlein = nullptr;
    QGroupBox* fraKunden = nullptr;
    QProgressBar* pbFortschritt = nullptr;
    QLabel* lblFortschritt = nullptr;
};
