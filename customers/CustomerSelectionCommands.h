#pragma once

#include "customers/CustomerListPrints.h"

#include <QString>
#include <functional>

class QComboBox;
class QMenu;
class QRadioButton;
class QToolBar;
class QWidget;

// What the windows that print a selection of customers share: the print menu
// of their button F4 with its list and label kinds, the export menu with the
// text exports, the three sort boxes, and running a command by its key.
namespace CustomerSelectionCommands {

// The list and label entries ("F4EIN" ... "F4EIG"), each calling command with its key.
QMenu* PrintMenu(QWidget* owner, const std::function<void(const QString&)>& command);
// The four exports ("EXPSTA", "EXPORG", "EXPTEL", "EXPEXT"); the organizer and
// telephone exports only with the firm's user code for them.
QMenu* ExportMenu(QWidget* owner, const std::function<void(const QString&)>& command);

// One sort box with its two directions, "Aufsteigend" preset.
struct SortBox {
    QComboBox* choice = nullptr;
    QRadioButton* ascending = nullptr;
    QRadioButton* descending = nullptr;
};
QWidget* AddSortBox(QWidget* owner, const QString& caption, SortBox& box);

// A list or label print by its key; false for a key that is none.
bool Print(const QString& key, const CustomerListPrints::Context& context);
// The text export of its key over the rows of statement, with the file
// dialog and the closing message; false when nothing was written.
bool Export(const QString& key, const QString& statement);

} // namespace CustomerSelectionCommands
