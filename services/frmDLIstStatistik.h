#pragma once

#include "services/ServiceToolWindow.h"

class QDateEdit;
class QRadioButton;

// "Umsatzstatistik (IST-Leistungen)": prints the invoiced turnover per
// service number or group, year and month for a customer range, a service
// range, a period and criteria.
class frmDLIstStatistik : public ServiceToolWindow {
public:
    explicit frmDLIstStatistik(QWidget* parent = nullptr);

    QLineEdit* txtLNRVon = nullptr;
    QLineEdit* txtLNRBis = nullptr;
    QDateEdit* dtpVon = nullptr;
    QDateEdit* dtpBis = nullptr;
    QRadioButton* Option1[4] = {};

    // F4; false when nothing was printed.
    bool Drucken();
    // F11: the registry-bound controls are stored.
    void EinstellungenSpeichern();
    // The grouping of the chosen option: 1 to 3 digits, 4 the whole number.
    int Gruppierung() const;
};
