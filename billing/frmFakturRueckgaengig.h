#pragma once

#include "services/ServiceToolWindow.h"

class QDateEdit;

// Undo of billing: sets the performed services of a customer range back to
// unbilled from a service month on, after two questions (the second with
// the number of customers and services concerned). The invoices written
// are cancelled by hand in the customer accounts.
class frmFakturRueckgaengig : public ServiceToolWindow {
public:
    explicit frmFakturRueckgaengig(QWidget* parent = nullptr);

    QDateEdit* dtpFaktMonat = nullptr;

    void FakturierungZuruecksetzen();

private:
    bool busy_ = false;
};
