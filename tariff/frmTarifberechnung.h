#pragma once

#include "core/lookup/CriteriaCollections.h"

#include <QHash>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class TariffRun;

// "Tarifberechnung": prices the done, not yet calculated performed months
// of a range of customers up to a month and moves their tariff months. The
// run shows customer n of m and stays responsive; ESC stops it after the
// current customer.
class frmTarifberechnung : public QWidget {
    Q_OBJECT

public:
    explicit frmTarifberechnung(QWidget* parent = nullptr);
    ~frmTarifberechnung() override;

    // Toolbar keys: "ENTER" run, "F1" help, "F5" criteria, "F7" count, "ESC"
    // stop the run or close.
    void press(const QString& key);
    bool Running() const { return run_ != nullptr; }
    QAction* button(const QString& key) const { return buttons_.value(key); }

    QListWidget* lstKrit = nullptr;
    QCheckBox* Check1 = nullptr;
    QComboBox* cmbGeselle = nullptr;
    QDateEdit* dtpDatum = nullptr;
    QLineEdit* txtKNRVon = nullptr;
    QLineEdit* txtKNRBis = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblFortschritt = nullptr;

signals:
    // Before each customer of a run.
    void KundeBegonnen(int nummer, int anzahl);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void count();
    void calculate();
    bool askForBackup();
    void enableCommands(bool enabled);

    QHash<QString, QAction*> buttons_;
    WhereCollection fragments_;
    TextItemCollection texts_;
    TariffRun* run_ = nullptr;
    bool backupAsked_ = false;
    bool placed_ = false;
    bool checked_ = false;
};
