/*
 * Lets the user build a customer filter one criterion at a time. Picking a field sets up the
 * operators and value controls that fit it; adding reads those controls into a CriterionInput, has
 * CriterionBuilder check it and turn it into a fragment and a sentence, and files both under one
 * key. The overview list, the fragments and the texts must stay in step, so addBuilt extends all
 * three and RemoveSelected shrinks all three. Import replaces their contents from a file, and
 * Apply joins the fragments into the result. A caller with existing criteria has to hand in both
 * collections.
 */
#include "core/lookup/frmKriterienauswahl.h"

#include "core/base/Clock.h"
#include "core/ui/DateInput.h"
#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "core/lookup/CriteriaField.h"
#include "core/lookup/CriteriaLists.h"
#include "core/lookup/CriterionBuilder.h"
#include "core/lookup/SelektionFile.h"
#include "core/settings/clsFS.h"
#include "core/ui/Interaction.h"
#include "core/ui/ResourceText.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/ToolbarRows.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/AppError.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

using Globales::Lang;

namespace {

constexpr int CriteriaHelpContext = 37;
constexpr int FieldOnOpen = 26; // "Abhängig von"
const char* const Title = "Ruvol 7100";

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Takes the fallback when the resource text is empty, so a control does not end up without a
// caption.
QString resourceOr(int number, const char* fallback) {
    const QString text = ResourceText::Load(number);
    return text.isEmpty() ? u8(fallback) : text;
}

void inform(const QString& text) {
    Globales::ShowMessage(text, 64, u8(Title));
}

QString fileFilter() {
    return QStringLiteral("Selektionskriterien (*.xml)");
}

} // namespace

// The controls must exist before the later steps, which index into optFeld. Selecting a field here
// means field_ is set before the user can add anything.
frmKriterienauswahl::frmKriterienauswahl(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmKriterienauswahl"));
    buildControls();
    Globales::RestoreWindowPos(this);
    Globales::SetHelpTopic(this, CriteriaHelpContext);
    enableFieldsByFederalState();
    SelectField(FieldOnOpen);
    setWindowTitle(u8(Lang("Kriterienauswahl", "selezzione")));
}

frmKriterienauswahl::~frmKriterienauswahl() = default;

void frmKriterienauswahl::buildControls() {
    Toolbar1 = new QToolBar(this);
    Globales::AddToolbarButtons(
        Toolbar1, this,
        {KeyButton("F1", "Hilfe", [] { Globales::ShowHelp(); }),
         KeyButton("ENTER", "Selektion anwenden", [this] { Apply(); }),
         KeyButton("ESC", "Abbrechen", [this] { Cancel(); }),
         KeyButton("F6", "Löschen", [this] { RemoveSelected(); }),
         KeyButton("F8", "Exportieren einer Selektionseinstellung", [this] { ExportCriteria(); }),
         KeyButton("F9", "Importieren einer Selektionseinstellung", [this] { ImportCriteria(); })});

    auto* fields = new QGroupBox(QStringLiteral("Kunden"), this);
    auto* fieldGrid = new QGridLayout(fields);
    auto* fieldGroup = new QButtonGroup(this);
    const QList<CriteriaField>& all = CriteriaFields::All();
    // Rounds up so that three columns hold every field: 28 fields give 30 / 3 = 10 rows, and the
    // field with index 26 lands in row 6 of column 2.
    const int perColumn = (int(all.size()) + 2) / 3;
    for (const CriteriaField& field : all) {
        auto* button = new QRadioButton(field.ShownCaption(), fields);
        button->setObjectName(QStringLiteral("optFeld_%1").arg(field.Index));
        // The button's id is the field's Index, and SelectField uses that id as a position in both
        // optFeld and CriteriaFields::All(). Each Index therefore has to equal the field's place
        // in the list.
        fieldGroup->addButton(button, field.Index);
        fieldGrid->addWidget(button, field.Index % perColumn, field.Index / perColumn);
        optFeld.append(button);
    }
    connect(fieldGroup, &QButtonGroup::idClicked, this, [this](int id) { SelectField(id); });

    auto* values = new QGroupBox(this);
    auto* valueLayout = new QGridLayout(values);
    auto* operatorGroup = new QButtonGroup(this);
    const QString operatorCaptions[] = {resourceOr(10523, "="), resourceOr(10524, "<>"),
                                        resourceOr(10525, "von-bis"), QStringLiteral("\"wie\"")};
    for (int op = 0; op < 4; ++op) {
        auto* button = new QRadioButton(operatorCaptions[op], values);
        button->setObjectName(QStringLiteral("optOperator_%1").arg(op));
        // The ids 0 to 3 are the operator numbers: they are compared with the CriterionInput
        // constants and stored in CriterionInput::Operator, so the order of the captions must not
        // change.
        operatorGroup->addButton(button, op);
        valueLayout->addWidget(button, 0, op);
        optOperator.append(button);
    }
    connect(operatorGroup, &QButtonGroup::idClicked, this, [this](int id) { SelectOperator(id); });
    txtVon = new QLineEdit(values);
    txtBis = new QLineEdit(values);
    cmbCombo = new QComboBox(values);
    chkBool = new QCheckBox(QStringLiteral("angehakt=\"JA\""), values);
    dtpDatumVon = new DateInput(values);
    dtpDatumBis = new DateInput(values);
    for (DateInput* picker : {dtpDatumVon, dtpDatumBis}) {
        picker->setAllowEmpty(false);
        picker->setDate(Clock::today());
    }
    // The list and the check box take the place of the from box.
    auto* fromPlace = new QHBoxLayout;
    fromPlace->addWidget(txtVon);
    fromPlace->addWidget(cmbCombo);
    fromPlace->addWidget(chkBool);
    fromPlace->addWidget(dtpDatumVon);
    // Each place spans two of the four operator columns, the from values on the left and the to
    // values on the right.
    valueLayout->addLayout(fromPlace, 1, 0, 1, 2);
    auto* toPlace = new QHBoxLayout;
    toPlace->addWidget(txtBis);
    toPlace->addWidget(dtpDatumBis);
    valueLayout->addLayout(toPlace, 1, 2, 1, 2);
    cmdHinzufuegen = new QPushButton(u8("&Hinzufügen "), values);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then click
    // this one and add a criterion.
    cmdHinzufuegen->setAutoDefault(false);
    valueLayout->addWidget(cmdHinzufuegen, 2, 3);
    connect(cmdHinzufuegen, &QPushButton::clicked, this, [this] { AddCriterion(); });

    auto* overview = new QGroupBox(u8("Übersicht"), this);
    auto* overviewLayout = new QVBoxLayout(overview);
    lstUebersicht = new QListWidget(overview);
    overviewLayout->addWidget(lstUebersicht);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(new ToolbarRows(Toolbar1, this)); // every button within reach
    layout->addWidget(fields);
    layout->addWidget(values);
    layout->addWidget(overview, 1);
}

// Switches two regional fields on by the firm's federal state: field 5 for state 4, field 4 for
// states 6, 10 and 11. Both are addressed by position, so inserting a field before them in
// CriteriaFields would disable the wrong ones.
void frmKriterienauswahl::enableFieldsByFederalState() {
    int state = 0;
    try {
        state = clsFS().Bundesland();
    } catch (const AppError&) {
        state = 0; // without firm settings both regional fields stay off
    }
    optFeld[5]->setEnabled(state == 4);
    optFeld[4]->setEnabled(state == 6 || state == 10 || state == 11);
}

// Goes together with SetColText: an entry must have the same key in both collections, '#' followed
// by its lngItemData, because RemoveSelected derives one key from the overview item and removes it
// from both.
void frmKriterienauswahl::SetColWhere(const WhereCollection& fragments) {
    where_ = fragments;
}

void frmKriterienauswahl::SetColText(const TextItemCollection& texts) {
    texts_ = texts;
    long highest = 0;
    for (const auto& entry : texts_.Entries())
        highest = std::max(highest, entry.value.lngItemData);
    // addBuilt counts up before it uses the number. With 5 as the highest number the counter
    // becomes 6 and the next criterion gets #7; with no entries it starts at 0 and the first one
    // gets #1.
    counter_ = highest == 0 ? 0 : highest + 1;
    refillOverview();
}

// Rebuilds the overview from texts_ alone. Each item carries its criterion's number in UserRole,
// the only link from a row back to the two collections.
void frmKriterienauswahl::refillOverview() {
    lstUebersicht->clear();
    for (const auto& entry : texts_.Entries()) {
        auto* item = new QListWidgetItem(entry.value.strText, lstUebersicht);
        item->setData(Qt::UserRole, qlonglong(entry.value.lngItemData));
    }
}

// Makes a field current and resets the text boxes, the list and the operator for it. The check box
// and the date pickers keep what they held under the previous field. An index out of range changes
// nothing.
void frmKriterienauswahl::SelectField(int index) {
    if (index < 0 || index >= optFeld.size())
        return;
    field_ = index;
    // Needed for calls from code, such as the constructor's. setChecked does not emit idClicked,
    // so this does not call SelectField again.
    optFeld[index]->setChecked(true);
    const CriteriaField& field = CriteriaFields::All()[index];
    txtVon->clear();
    txtBis->clear();
    cmbCombo->clear();
    if (field.ValueMode() == CriteriaField::Mode::List) {
        for (const auto& entry : CriteriaLists::EntriesOf(field))
            cmbCombo->addItem(entry.first, entry.second);
        // Preselects the first entry; with an empty list the index is -1 and currentInput leaves
        // Wert and Listeneintrag unset.
        cmbCombo->setCurrentIndex(cmbCombo->count() > 0 ? 0 : -1);
    }
    const int length = field.MaxLength();
    // A field that states no length gets 8 characters, in both boxes.
    txtVon->setMaxLength(length > 0 ? length : 8);
    txtBis->setMaxLength(length > 0 ? length : 8);
    optOperator[2]->setEnabled(field.AllowsBetween());
    optOperator[3]->setEnabled(field.AllowsLike());
    // Goes back to "equal" because the operator chosen before may just have been disabled, for
    // example "von-bis" after a change to a field that does not allow ranges.
    SelectOperator(CriterionInput::Equal);
    showValueControls();
}

void frmKriterienauswahl::SelectOperator(int op) {
    if (op < 0 || op >= optOperator.size())
        return;
    operator_ = op;
    optOperator[op]->setChecked(true);
    // Only a range has a second value. Both to controls are switched whatever the field's mode, as
    // showValueControls decides which of them is seen.
    txtBis->setEnabled(op == CriterionInput::Between);
    dtpDatumBis->setEnabled(op == CriterionInput::Between);
}

// Shows the controls of the current field's value mode and hides the others, which share the same
// place in the layout. field_ must already be valid. Whether a to control is enabled is left to
// SelectOperator.
void frmKriterienauswahl::showValueControls() {
    const CriteriaField::Mode mode = CriteriaFields::All()[field_].ValueMode();
    const bool text = mode == CriteriaField::Mode::Text;
    const bool dates = mode == CriteriaField::Mode::Dates;
    txtVon->setVisible(text);
    txtBis->setVisible(text);
    txtVon->setEnabled(text);
    cmbCombo->setVisible(mode == CriteriaField::Mode::List);
    chkBool->setVisible(mode == CriteriaField::Mode::Check);
    dtpDatumVon->setVisible(dates);
    dtpDatumBis->setVisible(dates);
}

// Collects the state of all value controls, including the hidden ones, so a text criterion also
// carries the dates and the check mark. Which of them counts depends on the field passed to
// CriterionBuilder along with this input.
CriterionInput frmKriterienauswahl::currentInput() const {
    CriterionInput in;
    in.Feld = CriteriaFields::All()[field_].Tag;
    in.Operator = operator_;
    in.Von = txtVon->text();
    in.Bis = txtBis->text();
    if (cmbCombo->currentIndex() >= 0) {
        in.Wert = cmbCombo->currentData();
        in.Listeneintrag = cmbCombo->currentText();
    }
    in.Angehakt = chkBool->isChecked();
    in.DatumVon = dtpDatumVon->date();
    in.DatumBis = dtpDatumBis->date();
    return in;
}

// Returns true only when a criterion was added. A missing field or a field without a column ends
// it silently; a failed check shows its message and puts the focus on the control concerned.
bool frmKriterienauswahl::AddCriterion() {
    if (field_ < 0)
        return false;
    const CriteriaField& field = CriteriaFields::All()[field_];
    if (field.Column().isEmpty())
        return false;
    const CriterionInput input = currentInput();
    const CriterionBuilder::Check check = CriterionBuilder::Validate(field, input);
    if (!check.ok()) {
        inform(check.message);
        using Focus = CriterionBuilder::Check::Focus;
        QWidget* target = check.focus == Focus::Bis    ? static_cast<QWidget*>(txtBis)
                          : check.focus == Focus::List ? static_cast<QWidget*>(cmbCombo)
                                                       : static_cast<QWidget*>(txtVon);
        target->setFocus();
        return false;
    }
    const CriterionBuilder::Text text = CriterionBuilder::Build(field, input);
    addBuilt(input, text.sentence, text.fragment);
    return true;
}

// The one place where a criterion is added, for the button as well as for the import. Key, item
// number and lngItemData come from the same counter value: counter 6 becomes 7, the key "#7" and
// the item's data 7.
void frmKriterienauswahl::addBuilt(const CriterionInput& input, const QString& sentence,
                                   const QString& fragment) {
    ++counter_;
    const QString key = u'#' + QString::number(counter_);
    auto* item = new QListWidgetItem(sentence, lstUebersicht);
    item->setData(Qt::UserRole, qlonglong(counter_));
    where_.Add(key, fragment);
    texts_.Add(key, clsTextItem{sentence, counter_, input});
}

void frmKriterienauswahl::RemoveSelected() {
    QListWidgetItem* item = lstUebersicht->currentItem();
    // A list widget can have a current item that is not selected; such an item must not be
    // removed, as the user sees nothing marked.
    if (!item || !item->isSelected()) {
        inform(u8(
            Lang("Wählen Sie bitte vorher einen Eintrag in der Liste aus, den Sie wieder entfernen wollen!",
                 "Per favore scegliere prima la voce nella lista che si vuole di nuovo isolare!")));
        return;
    }
    // The key has to be read before the item is deleted; deleting a QListWidgetItem also takes it
    // out of the list.
    const QString key = u'#' + QString::number(item->data(Qt::UserRole).toLongLong());
    where_.Remove(key);
    texts_.Remove(key);
    delete item;
}

// The WHERE clause is built only here, from the fragments as they stand now; adding or removing
// criteria does not touch ergebnis_.
void frmKriterienauswahl::Apply() {
    ergebnis_ = CriterionBuilder::Ergebnis(where_);
    accept();
}

// Clears the result of an earlier Apply on the same object. The two collections are not rolled
// back: criteria added or removed before cancelling stay changed in ColWhere and ColText.
void frmKriterienauswahl::Cancel() {
    ergebnis_.clear();
    reject();
}

void frmKriterienauswahl::ExportCriteria() {
    const QString path = Interaction::current().saveFileName(
        u8("Exportieren einer Selektionseinstellung"), Globales::AppPath() + QStringLiteral("/Selektion.xml"),
        fileFilter());
    // An empty path means that no file was chosen, so nothing is written and no message appears.
    if (path.isEmpty())
        return;
    QString error;
    if (!SelektionFile::Write(path, where_, texts_, &error))
        Globales::ShowMessage(u8(Lang("Die Selektion konnte nicht gespeichert werden:\n",
                                      "Impossibile salvare la selezione:\n")) +
                                  path + u'\n' + error,
                              48, u8(Title));
}

void frmKriterienauswahl::ImportCriteria() {
    const QString path = Interaction::current().openFileName(u8("Importieren einer Selektionseinstellung"),
                                                             Globales::AppPath(), fileFilter());
    if (path.isEmpty())
        return;
    const SelektionFile::ReadResult read = SelektionFile::Read(path);
    if (!read.error.isEmpty()) {
        Globales::ShowMessage(u8(Lang("Die Datei ist keine gültige Selektionseinstellung und wurde nicht "
                                      "übernommen:\n",
                                      "Il file non è una selezione valida e non è stato importato:\n")) +
                                  path + u'\n' + read.error,
                              48, u8(Title));
        return;
    }
    // Reached only after the file was read without error, so a bad file leaves the present
    // criteria untouched. Importing replaces, it does not append.
    where_.Clear();
    texts_.Clear();
    // Restarts the numbering before the loop. Three imported criteria become #1 to #3, the counter
    // then ends at 4, and the next one added by hand is #5.
    counter_ = 0;
    lstUebersicht->clear();
    for (const CriterionInput& input : read.criteria) {
        // Sentence and fragment are built anew from the imported input, just as for a criterion
        // entered by hand.
        const CriterionBuilder::Text text =
            CriterionBuilder::Build(*CriteriaFields::ByTag(input.Feld), input);
        addBuilt(input, text.sentence, text.fragment);
    }
    // The numbering goes on one after the count read, as it always has.
    counter_ = long(read.criteria.size()) + 1;
}

void frmKriterienauswahl::keyPressEvent(QKeyEvent* event) {
    // Combinations with Shift, Ctrl or Alt are not the dialog's own keys and go to QDialog.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return QDialog::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Escape:
        // Handled here because QDialog's own Escape would only reject and leave ergebnis_ as it
        // was.
        Cancel();
        break;
    case Qt::Key_F6:
        RemoveSelected();
        break;
    case Qt::Key_F8:
        ExportCriteria();
        break;
    case Qt::Key_F9:
        ImportCriteria();
        break;
    default:
        return QDialog::keyPressEvent(event);
    }
    event->accept();
}

// accept and reject both end in done, so the window position is saved whichever way the user
// leaves.
void frmKriterienauswahl::done(int result) {
    Globales::SaveWindowPos(this);
    QDialog::done(result);
}
