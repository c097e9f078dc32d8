#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class DateInput;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QProgressBar;

// "Tarifberechnung & Fakturierung Italien": the settings of a combined
// tariff and billing run of Italian firms. The window holds its controls
// only; it starts no calculation and no billing.
class frmTarifFakturItalienberechnung : public QWidget {
    Q_OBJECT

public:
    explicit frmTarifFakturItalienberechnung(QWidget* parent = nullptr);

    QProgressBar* pbFaktura = nullptr;
    QListWidget* lstKrit = nullptr;
    QComboBox* cmbBanken = nullptr;
    QLineEdit* txtZusatz1 = nullptr;
    QLineEdit* txtZusatz2 = nullptr;
    QLineEdit* txtVKZ = nullptr;
    QLineEdit* txtBonus = nullptr;
    QComboBox* cmbDruckTermin = nullptr;
    DateInput* dtpRechnungsdatum = nullptr;
    DateInput* dtpRueckstandsdatum = nullptr;
    QLineEdit* txtKNRVon = nullptr;
    QLineEdit* txtKNRBis = nullptr;
    QDateEdit* dtpDatum = nullptr;
    QComboBox* cmbGeselle = nullptr;
    QCheckBox* Check1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool checked_ = false;
};
