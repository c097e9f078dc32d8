#pragma once

#include "core/ui/UnsavedChanges.h"
#include "installations/FlueGas.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QVariantMap>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class DateInput;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;
class clsDS;
class clsKD;
class clsKDMD;

// "Messdaten": one flue-gas measurement of an installation, stored or new.
// Opened modally by the measurement class, which it fills, pages and saves
// through. A new measurement is numbered per date, the loss and the
// assessment follow the fields as they are left, and a save turns a new
// measurement into the stored one the window then edits.
class frmKDMD : public QDialog {
    Q_OBJECT
public:
    // What F4 prints: the report of the installation's fuel or the
    // inspection book.
    enum class ReportKind { Brennstoff, Pruefbuch };

    explicit frmKDMD(QWidget* parent = nullptr);
    ~frmKDMD() override;

    void BaseObject(clsKDMD* base) { base_ = base; }
    void KDObject(clsKD* installation) { kdObject_ = installation; }
    void Neu(bool neu) { neu_ = neu; }
    bool Neu() const { return neu_; }
    bool Changed() const { return false; }
    // Whether a field shows something else than was loaded or last saved.
    bool Edited() const;

    // Fills the lists and the fields; false (after the message) when the
    // occasions or the instruments are empty: the window is then not shown.
    bool Load();
    // Installation number, customer number, address and caption from the
    // class's current measurement; locks the two number boxes.
    void RefreshForm();

    // The bound control of a column of KDMessdaten; null when none.
    QWidget* Field(const QString& column) const;
    const QList<QWidget*>& BoundControls() const { return bound_; }
    QLineEdit* CustomerNumberBox() const { return customerNumber_; }
    QLineEdit* InstallationNumberBox() const { return laufNr_; }
    QLineEdit* CustomerIdBox() const { return kundenId_; }
    QLabel* AddressLabel() const { return address_; }
    QLabel* WarningPicture() const { return warning_; }
    QToolButton* CustomerPicker() const { return picker_; }
    QLineEdit* HeizperiodeBox(int index) const { return heizper_.value(index); }
    QAction* Action(const QString& key) const { return actions_.value(key); }
    ReportKind F4Kind() const { return reportKind_; }

    // The loss and excess-air ratio from the fields, written into them.
    double Luftmessung();
    // What leaving a field does; true keeps the focus in it.
    bool LeaveField(QWidget* control);
    // The CO conversions of the two "berechnen" buttons.
    void PpmZuMg();
    void MgZuPpm();
    // The customer picker's choice (a customer number; empty: nothing).
    void CustomerPicked(const QString& knr);

    bool Speichern();                             // F11
    bool Blaettern(bool forward, bool saveFirst); // PgDn/PgUp, with Shift after a save
    void KesselAnzeigen();                        // F3
    void Drucken(ReportKind kind);                // F4 and its menu

    // The day a deadline is stored as: its own day up to 0.001 day past
    // midnight, else the following day.
    static QDate FristTag(const QDateTime& deadline);

    // Esc and closing: typed values are not thrown away without a question.
    void reject() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void buildFields(QWidget* body);
    QLineEdit* addBox(QGridLayout* grid, int row, int column, const QString& label, const QString& name,
                      const QString& tag);
    bool fillLists();
    void readFuelConstants();
    void applyNumberRule();
    void showCustomerFromRecord();
    void showCustomerFromInstallation();
    void showCustomer(const QVariantMap& row);
    void fillFromBase();
    void setPaging(bool enabled);
    void rememberShownValues();
    void assess();
    bool leaveHeatingPeriod(QLineEdit* box);
    bool leavePruefung();
    FlueGas::Targets targets() const;
    QVariant installationValue(const QString& column) const;
    double number(const QString& column) const;
    QLineEdit* box(const QString& column) const;

    clsKDMD* base_ = nullptr;
    clsKD* kdObject_ = nullptr;
    bool neu_ = false;
    bool loading_ = false;
    bool validating_ = false;
    ReportKind reportKind_ = ReportKind::Brennstoff;
    FlueGas::FuelConstants fuel_;
    QVariantMap installation_;
    QToolBar* toolbar_ = nullptr;
    QLineEdit* customerNumber_ = nullptr;
    QToolButton* picker_ = nullptr;
    QLineEdit* laufNr_ = nullptr;
    QLineEdit* kundenId_ = nullptr;
    QLabel* address_ = nullptr;
    DateInput* date_ = nullptr;
    DateInput* deadline_ = nullptr;
    QComboBox* occasions_ = nullptr;
    QComboBox* instruments_ = nullptr;
    QCheckBox* ok_ = nullptr;
    QCheckBox* oil_ = nullptr;
    QCheckBox* pruefung_ = nullptr;
    QLabel* warning_ = nullptr;
    QList<QLineEdit*> heizper_;
    QList<QWidget*> bound_;
    UnsavedChanges::Watch unsaved_{UnsavedChanges::Watch::FieldsOf(bound_), [this] { return Speichern(); }};
    QHash<QString, QAction*> actions_;
    std::unique_ptr<clsDS> customers_;
};
