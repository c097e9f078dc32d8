#pragma once

#include "billing/clsFakturierung.h"
#include "core/ui/RunReport.h"
#include "core/util/TypedAmount.h"
#include "services/ServiceToolWindow.h"

#include <QDate>
#include <memory>

class QCheckBox;
class QComboBox;
class DateInput;
class QDateEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class QRadioButton;

// The billing window: the office chooses year, customer range, criteria,
// bank, dates, bonus, period text, texting and service dates, counts the
// customers a run would bill (F7) and starts the run (ENTER), whose progress
// it shows. Start, count, criteria and close wait while a run or a count is
// going on; the window keeps repainting meanwhile.
class frmFakturierung : public ServiceToolWindow {
public:
    explicit frmFakturierung(QWidget* parent = nullptr);
    ~frmFakturierung() override;

    QDateEdit* dtpJahr = nullptr;
    QComboBox* cmbBanken = nullptr;
    DateInput* dtpRechnungsdatum = nullptr;
    DateInput* dtpRueckstand = nullptr;
    QLabel* lblBonus = nullptr;
    QLineEdit* txtBonus = nullptr;
    QRadioButton* optVKZKunde = nullptr;
    QRadioButton* optVKZOder = nullptr;
    QLineEdit* txtVKZ = nullptr;
    QLineEdit* txtZusatz1 = nullptr;
    QLineEdit* txtZusatz2 = nullptr;
    QComboBox* cmbTextierung = nullptr;
    QComboBox* cmbDruckTermin = nullptr;
    QCheckBox* chkHauptUeberpruefung = nullptr;
    QGroupBox* fraFortschritt = nullptr;
    QProgressBar* pbFaktura = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;

    // Whether the window found a bank; without one it closes at once.
    bool HasBanks() const { return hasBanks_; }
    // The journal number of this window's last start (0 before the first).
    qint32 Journalnummer() const { return journalNummer_; }

    void FakturierungStarten();
    void KundenZaehlen();
    void KriterienWaehlen();
    void EinstellungenSpeichern();
    // What the end message of a run tells.
    static RunReport Report(const clsFakturierung::RunSummary& summary);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QList<QWidget*> boundControls() const;
    void buildControls();
    void fillCodeLists();
    void handOver(clsFakturierung& run, qint32 journalnummer);
    // The bonus typed, in percent from 0 to 100; empty counts as 0.
    TypedAmount::Reading bonusPercent() const;
    bool journalNumberForStart();
    bool backupAnswered();
    void connectProgress(clsFakturierung& run);
    void setBusy(bool busy);

    bool hasBanks_ = false;
    bool busy_ = false;
    QDate lastStartDate_{};
    qint32 journalNummer_ = 0;
    bool backupAnswered_ = false;
};
