#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

struct CriteriaField;

// The entries of the list fields of the selection dialog: the entries of the
// definition tag, or the rows of a master table (journeymen, sweep tours,
// authorities) as (text, ID).
namespace CriteriaLists {

using Entries = QList<QPair<QString, QVariant>>;
// Gives the entries of a master list by its name ("Stammgeselle", "Kehrtour",
// "Behörde"). The subsystem that owns a table may install its own, so that
// the list reads as its other lists do; until then the tables are read here.
using MasterListProvider = std::function<Entries(const QString& listName)>;
void SetMasterListProvider(MasterListProvider provider);

Entries EntriesOf(const CriteriaField& field);

} // namespace CriteriaLists
