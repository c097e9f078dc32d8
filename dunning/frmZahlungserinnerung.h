#pragma once

#include "dunning/SingleCustomerWindow.h"

// The payment reminder of one customer from the open-item window: a letter
// of level 0 listing what is owed, without raise, fee, interest or booking,
// printed at once on the reminder forms.
class frmZahlungserinnerung : public SingleCustomerWindow {
public:
    explicit frmZahlungserinnerung(QWidget* parent = nullptr)
        : SingleCustomerWindow(SingleCustomerDunning::Kind::Reminder, parent) {}

    int ZahlungserinnerungErstellen() { return Erstellen(); }
    void ZahlungserinnerungDrucken() { Drucken(); }
};
