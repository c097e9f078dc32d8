#pragma once

#include "core/lookup/CriteriaCollections.h"

class QListWidget;

namespace Globales {

// Opens the criteria dialog on the caller's two collections, takes them back
// when it closed and lists the sentences in the caller's list box (item data
// = the criterion's number). The caller builds its WHERE text from the
// fragments. Never fails.
void SelectCriteria(WhereCollection& fragments, TextItemCollection& texts, QListWidget* list);

// One line per text item: its sentence, item data its number.
void FillListFromTextItems(QListWidget* list, const TextItemCollection& texts);

} // namespace Globales
