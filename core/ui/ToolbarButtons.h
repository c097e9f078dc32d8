#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QObject;
class QToolBar;

// One toolbar button of a window: its command key (the action's object name,
// by which menus, tests and the window itself find it), its text, an optional
// shortcut that works anywhere in the window, and what it does.
struct ToolbarButton {
    ToolbarButton(const char* key, const char* text, QKeySequence shortcut, std::function<void()> run);
    ToolbarButton(const char* key, QString text, QKeySequence shortcut, std::function<void()> run);

    QString key;
    QString text;
    QKeySequence shortcut;
    std::function<void()> run;
};

namespace Globales {

// Adds the buttons in their order; the actions run in context's thread and
// die with it. Returns the actions by their key.
QHash<QString, QAction*> AddToolbarButtons(QToolBar* toolbar, QObject* context,
                                           const QList<ToolbarButton>& buttons);

} // namespace Globales
