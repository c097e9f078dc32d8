/*
 * Holds the rows of one master table as described by its definition, shows them in a grid or combo
 * box, and stores, creates and deletes records from bound form controls. One recordset is shared
 * by the grid model and the form: moving to a grid row moves the current record, which FillForm,
 * SaveFromForm and DeleteCurrentRow then work on. Many methods therefore first check that the
 * model still shows these very rows. ShowDetail ties table and MasterEditor together, and the
 * destructor unties them again.
 */
#include "reference/MasterTable.h"

#include "core/base/ProcessValues.h"
#include "core/binding/ChangedSinceRead.h"
#include "core/binding/ControlBinding.h"
#include "core/binding/RecordsetModel.h"
#include "core/db/clsDatabase.h"
#include "core/ui/GridHelpers.h"
#include "core/ui/Interaction.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowCatalog.h"
#include "core/ui/clsErrHandler.h"
#include "core/ui/clsTag.h"
#include "core/util/Format.h"
#include "core/util/InstanceList.h"
#include "reference/MasterEditor.h"
#include "reference/ReferenceHost.h"

#include <QComboBox>
#include <QHeaderView>
#include <QScopeGuard>
#include <QTableView>

namespace {

const QColor kEvenRow(0xFF, 0xFF, 0xFF); // grid rows 2, 4, ...
const QColor kOddRow(0xF0, 0xF0, 0xF0);  // grid rows 1, 3, ...

} // namespace

QColor MasterTable::ColourOfNumber(qint64 number) {
    // Red is the lowest byte, then green, then blue: 65280 is 255 * 256 and gives pure green. Bits
    // above the third byte are ignored.
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

MasterTable::MasterTable(const MasterTableDefinition& definition)
    : definition_(definition),
      registration_(std::make_unique<InstanceRegistration>(QString::fromUtf8(definition.className))) {
    try {
        db_ = std::make_unique<clsDatabase>();
        // A table read per owner opens its rows later (OpenRows).
        if (db_->IsOpen() && definition.selectSql)
            rs_ = db_->GetConnection().Execute(QString::fromUtf8(definition.selectSql));
    } catch (const AppError& error) {
        // A failed opening is reported, not thrown: the object exists without rows, and IsOpen
        // makes the other methods turn back.
        clsErrHandler::Report(error);
        rs_.reset();
    }
}

MasterTable::~MasterTable() {
    // The widths are saved while the grid still has its model and columns.
    if (auto* grid = qobject_cast<QTableView*>(container_.data()))
        Globales::SaveCoolGridColumnWidths(grid);
    if (model_) {
        // the grid may outlive the rows it showed
        model_->SetRowColour({});
        // The model holds a bare pointer to the rows, and its colour function captures this table;
        // both have to go before rs_ is released.
        model_->SetRecordset(nullptr);
    }
    // Detaching comes before closing, so that the closing editor no longer reaches into a table
    // that is being destroyed.
    if (form_) {
        // an editor without its class has nothing left to show
        form_->DetachBase();
        form_->CloseWindow();
    }
    rs_.reset();
}

bool MasterTable::IsOpen() const {
    return rs_ && rs_->IsOpen();
}

void MasterTable::SetContainer(QWidget* control) {
    container_ = control;
    InitContainer();
}

void MasterTable::InitContainer() {
    if (auto* grid = qobject_cast<QTableView*>(container_.data()))
        InitGrid(*grid);
}

void MasterTable::FillContainer() {
    if (!IsOpen())
        return;
    if (auto* grid = qobject_cast<QTableView*>(container_.data()))
        FillGrid(*grid);
    else if (auto* combo = qobject_cast<QComboBox*>(container_.data()))
        FillComboBox(*combo);
}

void MasterTable::InitGrid(QTableView& grid) {
    auto* model = qobject_cast<RecordsetModel*>(grid.model());
    // A model set by this table is used again; any other is replaced by a new one that belongs to
    // the grid.
    if (!model || model != model_) {
        model = new RecordsetModel(&grid);
        model_ = model;
    }
    // The key is always the first column and hidden, so the visible ones begin at index 1, which
    // MasterEditor relies on when it sets the current cell.
    QList<RecordsetColumn> columns{{.field = QString::fromUtf8(definition_.keyColumn),
                                    .header = QString::fromUtf8(definition_.keyColumn),
                                    .hidden = true}};
    for (const GridColumn& column : definition_.columns) {
        const QString field = QString::fromUtf8(column.field);
        std::function<QVariant(const Recordset&)> compute;
        if (column.shown)
            compute = [field, shown = column.shown](const Recordset& row) { return shown(row.Value(field)); };
        columns.append({.field = field,
                        .header = column.header.text(),
                        .alignment = column.alignment,
                        .hidden = column.italianOnly && !ShowsItalian(),
                        .compute = compute});
    }
    model->SetColumns(columns);
    model->SetKeyField(QString::fromUtf8(definition_.keyColumn));
    // A valid colour from RowColour wins over the stripes. Rows count from 0 here, so row 0 is
    // grid row 1 and gets kOddRow.
    model->SetRowColour([this](const Recordset&, int row) {
        const QVariant own = RowColour();
        return own.isValid() ? own : QVariant(row % 2 == 0 ? kOddRow : kEvenRow);
    });
    model->SetRecordset(IsOpen() ? rs_.get() : nullptr);
    RecordsetModel::ShowIn(grid, *model);
}

void MasterTable::FillGrid(QTableView& grid) {
    // A grid not yet showing this table's model gets the full setup; otherwise rereading through
    // the model is enough and the columns stay.
    if (!model_ || grid.model() != model_)
        InitGrid(grid);
    else
        model_->Refresh();
}

void MasterTable::FillComboBox(QComboBox& combo) {
    combo.clear();
    try {
        if (rs_->RecordCount() > 0)
            rs_->MoveFirst();
        // Reading runs to the end of the rows, so afterwards no record is current and CurrentKey
        // is invalid until something moves the rows again.
        for (; !rs_->Eof(); rs_->MoveNext())
            combo.addItem(ComboItemText(), CurrentKey());
    } catch (const AppError&) {
        // the items read so far stay
    }
}

QVariant MasterTable::ShowDetail(bool modal) {
    if (!IsOpen())
        return {};
    Globales::MouseBusy();
    auto normalPointer = qScopeGuard([] { Globales::MouseNormal(); });
    try {
        // A modal call to a table without the modal twin opens the normal window and returns an
        // empty value at once.
        const bool asTwin = modal && (definition_.options & EditorOption::HasModalTwin);
        // The modeless editor outlives this call and so shares ownership of the table; for an
        // object not held by a shared_ptr the lock gives null and its owner must keep it alive.
        // The twin needs no share, because runModal returns before this method does.
        std::shared_ptr<MasterTable> keepAlive = asTwin ? nullptr : weak_from_this().lock();
        auto* editor = new MasterEditor(*this, std::move(keepAlive));
        form_ = editor;
        if (rs_->RecordCount() > 0)
            rs_->MoveFirst();
        changed_ = false;
        // The pointer is set back here, before the window appears, since the guard would otherwise
        // run only after a modal dialog had closed. The guard remains for the error path.
        normalPointer.dismiss();
        Globales::MouseNormal();
        if (!asTwin) {
            WindowCatalog::showChild(editor);
            return {};
        }
        MasterEditorDialog dialog(editor);
        Interaction::current().runModal(dialog);
        // The key of the row that was current when the dialog closed, which makes the twin usable
        // for choosing a record.
        return CurrentKey();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return {};
    }
}

bool MasterTable::Find(const QString& criteria) {
    if (!IsOpen())
        return false;
    try {
        if (rs_->RecordCount() > 0)
            rs_->MoveFirst();
        rs_->Find(criteria);
    } catch (const AppError&) {
        // a criterion the engine cannot evaluate leaves the first row current
    }
    // The position is the answer: standing behind the last row means nothing matched.
    return !rs_->Eof();
}

bool MasterTable::MoveToGridRow(int gridRow) {
    // After OpenRows or with a foreign recordset the grid's row numbers could mean other records,
    // so the model must show exactly these rows.
    return model_ && model_->Records() == rs_.get() && model_->MoveTo(gridRow);
}

int MasterTable::CurrentGridRow() const {
    return model_ && model_->Records() == rs_.get() ? model_->CurrentRow() : -1;
}

bool MasterTable::MoveToKey(qint64 key) {
    // Skips the search when the record is already current, which also leaves the rows where they
    // stand.
    if (CurrentKey().isValid() && CurrentKey().toLongLong() == key)
        return true;
    return Find(QString::fromUtf8(definition_.keyColumn) + QStringLiteral(" = ") + QString::number(key));
}

QVariant MasterTable::CurrentKey() const {
    return CurrentValue(QString::fromUtf8(definition_.keyColumn));
}

QVariant MasterTable::CurrentValue(const QString& field) const {
    // Before the first and behind the last row there is no record to read; callers recognise this
    // by the invalid value.
    if (!IsOpen() || rs_->Eof() || rs_->Bof())
        return {};
    try {
        return rs_->Value(field);
    } catch (const AppError&) {
        return {};
    }
}

void MasterTable::FillForm() {
    // Without a current record the controls keep what they show.
    if (CurrentKey().isValid())
        Globales::FillControlsFromRecord(formControls_, QString::fromUtf8(definition_.table), *rs_);
}

void MasterTable::FillNeu() {
    clsTag tag;
    for (QWidget* control : formControls_) {
        tag.TagDivide(Globales::TagOf(control));
        // Only controls whose tag names the database and this very table are reset; others in the
        // form keep their content.
        if (tag.Location() != QLatin1String("DB") || tag.DBTable() != QLatin1String(definition_.table))
            continue;
        const QString type = tag.ControlType().left(1).toUpper();
        auto* list = qobject_cast<QComboBox*>(control);
        // An editable box is handled as text below, so only a fixed list counts as a list here.
        // Type letters other than N, A and B leave the control unchanged.
        if (list && list->isEditable())
            list = nullptr;
        if (list && type == QLatin1String("N"))
            list->setCurrentIndex(list->findText(QStringLiteral("0"))); // none when the list has no "0"
        else if (type == QLatin1String("N"))
            control->setProperty("text", QStringLiteral("0"));
        else if (auto* combo = qobject_cast<QComboBox*>(control); combo && type == QLatin1String("A"))
            combo->setEditText(QString());
        else if (type == QLatin1String("A"))
            control->setProperty("text", QString());
        else if (type == QLatin1String("B"))
            control->setProperty("checked", true);
    }
}

bool MasterTable::SaveFromForm() {
    const QString table = QString::fromUtf8(definition_.table);
    if (formControls_.isEmpty() || !IsOpen())
        return false;
    const QVariant key = CurrentKey();
    if (!key.isValid()) {
        // A row deleted meanwhile has no key in the rows any more, while the
        // editor still shows it: the user hears of it.
        const QVariant shown = Globales::RowKeyAsRead(formControls_, table);
        if (shown.isValid())
            Globales::DecideOnOtherChanges(formControls_, table, db_->GetConnection(), shown.toLongLong(),
                                           [this] { FillForm(); });
        return false;
    }
    try {
        // The fields are checked before MaySave is asked; a refusal by either ends the saving
        // before any write.
        if (!CheckFields(false) || !MaySave(key.toLongLong()))
            return false;
    } catch (const AppError& error) {
        clsErrHandler::Report(error); // the check failed: nothing is written
        return false;
    }
    // Noted before saving, so that both the saved and the reloaded case refresh the grid row that
    // was current at the start.
    const int gridRow = CurrentGridRow();
    switch (Globales::SaveOverStoredRow(*db_, formControls_, table, *rs_, [this] { FillForm(); })) {
    case Globales::SaveDecision::Save:
        break;
    // The form now shows the stored values instead of the typed ones, so the grid row is
    // refreshed, but the result is false because the user's input was not saved.
    case Globales::SaveDecision::Reloaded:
        if (model_)
            model_->RefreshRow(gridRow);
        return false;
    case Globales::SaveDecision::Refused:
        return false;
    }
    changed_ = true;
    if (model_)
        model_->RefreshRow(gridRow);
    return true;
}

bool MasterTable::CreateFromForm() {
    if (formControls_.isEmpty() || !IsOpen() || !CheckFields(true))
        return false;
    if (!Globales::SaveControlsToRecord(formControls_, QString::fromUtf8(definition_.table), *rs_, true))
        return false;
    changed_ = true;
    // The grid is told of the new row only if it shows these rows; MasterEditor then finds it
    // through CurrentGridRow.
    if (model_ && model_->Records() == rs_.get())
        model_->RowAdded(model_->CurrentRow());
    return true;
}

RecordsetPtr MasterTable::Query(const QString& sql) const {
    return db_->GetConnection().Execute(sql);
}

bool MasterTable::MayDelete(qint64) {
    // DeleteRow asks this before it moves the rows; false ends the deletion with the grid
    // untouched.
    return true;
}

bool MasterTable::MaySave(qint64) {
    return true;
}

bool MasterTable::CheckFields(bool) {
    // The argument is true when CreateFromForm asks and false when SaveFromForm does.
    return true;
}

bool MasterTable::DeleteCurrentRow(qint64) {
    // Works on the current record, so the caller must have moved there first. True tells DeleteRow
    // to take the row out of the grid.
    rs_->Delete();
    return true;
}

void MasterTable::OpenRows(const QString& sql) {
    if (model_ && model_->Records() == rs_.get())
        model_->SetRecordset(nullptr); // the grid must not read the rows being replaced
    // Released before the query runs: if Execute throws, the table counts as closed rather than
    // showing the old rows, and the error goes to the caller.
    rs_.reset();
    if (db_ && db_->IsOpen())
        rs_ = db_->GetConnection().Execute(sql);
    if (model_ && rs_)
        model_->SetRecordset(rs_.get());
}

void MasterTable::DeleteRow(int gridRow) {
    if (!model_ || !qobject_cast<QTableView*>(container_.data()) || model_->Records() != rs_.get())
        return;
    bool numeric = false;
    const qint64 key = model_->KeyAt(gridRow).toLongLong(&numeric);
    // A row without a numeric key cannot be named to MayDelete, so it is left alone.
    if (!numeric)
        return;
    try {
        if (!MayDelete(key))
            return;
    } catch (const AppError& error) {
        clsErrHandler::Report(error); // the check failed: nothing is deleted
        return;
    }
    try {
        if (!model_->MoveTo(gridRow))
            return;
        if (!DeleteCurrentRow(key))
            return;
        changed_ = true;
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        return;
    }
    // Reached only after a successful deletion. MasterEditor::Loeschen compares row counts to
    // notice a kept row, so the count must not change on the earlier exits.
    model_->RowDeleted(gridRow);
}

void MasterTable::Requery() {
    if (!IsOpen())
        return;
    // When the grid shows these rows the model does the rereading, so that its view follows; the
    // recordset is reread directly only when no grid depends on it.
    if (model_ && model_->Records() == rs_.get()) {
        model_->Requery();
        return;
    }
    try {
        rs_->Requery();
    } catch (const AppError&) {
        // the rows read before stay
    }
}

// MasterEditor::Load calls this after handing over the form controls and before the grid is
// filled.
void MasterTable::PrepareEditor(MasterEditor&) {}

ListPrint::Job MasterTable::PrintJob() const {
    ListPrint::Job job;
    job.formKey = QString::fromUtf8(definition_.formKey);
    job.sql = QString::fromUtf8(definition_.printSql);
    job.dataset = QString::fromUtf8(definition_.dataset);
    // Without this option the message stays empty. The design flag is not set here;
    // MasterEditor::Print fills it in.
    if (definition_.options & EditorOption::ChecksFormKey) {
        job.noFormMessage = definition_.noForm.text();
        job.noFormLanguage = definition_.noForm.language();
    }
    return job;
}

void MasterTable::ReportMessage(const QString& text, int style) const {
    ReferenceHost::Message(text, style);
}
