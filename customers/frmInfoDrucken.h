#pragma once

#include "customers/CustomerSelectionDialog.h"

class QLineEdit;

// "Kundenliste Infozeilen drucken": customer lists, labels and text exports
// of the customers with chosen info lines, one row per info line: info-line
// numbers (joined by OR), criteria (joined by AND) and up to three sort keys.
class frmInfoDrucken : public CustomerSelectionDialog {
public:
    explicit frmInfoDrucken(QWidget* parent = nullptr);

    // "&Hinzufügen": the info-line number of the box.
    void Hinzufuegen();
    // F6: removes the selected info-line entry.
    void EntferneInfozeile();
    // The window's query.
    QString BildeKundenSQL() const;

    QLineEdit* txtInfoZeile = nullptr;

protected:
    void removeEntry() override { EntferneInfozeile(); }
    QString statement() const override { return BildeKundenSQL(); }
    CustomerListPrints::Context printContext() const override;
};
