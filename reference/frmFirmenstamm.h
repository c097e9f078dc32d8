#pragma once

#include "core/ui/UnsavedChanges.h"

#include <QDialog>
#include <QHash>
#include <QList>

class DesignerChord;
class LeaveCheck;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolBar;
class clsFS;
struct FirmField;

// The editor of the firm settings record ("Firmenstamm"): seven pages of
// controls bound to the columns of table FS by their tags, opened modal by
// clsFS::ShowDetail on the clsFS object it edits. F11 saves, F4 prints the
// form "Firmenstamm" (or opens its designer after Shift+Ctrl+Alt).
class frmFirmenstamm : public QDialog {
    Q_OBJECT
public:
    explicit frmFirmenstamm(clsFS* base, QWidget* parent = nullptr);
    ~frmFirmenstamm() override;

    clsFS* BaseObject() const { return base_; }
    QTabWidget* Tabs() const { return tabs_; }
    QToolBar* ToolBar() const { return toolbar_; }
    // The control bound to an FS column; null when there is none.
    QWidget* Control(const QString& column) const;
    // The label standing before a column's control; null when it has none.
    QLabel* LabelOf(const QString& column) const { return labels_.value(column.toLower()); }
    QGroupBox* UpperAustriaGroup() const { return upperAustria_; }
    QGroupBox* TyrolGroup() const { return tyrol_; }
    const QList<QWidget*>& BoundControls() const { return bound_; }
    bool IsDesignerArmed() const;

    // F11; true when the record was stored.
    bool Speichern();
    void Drucken(); // F4
    // Whether a field shows another value than was loaded or last saved.
    bool Geaendert() const;

    // Esc and closing: with changes not yet saved it asks first whether to
    // save them, throw them away or stay.
    void reject() override;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildToolbar();
    void BuildPages();
    QWidget* BuildControl(const FirmField& field, QWidget* parent);
    void Load();
    void BundeslandGewaehlt();
    void NummernkreisGeaendert();
    // True when the box's text cannot be stored (told to the user).
    bool NumberRefused(QLineEdit& box);
    void Release();

    clsFS* base_;
    QToolBar* toolbar_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QList<QWidget*> bound_;
    QHash<QString, QWidget*> byColumn_;
    QHash<QString, QLabel*> labels_;
    QGroupBox* upperAustria_ = nullptr;
    QGroupBox* tyrol_ = nullptr;
    LeaveCheck* numberCheck_ = nullptr; // the number boxes, checked when left
    QList<QWidget*> selectOnFocus_; // select their text when entered
    DesignerChord* designerChord_ = nullptr;
    UnsavedChanges::Watch unsaved_{UnsavedChanges::Watch::FieldsOf(bound_), [this] { return Speichern(); }};
    bool released_ = false;
};
