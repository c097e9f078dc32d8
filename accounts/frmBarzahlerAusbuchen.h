#pragma once

#include "core/ui/UnsavedChanges.h"

#include <QWidget>
#include <memory>

class DateInput;
class DesignerChord;
class QComboBox;
class QModelIndex;
class QLineEdit;
class QPushButton;
class QTableView;
class clsBarzahlerStapel;

// The cash-payer batch: lists its rows, lets the user add, change and delete
// them, prints the batch grouped three ways and posts it.
class frmBarzahlerAusbuchen : public QWidget {
    Q_OBJECT
public:
    explicit frmBarzahlerAusbuchen(std::unique_ptr<clsBarzahlerStapel> baseObject, QWidget* parent = nullptr);
    ~frmBarzahlerAusbuchen() override;

    clsBarzahlerStapel& BaseObject() { return *stapel_; }

    void NeueZahlung();
    bool Speichern();
    void EintragLoeschen();
    // grouping "GRPGET", "GRPGES" or "GRPTAG"
    void StapelDrucken(const QString& grouping);
    // The posting run; true when it ran.
    bool Ausbuchen();

    QLineEdit* txtKundenID = nullptr;
    QComboBox* cmbGeselle = nullptr;
    DateInput* dtpDatum = nullptr;
    QLineEdit* Text2 = nullptr; // receipt number
    QLineEdit* Text5 = nullptr; // amount
    QLineEdit* txtKNRVon = nullptr;
    QPushButton* cmdKNRVon = nullptr;
    QTableView* cgBarzahler = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void rowChanged(const QModelIndex& previous);
    void beginNewPayment();
    QList<QWidget*> fields() const;
    // Takes the fields as they stand for the values shown (loaded or saved).
    void markShown();
    bool edited() const;
    bool mayLeave();
    void showCustomerOfId();
    bool takeCustomerNumber();
    void refill(qint64 keepId);

    std::unique_ptr<clsBarzahlerStapel> stapel_;
    DesignerChord* designer_ = nullptr;
    bool neu_ = false;
    bool refilling_ = false;
    UnsavedChanges::Watch unsaved_{[this] { return UnsavedChanges::FieldValues(fields()); },
                                   [this] { return Speichern(); }};
    QString receiptShown_{}; // the receipt number as loaded or saved
};
