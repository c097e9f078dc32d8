#pragma once

#include "findings/BefundAnlagePages.h"
#include "findings/FindingEditor.h"

class CataloguePick;
class LeaveCheck;
class QTabWidget;
class clsBefundAnlage;

// "Befund Anlage": the modal editor of one firing installation, bound to
// BefundAnlage: the product picked from the installation part of the
// manufacturer catalogue above six tabs (object, measurement, storage,
// burner, boiler, acceptance report).
class frmBefundeAnlage : public FindingEditor {
    Q_OBJECT
public:
    frmBefundeAnlage(clsBefundAnlage& base, bool neu);
    ~frmBefundeAnlage() override;

    QComboBox* Befundart() const { return befundart_; }
    QTabWidget* Tabs() const { return tabs_; }
    // The frames of the acceptance results: none, minor, major defects.
    const QList<QGroupBox*>& ResultFrames() const { return resultFrames_; }
    const QList<QRadioButton*>& Results() const { return results_; }

    // "berechnen" of the inspection and of the measurement.
    void BerechnenUeberpruefung();
    void BerechnenMessung();
    // Shows the frame of the chosen result (0 none, 1 minor, 2 major; -1 none at all).
    void ShowResult(int result);
    // The check of a box on leaving it; true keeps the focus there.
    bool CheckEntry(QLineEdit& box);

protected:
    void done(int result) override;

private:
    QWidget* buildProduct();
    void load();
    void presetNew();

    QComboBox* befundart_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    CataloguePick* pick_ = nullptr;
    LeaveCheck* leaveCheck_ = nullptr;
    BefundAnlagePages::CheckedBoxes checked_;
    QList<QRadioButton*> results_;
    QList<QGroupBox*> resultFrames_;
};
