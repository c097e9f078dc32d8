#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;

// "IST-Leistungen aus TVL-Evidenz erzeugen": records the performed services
// of the outside findings program's register export (see
// ServicesFromRegisterFile). The file name is kept with F11; the SHA-256 of
// every file taken over is kept as well, so a file read again is asked about
// before it counts its services twice.
class frmLNRAusTVLErzeugen : public QWidget {
    Q_OBJECT
public:
    frmLNRAusTVLErzeugen();
    ~frmLNRAusTVLErzeugen() override;

    // Enter: reads the file named in txtDatei and records its services;
    // returns the number of month entries made or counted up.
    long LeistungenErzeugen();
    // "...": picks the file; a cancel leaves the name as it was.
    void DateiWaehlen();
    // F11: keeps the file name.
    void EinstellungenSpeichern();

    QLineEdit* txtDatei() const { return txtDatei_; }
    QCheckBox* chkAddieren() const { return chkAddieren_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* txtDatei_ = nullptr;
    QCheckBox* chkAddieren_ = nullptr;
};
