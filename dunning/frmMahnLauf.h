#pragma once

#include "dunning/DunningRun.h"
#include "ledger/JournalPage.h"
#include "services/ServiceToolWindow.h"

#include <QElapsedTimer>

class DateInput;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The dunning run window: the office chooses the bank of the letters, the
// due period, the customer range, the options and criteria, and starts the
// run (ENTER), which shows its progress and can be stopped between two
// customers. The window books every run's fees on one journal page, drawn
// with its first booking. F8 opens the collection-agency report.
class frmMahnLauf : public ServiceToolWindow {
public:
    explicit frmMahnLauf(QWidget* parent = nullptr);
    ~frmMahnLauf() override;

    QComboBox* cmbBank = nullptr;
    DateInput* dtDatumVon = nullptr;
    DateInput* dtDatumBis = nullptr;
    QCheckBox* chkAbMahnstufe = nullptr;
    QLineEdit* txtAbMahnstufe = nullptr;
    QCheckBox* chkDatumLetzteMahnung = nullptr;
    QCheckBox* chkMahnstufe = nullptr;
    QGroupBox* fraFortschritt = nullptr;
    QProgressBar* pbFortschritt = nullptr;
    QLabel* lblFortschritt = nullptr;
    QPushButton* cmdAbbrechen = nullptr;

    // Whether the firm has a bank; without one the window closes at once.
    bool HasBanks() const { return hasBanks_; }
    const JournalPage& Journalseite() const { return page_; }

    // ENTER: the run and the message of how many customers got a letter,
    // with what the letters did (levels, raised items, fees and interest).
    void MahnlaufStarten();
    // The run as the window's controls say; the letters kept.
    int MahnlaufDurchfuehren();
    DunningRun::Request Auswahl() const;
    void Inkassomeldung();
    void EinstellungenSpeichern();
    // Stops a run after the customer in hand.
    void Abbrechen() { cancel_ = true; }
    bool Running() const { return running_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    bool levelValid();
    bool progress(int done, int total);
    void setRunning(bool running);

    // What the last run did, told at its end.
    QString runReport(int letters) const;

    JournalPage page_;
    DunningRun::Summary done_{};
    int failures_ = 0;
    bool stopped_ = false;
    bool hasBanks_ = false;
    bool running_ = false;
    bool cancel_ = false;
    QElapsedTimer sinceEvents_;
};
