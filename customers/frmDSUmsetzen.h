#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class clsDS;

// "Kunde Abrechnungsart umsetzen": asks for a customer's new billing mode
// and, for the instalment modes, the number of instalments per year and the
// yearly flat amount. Writes nothing itself; the results are read after it
// closed, and only a confirmation (Bestaetigt) counts.
class frmDSUmsetzen : public QDialog {
    Q_OBJECT

public:
    explicit frmDSUmsetzen(QWidget* parent = nullptr);
    ~frmDSUmsetzen() override;

    // The customer object standing on the customer to convert; fills the
    // boxes from it.
    void BaseObject(clsDS* customers);

    int AbrechArt() const { return abrechArt_; }
    int AnzahlAkontos() const { return anzahlAkontos_; }
    double Pauschalbetrag() const { return pauschalbetrag_; }
    // True when the dialog was closed with OK.
    bool Bestaetigt() const { return confirmed_; }

    // The buttons, as the toolbar and the tests press them.
    void Ok();
    void Abbrechen();

    QComboBox* cmbAbrechnung = nullptr;
    QComboBox* cmbAkonto = nullptr;
    QLineEdit* txtPauschalbetrag = nullptr;

private:
    void modeChosen();
    bool readAmount(double& amount) const;

    QGroupBox* fraAkonto_ = nullptr;
    QGroupBox* fraPauschale_ = nullptr;
    QLineEdit* txtID_ = nullptr;
    int abrechArt_ = 0;
    int anzahlAkontos_ = 0;
    double pauschalbetrag_ = 0.0;
    bool confirmed_ = false;
};
