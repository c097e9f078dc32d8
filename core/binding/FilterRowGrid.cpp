#include "core/binding/FilterRowGrid.h"

#include "core/binding/FilterRowModel.h"
#include "core/binding/RecordsetModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

FilterRowGrid::FilterRowGrid(QWidget* parent)
    : QTableView(parent), records_(new RecordsetModel(this)), list_(new FilterRowModel(this)) {
    list_->setSourceModel(records_);
    setModel(list_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &FilterRowGrid::titleClicked);
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.row() >= 1)
            Q_EMIT rowOpened(index.row());
    });
    connect(list_, &FilterRowModel::FilterEdited, this, &FilterRowGrid::takeSearchEdit);
}

QVariant FilterRowGrid::keyAt(int row) const {
    if (row < 1)
        return {};
    return records_->KeyAt(row - 1);
}

int FilterRowGrid::selectedRow() const {
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    for (const QModelIndex& index : rows)
        if (index.row() >= 1)
            return index.row();
    return currentIndex().row();
}

// An edit in the grid is still open while its text is stored: the owner's
// filter (which shows the rows anew) follows once the editor has closed.
void FilterRowGrid::takeSearchEdit(const QStringList& cells, int column) {
    auto pass = [this, cells, column] {
        Q_EMIT searchRowEdited(cells, column);
        setCurrentIndex(list_->index(0, column));
    };
    if (state() == QAbstractItemView::EditingState)
        QTimer::singleShot(0, this, pass);
    else
        pass();
}

void FilterRowGrid::keyPressEvent(QKeyEvent* event) {
    const bool plainEnter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plainEnter && state() != QAbstractItemView::EditingState && currentIndex().row() >= 1) {
        Q_EMIT rowOpened(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(event);
}
