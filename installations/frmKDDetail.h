#pragma once

#include "core/ui/UnsavedChanges.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QList>

class DesignerChord;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolBar;
class QToolButton;
class clsKD;

// "Kesselstammdaten Detailansicht": one installation in three tabs, its
// fields built from one table of (tab, frame, label, kind, column). Opened
// modally by an installation class, which it pages, saves and prints
// through. A new installation takes its customer from the customer number
// box; an existing one keeps customer and number (F8 renumbers).
class frmKDDetail : public QDialog {
    Q_OBJECT
public:
    explicit frmKDDetail(QWidget* parent = nullptr);
    ~frmKDDetail() override;

    void SetBaseObject(clsKD* base) { base_ = base; }
    void SetNeu(bool neu) { neu_ = neu; }
    bool IsNeu() const { return neu_; }

    // Fills the lists and the fields; false (after the message) when a
    // lookup table is empty: the window is then not to be shown.
    bool Load();

    // The bound control of a column of KDKesseldaten; null when none.
    QWidget* Field(const QString& column) const;
    const QList<QWidget*>& BoundControls() const { return bound_; }
    QLineEdit* CustomerNumberBox() const { return customerNumber_; }
    QLabel* AddressLine() const { return address_; }
    QTabWidget* Tabs() const { return tabs_; }
    QAction* Action(const QString& key) const { return actions_.value(key); }

    // What leaving a field does; true keeps the focus in it.
    bool LeaveCustomerNumber();
    bool LeaveKeNr();
    bool LeaveField(QLineEdit* box);
    // The customer picker's choice (a customer number; empty: nothing).
    void CustomerPicked(const QString& knr);

    bool Speichern(bool successMessage = true);   // F11
    void Blaettern(bool forward, bool saveFirst); // PgDn/PgUp, with Shift after a save
    void NummerAendern();                         // F8
    void PruefdatumUebernehmen();                 // F9
    void Drucken(const QString& formKey);         // F4

    // Whether a field shows something else than was loaded, paged to or
    // last saved.
    bool Edited() const;
    // Esc and closing: typed values are not thrown away without a question.
    void reject() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void buildTabs();
    bool fillLookupLists();
    void fillFromBase();
    void showUnknownLookups();
    void showCustomer();
    void setEditMode();
    void rememberShownValues();
    void setCaption(const QString& knr, const QString& name);
    bool kundenIdIsKnown() const;
    // Tells of the first field whose number is out of its range and shows
    // it; true when there is one.
    bool refusedOnSave();

    clsKD* base_ = nullptr;
    bool neu_ = false;
    bool filling_ = false;
    bool validating_ = false;
    QDate rememberedInspection_;
    QToolBar* toolbar_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* customerNumber_ = nullptr;
    QToolButton* picker_ = nullptr;
    QLabel* address_ = nullptr;
    QList<QWidget*> bound_;
    UnsavedChanges::Watch unsaved_{UnsavedChanges::Watch::FieldsOf(bound_), [this] { return Speichern(); }};
    QList<QComboBox*> lookups_;
    QHash<QString, QAction*> actions_;
    DesignerChord* designerChord_ = nullptr;
};
