#pragma once

#include "core/lookup/CriteriaCollections.h"

#include <QStringList>

class QListWidget;

namespace Globales {

// Opens the criteria dialog on the caller's two collections, takes them back
// when it closed and lists the sentences in the caller's list box (item data
// = the criterion's number). The caller builds its WHERE text from the
// fragments. Never fails.
void SelectCriteria(WhereCollection& fragments, TextItemCollection& texts, QListWidget* list);

// One line per text item: its sentence, item data its number.
void FillListFromTextItems(QListWidget* list, const TextItemCollection& texts);

// The customer-number ranges a print window collects: each line shows its
// text and keeps its condition.
void AddRangeEntry(QListWidget* list, const QString& text, const QString& condition);
QStringList RangeConditions(const QListWidget* list);

// Removes the selected line of a selection list. With none selected it asks
// the user to select one first and returns false.
bool RemoveSelectedEntry(QListWidget* list);
// The message when a line should be removed but none is selected.
void ShowSelectAnEntryFirst();

} // namespace Globales
