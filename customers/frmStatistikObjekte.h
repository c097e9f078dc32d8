#pragma once

#include <QDialog>

class DesignerChord;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;

// "Statistik Objekte und Leistungen": refills the customer fields the object
// statistics rest on, prints the eight crosstabs by object type, and holds
// the tool that sets classification fields of many customers at once.
class frmStatistikObjekte : public QDialog {
public:
    explicit frmStatistikObjekte(QWidget* parent = nullptr);

    // "ENTER": refill (when ticked) and print; false after an error.
    bool Starten();
    // "Hilfsmittel ausführen"; true when customers were changed.
    bool HilfsmittelAusfuehren();
    void EinstellungenSpeichern();
    bool DesignerMode() const;

    QCheckBox* chkNeuBefuellen = nullptr;
    QLineEdit* txtRauchfangVon = nullptr;
    QLineEdit* txtRauchfangBis = nullptr;
    QRadioButton* optLeistungenIst = nullptr;
    QRadioButton* optLeistungenSoll = nullptr;
    QRadioButton* optAnlagendatenKunde = nullptr;
    QRadioButton* optAnlagendatenKessel = nullptr;
    QRadioButton* optSelektion[3] = {};
    QLineEdit* txtLeistungsnummer = nullptr;
    QLineEdit* txtBauart = nullptr;
    QCheckBox* chkObjekttyp = nullptr;
    QComboBox* cmbObjekttyp = nullptr;
    QCheckBox* chkBrennstoffZentral = nullptr;
    QComboBox* cmbBrennstoffZentral = nullptr;
    QCheckBox* chkBrennstoffEinzel = nullptr;
    QComboBox* cmbBrennstoffEinzel = nullptr;
    QCheckBox* chkBaujahr = nullptr;
    QLineEdit* txtBaujahr = nullptr;
    QLabel* lblFortschritt = nullptr;
    QProgressBar* pbFortschritt = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void applyRefillState();
    void showProgress(const QString& text, int percent);
    DesignerChord* designer_ = nullptr;
};
