#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;

// "Kunden mit Leistung u. Vorgabe": asks for a range of service numbers, a
// mark, a year, months and prices of planned or performed services and hands
// back the WHERE clause of the customers who have such a service line. The
// boxes keep the values of their last use.
class frmDSLeistungVorgabe : public QDialog {
public:
    explicit frmDSLeistungVorgabe(QWidget* parent = nullptr);

    // The clause of the last search; empty after a cancel.
    QString Ergebnis() const { return ergebnis_; }

    // "ENTER": checks the boxes and builds the clause; false (a message
    // shown, the dialog stays open) when a box holds no valid number.
    bool Suchen();
    // "ESC".
    void Abbrechen();
    // A click on the label "bis".
    void KopiereKundeVon();

    QLineEdit* txtKNRVon = nullptr;
    QLineEdit* txtKNRBis = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QLineEdit* txtLNRVon = nullptr;
    QLineEdit* txtLNRBis = nullptr;
    QLineEdit* txtVorgabe = nullptr;
    QLineEdit* txtJahr = nullptr;
    QLineEdit* txtMonatVon = nullptr;
    QLineEdit* txtMonatBis = nullptr;
    QLineEdit* txtLeistungPreisVon = nullptr;
    QLineEdit* txtLeistungPreisBis = nullptr;

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* box(const char* name, const char* key, const char* fallback);
    QString ergebnis_;
};
