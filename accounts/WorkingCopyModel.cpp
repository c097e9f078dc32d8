/*
 * Keeps the user's marking as a list of row keys and paints the marked rows in the highlight
 * colours. Row numbers are turned into keys on the way in and looked up again on the way out, so a
 * mark follows its record when the rows move.
 */
#include "accounts/WorkingCopyModel.h"

#include <QColor>
#include <QPalette>
#include <algorithm>

bool WorkingCopyModel::IsMarked(int row) const {
    const QVariant key = KeyAt(row);
    return key.isValid() && marked_.contains(key);
}

void WorkingCopyModel::SetMarked(int row, bool marked) {
    const QVariant key = KeyAt(row);
    // A row without a valid key cannot be marked. Skipping an unchanged state also keeps a key
    // from entering the list twice and spares the views a needless signal.
    if (!key.isValid() || marked == marked_.contains(key))
        return;
    if (marked)
        marked_.append(key);
    else
        marked_.removeAll(key);
    rowChanged(row);
}

void WorkingCopyModel::ToggleMarked(int row) {
    SetMarked(row, !IsMarked(row));
}

void WorkingCopyModel::ClearMarking() {
    if (marked_.isEmpty())
        return;
    marked_.clear();
    // An empty grid has no valid corner indexes to report, but the marking has changed all the
    // same.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    Q_EMIT markingChanged();
}

QList<int> WorkingCopyModel::MarkedRows() const {
    QList<int> rows;
    for (const QVariant& key : marked_)
        if (const int row = RowOfKey(key); row >= 0)
            rows.append(row);
    return rows;
}

QList<int> WorkingCopyModel::MarkedRowsInListOrder() const {
    QList<int> rows = MarkedRows();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Marking rows 4, 9 and 2 in turn gives 2; if that record is gone, 9.
int WorkingCopyModel::LastMarkedRow() const {
    const QList<int> rows = MarkedRows();
    return rows.isEmpty() ? -1 : rows.last();
}

QVariant WorkingCopyModel::data(const QModelIndex& index, int role) const {
    if (index.isValid() && (role == Qt::BackgroundRole || role == Qt::ForegroundRole) &&
        IsMarked(index.row())) {
        const QPalette palette;
        return role == Qt::BackgroundRole ? palette.color(QPalette::Highlight)
                                          : palette.color(QPalette::HighlightedText);
    }
    return RecordsetModel::data(index, role);
}

void WorkingCopyModel::rowChanged(int row) {
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    Q_EMIT markingChanged();
}
