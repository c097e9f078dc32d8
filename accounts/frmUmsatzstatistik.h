#pragma once

#include "accounts/AccountTurnover.h"

#include <QHash>
#include <QWidget>

class DesignerChord;
class KeyPreview;
class QAction;
class QCheckBox;
class DateInput;
class QGroupBox;
class SelectionCustomerRange;
class SelectionPeriod;

// "Umsatzauswertung": the turnover booked on the account sheets by fee and
// immediate invoices, as one total, per customer or per month of whole
// years, optionally beside a comparison range.
class frmUmsatzstatistik : public QWidget {
public:
    explicit frmUmsatzstatistik(QWidget* parent = nullptr);

    // The month evaluations know only whole years: "Voriges Quartal",
    // "Vormonat" and "Anderes..." give way to "Aktuelles Jahr" and are
    // offered only while months are not ticked.
    static void Monatsregel(SelectionPeriod& period, bool months);

    // F4: false when nothing was printed or designed.
    bool Drucken();
    void EinstellungenSpeichern();
    AccountTurnover::Request Auswahl() const;

    QAction* button(const QString& key) const { return buttons_.value(key); }
    DesignerChord& designer() { return *designer_; }

    SelectionPeriod* optZeitraum = nullptr;
    SelectionPeriod* optZeitraum2 = nullptr;
    DateInput* dtDatumVon = nullptr;
    DateInput* dtDatumBis = nullptr;
    DateInput* dtDatumVon2 = nullptr;
    DateInput* dtDatumBis2 = nullptr;
    SelectionCustomerRange* kunden = nullptr;
    SelectionCustomerRange* kunden2 = nullptr;
    QCheckBox* chkRauchfangFakturen = nullptr;
    QCheckBox* chkSofortFakturen = nullptr;
    QCheckBox* chkRauchfangFakturen2 = nullptr;
    QCheckBox* chkSofortFakturen2 = nullptr;
    QCheckBox* chkMonate = nullptr;
    QCheckBox* chkVergleichszeitraum = nullptr;
    QCheckBox* chkKunden = nullptr;
    QGroupBox* fraVergleich = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QGroupBox* buildComparisonFrame();
    QGroupBox* buildOptionsFrame();
    QGroupBox* buildMainFrame();
    QWidget* buildToolbar();
    bool handleKey(QKeyEvent& key);
    void monthsClicked();
    void comparisonClicked();

    QHash<QString, QAction*> buttons_;
    DesignerChord* designer_ = nullptr;
    KeyPreview* keys_ = nullptr;
};
