#pragma once

#include "services/ServiceToolWindow.h"
#include "tours/PlannedDatesFromTours.h"

class QRadioButton;
class QSpinBox;

// "Plantermine -> Solltermine kopieren": gives the planned months of the
// customers' planned services the dates of their tours (see
// PlannedDatesFromTours): F7 counts, Enter copies, F11 keeps the settings.
class frmPlanTermineKopieren : public ServiceToolWindow {
public:
    explicit frmPlanTermineKopieren(QWidget* parent = nullptr);

    QSpinBox* txtKehrtourJahr = nullptr;
    DateInput* dtpVonDatum = nullptr;
    DateInput* dtpBisDatum = nullptr;
    QRadioButton* optUeberschreiben[3] = {};
    DateInput* DTPicker3 = nullptr;

    PlannedDatesFromTours::Request Auswahl() const;
    // F7: the planned months the copy would change, shown when there are
    // any; -1 after an error or a refused date (reported).
    long AnzahlErmitteln();
    // Enter: the copy and its message; -1 after an error or a refused date
    // (reported).
    long TermineKopieren();

private:
    bool datesTyped();
};
