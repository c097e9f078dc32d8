#pragma once

#include "reports/ListDataset.h"

#include <QHash>
#include <QString>

// The datasets of installation, article and sweep lists and of the handheld's
// route and time report: "Kessel", "Artikel", "KehrlisteDatum",
// "KehrlisteStrasse" and "EKKZeitWeg".
namespace MasterListDatasets {

void AddTo(QHash<QString, ListDataset::Factory>& table);

} // namespace MasterListDatasets
