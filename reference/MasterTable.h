#pragma once

#include "core/db/Recordset.h"
#include "core/ui/ListPrint.h"
#include "reference/MasterTableDefinition.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <memory>

class clsDatabase;
class InstanceRegistration;
class MasterEditor;
class QColor;
class QComboBox;
class RecordsetModel;
class QTableView;
class QWidget;

// The class side of every small master table: a recordset over the whole
// table on its own connection, filling a grid or a combo box of any window,
// opening the editor, and storing the editor's tagged controls in the rows
// (typed values, written through the recordset). A table adds its data (MasterTableDefinition) and
// overrides only what differs: its combo item text, row colour, delete guard.
//
// Windows of other subsystems: create the class, set Container to a combo
// box, FillContainer; the item data of the chosen item is the row's key.
// Menu commands: std::make_shared<clsBA>()->ShowDetail(false) (the editor
// keeps the shared instance alive until it closes).
//
// A further lookup table: derive, hand the constructor a static
// MasterTableDefinition (SQL, key column, grid columns, bound fields, texts) and
// override ComboItemText; RowColour, MayDelete and PrepareEditor only where
// the table differs.
class MasterTable : public std::enable_shared_from_this<MasterTable> {
public:
    explicit MasterTable(const MasterTableDefinition& definition);
    virtual ~MasterTable();
    MasterTable(const MasterTable&) = delete;
    MasterTable& operator=(const MasterTable&) = delete;

    const MasterTableDefinition& Definition() const { return definition_; }
    bool IsOpen() const;

    // Binds a grid (QTableView) or a combo box and prepares it.
    void SetContainer(QWidget* control);
    QWidget* Container() const { return container_; }
    virtual void InitContainer();
    virtual void FillContainer();

    // Opens the editor: modal (the twin; returns the key of the row current
    // when it closed, Null when there is none) or modeless through the
    // editor host (returns Null at once). Tables without a twin always open
    // modeless.
    QVariant ShowDetail(bool modal);

    // Moves to the first row meeting an ADO criterion ("ID = 5").
    bool Find(const QString& criteria);
    // Makes the row shown in that row of the bound grid (0-based) current.
    bool MoveToGridRow(int gridRow);
    // The bound grid's row of the current row; -1 when there is none.
    int CurrentGridRow() const;
    // The editor's bound controls, in the order statements name them.
    void SetFormControls(const QList<QWidget*>& controls) { formControls_ = controls; }
    virtual void FillForm();
    virtual void FillNeu();
    // Deletes the row shown in that grid row (0-based), after the guard.
    void DeleteRow(int gridRow);
    // Store the editor's fields in the current row or a new row (typed
    // values; text in a number field is refused). A new row becomes the
    // current row and the bound grid's last row; the grid is not rebuilt.
    bool SaveFromForm();
    bool CreateFromForm();
    // Reads the rows again; the current row stays current.
    void Requery();

    bool Changed() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }
    // Key of the current row; Null when there is none.
    QVariant CurrentKey() const;
    // A field of the current row; Null when there is none.
    QVariant CurrentValue(const QString& field) const;

    // A colour number as stored (red + 256 * green + 65536 * blue).
    static QColor ColourOfNumber(qint64 number);

    // True when the grid shows the Italian columns (firms in Italy).
    virtual bool ShowsItalian() const { return false; }
    // Lets a table prepare its editor once it is built (lists, hidden fields).
    virtual void PrepareEditor(MasterEditor& editor);
    // The print of the editor's F4: the definition's form, statement and dataset.
    virtual ListPrint::Job PrintJob() const;

protected:
    Recordset* Rows() const { return rs_.get(); }
    clsDatabase& Database() const { return *db_; }
    // Makes the row with that key current; the current row is kept when it
    // is that row already.
    bool MoveToKey(qint64 key);
    // The combo item of the current row.
    virtual QString ComboItemText() const = 0;
    virtual void FillComboBox(QComboBox& combo);
    // The background of a grid row with its own colour; Null for the
    // grid's alternating colours.
    virtual QVariant RowColour() const { return {}; }
    // A booking code cut or padded with blanks to two characters, as the
    // booking window reads it from the start of an item.
    static QString TwoCharacterCode(const QString& code) {
        return code.left(2).leftJustified(2, QLatin1Char(' '));
    }
    // Checks whether the row may be deleted; shows why not.
    virtual bool MayDelete(qint64 key);
    // Deletes the current row, whose key is given; false when the table
    // refused it (and said why), AppError on failure. A table whose rows own
    // rows of other tables deletes them with it here.
    virtual bool DeleteCurrentRow(qint64 key);
    // Opens the rows of another statement of the table in place of those the
    // class opened (a table read per owner); the bound grid shows them.
    // Throws AppError; the class then has no rows open.
    void OpenRows(const QString& sql);
    // Checks whether the editor's fields may be written over the stored row
    // with that key; shows why not.
    virtual bool MaySave(qint64 key);
    // Checks the editor's fields before a row is written, a new one or a
    // stored one, and brings them into the form they are stored in; shows
    // why not.
    virtual bool CheckFields(bool newRow);
    const QList<QWidget*>& FormControls() const { return formControls_; }
    // Runs a query on the class's connection; throws AppError on failure.
    RecordsetPtr Query(const QString& sql) const;
    void ReportMessage(const QString& text, int style) const;

private:
    void FillGrid(QTableView& grid);
    void InitGrid(QTableView& grid);

    const MasterTableDefinition& definition_;
    std::unique_ptr<InstanceRegistration> registration_;
    std::unique_ptr<clsDatabase> db_;
    RecordsetPtr rs_;
    QPointer<QWidget> container_;
    QPointer<RecordsetModel> model_;
    QList<QWidget*> formControls_;
    QPointer<MasterEditor> form_;
    bool changed_ = false;
};
