#pragma once

#include "accounts/clsKundenbuchung.h"

#include <QAbstractTableModel>
#include <QList>

// The grid of a collection of customer bookings: nine columns, the first
// (the key) hidden, the amount in the currency of each document.
class CustomerBookingsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetBookings(const QList<clsKundenbuchung>& bookings);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<clsKundenbuchung> bookings_;
};
