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
    ToolbarButton button(key, QString::fromLatin1(key), {}, std::move(run));
    button.toolTip = QString::fromUtf8(toolTip);
    return button;
}

namespace Globales {

QHash<QString, QAction*> AddToolbarButtons(QToolBar* toolbar, QObject* context,
                                           const QList<ToolbarButton>& buttons) {
    QHash<QString, QAction*> actions;
    for (const ToolbarButton& button : buttons) {
        QAction* action = toolbar->addAction(button.text, context, button.run);
        action->setObjectName(button.key);
        if (!button.toolTip.isEmpty())
            action->setToolTip(button.toolTip);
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
