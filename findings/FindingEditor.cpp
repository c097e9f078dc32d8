/*
 * Builds the input controls of a findings editor and runs the modal dialog around them. The form
 * helper creates a control, tags it with table, column and type, and records it; the tags are what
 * the list class reads when it fills, checks and stores. A derived editor adds its controls first,
 * then attaches the catalogue pick, and ends loading last, because that moment is the baseline for
 * the question about unsaved input. OK and cancel both run through the same store step when
 * something is to be saved, and both end in done().
 */
#include "findings/FindingEditor.h"

#include "core/binding/BoundValues.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/AutoFillImageCombo.h"
#include "core/ui/DateInput.h"
#include "core/ui/KeyPreview.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "core/util/DateHelpers.h"
#include "findings/CataloguePick.h"
#include "findings/FindingList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolBar>

// An empty caption leaves `column` free, but the control still goes to `column + 1`, so check
// boxes and options line up with the labelled fields.
void FindingForm::place(QGridLayout* grid, int row, int column, const QString& caption, QWidget* control) {
    if (!grid) {
        control->hide();
        return;
    }
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, owner_);
        label->setBuddy(control);
        grid->addWidget(label, row, column);
    }
    grid->addWidget(control, row, column + 1);
}

// Field "IDFabrikat" with type 'N' gives the tag "DB;<table>;IDFabrikat;N". The lookup key is
// lower case, as in Field(). If a column is bound twice, both controls stay in bound_, but Field()
// finds the later one.
void FindingForm::Bind(QWidget* control, const QString& field, char type, const QString& name) {
    control->setObjectName(name);
    control->setProperty("tag", QString(QStringLiteral("DB;") + table_ + QLatin1Char(';') + field +
                                        QLatin1Char(';') + QLatin1Char(type)));
    bound_.append(control);
    fields_.insert(field.toLower(), control);
}

QLineEdit* FindingForm::Box(QGridLayout* grid, int row, int column, const QString& caption, const QString& field,
                            char type, const QString& name) {
    auto* box = new QLineEdit(owner_);
    if (type == 'N')
        box->setAlignment(Qt::AlignRight);
    Bind(box, field, type, name);
    place(grid, row, column, caption, box);
    return box;
}

DateInput* FindingForm::Date(QGridLayout* grid, int row, int column, const QString& caption, const QString& field,
                             const QString& name) {
    auto* date = new DateInput(owner_);
    // The sample text is one digit longer than a date such as 01.02.2024, which leaves some room
    // beside the 30 extra pixels.
    date->setMinimumWidth(date->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 30);
    Bind(date, field, 'D', name);
    place(grid, row, column, caption, date);
    return date;
}

QCheckBox* FindingForm::Check(QGridLayout* grid, int row, int column, const QString& caption,
                              const QString& field, const QString& name, bool ticked) {
    auto* check = new QCheckBox(caption, owner_);
    check->setChecked(ticked);
    Bind(check, field, 'B', name);
    place(grid, row, column, QString(), check);
    return check;
}

QRadioButton* FindingForm::Option(QGridLayout* grid, int row, int column, const QString& caption,
                                  const QString& field, const QString& name) {
    auto* option = new QRadioButton(caption, owner_);
    Bind(option, field, 'B', name);
    place(grid, row, column, QString(), option);
    return option;
}

QComboBox* FindingForm::EditList(QGridLayout* grid, int row, int column, const QString& caption,
                                 const QString& field, const QString& name, const QStringList& items) {
    auto* list = new QComboBox(owner_);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->addItems(items);
    // Adding items to an empty combo box selects the first one; without this reset a new row would
    // start with the first suggestion as its text.
    list->setCurrentIndex(-1);
    Bind(list, field, 'A', name);
    place(grid, row, column, caption, list);
    return list;
}

// Unlike the other builders this one puts the control into no layout; the caller has to do that.
QPlainTextEdit* FindingForm::Memo(const QString& field, const QString& name) {
    auto* memo = new QPlainTextEdit(owner_);
    Bind(memo, field, 'A', name);
    return memo;
}

bool ComputeNextDate(const DateInput& last, QLineEdit& interval, DateInput& next) {
    if (last.isEmpty() || !last.date().isValid())
        return false;
    // Read only after the last date has proved usable, so a missing date ends quietly without a
    // message about the interval.
    const std::optional<qint64> months = Globales::WholeNumberOfField(&interval);
    if (!months)
        return false;
    next.setDate(Globales::AddMonthsCarryingDay(last.date(), int(*months)));
    return true;
}

FindingEditor::FindingEditor(FindingList& base, bool neu, const QString& name, const QString& caption)
    : QDialog(nullptr), base_(base), form_(this, base.Rows().Table()), neu_(neu) {
    const WindowLanguage::Speaks german(this, Globales::German);
    setObjectName(name);
    setWindowTitle(caption);
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QList<ToolbarButton> buttons{{"ENTER", "OK", {}, [this] { Speichern(); }},
                                 {"ESC", "Abbrechen", {}, [this] { Abbrechen(); }}};
    buttons[0].toolTip = QStringLiteral("OK");
    buttons[1].toolTip = QStringLiteral("Abbrechen");
    Globales::AddToolbarButtons(toolbar_, this, buttons);
    // Only Esc without modifiers is taken here; for other keys the handler returns false.
    new KeyPreview(*this, [this](QKeyEvent& key) {
        if (key.key() != Qt::Key_Escape || key.modifiers() != Qt::NoModifier)
            return false;
        Abbrechen();
        return true;
    });
}

FindingEditor::~FindingEditor() = default;

// The manufacturer control is a wrapper: the wrapper goes into the grid, but its inner combo box
// carries the tag and is the label's buddy. Call this before AttachPick, which hands on both
// pointers, null until then.
void FindingEditor::AddProductPick(QGridLayout* grid, int span) {
    hersteller_ = new AutoFillImageCombo(this);
    hersteller_->ComboProperties()->setProperty("itemDataIsValue", true);
    form_.Bind(hersteller_->ComboProperties(), QStringLiteral("IDHersteller"), 'N', QStringLiteral("cmbHersteller"));
    auto* makerLabel = new QLabel(QStringLiteral("&Hersteller"), this);
    makerLabel->setBuddy(hersteller_->ComboProperties());
    grid->addWidget(makerLabel, 0, 0);
    grid->addWidget(hersteller_, 0, 1, 1, span);
    modell_ = new QComboBox(this);
    form_.Bind(modell_, QStringLiteral("IDFabrikat"), 'N', QStringLiteral("cmbModell"));
    auto* modelLabel = new QLabel(QStringLiteral("&Modell"), this);
    modelLabel->setBuddy(modell_);
    grid->addWidget(modelLabel, 1, 0);
    grid->addWidget(modell_, 1, 1, 1, span);
}

// FormControls copies the list, so controls bound after this call would be neither filled nor
// stored by the list class. Bind them all first.
void FindingEditor::AttachPick(CataloguePick& pick) {
    base_.FormControls(BoundControls());
    pick.Attach(
        hersteller_, modell_, BoundControls(), base_.Rows(), base_.Database(), [this] { return Loading(); },
        &base_.Makers());
    pick.FillComboHersteller();
}

// BeforeSave runs ahead of the list class reading the controls, so what it completes is stored
// too. A refused save leaves ok_ as it was and the window open.
bool FindingEditor::store() {
    BeforeSave();
    if (!(neu_ ? base_.CreateFromForm() : base_.SaveFromForm()))
        return false;
    ok_ = true;
    return true;
}

void FindingEditor::Speichern() {
    if (store())
        accept();
}

void FindingEditor::Abbrechen() {
    reject();
}

// MayLeave can call store() through the callback given to unsaved_, so ok_ may change during the
// call and has to be tested after it.
void FindingEditor::reject() {
    if (!unsaved_.MayLeave())
        return;
    // "Ja" stored the input: the window closes as after OK.
    if (ok_)
        accept();
    else
        QDialog::reject();
}

void FindingEditor::setLoading(bool loading) {
    loading_ = loading;
    if (!loading)
        unsaved_.Remember();
}

// QDialog's accept and reject both end here, so the window's place is kept whichever way it
// closes.
void FindingEditor::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
