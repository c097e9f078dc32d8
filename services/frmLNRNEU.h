#pragma once

#include "services/ServiceMassCreation.h"
#include "services/ServiceToolWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;

// "Leistungen erzeugen": one service for many customers at once, as planned
// service of a start year and interval and/or as performed service of a
// year, with the quantity, surcharge, price and month codes typed once.
class frmLNRNEU : public ServiceToolWindow {
public:
    explicit frmLNRNEU(QWidget* parent = nullptr);

    QCheckBox* chkSollLeistung = nullptr;
    QLineEdit* txtJahrSoll = nullptr;
    QLineEdit* txtIntervall = nullptr;
    QCheckBox* chkIstLeistung = nullptr;
    QLineEdit* txtJahrIst = nullptr;
    QComboBox* cmbLNR = nullptr;
    QLineEdit* txtPLID = nullptr;
    QLineEdit* txtLfNr = nullptr;
    QComboBox* cmbGruppe = nullptr;
    QComboBox* cmbBauart = nullptr;
    QLineEdit* txtMonat[12] = {};
    QComboBox* cmbMuster = nullptr;
    QLineEdit* txtAnzahl = nullptr;
    QLineEdit* txtZuschlag = nullptr;
    QLineEdit* txtPreis = nullptr;
    QCheckBox* chkTarifberechnet = nullptr;
    QLabel* StatusBar = nullptr;

    // Without construction types or price-list entries nothing can be
    // created: says so (false) and the window closes when shown.
    bool Bereit();
    // The service-number check: the entry of the typed number, or false
    // with the reason in the status line.
    bool LeistungsnummerPruefen();
    // Enter: planned and/or performed services; false when the input was refused.
    bool LeistungenErzeugen();
    void MusterWaehlen(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::optional<ServiceMassCreation::Request> request();
    bool shownOnce_ = false;
};
