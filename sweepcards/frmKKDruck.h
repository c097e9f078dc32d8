#pragma once

#include "services/ServiceToolWindow.h"
#include "sweepcards/SweepArguments.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTimeEdit;

// "Kehrunterlagen drucken": the one window from which every sweep document
// is printed. The user chooses the print form, the year, the months, the
// customer range, two free lines, excluded service numbers, options and
// criteria; F4 starts the form's routine on a new print object.
class frmKKDruck : public ServiceToolWindow {
public:
    explicit frmKKDruck(QWidget* parent = nullptr);
    ~frmKKDruck() override;

    QComboBox* cmbDruckForm = nullptr;
    QLineEdit* txtJahr = nullptr;
    QRadioButton* optJahr = nullptr;  // "Jahr"
    QRadioButton* optMonat = nullptr; // "Monat"
    QCheckBox* Check1 = nullptr;      // first half-year
    QCheckBox* Check2 = nullptr;      // second half-year
    QLineEdit* txtMonatVon = nullptr;
    QLineEdit* txtMonatBis = nullptr;
    QLineEdit* txtZusatz1 = nullptr;
    QLineEdit* txtZusatz2 = nullptr;
    QLineEdit* txtNichtDrucken = nullptr;
    QCheckBox* chkUnberechnet = nullptr;
    QCheckBox* chkAkonto = nullptr;
    QCheckBox* chkAlleLeistungenzaehlen = nullptr;
    QGroupBox* frameZeitangabe = nullptr;
    QDateTimeEdit* dtpDatumVon = nullptr;
    QDateTimeEdit* dtpDatumBis = nullptr;
    QTimeEdit* dtpUhrzeit1 = nullptr;
    QTimeEdit* dtpUhrzeitVon = nullptr;
    QTimeEdit* dtpUhrzeitBis = nullptr;
    QTimeEdit* dtpUhrzeit9 = nullptr;
    QRadioButton* optZeitbedarfFix = nullptr;
    QRadioButton* optZeitbedarfStamm = nullptr;
    QLineEdit* txtZeitbedarf = nullptr;
    QAction* mnuProbe = nullptr;

    // The item data of the chosen print form.
    int ItemData() const;
    // Chooses the print form with that item data as a click on it does;
    // false when the list does not offer it.
    bool WaehleDruckform(int itemData);
    // F4 (testPrint: the menu entry "Probedruck").
    void StarteDruck(bool testPrint);
    // The settings of the timed sweep list as the window holds them.
    Zeitangabe Zeitangaben() const;
    // The price code handed to the priced Salzburg cards: 59, else 58.
    int PreisUserCode() const { return priceUserCode_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildForm();
    QWidget* buildOptions();
    QGroupBox* buildTimedList();
    void fillPrintForms();
    void printFormChosen();
    void halfYearClicked(QCheckBox* clicked);
    void monthsFromHalfYears();
    void setMonths(int von, int bis);
    void chooseYear();
    void yearOptionClicked();
    void monthOptionClicked();
    void setMonthFieldsEnabled(bool enabled);
    void timedListRules();
    // The checked whole number of a box within the bounds; nullopt after
    // telling the user.
    std::optional<int> wholeNumber(QLineEdit* box, int min, int max, const QString& what);
    bool leaving(QLineEdit& box);

    QList<QLabel*> monthLabels_;
    QLabel* lblUhrzeitVon_ = nullptr;
    QLabel* lblUhrzeitBis_ = nullptr;
    QLabel* lblMinuten_ = nullptr;
    bool halfYearsWereEnabled_ = true; // while "Monat" is chosen
    int priceUserCode_ = 58;           // of the priced Salzburg cards
    bool printing_ = false;
};
