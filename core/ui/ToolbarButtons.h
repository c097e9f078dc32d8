#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QKeyEvent;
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

// A button that says what it does and which key does the same: its caption
// "Drucken (F4)", its tooltip the text alone (UTF-8). A button without a text
// does nothing and is not shown.
ToolbarButton KeyButton(const char* key, const char* toolTip, std::function<void()> run);

// A key button whose click is handed to the window's own key dispatch.
struct KeyAndTip {
    const char* key;
    const char* toolTip; // UTF-8
};

namespace Globales {

// A button's key as the key caps read ("F4", "Esc", "⇧F7", "Bild↓", in
// Italian "Pag↓"); empty when the key names no key ("INFO", "STAN").
QString KeyCaption(const QString& key);
// The caption of a button: its text with the key it stands for in brackets,
// "Neu (F3)"; the text alone when the key names no key.
QString ButtonCaption(const QString& text, const QString& key);

// For a button whose key the window does not take from the keyboard (Enter
// types a new line in an editor): its caption is its text alone.
void CaptionWithoutKey(QAction* button);

// Adds the buttons in their order, each captioned with its text and key; the actions run in context's thread
// and die with it. Returns the actions by their key.
QHash<QString, QAction*> AddToolbarButtons(QToolBar* toolbar, QObject* context,
                                           const QList<ToolbarButton>& buttons);

// Hands a plain F1 or Esc to press as the key of its button ("F1", "ESC"),
// whatever field has the focus; true when the key was handed on.
bool PressHelpOrEscape(const QKeyEvent& event, const std::function<void(const QString& key)>& press);

// The key of the button a pressed key stands for, as toolbars name their
// buttons: "ESC", "F1" to "F12", "PGUP", "PGDN", with "SHIFT" or "ALT" in
// front when pressed with it (not for Esc); "" for any other key.
QString ButtonKeyOf(const QKeyEvent& event);

// Adds key buttons in their order; a click hands the button's key to press.
QHash<QString, QAction*> AddKeyButtons(QToolBar* toolbar, QObject* context, const QList<KeyAndTip>& buttons,
                                       const std::function<void(const QString& key)>& press);

// Gives a toolbar button a drop-down menu beside it: a click on the button
// runs its action, its arrow opens the menu.
void SetButtonMenu(QToolBar* toolbar, QAction* action, QMenu* menu);

// Opens a button's drop-down menu under the button, as its arrow does (for
// the key that stands for the button); at the mouse when the button is not
// shown.
void OpenButtonMenu(QAction* action);

} // namespace Globales
