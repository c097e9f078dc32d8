#pragma once

#include <QList>
#include <QString>

class QWidget;

// The tags and language texts of a window's controls, for the routines that
// walk a window's controls. A control's binding tag is its dynamic property
// "tag" (see clsTag); these helpers never read the database.
namespace Globales {

QString TagOf(const QWidget* control);
// The controls of a window in the order they were created: the window's
// "controls collection" that the binding routines walk.
QList<QWidget*> ControlsOf(QWidget* window);

// Puts language texts into controls whose caption, tooltip or tab text is a
// resource number.
void LocalizeControls(const QList<QWidget*>& controls);

} // namespace Globales
