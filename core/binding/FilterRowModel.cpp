/*
 * Puts one search row above the rows of another model: proxy row 0 lives in filterCells_, and
 * proxy row r stands for source row r - 1. Reads of the lower rows go through mapToSource() to the
 * source, while row 0 is answered here. Row counts are taken live from the source, so
 * connectSource() has to pass on changes in step with it. Typed text enters by setData(), which
 * stores it and sends all the cells on with FilterEdited; filtering itself is left to the
 * listener.
 */
#include "core/binding/FilterRowModel.h"

#include <QBrush>
#include <QColor>

FilterRowModel::FilterRowModel(QObject* parent) : QAbstractProxyModel(parent) {}

void FilterRowModel::setSourceModel(QAbstractItemModel* source) {
    beginResetModel();
    // The old source is let go before the base class takes the new one: afterwards sourceModel()
    // no longer names it, and its signals would still be passed on.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    if (source)
        connectSource(source);
    clearFilterCells();
    endResetModel();
}

// Passes the source's changes on, one row further down.
void FilterRowModel::connectSource(QAbstractItemModel* source) {
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(source, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    // rowCount() asks the source directly, so the begin call must come before the source changes
    // and the end call after it. Source rows 3 to 5 are announced as rows 4 to 6.
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first + 1, last + 1); });
    connect(source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first + 1, last + 1); });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                Q_EMIT dataChanged(mapFromSource(topLeft), mapFromSource(bottomRight), roles);
            });
    connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    // The source's sort moves its rows as a whole and keeps no persistent
    // index; the filter row stays where it is.
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this] { Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint); });
    connect(source, &QAbstractItemModel::layoutChanged, this, [this] {
        // Persistent indexes on row 0 stay valid, so a cursor in the search row survives a sort;
        // the others become invalid.
        const QModelIndexList persistent = persistentIndexList();
        QModelIndexList kept;
        for (const QModelIndex& index : persistent)
            kept << (index.row() == 0 ? index : QModelIndex());
        changePersistentIndexList(persistent, kept);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    });
}

QModelIndex FilterRowModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex FilterRowModel::parent(const QModelIndex&) const {
    return {};
}

int FilterRowModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // Without a source the search row still counts, but columnCount() is 0, so it has no cells.
    return 1 + (sourceModel() ? sourceModel()->rowCount() : 0);
}

int FilterRowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QModelIndex FilterRowModel::mapToSource(const QModelIndex& proxyIndex) const {
    if (!sourceModel() || !proxyIndex.isValid() || proxyIndex.row() < 1)
        return {};
    return sourceModel()->index(proxyIndex.row() - 1, proxyIndex.column());
}

QModelIndex FilterRowModel::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid())
        return {};
    return createIndex(sourceIndex.row() + 1, sourceIndex.column());
}

QVariant FilterRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (index.row() > 0)
        return QAbstractProxyModel::data(index, role);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return filterCells_.value(index.column());
    case Qt::BackgroundRole:
        return index.column() >= 1 ? QVariant(QBrush(QColor(204, 204, 255))) : QVariant();
    default:
        return {};
    }
}

QVariant FilterRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Asked of the source directly: the base class would map the section through row 0, which has
    // no source cell.
    if (orientation == Qt::Horizontal && sourceModel())
        return sourceModel()->headerData(section, orientation, role);
    return QAbstractProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags FilterRowModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.row() == 0)
        return index.column() >= 1 ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                   : Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QModelIndex FilterRowModel::buddy(const QModelIndex& index) const {
    return index;
}

bool FilterRowModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() != 0 || role != Qt::EditRole || index.column() < 1)
        return false;
    // The source may have gained columns since the cells were last cleared; with no cells held, an
    // edit in column 3 grows the list to four.
    while (filterCells_.size() <= index.column())
        filterCells_ << QString();
    filterCells_[index.column()] = value.toString();
    // Views hear of the new text before the listener, whose filter may reset the source.
    Q_EMIT dataChanged(index, index);
    Q_EMIT FilterEdited(filterCells_, index.column());
    return true;
}

// Empties the cells without sending FilterEdited, so a filter in force is not changed by this
// alone.
void FilterRowModel::clearFilterCells() {
    filterCells_ = QStringList();
    for (int i = 0; i < columnCount(); ++i)
        filterCells_ << QString();
    if (columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(0, columnCount() - 1));
}
