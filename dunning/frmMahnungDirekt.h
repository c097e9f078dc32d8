#pragma once

#include "dunning/SingleCustomerWindow.h"

// Dunning of one customer from the open-item window: one letter with the
// run's rules, booked and printed at once. The window keeps its journal page
// across its runs.
class frmMahnungDirekt : public SingleCustomerWindow {
public:
    explicit frmMahnungDirekt(QWidget* parent = nullptr)
        : SingleCustomerWindow(SingleCustomerDunning::Kind::Dunning, parent) {}

    int MahnungErstellen() { return Erstellen(); }
    void MahnungDrucken() { Drucken(); }
};
