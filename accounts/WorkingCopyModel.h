#pragma once

#include "core/binding/RecordsetModel.h"

#include <QList>
#include <QVariant>

// The grid model of the working copy: the rows of the current selection and
// the marking of the user, held by the rows' keys in the order they were
// marked, so it outlives a requery and never depends on what a view shows.
class WorkingCopyModel : public RecordsetModel {
    Q_OBJECT
public:
    using RecordsetModel::RecordsetModel;

    bool IsMarked(int row) const;
    // Marks or unmarks a grid row; marking a marked row changes nothing.
    void SetMarked(int row, bool marked);
    void ToggleMarked(int row);
    void ClearMarking();
    // The grid rows marked, in the order they were marked (rows gone since
    // are left out).
    QList<int> MarkedRows() const;
    // The grid rows marked, from the top of the list.
    QList<int> MarkedRowsInListOrder() const;
    // The most recently marked row still in the grid; -1 when none.
    int LastMarkedRow() const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void markingChanged();

private:
    void rowChanged(int row);

    QList<QVariant> marked_; // keys, in marking order
};
