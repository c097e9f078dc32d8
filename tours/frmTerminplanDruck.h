#pragma once

#include "tours/PlanPrintWindow.h"

class QCheckBox;

// "Terminplan-/Kehrplan-Druck": the sweep plan of a year for a range of
// customers as letters or postcards, and the two exports of the year's
// appointments (text file, the web site's MySQL table).
class frmTerminplanDruck : public PlanPrintWindow {
public:
    explicit frmTerminplanDruck(QWidget* parent = nullptr);

    QCheckBox* chkKehrplan = nullptr;
    QCheckBox* chkRechnungsadresse = nullptr;

    PlanPrintStatements::Selection Auswahl() const;
    // F4 with "Termin-/Kehrplan" or "Termin-/Kehrplan Postkarte"; false
    // when nothing was printed.
    bool DruckeTerminplan(const QString& formKey);
    // F8 and F9.
    void ExportTermineText();
    void ExportTermineMySQL();
};
