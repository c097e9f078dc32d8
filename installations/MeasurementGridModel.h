#pragma once

#include "core/binding/RecordsetModel.h"

// The measurement grid of an installation: nine columns (the ID hidden),
// the two yes/no columns as "Ja" and "Nein".
class MeasurementGridModel : public RecordsetModel {
    Q_OBJECT
public:
    explicit MeasurementGridModel(QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
