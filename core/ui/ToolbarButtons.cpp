#include "core/ui/ToolbarButtons.h"

#include <QAction>
#include <QToolBar>

ToolbarButton::ToolbarButton(const char* key, const char* text, QKeySequence shortcut,
                             std::function<void()> run)
    : ToolbarButton(key, QString::fromUtf8(text), std::move(shortcut), std::move(run)) {}

ToolbarButton::ToolbarButton(const char* key, QString text, QKeySequence shortcut, std::function<void()> run)
    : key(QString::fromLatin1(key)), text(std::move(text)), shortcut(std::move(shortcut)),
      run(std::move(run)) {}

namespace Globales {

QHash<QString, QAction*> AddToolbarButtons(QToolBar* toolbar, QObject* context,
                                           const QList<ToolbarButton>& buttons) {
    QHash<QString, QAction*> actions;
    for (const ToolbarButton& button : buttons) {
        QAction* action = toolbar->addAction(button.text, context, button.run);
        action->setObjectName(button.key);
        if (!button.shortcut.isEmpty()) {
            action->setShortcut(button.shortcut);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        actions.insert(button.key, action);
    }
    return actions;
}

} // namespace Globales
