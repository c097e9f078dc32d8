#pragma once

#include "dunning/LetterOutput.h"
#include "dunning/ReminderLetters.h"
#include "services/ServiceToolWindow.h"

class DateInput;
class QCheckBox;
class QRadioButton;

// The reminder-letter window: the office narrows the dunning letters by
// customer range, creation date, level, printed state and criteria, counts
// them (F7) and prints them (F4) as payment slips, A4 letters or slips for
// A4 letters; what reached its medium is marked as printed.
class frmMahnung : public ServiceToolWindow {
public:
    explicit frmMahnung(QWidget* parent = nullptr);
    ~frmMahnung() override;

    DateInput* dtDatumVon = nullptr;
    QCheckBox* chkMahnstufe[3] = {};
    QCheckBox* chkUngedruckte = nullptr;
    QCheckBox* chkMarkieren = nullptr;
    QCheckBox* chkVorschau = nullptr;
    QRadioButton* optAusgabe[3] = {};

    ReminderLetters::Selection Auswahl() const;
    QString SelektionSQL() const;
    // The selected letters' count; -1 when it cannot be read (reported).
    long AnzahlMahnungen() const;
    void AnzahlMahnungenAnzeigen();
    void MahnungenDrucken();
    void KriterienAuswaehlen();
    void KriterienlisteFuellen();
    void EinstellungenSpeichern();
    void Einstellungen();

private:
    // The end of a print: how many letters went out and were marked.
    void tellWhatWasPrinted(const LetterOutput::Outcome& outcome);
    void buildControls();
    int output() const;
};
