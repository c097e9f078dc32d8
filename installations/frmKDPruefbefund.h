#pragma once

#include "installations/InstallationFindingsPrint.h"

#include <QDialog>

class DesignerChord;
class QCheckBox;
class DateInput;
class QLabel;
class QLineEdit;

// "Prüfbefund drucken": one findings card per installation of a range of
// customer numbers, optionally only the installations whose inspection
// falls due within a period.
class frmKDPruefbefund : public QDialog {
public:
    explicit frmKDPruefbefund(QWidget* parent = nullptr);

    // The choices the controls hold.
    InstallationFindingsPrint::Choice Auswahl() const;
    // F4; false when nothing was printed.
    bool Drucken();
    // F11: stores the choices bound to the registry.
    void EinstellungenSpeichern();

    DesignerChord& designer() const { return *designer_; }

    QCheckBox* chkNurFaellige = nullptr;
    QLineEdit* txtKNRVon = nullptr;
    QLineEdit* txtKNRBis = nullptr;
    DateInput* dtpVon = nullptr;
    DateInput* dtpBis = nullptr;
    QLabel* lblDatum[3] = {};

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void buildControls();
    // The date labels and pickers count only while the check box is ticked.
    void enableDates();
    QList<QWidget*> registryControls() const;

    DesignerChord* designer_ = nullptr;
};
