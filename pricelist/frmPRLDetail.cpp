/*
 * Builds and runs the dialog that edits one price list entry, with the table kFields as the single
 * description of its bound controls. The constructor creates the controls, hands the bound ones to
 * the price list object and lets that object fill them. After each fill, the parts that depend on
 * a date, a check box or the new/existing state are brought into line and the shown values are
 * remembered as the baseline for unsaved changes. Saving checks the new prices first, then creates
 * or updates through the same price list object, depending on neu_. Closing runs through reject
 * and done, which unbinds the controls.
 */
#include "pricelist/frmPRLDetail.h"

#include "core/base/LangText.h"
#include "core/base/ProcessValues.h"
#include "core/settings/clsFS.h"
#include "core/ui/ControlTags.h"
#include "core/ui/DateInput.h"
#include "core/ui/Interaction.h"
#include "core/ui/LeaveCheck.h"
#include "core/ui/LineEditBox.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/UnsavedChanges.h"
#include "core/ui/WindowHelpers.h"
#include "core/util/AppError.h"
#include "core/util/Validators.h"
#include "core/util/ValueReading.h"
#include "pricelist/clsPL.h"
#include "reference/clsBA.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kEditorHelpTopic = 94;
const QString kEditorTitle = QStringLiteral("Ruvol 7100");

// Decides which widget buildFields creates. Check, Date, Group and ConstructionType bring extra
// handling there, so a new kind needs its own case in that switch.
enum class Kind { Text, Number, Group, Date, Check, ConstructionType };

// The frames and pages the fields stand in.
enum class Place { General, Prices, Surcharges, Remark, Special, Times };

// One bound field: its place, label, kind, control name and binding tag;
// a current value may have its new value beside it, a time its unit.
struct FieldRow {
    Place place;
    // Holds UTF-8 with an ampersand before the shortcut letter. An empty label makes the control
    // span three columns without a QLabel, as the remark does.
    const char* label;
    Kind kind;
    // Becomes the object name and the key in controls_. Methods below look controls up by these
    // literals and use the result without a null test, so a renamed field must be renamed there
    // too.
    const char* name;
    const char* tag;
    // Read for Kind::Text alone. A text row left at 0 would get a box that takes no characters.
    int maxLength = 0;
    // Set together with newTag; the second box is a number box whatever the kind of the first one
    // is.
    const char* newName = nullptr;
    const char* newTag = nullptr;
    // Stands in grid column 2, which the "Neu" label and the "..." button also use, so a row can
    // have just one of the three.
    const char* unit = nullptr;
};

// Fields of one place are laid out in the order they have here. In Place::Special the check boxes
// must come first, because the row of the later fields is computed from their number. A tag names
// the table, the column and a type letter: A goes with text boxes, N with numbers and the two
// combo boxes, D with the date, B with check boxes. A field with a new value also belongs in
// kNewValueBoxes and kNewValuePairs below.
const FieldRow kFields[] = {
    {Place::General, "&Leistungsnummer", Kind::Text, "txtPRLAlpha0", "DB;PL;LNR;A", 4},
    {Place::General, "Leistungs&gruppe", Kind::Group, "cmbGruppe", "DB;PL;Gruppe;N"},
    {Place::General, "Be&zeichnung", Kind::Text, "txtPRLAlpha1", "DB;PL;Bezeichnung;A", 100},
    {Place::General, "&Tarifbezeichnung ", Kind::Text, "txtPRLAlpha4", "DB;PL;Tariftext;A", 100},
    {Place::General, "&Einheit", Kind::Text, "txtPRLAlpha2", "DB;PL;Einheit;A", 10},
    {Place::Prices, "Preis Ortsklasse &A", Kind::Number, "txtPRLZahl0", "DB;PL;Preis1;N", 0, "txtPRLZahl8",
     "DB;PL;Preis1Neu;N"},
    {Place::Prices, "Preis Ortsklasse &B", Kind::Number, "txtPRLZahl1", "DB;PL;Preis2;N", 0, "txtPRLZahl9",
     "DB;PL;Preis2Neu;N"},
    {Place::Prices, "Preis Ortsklasse &C", Kind::Number, "txtPRLZahl2", "DB;PL;Preis3;N", 0, "txtPRLZahl10",
     "DB;PL;Preis3Neu;N"},
    {Place::Prices, "Neue &Preise gültig ab", Kind::Date, "DTPicker1", "DB;PL;GueltigAb;D"},
    {Place::Surcharges, "Zuschlag Ortsklasse &A", Kind::Number, "txtPRLZahl3", "DB;PL;Zuschlag1;N", 0,
     "txtPRLZahl15", "DB;PL;Zuschlag1Neu;N"},
    {Place::Surcharges, "Zuschlag Ortsklasse &B", Kind::Number, "txtPRLZahl4", "DB;PL;Zuschlag2;N", 0,
     "txtPRLZahl14", "DB;PL;Zuschlag2Neu;N"},
    {Place::Surcharges, "Zuschlag Ortsklasse &C", Kind::Number, "txtPRLZahl5", "DB;PL;Zuschlag3;N", 0,
     "txtPRLZahl13", "DB;PL;Zuschlag3Neu;N"},
    {Place::Surcharges, "&Keine Berechnung bis", Kind::Number, "txtPRLZahl6", "DB;PL;BerechnungAb;N", 0,
     "txtPRLZahl12", "DB;PL;BerechnungAbNeu;N"},
    {Place::Surcharges, "&Objektgebühr", Kind::Number, "txtPRLZahl7", "DB;PL;Objektgebuehr;N", 0,
     "txtPRLZahl11", "DB;PL;ObjektgebuehrNeu;N"},
    {Place::Remark, "", Kind::Text, "txtPRLAlpha6", "DB;PL;Kommentar;A", 255},
    {Place::Special, "Diese Leistung ist eine &Tarifleistung", Kind::Check, "chkPRL0",
     "DB;PL;Tarifposition;B"},
    {Place::Special, "Teiler &anwenden ", Kind::Check, "chkPRL1", "DB;PL;Teiler;B"},
    {Place::Special, "Kunden&rabatt berücksichtigen", Kind::Check, "chkPRL2", "DB;PL;Rabatt;B"},
    {Place::Special, "Leistung ist S&onderleistung", Kind::Check, "chkPRL3", "DB;PL;Sondernummer;B"},
    {Place::Special, "&Hauptüberprüfungsgebühr verrechnen", Kind::Check, "chkPRL4",
     "DB;PL;Hauptueberpruefung;B"},
    {Place::Special, "Mit &Kehrung?", Kind::Check, "chkPRL5", "DB;PL;SonderKehrung;B"},
    {Place::Special, "&Sondercode (statt Kehrbuchstabe)", Kind::Text, "txtPRLAlpha3", "DB;PL;Code;A", 1},
    {Place::Special, "&Bauart", Kind::ConstructionType, "cmbBauart", "DB;PL;SonderBauart;N"},
    {Place::Times, "Zeit Ortsklasse &A", Kind::Number, "txtPRLZahl16", "DB;PL;Zeit1;N", 0, nullptr, nullptr,
     "Minuten"},
    {Place::Times, "Zeit Ortsklasse &B", Kind::Number, "txtPRLZahl17", "DB;PL;Zeit2;N", 0, nullptr, nullptr,
     "Minuten"},
    {Place::Times, "Zeit Ortsklasse &C", Kind::Number, "txtPRLZahl18", "DB;PL;Zeit3;N", 0, nullptr, nullptr,
     "Minuten"},
    {Place::Times, "Zeitzuschlag &A", Kind::Number, "txtPRLZahl19", "DB;PL;ZeitZuschlag1;N", 0, nullptr,
     nullptr, "Minuten"},
    {Place::Times, "Zeitzuschlag &B", Kind::Number, "txtPRLZahl20", "DB;PL;ZeitZuschlag2;N", 0, nullptr,
     nullptr, "Minuten"},
    {Place::Times, "Zeitzuschlag &C", Kind::Number, "txtPRLZahl21", "DB;PL;ZeitZuschlag3;N", 0, nullptr,
     nullptr, "Minuten"},
};

// The new-value boxes; enabled only while a valid-from date is chosen.
const char* const kNewValueBoxes[] = {"txtPRLZahl8",  "txtPRLZahl9",  "txtPRLZahl10", "txtPRLZahl11",
                                      "txtPRLZahl12", "txtPRLZahl13", "txtPRLZahl14", "txtPRLZahl15"};

// The pairs of current and new value the check before a save compares.
const std::pair<const char*, const char*> kNewValuePairs[] = {
    {"txtPRLZahl0", "txtPRLZahl8"},  {"txtPRLZahl1", "txtPRLZahl9"},  {"txtPRLZahl2", "txtPRLZahl10"},
    {"txtPRLZahl7", "txtPRLZahl11"}, {"txtPRLZahl6", "txtPRLZahl12"}, {"txtPRLZahl3", "txtPRLZahl15"},
    {"txtPRLZahl4", "txtPRLZahl14"}, {"txtPRLZahl5", "txtPRLZahl13"},
};

QString utf8Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// LangText picks the German or the Italian wording; texts passed through utf8Text stay German.
QString editorText(const char* german, const char* italian) {
    return LangText{german, italian}.text();
}

// An empty box, a text that is no number and a widget that is no line edit all count as 0, so the
// check before saving treats them like a missing price.
double numberIn(const QWidget* box) {
    const auto* edit = qobject_cast<const QLineEdit*>(box);
    return edit ? Globales::ReadNumberText(edit->text().trimmed()).value_or(0) : 0;
}

} // namespace

// The leave check is created in the initializer list because buildFields already registers boxes
// with it. load needs the finished controls and therefore comes after buildFields. The price list
// object is held by plain pointer and must outlive the dialog, since the destructor still calls
// it.
frmPRLDetail::frmPRLDetail(clsPL& base, bool neu, QWidget* parent)
    : QDialog(parent), base_(&base), neu_(neu),
      leaveCheck_(new LeaveCheck(this, [this](QLineEdit& box) { return leaving(box); })) {
    setObjectName(QStringLiteral("frmPRLDetail"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildToolbar();
    layout->addWidget(toolbar_);
    layout->addWidget(buildFields(), 1);
    Globales::SetHelpTopic(this, kEditorHelpTopic);
    Globales::SelectAllOnFocus(this);
    load();
    Globales::RestoreWindowPos(this);
}

// Unbinds here as well as in done, for a dialog destroyed without having been closed. The child
// widgets still exist at this point, because QWidget deletes them after this body has run.
frmPRLDetail::~frmPRLDetail() {
    if (base_)
        base_->FormControls({});
}

// The keys given here are the keys of actions_, through which enableBrowsing finds PGUP and PGDN.
void frmPRLDetail::buildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("tbPLDetail"));
    actions_ = Globales::AddToolbarButtons(
        toolbar_, this,
        {KeyButton("F1", "Hilfe", [] { Globales::ShowHelpTopic(kEditorHelpTopic); }),
         KeyButton("F11", "Speichern", [this] { Speichern(); }),
         KeyButton("F12", "Speichern und Neuanlegen", [this] { SpeichernUndNeu(); }),
         KeyButton("ESC", "Fenster schließen", [this] { reject(); }),
         KeyButton("PGUP", "Vorhergehender Artikel", [this] { Vorheriger(); }),
         KeyButton("PGDN", "Nächster Artikel", [this] { Naechster(); })});
}

QWidget* frmPRLDetail::buildFields() {
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* general = new QGroupBox(utf8Text("Allgemeine Angaben zum Preislisteneintrag"), frame);
    auto* prices = new QGroupBox(utf8Text("Preise"), frame);
    auto* surcharges = new QGroupBox(utf8Text("Zuschläge"), frame);
    auto* remark = new QGroupBox(utf8Text("Bemerkung"), frame);
    auto* tabs = new QTabWidget(frame);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    auto* special = new QWidget(tabs);
    auto* times = new QWidget(tabs);
    tabs->addTab(special, editorText("Sonderleistung", "prestazione speciale"));
    tabs->addTab(times, utf8Text("Zeitvorgaben"));
    // A layout created with a widget as parent installs itself on it, so parentWidget() below
    // returns the group box or tab page in which the field's controls are created.
    const QHash<Place, QGridLayout*> grids{
        {Place::General, new QGridLayout(general)},       {Place::Prices, new QGridLayout(prices)},
        {Place::Surcharges, new QGridLayout(surcharges)}, {Place::Remark, new QGridLayout(remark)},
        {Place::Special, new QGridLayout(special)},       {Place::Times, new QGridLayout(times)}};
    // Number of fields already placed in each place; value() returns 0 for a place not seen yet.
    QHash<Place, int> rows;

    // Creates a right-aligned box, registers it by name and has it checked on leaving. It does not
    // add the box to bound_; the caller does that, for the current value as well as for the new
    // one.
    const auto numberBox = [this](QWidget* parent, const char* name, const char* tag) {
        auto* box = new QLineEdit(parent);
        box->setAlignment(Qt::AlignRight);
        box->setObjectName(utf8Text(name));
        box->setProperty("tag", utf8Text(tag));
        leaveCheck_->watch(box);
        numberBoxes_.append(box);
        controls_.insert(box->objectName(), box);
        return box;
    };
    for (const FieldRow& field : kFields) {
        QGridLayout* grid = grids.value(field.place);
        QWidget* parent = grid->parentWidget();
        const int row = rows.value(field.place);
        QWidget* control = nullptr;
        switch (field.kind) {
        case Kind::Text: {
            auto* box = new QLineEdit(parent);
            box->setMaxLength(field.maxLength);
            control = box;
            break;
        }
        case Kind::Number:
            control = numberBox(parent, field.name, field.tag);
            break;
        case Kind::Group: {
            auto* combo = new QComboBox(parent);
            // The items run from 0 to 9 in order, so index and group number are the same;
            // showAsNew relies on that.
            for (int group = 0; group <= 9; ++group)
                combo->addItem(QString::number(group), group);
            control = combo;
            break;
        }
        case Kind::Date: {
            // Empty: no new prices pending.
            auto* date = new DateInput(parent);
            // Typing or clearing the date switches the new-value boxes at once.
            connect(date, &QLineEdit::textChanged, this, [this] { enableNewValues(); });
            control = date;
            break;
        }
        case Kind::Check:
            control = new QCheckBox(utf8Text(field.label), parent);
            break;
        case Kind::ConstructionType:
            // Stays empty here; fillConstructionTypes fills it from load and again after the types
            // were edited.
            control = new QComboBox(parent);
            break;
        }
        control->setObjectName(utf8Text(field.name));
        control->setProperty("tag", utf8Text(field.tag));
        controls_.insert(control->objectName(), control);
        bound_.append(control);
        // The position within the place gives row and column: the fourth check box has row 3 and
        // lands in grid row 1, column 1. The caption is part of the check box, so no separate
        // label is needed.
        if (field.kind == Kind::Check) {
            // two columns of check boxes
            grid->addWidget(control, row / 2, row % 2);
            // Counts fields, not grid rows. After six check boxes the count is 6, so the special
            // code goes to grid row 6 - 3 = 3 and the construction type to row 4. With four check
            // boxes the special code would get row 1, which check boxes already occupy, so the 3
            // has to follow their number.
            rows[field.place] = row + 1;
            continue;
        }
        // below the three rows of check boxes
        const int gridRow = field.place == Place::Special ? row - 3 : row;
        if (*field.label) {
            auto* label = new QLabel(utf8Text(field.label), parent);
            // The buddy receives the focus when the label's shortcut letter is pressed.
            label->setBuddy(control);
            // Kept so that enableSpecialService can grey out the captions together with their
            // fields.
            if (field.place == Place::Special)
                specialLabels_.append(label);
            grid->addWidget(label, gridRow, 0);
        }
        // Without a label the control still starts in column 1 and runs through column 3.
        grid->addWidget(control, gridRow, 1, 1, *field.label ? 1 : 3);
        if (field.newName) {
            auto* newLabel = new QLabel(utf8Text("Neu"), parent);
            QLineEdit* newBox = numberBox(parent, field.newName, field.newTag);
            newLabel->setBuddy(newBox);
            bound_.append(newBox);
            grid->addWidget(newLabel, gridRow, 2);
            grid->addWidget(newBox, gridRow, 3);
        }
        if (field.unit)
            grid->addWidget(new QLabel(utf8Text(field.unit), parent), gridRow, 2);
        if (field.kind == Kind::ConstructionType) {
            auto* button = new QPushButton(QStringLiteral("..."), parent);
            button->setObjectName(QStringLiteral("cmdBA"));
            button->setMaximumWidth(30);
            // Push buttons in a QDialog are auto-default and would react to Enter, which is meant
            // to do nothing in this window.
            button->setAutoDefault(false);
            controls_.insert(button->objectName(), button);
            connect(button, &QPushButton::clicked, this, &frmPRLDetail::pickConstructionType);
            grid->addWidget(button, gridRow, 2);
        }
        rows[field.place] = row + 1;
    }
    grids.value(Place::General)->setColumnStretch(1, 1);
    grids.value(Place::Special)->setColumnStretch(1, 1);
    auto* note = new QLabel(
        utf8Text("Zeitzuschläge errechnen sich aus den letzten beiden Stellen der Leistungsnummer. "
                 "Beispiel: Leistungsnummer 1310 Ortsklasse A, Zeitbedarf: Zeit A + (10 x "
                 "Zeitzuschlag A)"),
        times);
    note->setWordWrap(true);
    // The six time fields fill rows 0 to 5, so the note stands in row 6 across label, box and
    // unit. Column 3 holds no control and takes the spare width.
    grids.value(Place::Times)->addWidget(note, rows.value(Place::Times), 0, 1, 3);
    grids.value(Place::Times)->setColumnStretch(3, 1);
    connect(qobject_cast<QCheckBox*>(controls_.value(QStringLiteral("chkPRL3"))), &QCheckBox::toggled, this,
            [this] { enableSpecialService(); });
    // The service number is a plain text field and did not pass through numberBox, so it is
    // registered here; otherwise its padding on leaving would not run.
    leaveCheck_->watch(qobject_cast<QLineEdit*>(controls_.value(QStringLiteral("txtPRLAlpha0"))));

    auto* layout = new QGridLayout(frame);
    layout->addWidget(general, 0, 0, 1, 2);
    layout->addWidget(prices, 1, 0);
    layout->addWidget(surcharges, 1, 1);
    layout->addWidget(remark, 2, 0, 1, 2);
    layout->addWidget(tabs, 3, 0, 1, 2);
    return frame;
}

// Returns null for an unknown name.
QWidget* frmPRLDetail::Control(const QString& name) const {
    return controls_.value(name);
}

// Order matters: the controls must be bound before FillNeu or FillForm can fill them, and the
// construction types must be in the combo box before an entry's type can be selected there. The
// baseline for unsaved changes is taken last, when all values are shown.
void frmPRLDetail::load() {
    for (const char* name : kNewValueBoxes)
        controls_.value(utf8Text(name))->setEnabled(false);
    base_->FormControls(bound_);
    fillConstructionTypes();
    if (neu_) {
        base_->FillNeu();
        showAsNew();
    } else {
        base_->FillForm();
        showAsExisting();
        enableBrowsing(true, true);
    }
    showStateDependentChecks();
    enableNewValues();
    // Needed even though toggled is connected: an entry whose box stays unchecked emits no signal,
    // and the special fields would remain enabled as they were created.
    enableSpecialService();
    rememberShownValues();
}

void frmPRLDetail::rememberShownValues() {
    unsaved_.Remember();
}

bool frmPRLDetail::Edited() const {
    return unsaved_.Changed();
}

// QDialog leads both Esc and the window's close button here. If MayLeave returns false the dialog
// stays open; otherwise QDialog::reject continues into done.
void frmPRLDetail::reject() {
    if (unsaved_.MayLeave(Edited()))
        QDialog::reject();
}

void frmPRLDetail::showEntryCaption() {
    const auto* number = qobject_cast<QLineEdit*>(controls_.value(QStringLiteral("txtPRLAlpha0")));
    setWindowTitle(
        editorText("Preisliste Eintrag Leistungsnummer '", "listino prezzi - numero di prestazioni '") +
        number->text() + QLatin1Char('\''));
}

// The number of a stored entry is locked; showAsNew opens the box again.
void frmPRLDetail::showAsExisting() {
    neu_ = false;
    showEntryCaption();
    qobject_cast<QLineEdit*>(controls_.value(QStringLiteral("txtPRLAlpha0")))->setReadOnly(true);
}

// Called after FillNeu, so that group 1 is preselected on top of the fresh values. Browsing is off
// because a new entry has no neighbours in the list yet.
void frmPRLDetail::showAsNew() {
    neu_ = true;
    setWindowTitle(editorText("Neuer Preislisteneintrag", "prestatione nouvo"));
    qobject_cast<QComboBox*>(controls_.value(QStringLiteral("cmbGruppe")))->setCurrentIndex(1);
    enableBrowsing(false, false);
    qobject_cast<QLineEdit*>(controls_.value(QStringLiteral("txtPRLAlpha0")))->setReadOnly(false);
}

// Affects the toolbar buttons. Page Up and Page Down also arrive through keyPressEvent, which
// calls Vorheriger and Naechster directly, so those two test neu_ themselves.
void frmPRLDetail::enableBrowsing(bool previous, bool next) {
    actions_.value(QStringLiteral("PGUP"))->setEnabled(previous);
    actions_.value(QStringLiteral("PGDN"))->setEnabled(next);
}

// The check box of the main-inspection fee is Tirol's; the divisor belongs
// to Niederösterreich, Oberösterreich and Salzburg.
void frmPRLDetail::showStateDependentChecks() {
    // 0 matches neither condition below, so both boxes are hidden when the setting cannot be read.
    // Hidden boxes remain in bound_.
    int state = 0;
    try {
        state = clsFS().Bundesland();
    } catch (const AppError&) {
        state = 0;
    }
    controls_.value(QStringLiteral("chkPRL4"))->setVisible(state == 6);
    controls_.value(QStringLiteral("chkPRL1"))->setVisible(state == 3 || state == 4 || state == 5);
}

// Disabling keeps the text of the boxes; nothing is cleared when the date is removed.
void frmPRLDetail::enableNewValues() {
    const auto* date = qobject_cast<DateInput*>(controls_.value(QStringLiteral("DTPicker1")));
    const bool dated = date->date().isValid();
    for (const char* name : kNewValueBoxes)
        controls_.value(utf8Text(name))->setEnabled(dated);
}

// The main check box chkPRL3 stays usable; mowing through the other special settings depends on it
// alone.
void frmPRLDetail::enableSpecialService() {
    const bool special = qobject_cast<QCheckBox*>(controls_.value(QStringLiteral("chkPRL3")))->isChecked();
    for (const char* name : {"chkPRL5", "txtPRLAlpha3", "cmbBauart"})
        controls_.value(utf8Text(name))->setEnabled(special);
    for (QLabel* label : specialLabels_)
        label->setEnabled(special);
}

void frmPRLDetail::fillConstructionTypes() {
    auto* combo = qobject_cast<QComboBox*>(controls_.value(QStringLiteral("cmbBauart")));
    clsBA types;
    types.SetContainer(combo);
    types.FillContainer();
    // Filling must not preselect a type; without a stored one the box shows nothing.
    combo->setCurrentIndex(-1);
}

void frmPRLDetail::pickConstructionType() {
    auto* combo = qobject_cast<QComboBox*>(controls_.value(QStringLiteral("cmbBauart")));
    // Remembers the type by its data and not by its index, since the list may have changed after
    // editing. Refilling resets the selection; if the type no longer exists, findData returns -1
    // and the box stays empty.
    const QVariant chosen = combo->currentIndex() >= 0 ? combo->currentData() : QVariant();
    std::make_shared<clsBA>()->ShowDetail(true);
    fillConstructionTypes();
    if (chosen.isValid())
        combo->setCurrentIndex(combo->findData(chosen));
}

// Without a valid date there is nothing to check. With one, each current value other than 0 needs
// a new value other than 0: a price of 12.50 with an empty new box stops the save, while 0 with an
// empty new box passes. The first incomplete pair ends the check, so one message appears at most.
bool frmPRLDetail::newValuesAreComplete() {
    const auto* date = qobject_cast<DateInput*>(controls_.value(QStringLiteral("DTPicker1")));
    if (!date->date().isValid())
        return true;
    for (const auto& [current, next] : kNewValuePairs) {
        if (numberIn(controls_.value(utf8Text(current))) != 0 &&
            numberIn(controls_.value(utf8Text(next))) == 0) {
            Globales::ShowMessage(
                utf8Text("Sie haben bei 'Neue Preise gültig ab' ein Datum eingegeben, aber keine "
                         "neuen Preise eingegeben!"),
                MsgStyle::Information, kEditorTitle);
            return false;
        }
    }
    return true;
}

// Shared by F11 and F12. It leaves neu_ unchanged, so the callers switch the state after a
// success.
bool frmPRLDetail::save() {
    if (!newValuesAreComplete())
        return false;
    const bool saved = neu_ ? base_->CreateFromForm() : base_->SaveFromForm();
    if (!saved) {
        Globales::ShowMessage(editorText("Speichern NICHT erfolgreich!", "Salvataggio NON riuscito!"),
                              MsgStyle::Critical, kEditorTitle);
        return false;
    }
    Globales::ShowMessage(editorText("Speichern erfolgreich!", "Salvataggio riuscito!"),
                          MsgStyle::Information, kEditorTitle);
    return true;
}

bool frmPRLDetail::Speichern() {
    // Taken before saving because showAsExisting resets neu_. A newly created entry is read back
    // into the form, its number is locked and browsing opens; an entry that already existed needs
    // just the new baseline.
    const bool wasNew = neu_;
    if (!save())
        return false;
    if (wasNew) {
        enableBrowsing(true, true);
        base_->FillForm();
        showAsExisting();
        enableNewValues();
        enableSpecialService();
    }
    rememberShownValues();
    return true;
}

bool frmPRLDetail::SpeichernUndNeu() {
    const bool saved = save();
    if (saved) {
        // The fresh values arrive first, then the date and special-service states are derived from
        // them, and the baseline comes last.
        base_->FillNeu();
        neu_ = true;
        setWindowTitle(editorText("Neuer Preislisteneintrag", "prestatione nouvo"));
        enableBrowsing(false, false);
        enableNewValues();
        enableSpecialService();
        rememberShownValues(); // a new entry just begun is nothing to lose
    }
    qobject_cast<QLineEdit*>(controls_.value(QStringLiteral("txtPRLAlpha0")))->setReadOnly(false);
    controls_.value(QStringLiteral("cmbGruppe"))->setFocus();
    return saved;
}

// When there is no previous entry, the Page Up button goes off and the baseline stays as it was,
// so edits in the fields still count as unsaved. After a move the newly shown values become the
// baseline, and Page Down is available again.
void frmPRLDetail::Vorheriger() {
    if (neu_)
        return;
    const bool moved = base_->Vorheriger();
    enableBrowsing(moved, true);
    showEntryCaption();
    enableNewValues();
    enableSpecialService();
    if (moved)
        rememberShownValues();
}

// Mirror image of Vorheriger: here a failed move switches off the Page Down button.
void frmPRLDetail::Naechster() {
    if (neu_)
        return;
    const bool moved = base_->Naechster();
    enableBrowsing(true, moved);
    showEntryCaption();
    enableNewValues();
    enableSpecialService();
    if (moved)
        rememberShownValues();
}

// "7" becomes "0007" and "1310" stays as it is. Texts that are no whole number, such as "12a", and
// negative numbers are left untouched.
void frmPRLDetail::FormatServiceNumber() {
    auto* box = qobject_cast<QLineEdit*>(controls_.value(QStringLiteral("txtPRLAlpha0")));
    bool number = false;
    const int value = box->text().trimmed().toInt(&number);
    if (number && value >= 0)
        box->setText(QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0')));
}

// ValidateDecimalField returns true for a rejected text, hence the negation. An empty box is
// accepted and there is no lower or upper limit.
bool frmPRLDetail::CheckNumberBox(QLineEdit* box) {
    LineEditBox checked(*box);
    return !Globales::ValidateDecimalField(checked, {.allowEmpty = true,
                                                     .min = std::nullopt,
                                                     .max = std::nullopt,
                                                     .pattern = QStringLiteral("#,##0.00")});
}

// The service number is padded when it is left; a number box that holds no
// number keeps the focus.
bool frmPRLDetail::leaving(QLineEdit& box) {
    // The service number box is recognized by its address. It never holds the focus, whatever was
    // typed.
    if (&box == controls_.value(QStringLiteral("txtPRLAlpha0"))) {
        FormatServiceNumber();
        return false;
    }
    return !CheckNumberBox(&box);
}

void frmPRLDetail::keyPressEvent(QKeyEvent* event) {
    // Combinations with Shift, Ctrl or Alt go to QDialog. The keypad modifier is let through, so
    // that Enter and the paging keys of the number pad behave like the others.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_F1:
        Globales::ShowHelpTopic(kEditorHelpTopic);
        return;
    case Qt::Key_F11:
        Speichern();
        return;
    case Qt::Key_F12:
        SpeichernUndNeu();
        return;
    case Qt::Key_PageUp:
        Vorheriger();
        return;
    case Qt::Key_PageDown:
        Naechster();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return; // Enter saves nothing and closes nothing
    default:
        // Esc takes this way: QDialog answers it with reject, which asks about unsaved values.
        QDialog::keyPressEvent(event);
    }
}

void frmPRLDetail::done(int result) {
    // QDialog::done hides the window, so the position is saved and the controls are unbound before
    // it. Clearing the binding a second time in the destructor repeats the same call.
    leaveCheck_->stop();
    Globales::SaveWindowPos(this);
    if (base_)
        base_->FormControls({});
    QDialog::done(result);
}
