#pragma once

#include "handheld/TakeOverRun.h"
#include "services/ServiceToolWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

// "Elektronische Kehrkartei - Eingang bearbeiten": what the import placed in
// the staging tables, seven counts with the rows behind each, the options of
// the take-over and of the lists, and the take-over itself (ENTER).
class frmElektronischeKKDetail : public ServiceToolWindow {
public:
    explicit frmElektronischeKKDetail(QWidget* parent = nullptr);
    ~frmElektronischeKKDetail() override;

    static constexpr int kInfos = 7;
    QLabel* lblInfo[kInfos] = {};
    QPushButton* cmdDetail[kInfos] = {};
    QCheckBox* chkOptionen[3] = {};
    QComboBox* cmbSort1 = nullptr;
    QRadioButton* optSollIst[3] = {};
    QCheckBox* chkLeistChanged = nullptr;
    QMenu* mnuDrucken = nullptr;

    // Counts the staged rows again.
    void InfoAktualisieren();
    // The rows behind count i in the result window.
    void Detail(int i);
    // The customer-number range over KNR; empty for two open ends.
    QString KNRBereichBedingung() const;
    // The ORDER BY of the chosen criterion for the list of the mode ("",
    // "DS", "GS", "GS_SIG").
    QString SortierKlausel(const QString& mode) const;
    static QString SortierKlausel(const QString& mode, int criterion);
    // The take-over with the window's options; the dialog answers the
    // questions unless a test hands its own.
    TakeOverOutcome UebernahmeStarten(TakeOverQuestion question = {});
    // The answer for the services not asked: the chosen option button.
    int OptionAnswer() const;

    // The query behind count i (its rows for the detail list).
    QString DetailQuery(int i) const;

private:
    QWidget* buildInformation();
    QWidget* buildOptions();
    void printOptionCleared(int cleared);
    void notYetAvailable();

    FirmTariff tariff_{};
    bool running_ = false;
};
