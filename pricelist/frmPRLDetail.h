#pragma once

#include "core/ui/UnsavedChanges.h"

#include <QDialog>
#include <QHash>
#include <QList>

class QAction;
class QCheckBox;
class QComboBox;
class LeaveCheck;
class QLabel;
class QLineEdit;
class QToolBar;
class clsPL;

// The entry editor of the price list, shown modally by clsPL on an entry of
// its list or for a new one: the entry's fields bound to table PL, the new
// prices with their valid-from date, the special-service settings and the
// time need; save, save and start a new entry, and browsing through the
// list it came from.
class frmPRLDetail : public QDialog {
    Q_OBJECT

public:
    frmPRLDetail(clsPL& base, bool neu, QWidget* parent = nullptr);
    ~frmPRLDetail() override;

    clsPL* BaseObject() const { return base_; }
    bool Neu() const { return neu_; }
    // A bound control or one of the window's buttons by its name
    // ("txtPRLZahl8", "cmbGruppe", "DTPicker1", "chkPRL3", "cmdBA" ...).
    QWidget* Control(const QString& name) const;
    QToolBar* ToolBar() const { return toolbar_; }

    // F11: checks the new values and stores the entry; true when stored.
    bool Speichern();
    // F12: as F11, then a new entry.
    bool SpeichernUndNeu();
    // Page Up / Page Down.
    void Vorheriger();
    void Naechster();
    // Leaving the service-number box: a number is padded to four digits.
    void FormatServiceNumber();
    // Whether the number box's text is accepted when the box is left (a
    // rejected one keeps the focus).
    bool CheckNumberBox(QLineEdit* box);
    // Whether a field shows something else than was loaded, paged to or
    // last saved.
    bool Edited() const;
    // Esc and closing: typed values are not thrown away without a question.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void buildToolbar();
    QWidget* buildFields();
    void load();
    void showEntryCaption();
    void showAsExisting();
    void showAsNew();
    void enableNewValues();
    void enableSpecialService();
    void showStateDependentChecks();
    bool newValuesAreComplete();
    bool save();
    void pickConstructionType();
    void fillConstructionTypes();
    void enableBrowsing(bool previous, bool next);
    void rememberShownValues();
    // What leaving a box does; true keeps the focus in it.
    bool leaving(QLineEdit& box);

    clsPL* base_;
    bool neu_;
    QToolBar* toolbar_ = nullptr;
    QHash<QString, QAction*> actions_;
    QHash<QString, QWidget*> controls_;
    QList<QWidget*> bound_;
    UnsavedChanges::Watch unsaved_{UnsavedChanges::Watch::FieldsOf(bound_), [this] { return Speichern(); }};
    QList<QLineEdit*> numberBoxes_;
    QList<QLabel*> specialLabels_;
    LeaveCheck* leaveCheck_ = nullptr;
};
