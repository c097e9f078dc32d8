#include "reference/MasterTable.h"

#include "core/base/ProcessValues.h"
#include "core/binding/ControlBinding.h"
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
#include <QStandardItemModel>
#include <QTableView>

namespace {

const QColor kEvenRow(0xFF, 0xFF, 0xFF); // grid rows 2, 4, ...
const QColor kOddRow(0xF0, 0xF0, 0xF0);  // grid rows 1, 3, ...

// A field as a grid cell shows it: whole numbers plain, other numbers with
// two decimals, Null empty.
QString cellText(const Field& field) {
    switch (field.Type) {
    case AdoType::Single:
    case AdoType::Double:
    case AdoType::Currency:
        return Globales::Format(field.Value, QStringLiteral("#,##0.00;-#,##0.00;0;0"));
    default:
        return field.Value.isNull() ? QString() : field.Value.toString();
    }
}

} // namespace

QColor MasterTable::ColourOfNumber(qint64 number) {
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

MasterTable::MasterTable(const MasterTableDefinition& definition)
    : definition_(definition),
      registration_(std::make_unique<InstanceRegistration>(QString::fromUtf8(definition.className))) {
    try {
        db_ = std::make_unique<clsDatabase>();
        if (db_->IsOpen())
            rs_ = db_->GetConnection().Execute(QString::fromUtf8(definition.selectSql));
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
        rs_.reset();
    }
}

MasterTable::~MasterTable() {
    if (auto* grid = qobject_cast<QTableView*>(container_.data()))
        Globales::SaveCoolGridColumnWidths(grid);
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
    auto* model = qobject_cast<QStandardItemModel*>(grid.model());
    if (!model || model != model_) {
        model = new QStandardItemModel(&grid);
        grid.setModel(model);
        model_ = model;
    }
    model->clear();
    model->setColumnCount(int(definition_.columns.size()) + 1);
    model->setHeaderData(0, Qt::Horizontal, QString::fromUtf8(definition_.keyColumn));
    for (int i = 0; i < definition_.columns.size(); ++i) {
        const GridColumn& column = definition_.columns.at(i);
        model->setHeaderData(i + 1, Qt::Horizontal, column.header.text());
        grid.setColumnHidden(i + 1, column.italianOnly && !ShowsItalian());
    }
    grid.setColumnHidden(0, true);
    try {
        model->setRowCount(IsOpen() ? rs_->RecordCount() : 0);
    } catch (const AppError&) {
        model->setRowCount(0);
    }
}

void MasterTable::FillGrid(QTableView& grid) {
    if (!model_ || grid.model() != model_)
        InitGrid(grid);
    const QVariant bookmark = rs_->Eof() || rs_->Bof() ? QVariant() : rs_->Bookmark();
    grid.setUpdatesEnabled(false);
    int row = 0;
    try {
        if (rs_->RecordCount() > 0)
            rs_->MoveFirst();
        for (; !rs_->Eof() && row < model_->rowCount(); rs_->MoveNext(), ++row) {
            const QVariant own = RowColour();
            const QColor background =
                own.isValid() ? own.value<QColor>() : (row % 2 == 0 ? kOddRow : kEvenRow);
            auto* key = new QStandardItem(rs_->Value(QString::fromUtf8(definition_.keyColumn)).toString());
            model_->setItem(row, 0, key);
            for (int i = 0; i < definition_.columns.size(); ++i) {
                const GridColumn& column = definition_.columns.at(i);
                const int index = rs_->FieldIndex(QString::fromUtf8(column.field));
                auto* cell = new QStandardItem(index < 0 ? QString() : cellText(rs_->FieldAt(index)));
                cell->setTextAlignment(column.alignment | Qt::AlignVCenter);
                cell->setBackground(background);
                cell->setEditable(false);
                model_->setItem(row, i + 1, cell);
            }
        }
        if (bookmark.isValid())
            rs_->SetBookmark(bookmark);
    } catch (const AppError&) {
        // a row that cannot be read stays empty; the rest of the grid is filled
    }
    grid.setUpdatesEnabled(true);
}

void MasterTable::FillComboBox(QComboBox& combo) {
    combo.clear();
    try {
        if (rs_->RecordCount() > 0)
            rs_->MoveFirst();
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
        const bool asTwin = modal && (definition_.options & EditorOption::HasModalTwin);
        std::shared_ptr<MasterTable> keepAlive = asTwin ? nullptr : weak_from_this().lock();
        auto* editor = new MasterEditor(*this, std::move(keepAlive));
        form_ = editor;
        if (rs_->RecordCount() > 0)
            rs_->MoveFirst();
        changed_ = false;
        normalPointer.dismiss();
        Globales::MouseNormal();
        if (!asTwin) {
            WindowCatalog::showChild(editor);
            return {};
        }
        MasterEditorDialog dialog(editor);
        Interaction::current().runModal(dialog);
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
    return !rs_->Eof();
}

bool MasterTable::MoveToKey(qint64 key) {
    if (CurrentKey().isValid() && CurrentKey().toLongLong() == key)
        return true;
    return Find(QString::fromUtf8(definition_.keyColumn) + QStringLiteral(" = ") + QString::number(key));
}

QVariant MasterTable::CurrentKey() const {
    return CurrentValue(QString::fromUtf8(definition_.keyColumn));
}

QVariant MasterTable::CurrentValue(const QString& field) const {
    if (!IsOpen() || rs_->Eof() || rs_->Bof())
        return {};
    try {
        return rs_->Value(field);
    } catch (const AppError&) {
        return {};
    }
}

void MasterTable::FillForm() {
    if (CurrentKey().isValid())
        Globales::FillControlsFromRecord(formControls_, QString::fromUtf8(definition_.table), *rs_);
}

void MasterTable::FillNeu() {
    clsTag tag;
    for (QWidget* control : formControls_) {
        tag.TagDivide(Globales::TagOf(control));
        if (tag.Location() != QLatin1String("DB") || tag.DBTable() != QLatin1String(definition_.table))
            continue;
        const QString type = tag.ControlType().left(1).toUpper();
        if (type == QLatin1String("N"))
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
    const QVariant key = CurrentKey();
    if (formControls_.isEmpty() || !key.isValid())
        return false;
    // the key column differs between the tables, so the condition is ours
    return RunWrite(
        Globales::UpdateStatement(QString::fromUtf8(definition_.table), formControls_, QVariant()) +
        QStringLiteral("WHERE ") + QString::fromUtf8(definition_.keyColumn) + QStringLiteral(" = ") +
        QString::number(key.toLongLong()));
}

bool MasterTable::CreateFromForm() {
    if (formControls_.isEmpty())
        return false;
    return RunWrite(Globales::InsertStatement(QString::fromUtf8(definition_.table), formControls_));
}

bool MasterTable::RunWrite(const QString& sql) {
    long error = 0;
    db_->ADORecordset(sql, &error);
    if (error != 0)
        return false;
    changed_ = true;
    return true;
}

RecordsetPtr MasterTable::Query(const QString& sql) const {
    return db_->GetConnection().Execute(sql);
}

bool MasterTable::MayDelete(qint64) {
    return true;
}

void MasterTable::DeleteRow(int gridRow) {
    if (!model_ || container_.data() == nullptr || !qobject_cast<QTableView*>(container_.data()))
        return;
    const QString keyText = model_->index(gridRow, 0).data().toString();
    if (!keyText.isEmpty()) {
        bool numeric = false;
        const qint64 key = keyText.toLongLong(&numeric);
        if (!numeric)
            return;
        try {
            if (!MayDelete(key))
                return;
        } catch (const AppError& error) {
            clsErrHandler::Report(error); // the check failed: nothing is deleted
            return;
        }
        long error = 0;
        db_->ADORecordset(QStringLiteral("DELETE FROM ") + QString::fromUtf8(definition_.table) +
                              QStringLiteral(" WHERE ") + QString::fromUtf8(definition_.keyColumn) +
                              QStringLiteral(" = ") + QString::number(key) + QLatin1Char(';'),
                          &error);
    }
    model_->removeRow(gridRow);
    Requery();
}

void MasterTable::Requery() {
    if (!IsOpen())
        return;
    try {
        rs_->Requery();
    } catch (const AppError&) {
        // the rows read before stay
    }
}

void MasterTable::PrepareEditor(MasterEditor&) {}

void MasterTable::ReportMessage(const QString& text, int style) const {
    ReferenceHost::Message(text, style);
}
