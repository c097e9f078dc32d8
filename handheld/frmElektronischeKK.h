#pragma once

#include "handheld/ExportSettings.h"
#include "services/ServiceToolWindow.h"

#include <functional>

class QCheckBox;
class QComboBox;
class TypedDateEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class QRadioButton;

// "Elektronische Kehrkartei": the office's desk for the journeymen's
// handhelds. It holds the choices of an export (journeyman, period,
// customer range, criteria, service-number lists, cash-payer rule, info
// lines, the handheld's permissions, sort order), starts the export and the
// two imports, offers the review of staged results, and empties a
// journeyman's file, resets the done-year of planned services, counts the
// customers of a selection and shows the export log. The customer range and
// the excluded service numbers are the settings of the sweep-document print
// dialog as well. While a run goes on, no other command starts and the
// window stays open.
class frmElektronischeKK : public ServiceToolWindow {
public:
    explicit frmElektronischeKK(QWidget* parent = nullptr);
    ~frmElektronischeKK() override;

    // The window has nothing to work on without a journeyman: the opener
    // shows it only when this holds.
    bool HatGesellen() const;

    QComboBox* cmbGeselle = nullptr;
    QComboBox* cmbSpeicherort = nullptr;
    QRadioButton* optZeitraumMonat = nullptr;         // optZeitraum(0)
    QRadioButton* optZeitraumDatumsbereich = nullptr; // optZeitraum(1)
    TypedDateEdit* dtpMonat = nullptr;
    TypedDateEdit* dtpDatumVon = nullptr;
    TypedDateEdit* dtpDatumBis = nullptr;
    QLineEdit* txtNichtDrucken = nullptr;
    QLineEdit* txtImmerDrucken = nullptr;
    QLineEdit* txtBarzahlerkennung = nullptr;
    QLineEdit* txtInfoVon = nullptr;
    QLineEdit* txtInfoBis = nullptr;
    QList<QCheckBox*> chkDarf; // chkDarf1 .. chkDarf9
    QComboBox* cmbSort1 = nullptr;
    QGroupBox* frameFortschritt = nullptr;
    QProgressBar* pbFortschrittGesamt = nullptr;
    QLabel* lblFortschrittText = nullptr;
    QLabel* lblFortschrittGes = nullptr;

    // The choices of an export as the window holds them.
    ExportSettings Einstellungen() const;

    // Offers the review when staging rows exist.
    void BearbeitungAnbieten();
    // The review window, modal.
    void BearbeitungOeffnen();
    void GesellendatenbankLeeren();
    void SollDatumRuecksetzen();
    void AnzahlKundenZeigen();
    void ExportStarten();
    void ImportStarten();
    void RettungsimportXML();
    void ProtokollAnzeigen();
    void EinstellungenSpeichern();
    void FortschrittAktiv(bool enabled);
    // The check of a box the user leaves (the info lines, the service-number
    // lists); true keeps the focus in the box.
    bool PruefeFeld(QLineEdit& box);
    // Whether an export or import is running.
    bool Laeuft() const { return running_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildJourneymanAndPeriod();
    QWidget* buildOptions();
    QWidget* buildSwitches();
    QGroupBox* buildProgress();
    void buildToolbar();
    void periodChosen();
    // What is typed into the period boxes, taken before a command reads
    // them (its key leaves the keyboard in the box); false when a box
    // refused its text and told so.
    bool periodTaken();
    // The info-line boxes as whole numbers 1 to 999 in three digits, the
    // upper never below the lower; quietly, for restored settings.
    void tidyInfoRange();
    // The command, unless a run is going on; runs mark the window busy.
    std::function<void()> command(std::function<void()> run);
    void runExclusive(const std::function<void()>& run);
    void showProgress(const QString& caption, int value, int maximum);
    // The chosen journeyman's number; 0 after telling the user he is missing.
    int chosenJourneyman();

    QList<QWidget*> monthControls_;
    QList<QWidget*> rangeControls_;
    bool activated_ = false;
    bool running_ = false;
};

namespace ExchangeWindow {

// A window of another part of the handheld exchange (the review, the plan
// management, the prints), opened modally by its catalogue name; without
// one the user is told that it is not available yet.
void OpenModal(const QString& target, const QString& caption);

} // namespace ExchangeWindow
