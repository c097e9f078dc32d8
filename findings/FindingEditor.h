#pragma once

#include "core/ui/UnsavedChanges.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class AutoFillImageCombo;
class CataloguePick;
class DateInput;
class FindingList;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolBar;

// Builds the tagged controls of a findings editor ("DB;<table>;<column>;<type>")
// into grid layouts and keeps them in binding order.
class FindingForm {
public:
    FindingForm(QWidget* owner, QString table) : owner_(owner), table_(std::move(table)) {}

    // A caption in `column`, the control in `column + 1` of the row; without
    // a grid the control is created hidden.
    QLineEdit* Box(QGridLayout* grid, int row, int column, const QString& caption, const QString& field,
                   char type, const QString& name);
    DateInput* Date(QGridLayout* grid, int row, int column, const QString& caption, const QString& field,
                    const QString& name);
    QCheckBox* Check(QGridLayout* grid, int row, int column, const QString& caption, const QString& field,
                     const QString& name, bool ticked);
    QRadioButton* Option(QGridLayout* grid, int row, int column, const QString& caption, const QString& field,
                         const QString& name);
    // An editable drop-down with suggestions; the text is bound.
    QComboBox* EditList(QGridLayout* grid, int row, int column, const QString& caption, const QString& field,
                        const QString& name, const QStringList& items);
    QPlainTextEdit* Memo(const QString& field, const QString& name);
    // A list whose item data is bound.
    void Bind(QWidget* control, const QString& field, char type, const QString& name);

    const QList<QWidget*>& Bound() const { return bound_; }
    QWidget* Field(const QString& column) const { return fields_.value(column.toLower()); }
    const QString& Table() const { return table_; }

private:
    void place(QGridLayout* grid, int row, int column, const QString& caption, QWidget* control);

    QWidget* owner_;
    QString table_;
    QList<QWidget*> bound_;
    QHash<QString, QWidget*> fields_;
};

// The next date of a recurring check ("berechnen"): the last date moved by
// the interval's months, a day the target month lacks carrying over. Nothing
// happens without a last date; an interval box that holds no whole number is
// refused with the number check's message and the next date kept. True when
// the next date was set.
bool ComputeNextDate(const DateInput& last, QLineEdit& interval, DateInput& next);

// What the chimney and installation editors share: the toolbar (OK, cancel),
// the window's place, the loading flag and the save through the list class.
class FindingEditor : public QDialog {
    Q_OBJECT
public:
    FindingEditor(FindingList& base, bool neu, const QString& name, const QString& caption);
    ~FindingEditor() override;

    FindingList& BaseObject() const { return base_; }
    bool Neu() const { return neu_; }
    // True when the window was closed by a successful save.
    bool OK() const { return ok_; }
    bool Loading() const { return loading_; }

    // The toolbar's buttons: save (and close on success), cancel (asking
    // first when something typed is not stored).
    void Speichern();
    void Abbrechen();
    // Esc and the window's close button ask as Abbrechen does.
    void reject() override;

    QWidget* Field(const QString& column) const { return form_.Field(column); }
    // The catalogue pick: the manufacturer drop-down and the model list.
    AutoFillImageCombo* Hersteller() const { return hersteller_; }
    QComboBox* Modell() const { return modell_; }
    const QList<QWidget*>& BoundControls() const { return form_.Bound(); }
    QToolBar* Toolbar() const { return toolbar_; }

protected:
    void done(int result) override;
    FindingForm& Form() { return form_; }
    // Completes the input just before it is stored.
    virtual void BeforeSave() {}
    // The manufacturer and model rows (0 and 1) of the grid, the fields
    // spanning `span` columns.
    void AddProductPick(QGridLayout* grid, int span);
    // Hands the bound controls to the list class and fills the manufacturers.
    void AttachPick(CataloguePick& pick);
    // The end of loading is what the window shows unchanged.
    void setLoading(bool loading);

private:
    FindingList& base_;
    FindingForm form_;
    QToolBar* toolbar_ = nullptr;
    AutoFillImageCombo* hersteller_ = nullptr;
    QComboBox* modell_ = nullptr;
    bool neu_;
    bool ok_ = false;
    bool loading_ = false;
    // Stores the input; true when stored.
    bool store();
    UnsavedChanges::Watch unsaved_{UnsavedChanges::Watch::FieldsOf(form_.Bound()), [this] { return store(); }};
};
