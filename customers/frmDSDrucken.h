#pragma once

#include "customers/CustomerSelectionDialog.h"

class QLineEdit;

// "Kundenbereiche drucken": customer lists, labels and text exports of a
// selection put together in the dialog itself: customer-number ranges
// (joined by OR), criteria (joined by AND) and up to three sort keys.
class frmDSDrucken : public CustomerSelectionDialog {
public:
    explicit frmDSDrucken(QWidget* parent = nullptr);

    // "&Hinzufügen": the range of the two boxes.
    void Hinzufuegen();
    // F6: removes the selected range.
    void Entfernen();
    // The dialog's statement.
    QString Statement() const;

    QLineEdit* txtKNRVon = nullptr;
    QLineEdit* txtKNRBis = nullptr;

protected:
    void removeEntry() override { Entfernen(); }
    QString statement() const override { return Statement(); }
    CustomerListPrints::Context printContext() const override;
};
