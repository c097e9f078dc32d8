/*
 * Runs the program's pick list for a list object and equips grids with models, columns and font.
 * Show lets the parent work on the pick list's grid while the dialog is open; AttachSearchRow
 * stacks a search row model on a record model, and SwitchGrid undoes such a binding before the
 * next grid is held. LayOut needs the models in place, and ShowRows does nothing without them.
 */
#include "articles/PickListSupport.h"

#include "core/binding/FilterRowModel.h"
#include "core/lookup/ListeParent.h"
#include "core/lookup/frmListe.h"
#include "core/settings/GridFont.h"
#include "core/settings/clsOption.h"
#include "core/ui/clsErrHandler.h"
#include "core/util/AppError.h"

#include <QHeaderView>
#include <QTableView>

namespace PickListSupport {

Choice Show(ListeParent& parent, const QString& kind) {
    frmListe pickList;
    pickList.SetListeParent(&parent);
    pickList.SetZeigeWelcheListe(kind);
    try {
        pickList.ShowModal();
    } catch (const AppError& error) {
        clsErrHandler::Report(error);
    }
    Choice choice{pickList.Parameter1(), pickList.Parameter2()};
    // The pick list and its grid end with this function, so the parent lets go of them first, also
    // after a reported failure.
    parent.SetContainer(nullptr);
    return choice;
}

Models AttachSearchRow(QTableView& grid, QObject* context,
                       const std::function<void(const QStringList& cells)>& edited) {
    auto* records = new RecordsetModel(&grid);
    auto* searchRow = new FilterRowModel(&grid);
    searchRow->setSourceModel(records);
    grid.setModel(searchRow);
    grid.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
    // Queued, so the handler runs after the emitting call has returned and may replace the rows
    // below the search row.
    QObject::connect(
        searchRow, &FilterRowModel::FilterEdited, context, [edited](const QStringList& cells) { edited(cells); },
        Qt::QueuedConnection);
    return {records, searchRow};
}

void SwitchGrid(QObject& owner, QTableView* next, QPointer<QTableView>& grid, QPointer<RecordsetModel>& records,
                QPointer<FilterRowModel>& searchRow) {
    if (grid) {
        QObject::disconnect(grid, nullptr, &owner, nullptr);
        QObject::disconnect(grid->horizontalHeader(), nullptr, &owner, nullptr);
    }
    if (searchRow)
        QObject::disconnect(searchRow, nullptr, &owner, nullptr);
    // The old model can live on with its grid, so it drops the rows before it is forgotten here.
    if (records)
        records->SetRecordset(nullptr);
    grid = next;
    records = nullptr;
    searchRow = nullptr;
}

void ShowRows(QTableView* grid, RecordsetModel* records, Recordset* rows) {
    if (!grid || !records)
        return;
    grid->setUpdatesEnabled(false);
    records->SetRecordset(rows);
    grid->setUpdatesEnabled(true);
}

void LayOut(QTableView& grid, RecordsetModel& records, const QList<RecordsetColumn>& columns) {
    records.SetColumns(columns);
    records.SetKeyField(QStringLiteral("ID"));
    grid.setFont(GridFont::FromSetting(clsOption().TextBoxRegistryValue(QStringLiteral("GridSchriftart"),
                                                                        QStringLiteral("Tahoma;8;Normal"))));
    for (int column = 0; column < columns.size(); ++column)
        grid.setColumnHidden(column, columns.at(column).hidden);
    // Only the first column gets a width here, so `columns` must not be empty.
    grid.setColumnWidth(0, columns.at(0).width);
}

} // namespace PickListSupport
