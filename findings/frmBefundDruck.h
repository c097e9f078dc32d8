#pragma once

#include "core/lookup/CriteriaCollections.h"
#include "findings/DueFindingsPrint.h"

#include <QHash>
#include <QWidget>

class DateInput;
class DesignerChord;
class QAction;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QRadioButton;
class SelectionCustomerRange;

// "Befunde drucken in Serie": the installations of the findings whose next
// inspection, measurement or tightness test falls into a date range, over a
// customer-number range and criteria; prints the inspection report of each
// (moving its due date on) or the list "Befundübersicht".
class frmBefundDruck : public QWidget {
    Q_OBJECT
public:
    explicit frmBefundDruck(QWidget* parent = nullptr);
    ~frmBefundDruck() override;

    // What the controls choose.
    DueFindingsPrint::Choice Auswahl() const;

    // true: the reports one by one; false: the list. False when nothing
    // was printed.
    bool SerieDrucken(bool serie);
    void Kriterien();             // F5
    void EinstellungenSpeichern(); // F11

    DesignerChord& designer() const { return *designer_; }
    QAction* Action(const QString& key) const { return actions_.value(key); }
    WhereCollection& ColWhere() { return colWhere_; }
    TextItemCollection& ColText() { return colText_; }

    SelectionCustomerRange* range = nullptr;
    QRadioButton* optSelektion[4] = {};
    DateInput* dtpVon[3] = {};
    DateInput* dtpBis[3] = {};
    QRadioButton* optIntervall[3] = {};
    QComboBox* cmbIntervall = nullptr;
    QCheckBox* chkBenutzt = nullptr;
    QCheckBox* chkRelevant = nullptr;
    QCheckBox* chkFaelligVorsetzen = nullptr;
    QLineEdit* txtIntervall = nullptr;
    QComboBox* cmbDruckvorlage = nullptr;
    QComboBox* cmbAnzahlKopien = nullptr;
    QCheckBox* chkSortieren = nullptr;
    QListWidget* lstKrit = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    QList<QWidget*> registryControls() const;
    bool handleKey(QKeyEvent& key);

    WhereCollection colWhere_;
    TextItemCollection colText_;
    DesignerChord* designer_ = nullptr;
    QHash<QString, QAction*> actions_;
};
