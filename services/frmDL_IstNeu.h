#pragma once

#include "services/clsDL_Ist.h"

#include <QDialog>
#include <QHash>
#include <array>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QStatusBar;
class clsBA;
class clsDLM;
class clsPL;

// "Neue IST-Leistung hinzufügen": one new performed service for the
// customer and year of the performed-services editor. The window writes
// nothing: after it closed with boolOK, Werte() holds what the user
// confirmed (amounts in exact cents) for clsDL_Ist::NeueLeistung.
class frmDL_IstNeu : public QDialog {
    Q_OBJECT

public:
    explicit frmDL_IstNeu(QWidget* parent = nullptr);
    ~frmDL_IstNeu() override;

    // A month 1 to 12 whose box shows "o" when the window opens.
    void MonatAktuell(int monat) { monatAktuell_ = monat; }
    bool boolOK() const { return ok_; }
    const clsDL_Ist::NeueLeistungWerte& Werte() const { return werte_; }

    // "ENTER" confirms, "ESC" cancels.
    void press(const QString& key);
    QAction* button(const QString& key) const { return buttons_.value(key); }
    // The check of the service-number box; false (with the hint in the
    // status bar) when the number is refused.
    bool CheckLNR(bool proposeGroup = true);
    // Fills the twelve month boxes from the pattern of that list entry.
    void MusterWaehlen(int index);
    QString StatusText() const;

    QComboBox* cmbGruppe = nullptr;
    QComboBox* cmbLNR = nullptr;
    QLineEdit* txtLfNr = nullptr;
    QComboBox* cmbBauart = nullptr;
    QLineEdit* txtAlternativtext = nullptr;
    QLineEdit* txtAnzahl = nullptr;
    QLineEdit* txtZuschlag = nullptr;
    QLineEdit* txtPreis = nullptr;
    QLineEdit* txtPLID = nullptr;
    std::array<QLineEdit*, 12> txtMonat{};
    QComboBox* cmbMuster = nullptr;
    QStatusBar* StatusBar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLists();
    bool confirm();

    QHash<QString, QAction*> buttons_;
    std::unique_ptr<clsPL> priceList_;
    std::unique_ptr<clsBA> types_;
    std::unique_ptr<clsDLM> patterns_;
    clsDL_Ist::NeueLeistungWerte werte_;
    int monatAktuell_ = 0;
    bool ok_ = false;
    bool loaded_ = false;
};
