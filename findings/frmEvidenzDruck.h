#pragma once

#include "core/lookup/CriteriaCollections.h"
#include "findings/RegisterListPrint.h"

#include <QHash>
#include <QWidget>

class DateInput;
class DesignerChord;
class QAction;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QListWidget;
class QRadioButton;
class SelectionCustomerRange;

// "Druck der Prüf-Evidenz": over a customer-number range, criteria and a
// date range it prints the register list of the checks performed or falling
// due, writes the register's measurements of the date range into a text file
// for the measuring device's program, and hands the selection to the
// measuring device.
class frmEvidenzDruck : public QWidget {
    Q_OBJECT
public:
    explicit frmEvidenzDruck(QWidget* parent = nullptr);
    ~frmEvidenzDruck() override;

    // What the controls choose.
    RegisterListPrint::Choice Auswahl() const;

    bool EvidenzListeDrucken();      // F4
    void Kriterien();                // F5
    QString MessdatenExportieren();  // F8: the file written, empty when none was
    bool AnMessgeraetUebertragen();  // F9
    void EinstellungenSpeichern();   // F11

    DesignerChord& designer() const { return *designer_; }
    QAction* Action(const QString& key) const { return actions_.value(key); }
    WhereCollection& ColWhere() { return colWhere_; }
    TextItemCollection& ColText() { return colText_; }

    SelectionCustomerRange* range = nullptr;
    DateInput* dtpVon = nullptr;
    DateInput* dtpBis = nullptr;
    QRadioButton* optDurchgefuehrt = nullptr;
    QRadioButton* optFaellig = nullptr;
    QCheckBox* chkFolgende = nullptr;
    QComboBox* cmbEvidenzen = nullptr;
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
