#pragma once

#include "core/lookup/CriteriaCollections.h"
#include "installations/InstallationListsDue.h"

#include <QDialog>

class DesignerChord;
class QCheckBox;
class QComboBox;
class DateInput;
class QLineEdit;
class QListWidget;

// "Mess-/Prüfevidenz drucken": the installations whose measurement,
// inspection or tightness test falls due within a period, or that never had
// one, as a printed list.
class frmKDEvidenz : public QDialog {
public:
    explicit frmKDEvidenz(QWidget* parent = nullptr);

    // The choices the controls hold.
    InstallationDueLists::Choice Auswahl() const;
    // F4; false when nothing was printed.
    bool Drucken();
    // F5: the criteria dialog.
    void Kriterien();
    // F9 key: the ZIV upload of the selection, whatever device is set.
    bool AnZIVUebertragen();
    // Toolbar "F9": the upload to the device set under "MessGeraet" (ZIV or
    // MRU); another setting does nothing.
    bool AnMessgeraetUebertragen();
    // F11: stores the choices bound to the registry.
    void EinstellungenSpeichern();
    // Enables the result and the period by the list kind.
    void ListenartGewaehlt();

    DesignerChord& designer() const { return *designer_; }
    WhereCollection& ColWhere() { return colWhere_; }
    TextItemCollection& ColText() { return colText_; }

    QComboBox* cmbListenart = nullptr;
    QComboBox* cmbListenform = nullptr;
    QComboBox* cmbBefund = nullptr;
    QComboBox* cmbBrennerKessel = nullptr;
    QLineEdit* txtKWVon = nullptr;
    QLineEdit* txtKWBis = nullptr;
    DateInput* dtpVon = nullptr;
    DateInput* dtpBis = nullptr;
    QLineEdit* txtKNRVon = nullptr;
    QLineEdit* txtKNRBis = nullptr;
    QCheckBox* chkUeber = nullptr;
    QListWidget* lstKrit = nullptr;

protected:
    bool previewKey(QKeyEvent& event);
    void done(int result) override;

private:
    void buildControls();
    QList<QWidget*> registryControls() const;
    // The upload selection of the choices, or nothing after reporting why.
    std::optional<QString> uploadSelection() const;

    WhereCollection colWhere_;
    TextItemCollection colText_;
    DesignerChord* designer_ = nullptr;
};
