#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVector>

class clsDS;

// The customer list as a table model over the customer class's recordset:
// row 0 is the filter row (the only editable row), the customers follow from
// row 1 in the recordset's order. Rows are read when they are first shown,
// in blocks, without moving the class off its current customer.
//
// Columns 0 to 25: 0 carries the customer's row colour, 1 the hidden ID,
// 2 "K.-Nr." to 25 "Gewerbe/Privat"; 23 to 25 are meant only for the
// federal states that use them (see columnShown).
class CustomerListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int ColumnCount = 26;

    explicit CustomerListModel(QObject* parent = nullptr);

    void setCustomers(clsDS* customers);
    // Forgets every row read and shows the recordset anew.
    void reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The customer ID of a model row (0 for the filter row or none).
    long customerIdAt(int row) const;
    // The filter cells, index = column.
    const QStringList& filterCells() const { return filterCells_; }
    void clearFilterCells();

    static bool columnShown(int column, int federalState);
    static bool isCheckColumn(int column);

private:
    struct Row {
        QVector<QVariant> cells; // display values by column
        QVariant colour;         // Zeilenfarbe
    };
    const Row* row(int record) const; // 0-based record
    void readBlock(int first) const;
    Row readCurrent() const;

    QPointer<clsDS> customers_;
    QStringList filterCells_;
    int federalState_ = 0;
    mutable QHash<int, Row> rows_;
};
