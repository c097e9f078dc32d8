/*
 * Shows a master table as a grid above a frame of fields and carries what the user does to the
 * MasterTable behind it. The constructor builds the controls, hands them to the table in Load and
 * then installs itself as event filter, through which the function keys and the closing of the
 * host window arrive. Choosing a grid row moves the table's current record, fills the frame and
 * notes the shown values, against which later typing counts as a change. The table pointer becomes
 * null once either side ends, so actions test it before use.
 */
#include "reference/MasterEditor.h"

#include "core/base/ProcessValues.h"
#include "core/binding/ControlBinding.h"
#include "core/ui/DateInput.h"
#include "core/ui/DesignerChord.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/ListPrint.h"
#include "core/ui/ToolbarButtons.h"
#include "core/ui/UnsavedChanges.h"
#include "core/ui/WindowHelpers.h"
#include "core/ui/WindowLanguage.h"
#include "reference/MasterTable.h"
#include "reference/ReferenceHost.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A message of the table shown whole in its text's language: one the table
// gives in both languages speaks the firm's, its buttons too.
int inItsLanguage(const Texts& text, int style) {
    const Globales::TextLanguageScope spoken(text.language());
    return ReferenceHost::Message(text.text(), style);
}

const Texts kChosenRowCaption{"Ausgewählte Zeile", "righi scelti", Texts::Firm};
const Texts kTextCut{"Das Feld „%1“ fasst %2 Zeichen: „%3“ wird als „%4“ gespeichert.",
                     "Il campo «%1» contiene al massimo %2 caratteri: «%3» viene salvato come «%4»."};

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Shows a colour number as a swatch: text and background in that colour.
void showSwatch(QLineEdit& box) {
    bool ok = false;
    const qint64 number = box.text().trimmed().toLongLong(&ok);
    // Zero, an empty box and text that is no number show white, so 0 cannot be told from an unset
    // colour here; 255 shows pure red.
    const QColor colour = ok && number != 0 ? MasterTable::ColourOfNumber(number) : QColor(Qt::white);
    box.setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %1; }").arg(colour.name()));
}

void pickColour(QLineEdit& box) {
    const qint64 number = box.text().trimmed().toLongLong();
    QColorDialog dialog(MasterTable::ColourOfNumber(number));
    if (Interaction::current().runModal(dialog) != QDialog::Accepted)
        return;
    const QColor chosen = dialog.selectedColor();
    // Packs red into the lowest byte, the reverse of MasterTable::ColourOfNumber: red 255, green
    // 128, blue 0 gives 255 + 32768 = 33023. Setting the text fires textChanged, which repaints
    // the swatch.
    box.setText(QString::number(chosen.red() + 256 * chosen.green() + 65536 * chosen.blue()));
}

void pickFolder(QLineEdit& box) {
    // The user picks a file and only its folder is kept; cancelling gives an empty name and leaves
    // the box as it was.
    const QString file = Interaction::current().openFileName(QString(), box.text(), QStringLiteral("*.*"));
    if (!file.isEmpty())
        box.setText(QFileInfo(file).absolutePath());
}

} // namespace

MasterEditor::MasterEditor(MasterTable& base, std::shared_ptr<MasterTable> keepAlive, QWidget* parent)
    : QWidget(parent), base_(&base), keepAlive_(std::move(keepAlive)) {
    const MasterTableDefinition& definition = base.Definition();
    const WindowLanguage::Speaks spoken(this, definition.language);
    setObjectName(text(definition.windowName));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    BuildToolbar();
    grid_ = new QTableView(this);
    grid_->setObjectName(text(definition.gridName));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    BuildFrame();
    layout->addWidget(toolbar_);
    layout->addWidget(grid_, 1);
    layout->addWidget(frame_);
    Load();
    // Runs after Load, so that controls a table adds in PrepareEditor are caught too. Children
    // created later than this would not pass their keys to the editor.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    installEventFilter(this);
    designerChord_ = new DesignerChord(*this); // sees the keys first
}

MasterEditor::~MasterEditor() {
    // Covers an editor destroyed without a Close event; after a normal closing the released_ flag
    // makes this call do nothing.
    SaveAndRelease();
}

void MasterEditor::BuildToolbar() {
    const MasterTableDefinition& definition = base_->Definition();
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("tbGS"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Some tables put "Abbrechen" at the end of the toolbar.
    const bool escLast = definition.options & EditorOption::EscLast;
    const ToolbarButton close{"ESC", text("Abbrechen"), {}, [this] { CloseWindow(); }};
    QList<ToolbarButton> buttons{{"F1", text("Hilfe"), {}, [] { Globales::ShowHelp(); }}};
    if (!escLast)
        buttons.append(close);
    buttons.append({{"F3", text(definition.newButton), {}, [this] { NeueZeile(); }},
                    {"F4", text("Drucken"), {}, [this] { Drucken(); }},
                    {"F6", text("Löschen"), {}, [this] { Loeschen(); }},
                    {"F11", text("Speichern"), {}, [this] { Speichern(); }}});
    if (escLast)
        buttons.append(close);
    Globales::AddToolbarButtons(toolbar_, this, buttons);
}

void MasterEditor::BuildFrame() {
    const MasterTableDefinition& definition = base_->Definition();
    const bool italian = base_->ShowsItalian();
    frame_ = new QGroupBox(this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    auto* layout = new QGridLayout(frame_);
    auto* months = new QGridLayout;
    int row = 0;
    int month = 0;
    for (const FieldDef& field : definition.fields) {
        QWidget* control = nullptr;
        QLineEdit* edit = nullptr;
        if (field.kind == FieldKind::Choice || field.kind == FieldKind::List) {
            auto* combo = new QComboBox(frame_);
            // The editable state matters beyond typing: MasterTable::FillNeu treats an editable
            // box as text and a fixed one as a list to choose from.
            combo->setEditable(field.kind == FieldKind::Choice);
            control = combo;
        } else if (field.kind == FieldKind::Date) {
            control = new DateInput(frame_);
        } else if (field.kind == FieldKind::Check) {
            control = new QCheckBox(text(field.label), frame_);
        } else {
            edit = new QLineEdit(frame_);
            // A text field takes what is typed; a saving cuts it to the
            // field and says so (the box's own limit would drop the rest
            // unseen).
            if (field.maxLength > 0 && field.kind != FieldKind::Text)
                edit->setMaxLength(field.maxLength);
            control = edit;
        }
        control->setObjectName(text(field.name));
        control->setProperty("tag", text(field.tag));
        if (field.min && field.max)
            Globales::SetFieldRange(control, *field.min, *field.max);
        // Exactly one control is appended per field, in the order of the definition, before the
        // month branch continues the loop. CutOverlongTexts pairs controls and fields by index and
        // relies on this.
        bound_.append(control);
        auto* label = new QLabel(field.kind == FieldKind::Check ? QString() : text(field.label), frame_);
        label->setBuddy(control);
        // A long hint in a label wraps instead of squeezing every field of the frame.
        label->setWordWrap(true);
        // Month fields stand side by side in a grid of their own, label above box, and take one
        // character each. The first three land in columns 0, 1 and 2, and the row counter of the
        // main layout stays where it is.
        if (field.kind == FieldKind::Month) {
            edit->setMaxLength(1);
            edit->setAlignment(Qt::AlignCenter);
            label->setAlignment(Qt::AlignCenter);
            months->addWidget(label, 0, month);
            months->addWidget(edit, 1, month++);
            continue;
        }
        if (field.kind == FieldKind::Number)
            edit->setAlignment(Qt::AlignRight);
        layout->addWidget(label, row, 0);
        layout->addWidget(control, row, 1);
        if (field.kind == FieldKind::Colour || field.kind == FieldKind::Folder) {
            auto* picker = new QPushButton(QStringLiteral("..."), frame_);
            picker->setObjectName(control->objectName() + QStringLiteral("Picker"));
            layout->addWidget(picker, row, 2);
            if (field.kind == FieldKind::Colour) {
                label->clear();
                // Reacting to the text rather than to the picker repaints the swatch also when
                // another row fills the box.
                connect(edit, &QLineEdit::textChanged, edit, [edit] { showSwatch(*edit); });
                connect(picker, &QPushButton::clicked, edit, [edit] { pickColour(*edit); });
            } else {
                connect(picker, &QPushButton::clicked, edit, [edit] { pickFolder(*edit); });
            }
        }
        // A hidden field stays in bound_, so the table still receives it with the form controls;
        // it is only kept out of sight and passed over by FocusFirstField.
        const bool hidden = field.italianOnly && !italian;
        label->setVisible(!hidden);
        control->setVisible(!hidden);
        ++row;
    }
    // A layout that was never added has no owner, so an unused months grid must be deleted by
    // hand.
    if (months->count() > 0)
        layout->addLayout(months, row, 0, 1, 3);
    else
        delete months;
    layout->setColumnStretch(1, 1);
}

// The order matters: the table needs its form controls before a row is shown, and the grid needs
// its model before BindGrid can connect to the selection model. The first row is chosen last, when
// the signal already leads to ShowGridRow and fills the frame.
void MasterEditor::Load() {
    const MasterTableDefinition& definition = base_->Definition();
    base_->SetFormControls(bound_);
    base_->PrepareEditor(*this);
    base_->SetContainer(grid_);
    base_->FillContainer();
    BindGrid();
    Globales::LoadCoolGridColumnWidths(grid_);
    Globales::SetHelpTopic(this, definition.helpContext);
    if (definition.options & EditorOption::SelectAllOnFocus)
        Globales::SelectAllOnFocus(frame_);
    if (definition.options & EditorOption::EnterMovesOn)
        Globales::EnterAsTab(frame_);
    setWindowTitle(Texts{definition.caption}.text());
    if (grid_->model()->rowCount() > 0) {
        // Column 0 is the hidden key column that MasterTable::InitGrid puts in front, so the
        // current cell is set in column 1.
        grid_->setCurrentIndex(grid_->model()->index(0, 1));
        FocusFirstField();
    } else {
        // An empty table has nothing to show: typing starts its first row,
        // which F11 saves.
        NeueZeile();
    }
}

// The cursor in the first field that takes typing (the number is locked on a
// row on file in some tables).
void MasterEditor::FocusFirstField() {
    for (QWidget* control : bound_) {
        auto* edit = qobject_cast<QLineEdit*>(control);
        // The window may not be on screen yet, when isVisible would be false for each field;
        // isHidden tells the ones hidden on purpose.
        if (control->isHidden() || (edit && edit->isReadOnly()) || !control->isEnabled())
            continue;
        control->setFocus();
        return;
    }
}

void MasterEditor::BindGrid() {
    // The unique connection keeps a repeated call from running the slot twice for one change of
    // row.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &MasterEditor::OnCurrentRowChanged, Qt::UniqueConnection);
}

void MasterEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first showing sets up the host. ShowDetail creates the editor without a parent, so
    // the window around it is not known in the constructor.
    if (placed_)
        return;
    placed_ = true;
    HostWindow()->installEventFilter(this);
    Globales::RestoreWindowPos(this);
}

QWidget* MasterEditor::HostWindow() {
    // The direct parent counts as the host, as with MasterEditorDialog; an editor without a parent
    // is its own host, and its Close event reaches eventFilter because it also filters itself.
    return parentWidget() ? parentWidget() : this;
}

QWidget* MasterEditor::Control(const QString& name) const {
    for (QWidget* control : bound_)
        if (control->objectName() == name)
            return control;
    return findChild<QWidget*>(name);
}

void MasterEditor::DetachBase() {
    // Called by the table's destructor. With base_ null, Geaendert answers false, so the closing
    // that follows has no change to ask about, and late key presses end at the null tests.
    base_ = nullptr;
    keepAlive_.reset();
}

void MasterEditor::OnCurrentRowChanged(const QModelIndex& current, const QModelIndex&) {
    // showingRow_ is set while the editor itself moves the grid, so that such a move is not taken
    // for the user's choice of another row.
    if (!showingRow_ && current.isValid() && newRow_) {
        // Choosing another row ends the new row: F11 now saves the row shown.
        SetNewRow(false);
        frame_->setTitle(kChosenRowCaption.text());
    }
    // Without a current row the index gives -1, which ShowGridRow turns away.
    ShowGridRow(current.row());
}

void MasterEditor::SetNewRow(bool newRow) {
    if (newRow_ == newRow)
        return;
    newRow_ = newRow;
    Q_EMIT newRowChanged(newRow);
}

void MasterEditor::ShowGridRow(int row) {
    // The record has to be moved before the form is filled from it. If the table cannot move
    // there, the fields and the remembered values stay untouched.
    if (!base_ || row < 0 || !base_->MoveToGridRow(row))
        return;
    LockNumberField(true);
    base_->FillForm();
    RememberShownFields();
}

void MasterEditor::RememberShownFields() {
    unsaved_.Remember();
}

bool MasterEditor::Geaendert() const {
    return base_ && unsaved_.Changed();
}

bool MasterEditor::MayClose() {
    return unsaved_.MayLeave(Geaendert());
}

void MasterEditor::LockNumberField(bool locked) {
    // Reads base_ without a test, so callers must have checked it, as NeueZeile and ShowGridRow
    // do.
    if (!(base_->Definition().options & EditorOption::LocksNumberField))
        return;
    if (auto* number = qobject_cast<QLineEdit*>(Control(QStringLiteral("Text1"))))
        number->setReadOnly(locked);
}

void MasterEditor::NeueZeile() {
    if (!base_)
        return;
    frame_->setTitle(Texts{base_->Definition().newRowCaption}.text());
    base_->FillNeu();
    // Remembering the defaults makes an untouched new row count as unchanged, so leaving it raises
    // no question about saving.
    RememberShownFields();
    LockNumberField(false);
    if (QWidget* first = Control(QStringLiteral("Text1")))
        first->setFocus();
    // SetNewRow sends its signal only on a change; without this reset a repeated F3 would stay
    // silent for the listeners.
    newRow_ = false; // a second F3 starts the new row again
    SetNewRow(true);
}

// Saving stays on the grid row saved (a new row: the grid's last); the grid
// shows the stored values without being read again.
bool MasterEditor::Speichern() {
    if (!base_)
        return false;
    // Must come before the table reads the controls, so that the values stored are the shortened
    // ones the message names.
    CutOverlongTexts();
    const bool saved = newRow_ ? base_->CreateFromForm() : base_->SaveFromForm();
    if (!saved)
        return false; // the fields keep what was typed; the error was shown
    if (newRow_)
        frame_->setTitle(kChosenRowCaption.text());
    // The new row ends before the grid moves, so that OnCurrentRowChanged finds nothing left to
    // end.
    SetNewRow(false);
    const int row = base_->CurrentGridRow();
    if (row >= 0) {
        showingRow_ = true;
        grid_->setCurrentIndex(grid_->model()->index(row, 1));
        showingRow_ = false;
    }
    // Called directly as well, because setCurrentIndex sends no signal when the saved row is
    // already the current one. With -1 it does nothing, and the line below still marks the fields
    // as stored.
    ShowGridRow(row);
    RememberShownFields(); // also where the grid shows no row for it
    return true;
}

void MasterEditor::CutOverlongTexts() {
    const QList<FieldDef>& fields = base_->Definition().fields;
    QStringList cuts;
    for (int i = 0; i < fields.size() && i < bound_.size(); ++i) {
        auto* edit = qobject_cast<QLineEdit*>(bound_[i]);
        const int length = fields[i].maxLength;
        // A maximum of 0 means no limit. Controls other than line edits fail the cast and are
        // skipped.
        if (fields[i].kind != FieldKind::Text || !edit || length <= 0 || edit->text().size() <= length)
            continue;
        const QString cut = edit->text().left(length);
        // The typed text and its cut go in with one two-argument call, so a "%4" typed by the user
        // is not replaced in turn. With a limit of 5, "Mustermann" is reported as saved as
        // "Muste".
        cuts << kTextCut.text().arg(text(fields[i].label)).arg(length).arg(edit->text(), cut);
        edit->setText(cut);
    }
    if (!cuts.isEmpty())
        ReferenceHost::Message(cuts.join(QLatin1Char('\n')), MsgStyle::Information);
}

void MasterEditor::Loeschen() {
    if (!base_)
        return;
    const MasterTableDefinition& definition = base_->Definition();
    const int selected = int(grid_->selectionModel()->selectedRows().size());
    // Unless the table's options allow it, a selection covering the whole grid is refused before
    // the user is asked.
    if (!(definition.options & EditorOption::DeletesEveryRow) && selected == grid_->model()->rowCount()) {
        inItsLanguage(definition.refuseAll, MsgStyle::Exclamation);
        return;
    }
    if (selected == 0)
        return;
    if (inItsLanguage(definition.askDelete, MsgStyle::YesNo | MsgStyle::Question) != MsgResult::Yes)
        return;
    showingRow_ = true;
    // The selection is read afresh each turn because a deletion shifts the rows below: with rows
    // 2, 4 and 5 selected, deleting 2 leaves 3 and 4. The topmost is taken each time, and the
    // count from the start bounds the loop. A kept row is deselected, so the next turn reaches the
    // one after it.
    for (int turn = 0; turn < selected && base_; ++turn) {
        QModelIndexList rows = grid_->selectionModel()->selectedRows();
        if (rows.isEmpty())
            break;
        std::sort(rows.begin(), rows.end());
        const int before = grid_->model()->rowCount();
        base_->DeleteRow(rows.first().row());
        // A row the table kept (refused or failed, and said why) is not tried again.
        if (base_ && grid_->model()->rowCount() == before)
            grid_->selectionModel()->select(rows.first(),
                                            QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    showingRow_ = false;
    if (!base_)
        return;
    // Clears the deleted row's values from the frame, so that they do not linger if no other row
    // can be shown.
    base_->FillNeu();
    RememberShownFields();
    if (grid_->model()->rowCount() == 0) {
        NeueZeile(); // nothing left to show: typing starts a new row
        return;
    }
    grid_->setCurrentIndex(grid_->model()->index(0, 1));
    // Needed where row 0 was current already and setCurrentIndex therefore sends no signal.
    ShowGridRow(grid_->currentIndex().row());
}

void MasterEditor::Drucken() {
    if (base_)
        Print(base_->PrintJob());
}

void MasterEditor::Print(ListPrint::Job job) {
    // The job is a copy, so setting the flag leaves the caller's job alone. The chord holds for
    // one print and is disarmed whatever the outcome.
    job.design = designerChord_->Armed();
    ListPrint::Print(job);
    designerChord_->Disarm();
}

bool MasterEditor::IsDesignerArmed() const {
    return designerChord_->Armed();
}

void MasterEditor::CloseWindow() {
    // Closing goes through the host, so Esc and the window's own close button meet the same
    // question in eventFilter.
    HostWindow()->close();
}

void MasterEditor::SaveAndRelease() {
    if (released_)
        return;
    // Set first because releasing the table can lead back here: its destructor calls DetachBase
    // and CloseWindow on the editor, and that second pass must neither ask nor save again.
    released_ = true;
    if (base_) {
        Globales::SaveCoolGridColumnWidths(grid_);
        Globales::SaveWindowPos(this);
        // A table not owned by this window can live on, and must not keep pointers to controls
        // that die with it.
        base_->SetFormControls({});
    }
    // The local pointer delays the table's possible destruction until the function returns, when
    // base_ is already null.
    std::shared_ptr<MasterTable> release = std::move(keepAlive_);
    base_ = nullptr;
}

bool MasterEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == HostWindow()) {
        // A window already released closes without a question, as there is no table left to save
        // to. Ignoring the event and returning true keeps the host open.
        if (!released_ && !MayClose()) {
            event->ignore();
            return true;
        }
        SaveAndRelease();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys held with Shift, Ctrl or Alt pass on to the control, so only the plain function keys
    // are taken.
    if (DesignerChord::KeysOf(*key) != DesignerChord::Keys::Plain)
        return false;
    switch (key->key()) {
    case Qt::Key_Escape:
        CloseWindow();
        // Returning true also stops the key from travelling to a parent widget, which has the same
        // filter and would run the action again.
        return true;
    case Qt::Key_F3:
        NeueZeile();
        return true;
    case Qt::Key_F4:
        Drucken();
        return true;
    case Qt::Key_F6:
        Loeschen();
        return true;
    case Qt::Key_F11:
        Speichern();
        return true;
    default:
        return false;
    }
}

MasterEditorDialog::MasterEditorDialog(MasterEditor* editor, QWidget* parent)
    : QDialog(parent), editor_(editor) {
    WindowLanguage::Declare(this, WindowLanguage::Of(editor));
    // The dialog's layout makes the editor its child, so it is destroyed with the dialog. Deleting
    // it on close as well would leave editor_ dangling while the dialog still exists.
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(editor->objectName() + QStringLiteral("Modal"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor);
    setWindowTitle(editor->windowTitle());
    resize(800, 600);
}
