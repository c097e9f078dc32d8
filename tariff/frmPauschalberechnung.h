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
class FlatRateRun;

// "Pauschalberechnung": writes the instalments and December settlements of
// the flat-rate customers of a range up to a month and moves their tariff
// months. The run shows its progress and stays responsive; ESC stops it
// after the current customer.
class frmPauschalberechnung : public QWidget {
    Q_OBJECT

public:
    explicit frmPauschalberechnung(QWidget* parent = nullptr);
    ~frmPauschalberechnung() override;

    // Toolbar keys: "ENTER" run, "F5" criteria, "ESC" stop the run or close.
    void press(const QString& key);
    bool Running() const { return run_ != nullptr; }
    QAction* button(const QString& key) const { return buttons_.value(key); }

    QListWidget* lstKrit = nullptr;
    QCheckBox* Check1 = nullptr;
    QComboBox* cmbGeselle = nullptr;
    QDateEdit* dtpDatum = nullptr;
    QCheckBox* chk2wie1 = nullptr;
    QLineEdit* txtKNRVon = nullptr;
    QLineEdit* txtKNRBis = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblFortschritt = nullptr;

signals:
    void KundeBegonnen(int nummer, int anzahl);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BerechnePauschalen();
    bool askForBackup();
    void enableCommands(bool enabled);

    QHash<QString, QAction*> buttons_;
    WhereCollection fragments_;
    TextItemCollection texts_;
    FlatRateRun* run_ = nullptr;
    bool backupAsked_ = false;
    bool placed_ = false;
    bool checked_ = false;
};
