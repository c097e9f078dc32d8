#pragma once

#include "handheld/TakeOverRun.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

// "Geänderte Leistung bearbeiten": one changed service of a returned
// customer, the planned values beside those the journeyman returned, every
// difference in red. The user picks how it is taken over; the answer is
// Ergebnis once the dialog closes. It only shows: what is typed into the
// remark or clicked in the done box is not taken over.
class frmElektronischeKKNachfragen : public QDialog {
public:
    explicit frmElektronischeKKNachfragen(const ServiceQuestion& question, QWidget* parent = nullptr);
    ~frmElektronischeKKNachfragen() override;

    int Ergebnis() const { return ergebnis_; }
    // Shows the dialog modally for the question; the answer given.
    static int Fragen(const ServiceQuestion& question);

    QLabel *lblKNR, *lblName, *lblSTR, *lblPLZOrt;
    QLabel *lblGruppe, *lblLNR, *lblLfdNr, *lblBauart, *lblMonat, *lblMonatVerschoben, *lblMenge,
        *lblMengeDurchgefuehrt, *lblVorgabe, *lblVorgabeNeu;
    QCheckBox* chkGemacht;
    QPlainTextEdit* txtAnmerkung;
    QRadioButton* optSollIst[5];

    // The answer of each option button, in their order.
    static constexpr int kAnswers[5] = {2, 1, 3, 0, 4};

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void showCustomer();
    void showPlannedServices();

    ServiceQuestion question_;
    int ergebnis_ = 0;
};
