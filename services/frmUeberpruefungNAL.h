#pragma once

#include "services/ServiceToolWindow.h"

class QDateEdit;

// "Überprüfung nicht abgerechnete Leistungen": counts the done month entries
// of a month range of one year that are not tariff-calculated, or not
// invoiced, and on request prints the customers concerned.
class frmUeberpruefungNAL : public ServiceToolWindow {
public:
    explicit frmUeberpruefungNAL(QWidget* parent = nullptr);

    QDateEdit* dtpVon = nullptr;
    QDateEdit* dtpBis = nullptr;

    // Runs the check (Enter); true when the customer list was printed.
    bool Pruefen();
};
