#pragma once

#include "tariff/CustomerRunWindow.h"

class QCheckBox;
class FlatRateRun;

// "Pauschalberechnung": writes the instalments and December settlements of
// the flat-rate customers of a range up to a month and moves their tariff
// months. The run shows its progress and stays responsive; ESC stops it
// after the current customer.
class frmPauschalberechnung : public CustomerRunWindow {
    Q_OBJECT

public:
    explicit frmPauschalberechnung(QWidget* parent = nullptr);
    ~frmPauschalberechnung() override;

    // Toolbar keys (press): "ENTER" run, "F5" criteria, "ESC" stop the run
    // or close.
    QCheckBox* chk2wie1 = nullptr;

signals:
    void KundeBegonnen(int nummer, int anzahl);

protected:
    void command(const QString& key) override;

private:
    void BerechnePauschalen();
    bool askForBackup();
    void enableCommands(bool enabled);
};
