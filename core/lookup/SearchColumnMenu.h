#pragma once

#include <QString>
#include <functional>
#include <memory>

class ListeParent;
class QAction;
class QLineEdit;
class QMenu;
class QToolButton;

namespace Globales {

// The drop-down beside the customer-number fields: a menu of sort orders;
// the chosen order opens the customer pick list. Returns the customer number
// picked, "[Erster]" or "[Letzter]", or "" when nothing was picked; after a
// pick the customer's important info lines are shown.
QString ShowSearchColumnMenu();

// Puts the picker button ("...") inside a customer-number box: a click shows
// the search-column menu and writes what was picked into the box.
QToolButton* AddCustomerNumberPicker(QLineEdit* box);

// The "bis" of a customer-number range: the to-box takes the from-box's
// number, or "[Letzter]" while the from-box says "[Erster]".
void CopyRangeStart(const QLineEdit* from, QLineEdit* to);

// Shows the info lines marked important of the customer with that number.
void ShowImportantCustomerInfo(const QString& knr);

// Pops a menu up and returns the action chosen (nullptr when dismissed);
// tests answer it. The default pops it up at the mouse pointer.
using MenuChooser = std::function<QAction*(QMenu&)>;
void SetMenuChooser(MenuChooser chooser);

// The data object of the customer pick list for a query; the customer
// subsystem installs its own. The default is a plain list over DS.
using CustomerListFactory = std::function<std::unique_ptr<ListeParent>(const QString& sql)>;
void SetCustomerListFactory(CustomerListFactory factory);

} // namespace Globales
