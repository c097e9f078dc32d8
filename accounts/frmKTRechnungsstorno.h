#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// "Rechnung stornieren": asks for the reason of a cancellation and whether
// the customer's billing is set back, from which month on. For immediate
// invoices and credit notes ("RA", "GA") there is no billing to set back.
class frmKTRechnungsstorno : public QDialog {
public:
    // The month the picker offers: the invoice's billing period start when
    // both are above 0, else the current month with a hint.
    frmKTRechnungsstorno(const QString& belegart, long monatVon, long jahrVon, QWidget* parent = nullptr);

    bool result() const { return result_; }
    QDate Datum() const { return datum_; }
    QString Begruendung() const { return begruendung_; }
    int Ruecksetzen() const { return ruecksetzen_; }

    // "ENTER" and "ESC".
    void Starten();
    void Abbrechen();

    QLineEdit* txtBegruendung = nullptr;
    QCheckBox* chkRuecksetzen = nullptr;
    QDateEdit* dtpDatum = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblHinweis = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool result_ = false;
    QDate datum_;
    QString begruendung_;
    int ruecksetzen_ = 0;
};
