#pragma once

#include <QAbstractProxyModel>
#include <QStringList>

// A list with a search row as the list grids show it: row 0 is the filter row
// (the only editable row, one text per column from column 1 on, drawn in the
// search row's colour), the rows of the source model (read lazily by a
// RecordsetModel) follow from row 1.
class FilterRowModel : public QAbstractProxyModel {
    Q_OBJECT

public:
    explicit FilterRowModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Every cell edits itself (the filter row has no source cell to ask).
    QModelIndex buddy(const QModelIndex& index) const override;
    // The filter row takes text in columns 1 and up; FilterEdited follows.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The filter cells, index = column.
    const QStringList& filterCells() const { return filterCells_; }
    void clearFilterCells();

Q_SIGNALS:
    // A filter cell was changed; cells holds all of them, column is the one edited.
    void FilterEdited(const QStringList& cells, int column);

private:
    void connectSource(QAbstractItemModel* source);

    QStringList filterCells_;
};
