#include "core/ui/ToolbarButtons.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

ToolbarButton::ToolbarButton(const char* key, const char* text, QKeySequence shortcut,
                             std::function<void()> run)
    : ToolbarButton(key, QString::fromUtf8(text), std::move(shortcut), std::move(run)) {}

ToolbarButton::ToolbarButton(const char* key, QString text, QKeySequence shortcut, std::function<void()> run)
    : key(QString::fromLatin1(key)), text(std::move(text)), shortcut(std::move(shortcut)),
      run(std::move(run)) {}

ToolbarButton KeyButton(const char* key, const char* toolTip, std::function<void()> run) {
    ToolbarButton button(key, QString::fromUtf8(toolTip), {}, std::move(run));
    button.toolTip = button.text;
    return button;
}

namespace {

// The keys a button may name: a function or editing key, with Shift, Alt or
// Ctrl in front ("SHIFTF3", "ALTF7", "SHIFTPGDN").
QKeySequence keyOfButton(QString name) {
    name = name.toUpper();
    int modifiers = 0;
    const QPair<const char*, int> prefixes[] = {
        {"SHIFT", Qt::SHIFT}, {"ALT", Qt::ALT}, {"CTRL", Qt::CTRL}, {"STRG", Qt::CTRL}};
    for (bool found = true; found;) {
        found = false;
        for (const auto& [prefix, modifier] : prefixes)
            if (name.startsWith(QLatin1String(prefix)) && name.size() > int(qstrlen(prefix))) {
                name = name.mid(int(qstrlen(prefix)));
                modifiers |= modifier;
                found = true;
            }
    }
    const QPair<const char*, int> keys[] = {{"ESC", Qt::Key_Escape},  {"ENTER", Qt::Key_Enter},
                                            {"PGUP", Qt::Key_PageUp}, {"PGDN", Qt::Key_PageDown},
                                            {"DEL", Qt::Key_Delete},  {"INS", Qt::Key_Insert},
                                            {"HOME", Qt::Key_Home},   {"END", Qt::Key_End}};
    for (const auto& [text, key] : keys)
        if (name == QLatin1String(text))
            return QKeySequence(modifiers | key);
    if (name.size() >= 2 && name.size() <= 3 && name.startsWith(QLatin1Char('F'))) {
        bool ok = false;
        const int number = name.mid(1).toInt(&ok);
        if (ok && number >= 1 && number <= 12)
            return QKeySequence(modifiers | (Qt::Key_F1 + number - 1));
    }
    return {};
}

} // namespace

namespace Globales {

QString KeyCaption(const QString& key) {
    return keyOfButton(key).toString(QKeySequence::NativeText);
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
        action->setToolTip(button.toolTip.isEmpty() ? button.text : button.toolTip);
        if (button.text.isEmpty())
            action->setVisible(false); // a key without an action of its own
        if (!button.shortcut.isEmpty()) {
            action->setShortcut(button.shortcut);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        actions.insert(button.key, action);
    }
    return actions;
}

QHash<QString, QAction*> AddKeyButtons(QToolBar* toolbar, QObject* context, const QList<KeyAndTip>& buttons,
                                       const std::function<void(const QString& key)>& press) {
    QList<ToolbarButton> keyButtons;
    for (const KeyAndTip& button : buttons) {
        const QString key = QString::fromLatin1(button.key);
        keyButtons.append(KeyButton(button.key, button.toolTip, [press, key] { press(key); }));
    }
    return AddToolbarButtons(toolbar, context, keyButtons);
}

void SetButtonMenu(QToolBar* toolbar, QAction* action, QMenu* menu) {
    action->setMenu(menu);
    if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
}

} // namespace Globales
