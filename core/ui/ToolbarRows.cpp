/*
 * Mirrors a hidden toolbar's actions as tool buttons in a flow layout. The constructor copies the
 * actions already there, then an event filter on the toolbar adds buttons for new ones and updates
 * visibility and menu arrows. Clicks, texts and the enabled state need no code here, because each
 * button has its action as default action.
 */
#include "core/ui/ToolbarRows.h"

#include "core/ui/FlowLayout.h"

#include <QAction>
#include <QActionEvent>
#include <QFrame>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

ToolbarRows::ToolbarRows(QToolBar* toolbar, QWidget* parent) : QWidget(parent), toolbar_(toolbar) {
    setObjectName(toolbar->objectName() + QStringLiteral("Rows"));
    // addButton reaches this through layout(), so it must exist before the loop below.
    new FlowLayout(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (QAction* action : toolbar->actions())
        addButton(action);
    toolbar->hide();
    toolbar->installEventFilter(this);
}

void ToolbarRows::addButton(QAction* action) {
    if (action->isSeparator()) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        layout()->addWidget(line);
        return;
    }
    auto* button = new QToolButton(this);
    button->setObjectName(action->objectName());
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFocusPolicy(Qt::NoFocus);
    // A tool button does not follow its action's visibility by itself, so it is set here and again
    // at each change.
    button->setVisible(action->isVisible());
    if (action->menu())
        button->setPopupMode(QToolButton::MenuButtonPopup);
    layout()->addWidget(button);
    buttons_.insert(action, button);
}

bool ToolbarRows::eventFilter(QObject* watched, QEvent* event) {
    if (watched == toolbar_) {
        switch (event->type()) {
        case QEvent::ActionAdded:
            addButton(static_cast<QActionEvent*>(event)->action());
            break;
        case QEvent::ActionChanged:
            // Separators are not in the hash, so their changes find no button and are passed over.
            if (QAction* action = static_cast<QActionEvent*>(event)->action();
                QToolButton* button = buttons_.value(action)) {
                button->setVisible(action->isVisible());
                button->setPopupMode(action->menu() ? QToolButton::MenuButtonPopup
                                                    : QToolButton::DelayedPopup);
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
