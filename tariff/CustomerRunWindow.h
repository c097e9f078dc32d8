#pragma once

#include "core/lookup/CriteriaCollections.h"

#include <QHash>
#include <QWidget>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;

// What the run windows over a range of customers (tariff run, flat-rate
// run) share: their controls, the window place, the journeymen check when
// first shown, and the keys. While a run goes ESC (and closing the window)
// stops it after the current customer, and no other command starts.
class CustomerRunWindow : public QWidget {
    Q_OBJECT

public:
    // Toolbar keys; ESC stops the run or closes, the others reach the window.
    void press(const QString& key);
    bool Running() const { return static_cast<bool>(cancel_); }
    QAction* button(const QString& key) const { return buttons_.value(key); }

    QListWidget* lstKrit = nullptr;
    QCheckBox* Check1 = nullptr;
    QComboBox* cmbGeselle = nullptr;
    QDateEdit* dtpDatum = nullptr;
    QLineEdit* txtKNRVon = nullptr;
    QLineEdit* txtKNRBis = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblFortschritt = nullptr;

protected:
    explicit CustomerRunWindow(QWidget* parent);
    // A key other than ESC, while no run goes.
    virtual void command(const QString& key) = 0;
    // How to stop the run that starts; an empty function when it ended.
    void setRunning(std::function<void()> cancel) { cancel_ = std::move(cancel); }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    QHash<QString, QAction*> buttons_;
    WhereCollection fragments_;
    TextItemCollection texts_;
    bool backupAsked_ = false;

private:
    std::function<void()> cancel_;
    bool placed_ = false;
    bool checked_ = false;
};
