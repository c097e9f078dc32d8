#pragma once

#include "core/binding/RecordsetModel.h"

// The grid model of a customer's open items: items handed to a collection
// agency are written in dark red, every other row in black.
class OpenItemListModel : public RecordsetModel {
    Q_OBJECT
public:
    using RecordsetModel::RecordsetModel;

    // Dark red (128, 0, 0).
    static const QColor CollectionColour;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
