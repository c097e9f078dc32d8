#pragma once

#include "core/ui/RunReport.h"
#include "tariff/CustomerRunWindow.h"
#include "tariff/TariffRun.h"

class QCheckBox;

// "Tarifberechnung": prices the done, not yet calculated performed months
// of a range of customers up to a month and moves their tariff months. The
// run shows customer n of m and stays responsive; ESC stops it after the
// current customer.
class frmTarifberechnung : public CustomerRunWindow {
    Q_OBJECT

public:
    explicit frmTarifberechnung(QWidget* parent = nullptr);
    ~frmTarifberechnung() override;

    // Toolbar keys (press): "ENTER" run, "F1" help, "F5" criteria, "F7"
    // count, "ESC" stop the run or close.

signals:
    // Before each customer of a run.
    void KundeBegonnen(int nummer, int anzahl);

protected:
    void command(const QString& key) override;

private:
    void count();
    void calculate();
    RunReport report(const TariffRun::Result& result, int total) const;
    bool askForBackup();
    void enableCommands(bool enabled);
};
