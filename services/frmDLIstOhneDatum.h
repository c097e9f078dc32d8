#pragma once

#include "services/ServiceToolWindow.h"

class QDateEdit;
class QRadioButton;

// "IST-Leistungen ohne Datum": prints the customers with month entries
// without a date in one month, or in the months up to a month, of a year.
class frmDLIstOhneDatum : public ServiceToolWindow {
public:
    explicit frmDLIstOhneDatum(QWidget* parent = nullptr);

    QRadioButton* optJahrMonat = nullptr;
    QRadioButton* optJahrBisMonat = nullptr;
    QDateEdit* dtpDLIstJahrMonat = nullptr;
    QDateEdit* dtpDLIstJahrBisMonat = nullptr;

    // F4; false when nothing was printed.
    bool Drucken();
};
