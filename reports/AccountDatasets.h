#pragma once

#include "reports/ListDataset.h"

#include <QHash>
#include <QString>

// The datasets of reminders and account sheets: "Mahnung" and "Konten".
namespace AccountDatasets {

void AddTo(QHash<QString, ListDataset::Factory>& table);

} // namespace AccountDatasets
