/*
 * Builds toolbar actions from button descriptions and translates between key names, key caps and
 * pressed keys. One key text such as "SHIFTF3" ties this together: it gives the caption its
 * bracket, is the action's object name and indexes the returned hash, and ButtonKeyOf produces the
 * same spelling from a key event. Key buttons pass through KeyButton and then the general
 * AddToolbarButtons, and a click comes back through press with the key. Menus are attached
 * afterwards, once the toolbar has made its button for the action.
 */
#include "core/ui/ToolbarButtons.h"

#include "core/base/ProcessValues.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

ToolbarButton::ToolbarButton(const char* key, const char* text, QKeySequence shortcut,
                             std::function<void()> run)
    : ToolbarButton(key, QString::fromUtf8(text), std::move(shortcut), std::move(run)) {}

ToolbarButton::ToolbarButton(const char* key, QString text, QKeySequence shortcut, std::function<void()> run)
    : key(QString::fromLatin1(key)), text(std::move(text)), shortcut(std::move(shortcut)),
      run(std::move(run)) {}

// No shortcut is set: the caption names the key, but the action does not listen for it.
ToolbarButton KeyButton(const char* key, const char* toolTip, std::function<void()> run) {
    ToolbarButton button(key, QString::fromUtf8(toolTip), {}, std::move(run));
    button.toolTip = button.text;
    return button;
}

namespace {

// The keys a button may name, as their key caps read: a function or editing
// key, with Shift (the arrow of the Shift key), Alt or Ctrl in front
// ("SHIFTF3", "ALTF7", "SHIFTPGDN").
QString keyCapOf(QString name) {
    name = name.toUpper();
    const bool italian = Globales::TextLanguage() == 1;
    QString prefix;
    const QPair<const char*, QString> modifiers[] = {
        {"SHIFT", QStringLiteral("\u21E7")},
        {"ALT", QStringLiteral("Alt+")},
        {"CTRL", italian ? QStringLiteral("Ctrl+") : QStringLiteral("Strg+")},
        {"STRG", italian ? QStringLiteral("Ctrl+") : QStringLiteral("Strg+")}};
    // Passes repeat until one finds no modifier, so modifiers may come in any order and their caps
    // keep that order: in German "CTRLSHIFTF3" first becomes "SHIFTF3" with "Strg+", then "F3"
    // with the Shift arrow added. The length check leaves a bare "ALT" whole, which then matches
    // no key and gives an empty text.
    for (bool found = true; found;) {
        found = false;
        for (const auto& [word, cap] : modifiers)
            if (name.startsWith(QLatin1String(word)) && name.size() > int(qstrlen(word))) {
                name = name.mid(int(qstrlen(word)));
                prefix += cap;
                found = true;
            }
    }
    const struct {
        const char* name;
        const char* german;
        const char* italian;
    } keys[] = {{"ESC", "Esc", "Esc"},
                {"ENTER", "Enter", "Invio"},
                {"PGUP", "Bild\u2191", "Pag\u2191"},
                {"PGDN", "Bild\u2193", "Pag\u2193"},
                {"DEL", "Entf", "Canc"},
                {"INS", "Einfg", "Ins"},
                {"HOME", "Pos1", "Home"},
                {"END", "Ende", "Fine"}};
    for (const auto& key : keys)
        if (name == QLatin1String(key.name))
            return prefix + QString::fromUtf8(italian ? key.italian : key.german);
    // Accepts F1 to F12; "F13" or "FX" falls through to the empty text, by which ButtonCaption
    // knows that no key is meant.
    if (name.size() >= 2 && name.size() <= 3 && name.startsWith(QLatin1Char('F'))) {
        bool ok = false;
        const int number = name.mid(1).toInt(&ok);
        if (ok && number >= 1 && number <= 12)
            return prefix + name;
    }
    return QString();
}

} // namespace

namespace Globales {

QString KeyCaption(const QString& key) {
    return keyCapOf(key);
}

QString ButtonCaption(const QString& text, const QString& key) {
    const QString keyCaption = KeyCaption(key);
    if (keyCaption.isEmpty())
        return text;
    if (text.isEmpty())
        return keyCaption;
    return text + QStringLiteral(" (") + keyCaption + QLatin1Char(')');
}

QHash<QString, QAction*> AddToolbarButtons(QToolBar* toolbar, QObject* context,
                                           const QList<ToolbarButton>& buttons) {
    QHash<QString, QAction*> actions;
    for (const ToolbarButton& button : buttons) {
        QAction* action = toolbar->addAction(ButtonCaption(button.text, button.key), context, button.run);
        action->setObjectName(button.key);
        // The tooltip holds the text without the key; CaptionWithoutKey later copies it into the
        // caption.
        action->setToolTip(button.toolTip.isEmpty() ? button.text : button.toolTip);
        if (button.text.isEmpty())
            action->setVisible(false); // a key without an action of its own
        if (!button.shortcut.isEmpty()) {
            action->setShortcut(button.shortcut);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        // With a key given twice both actions stay on the toolbar, but the hash finds only the
        // later one.
        actions.insert(button.key, action);
    }
    return actions;
}

void CaptionWithoutKey(QAction* button) {
    if (button)
        button->setText(button->toolTip());
}

bool PressHelpOrEscape(const QKeyEvent& event, const std::function<void(const QString& key)>& press) {
    if (event.modifiers() != Qt::NoModifier)
        return false;
    if (event.key() == Qt::Key_Escape)
        press(QStringLiteral("ESC"));
    else if (event.key() == Qt::Key_F1)
        press(QStringLiteral("F1"));
    else
        return false;
    return true;
}

QString ButtonKeyOf(const QKeyEvent& event) {
    QString name;
    switch (event.key()) {
    case Qt::Key_Escape:
        return QStringLiteral("ESC");
    case Qt::Key_PageUp:
        name = QStringLiteral("PGUP");
        break;
    case Qt::Key_PageDown:
        name = QStringLiteral("PGDN");
        break;
    default:
        // Qt numbers the function keys in sequence, so F4 lies 3 above F1 and gives 3 + 1 = 4.
        if (event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F12)
            name = QStringLiteral("F%1").arg(event.key() - Qt::Key_F1 + 1);
    }
    if (name.isEmpty())
        return name;
    // Shift is tested first, so Shift+Alt+F7 gives "SHIFTF7"; Esc has already returned without a
    // prefix.
    if (event.modifiers() & Qt::ShiftModifier)
        return QStringLiteral("SHIFT") + name;
    if (event.modifiers() & Qt::AltModifier)
        return QStringLiteral("ALT") + name;
    return name;
}

QHash<QString, QAction*> AddKeyButtons(QToolBar* toolbar, QObject* context, const QList<KeyAndTip>& buttons,
                                       const std::function<void(const QString& key)>& press) {
    QList<ToolbarButton> keyButtons;
    for (const KeyAndTip& button : buttons) {
        // The lambda keeps its own copies of press and key, since clicks come after this call has
        // ended.
        const QString key = QString::fromLatin1(button.key);
        keyButtons.append(KeyButton(button.key, button.toolTip, [press, key] { press(key); }));
    }
    return AddToolbarButtons(toolbar, context, keyButtons);
}

void SetButtonMenu(QToolBar* toolbar, QAction* action, QMenu* menu) {
    action->setMenu(menu);
    // The toolbar must already hold the action, otherwise it has no button for it and only the
    // menu is set.
    if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
}

void OpenButtonMenu(QAction* action) {
    if (!action || !action->menu())
        return;
    // An action can be shown by several widgets; where ToolbarRows has hidden the toolbar, the
    // button in its rows is the visible one, so the menu opens there.
    for (QObject* shown : action->associatedObjects())
        if (auto* button = qobject_cast<QToolButton*>(shown); button && button->isVisible()) {
            action->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
            return;
        }
    action->menu()->popup(QCursor::pos());
}

} // namespace Globales
