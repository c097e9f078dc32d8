#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QObject;
class QToolBar;

// One toolbar button of a window: its command key (the action's object name,
// by which menus, tests and the window itself find it), its text, an optional
// shortcut that works anywhere in the window, what it does and an optional
// tooltip.
struct ToolbarButton {
    ToolbarButton(const char* key, const char* text, QKeySequence shortcut, std::function<void()> run);
    ToolbarButton(const char* key, QString text, QKeySequence shortcut, std::function<void()> run);

    QString key;
    QString text;
    QKeySequence shortcut;
    std::function<void()> run;
    QString toolTip;
};

// A button that shows its key, like the key caps on the toolbars, and says
// what it does in its tooltip (UTF-8).
ToolbarButton KeyButton(const char* key, const char* toolTip, std::function<void()> run);

// A key button whose click is handed to the window's own key dispatch.
struct KeyAndTip {
    const char* key;
    const char* toolTip; // UTF-8
};

namespace Globales {

// Adds the buttons in their order; the actions run in context's thread and
// die with it. Returns the actions by their key.
QHash<QString, QAction*> AddToolbarButtons(QToolBar* toolbar, QObject* context,
                                           const QList<ToolbarButton>& buttons);

// Adds key buttons in their order; a click hands the button's key to press.
QHash<QString, QAction*> AddKeyButtons(QToolBar* toolbar, QObject* context, const QList<KeyAndTip>& buttons,
                                       const std::function<void(const QString& key)>& press);

// Gives a toolbar button a drop-down menu beside it: a click on the button
// runs its action, its arrow opens the menu.
void SetButtonMenu(QToolBar* toolbar, QAction* action, QMenu* menu);

} // namespace Globales
