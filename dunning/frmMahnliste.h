#pragma once

#include "dunning/OpenItemLists.h"
#include "services/ServiceToolWindow.h"

class QCheckBox;
class DateInput;
class QLabel;

// Prints the open-item list (F4), the dunning list and the collection list
// (F4's menu) with the chosen dates, customer range, amounts, address options
// and criteria; F11 keeps the choices for next time.
class frmMahnliste : public ServiceToolWindow {
public:
    explicit frmMahnliste(QWidget* parent = nullptr);
    ~frmMahnliste() override;

    DateInput* dtDatumVon = nullptr;
    DateInput* dtDatumBis = nullptr;
    QCheckBox* chkBetrag = nullptr;
    QLineEdit* txtBetragVon = nullptr;
    QLineEdit* txtBetragBis = nullptr;
    QLabel* lblBetragBis = nullptr;
    QCheckBox* chkAdresseDrucken = nullptr;
    QCheckBox* chkRechAdr = nullptr;

    void DruckeOPListe();
    void DruckeMahnliste();
    void DruckeInkassoliste();
    // The customer-number condition, " AND ..." or "".
    QString KundennummerBedingung() const;
    OpenItemLists::Choice Auswahl() const;
    void EinstellungenSpeichern();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void print(OpenItemLists::List list);
    bool amountLeft(QLineEdit& box);

    bool informed_ = false;
};
