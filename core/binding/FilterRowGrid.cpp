#include "core/binding/FilterRowGrid.h"

#include "core/binding/FilterRowModel.h"
#include "core/binding/RecordsetModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

namespace {

// The view of the frozen search row, which tells whether a cell is being
// edited in it. A key that opened a cell's editor stays with it: the item
// view passes it on as unused, and the grid below would open an editor of
// its own on the same cell with it.
class FrozenRowView final : public QTableView {
public:
    using QTableView::QTableView;
    bool editing() const { return state() == QAbstractItemView::EditingState; }
    // The row never scrolls away: the cursor on a row far below moves the
    // grid, not this view (the columns follow the grid's scroll bar).
    void scrollTo(const QModelIndex&, ScrollHint) override {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool wasEditing = editing();
        QTableView::keyPressEvent(event);
        if (!wasEditing && editing())
            event->accept();
    }
};

bool editingIn(const QTableView* frozen) {
    return frozen && static_cast<const FrozenRowView*>(frozen)->editing();
}

} // namespace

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

bool FilterRowGrid::editing() const {
    return state() == QAbstractItemView::EditingState || editingIn(frozen_);
}

// An edit in the grid is still open while its text is stored: the owner's
// filter (which shows the rows anew) follows once the editor has closed.
void FilterRowGrid::takeSearchEdit(const QStringList& cells, int column) {
    auto pass = [this, cells, column] {
        Q_EMIT searchRowEdited(cells, column);
        setCurrentIndex(list_->index(0, column));
    };
    if (editing())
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

void FilterRowGrid::FreezeSearchRow() {
    if (frozen_)
        return;
    frozen_ = new FrozenRowView(this);
    frozen_->setObjectName(objectName() + QStringLiteral("Suchzeile"));
    frozen_->setModel(list_);
    frozen_->setSelectionModel(selectionModel());
    frozen_->setSelectionBehavior(selectionBehavior());
    frozen_->setEditTriggers(editTriggers());
    frozen_->horizontalHeader()->hide();
    frozen_->verticalHeader()->hide();
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    frozen_->installEventFilter(this);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, frozen_->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(frozen_->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != 0)
            frozen_->verticalScrollBar()->setValue(0);
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { frozen_->setColumnWidth(column, width); });
    // The search row is typed into where it shows: a cursor moved onto it in
    // the rows below goes on in the frozen view.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.row() == 0 && hasFocus())
            frozen_->setFocus();
    });
    frozen_->show();
    updateGeometries();
}

// Down from the frozen search row moves into the rows.
bool FilterRowGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frozen_ && event->type() == QEvent::KeyPress && !editingIn(frozen_)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown) && list_->rowCount() > 1) {
            setFocus();
            setCurrentIndex(list_->index(1, qMax(0, currentIndex().column())));
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void FilterRowGrid::updateGeometries() {
    QTableView::updateGeometries();
    if (!frozen_)
        return;
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    for (int column = 0; column < list_->columnCount(); ++column) {
        frozen_->setColumnHidden(column, isColumnHidden(column));
        frozen_->setColumnWidth(column, columnWidth(column));
    }
    placeFrozenRow();
}

void FilterRowGrid::placeFrozenRow() {
    const QRect rows = viewport()->geometry();
    frozen_->setGeometry(rows.x(), rows.y(), rows.width(), rowHeight(0));
    frozen_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
}

// A row brought into view must not stop behind the frozen search row.
void FilterRowGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QTableView::scrollTo(index, hint);
    if (!frozen_ || !index.isValid() || index.row() < 1)
        return;
    const int hidden = rowHeight(0) - visualRect(index).top();
    if (hidden > 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - hidden);
}
