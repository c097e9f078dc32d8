#pragma once

#include "services/PlanToPerformedCopy.h"
#include "services/ServiceToolWindow.h"

class QCheckBox;
class DateInput;
class QRadioButton;

// "Solltermine -> Isttermine kopieren": copies the planned dates of a range
// into the performed months of one year, overwriting existing dates as
// chosen; F7 tells how many would be copied.
class frmSollTermineKopieren : public ServiceToolWindow {
public:
    explicit frmSollTermineKopieren(QWidget* parent = nullptr);

    DateInput* dtpVonDatum = nullptr;
    DateInput* dtpBisDatum = nullptr;
    QLineEdit* txtIstLeistungsJahr = nullptr;
    QRadioButton* optUeberschreiben[3] = {};
    QCheckBox* chkTarif = nullptr;
    QCheckBox* chkFakturiert = nullptr;

    // F7: the pairs the copy would use (-1 when the input is refused or the
    // count failed).
    long AnzahlErmitteln();
    // Enter: the performed months that received a date (-1 when not run).
    long TermineKopieren();

private:
    std::optional<PlanToPerformedCopy::Request> request();
};
