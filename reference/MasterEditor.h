#pragma once

#include "core/ui/ListPrint.h"
#include "core/ui/UnsavedChanges.h"

#include <QDialog>
#include <QWidget>
#include <memory>

class DesignerChord;
class MasterTable;
class QAction;
class QGroupBox;
class QModelIndex;

class QTableView;
class QToolBar;

// The editor of a master table: the rows in a grid above a frame of bound
// fields (built from the table's field list), a toolbar keyed "F1", "ESC",
// "F3" new row, "F4" print, "F6" delete, "F11" save, and the same function
// keys, taken before the controls. Shown modeless through the editor host,
// or inside MasterEditorDialog as the modal twin.
class MasterEditor : public QWidget {
    Q_OBJECT
public:
    // keepAlive holds a shared class instance for as long as the window lives.
    MasterEditor(MasterTable& base, std::shared_ptr<MasterTable> keepAlive, QWidget* parent = nullptr);
    ~MasterEditor() override;

    // The class instance the window works for; null once it ended.
    MasterTable* BaseObject() const { return base_; }
    void DetachBase();

    QTableView* Grid() const { return grid_; }
    QGroupBox* Frame() const { return frame_; }
    QToolBar* ToolBar() const { return toolbar_; }
    // A control of the frame by its object name ("Text1", "txtItal0" ...).
    QWidget* Control(const QString& name) const;
    QList<QWidget*> BoundControls() const { return bound_; }
    bool IsNewRow() const { return newRow_; }
    bool IsDesignerArmed() const;

    void NeueZeile();   // F3
    void Drucken();     // F4: the table's print job
    void Loeschen();    // F6
    bool Speichern();   // F11; true when the row was stored
    void CloseWindow(); // Esc
    // Whether the frame shows typed values the row does not hold yet.
    bool Geaendert() const;
    // Prints a job, or opens the designer on it while the chord is armed
    // (a table's further prints, from the F4 button's menu).
    void Print(ListPrint::Job job);

Q_SIGNALS:
    // F3 started a new row (true); saving it or choosing a row ended it (false).
    void newRowChanged(bool newRow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private Q_SLOTS:
    void OnCurrentRowChanged(const QModelIndex& current, const QModelIndex& previous);

private:
    void BuildToolbar();
    void BuildFrame();
    void Load();
    void BindGrid();
    void ShowGridRow(int row);
    void LockNumberField(bool locked);
    void FocusFirstField();
    void SaveAndRelease();
    // Cuts each text longer than its field to the field's length before a
    // saving, and tells the user what is stored.
    void CutOverlongTexts();
    QWidget* HostWindow();
    void SetNewRow(bool newRow);
    // Notes what the frame shows as the row's own values.
    void RememberShownFields();
    // Closing with typed values not yet stored asks first (save, throw
    // away, stay); false when the window is to stay.
    bool MayClose();

    MasterTable* base_;
    std::shared_ptr<MasterTable> keepAlive_;
    QToolBar* toolbar_ = nullptr;
    QTableView* grid_ = nullptr;
    QGroupBox* frame_ = nullptr;
    QList<QWidget*> bound_;
    bool newRow_ = false;
    DesignerChord* designerChord_ = nullptr;
    bool placed_ = false;
    bool released_ = false;
    bool showingRow_ = false;
    UnsavedChanges::Watch unsaved_{UnsavedChanges::Watch::FieldsOf(bound_), [this] { return Speichern(); }};
};

// The modal twin: the same editor in a dialog of its own.
class MasterEditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit MasterEditorDialog(MasterEditor* editor, QWidget* parent = nullptr);
    MasterEditor* Editor() const { return editor_; }

private:
    MasterEditor* editor_;
};
