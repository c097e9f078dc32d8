#pragma once

#include "core/binding/RecordsetModel.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class FilterRowModel;
class ListeParent;
class QTableView;

// What the article and invoice lists share with the program's pick list:
// running it for a list object, and giving the pick list's plain grid the
// search row the lists keep over their rows.
namespace PickListSupport {

struct Choice {
    QVariant parameter1; // grid column 2 of the chosen row
    QVariant parameter2; // grid column 1
};
// Shows the pick list of that kind modally over the parent's rows (a
// failure is reported); the parent's grid is unbound afterwards.
Choice Show(ListeParent& parent, const QString& kind);

struct Models {
    RecordsetModel* records = nullptr;
    FilterRowModel* searchRow = nullptr;
};
// Puts a search row above the rows of a plain grid; an edited search cell
// reaches `edited` once its editor has closed.
Models AttachSearchRow(QTableView& grid, QObject* context,
                       const std::function<void(const QStringList& cells)>& edited);
// Lets the list object go of the grid it held (its signals, the records
// shown there) and holds `next` instead, with nothing bound to it yet.
void SwitchGrid(QObject& owner, QTableView* next, QPointer<QTableView>& grid, QPointer<RecordsetModel>& records,
                QPointer<FilterRowModel>& searchRow);
// Shows `rows` in the grid, its screen updates waiting while it takes them.
void ShowRows(QTableView* grid, RecordsetModel* records, Recordset* rows);
// Columns, key, the grid font of the settings and the hidden columns.
void LayOut(QTableView& grid, RecordsetModel& records, const QList<RecordsetColumn>& columns);

} // namespace PickListSupport
