#pragma once

#include "core/binding/RecordsetModel.h"

// The installation grid over the register's joined list: seventeen columns
// (the ID and the KundenID hidden), the name, burner and boiler cells
// composed of several fields and the fuel group as its word. The parts of
// the composed cells ride along in hidden columns behind the seventeen.
class InstallationGridModel : public RecordsetModel {
    Q_OBJECT
public:
    static constexpr int GridColumns = 17;

    explicit InstallationGridModel(QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // "Öl", "Fest", "Gas", "?" for 0; empty for an empty or other value.
    static QString FuelGroupText(const QVariant& code);
};
