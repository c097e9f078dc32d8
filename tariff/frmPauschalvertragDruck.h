#pragma once

#include "core/util/Cents.h"
#include "services/ServiceToolWindow.h"

class FlatRateBatch;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// "Pauschalvertrag Berechnung/Druck": prices the plans of a year for a
// range of customers, prints their flat-rate contracts in one job and books
// each customer's rounded total as its annual flat rate.
class frmPauschalvertragDruck : public ServiceToolWindow {
    Q_OBJECT

public:
    explicit frmPauschalvertragDruck(QWidget* parent = nullptr);
    ~frmPauschalvertragDruck() override;

    // The run of "ENTER"; the grand total booked (0 when nothing was).
    Cents Ausgeben();
    bool Running() const { return batch_ != nullptr; }

    QLineEdit* txtJahr = nullptr;
    // Rounding: none, 0.10, 0.50, 1, 5, 10.
    QRadioButton* Option13 = nullptr;
    QRadioButton* Option6 = nullptr;
    QRadioButton* Option7 = nullptr;
    QRadioButton* Option10 = nullptr;
    QRadioButton* Option12 = nullptr;
    QRadioButton* Option11 = nullptr;
    QRadioButton* Option9 = nullptr; // book the totals
    QRadioButton* Option8 = nullptr; // do not book
    QRadioButton* Option3 = nullptr; // preview
    QRadioButton* Option4 = nullptr; // printer
    QRadioButton* Option5 = nullptr; // no print
    QRadioButton* Option2 = nullptr; // price-list texts
    QRadioButton* Option1 = nullptr; // construction-type texts
    QCheckBox* chkProzente = nullptr;
    QGroupBox* frmFortschritt = nullptr;
    QProgressBar* pbFortschritt = nullptr;
    QLabel* lblFortschritt = nullptr;
    QPushButton* cmdAbbrechen = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int roundingStep() const;
    void EinstellungenSpeichern();

    FlatRateBatch* batch_ = nullptr;
};
