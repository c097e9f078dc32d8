/*
 * Replaces resource numbers held in controls by their language texts. LocalizeControls hands each
 * control to localize, which picks by widget class where the number stands: in the tooltip, in the
 * "tag" property of toolbar and menu actions, or in a tab's text. What does not read as a number
 * stays as it is.
 */
#include "core/ui/ControlTags.h"

#include "core/ui/ResourceText.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <optional>

namespace {

// The language text of a resource number; nullopt when the text is no number.
std::optional<QString> resourceTextFor(const QString& text) {
    bool ok = false;
    // Blanks around the number are accepted: " 120 " reads as 120. An empty text is no number.
    const int number = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return ResourceText::Load(number);
}

void setCaption(QWidget* control, const QString& caption) {
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(caption);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(caption);
    else if (auto* frame = qobject_cast<QGroupBox*>(control))
        frame->setTitle(caption);
}

// Toolbar actions get the text as tooltip, the actions of their menus as caption. The recursion
// passes false, so it goes one menu level deep and no further.
void localizeActions(const QList<QAction*>& actions, bool toolTips) {
    for (QAction* action : actions) {
        if (const std::optional<QString> text = resourceTextFor(action->property("tag").toString());
            text && !text->isEmpty()) {
            if (toolTips)
                action->setToolTip(*text);
            else
                action->setText(*text);
        }
        if (toolTips && action->menu())
            localizeActions(action->menu()->actions(), false);
    }
}

void localize(QWidget* control) {
    if (qobject_cast<QComboBox*>(control) || qobject_cast<QLineEdit*>(control) ||
        qobject_cast<QTextEdit*>(control) || qobject_cast<QPlainTextEdit*>(control)) {
        // An input has no caption, so the text stays in the tooltip, with two blanks on each side;
        // an empty resource text clears the number.
        if (const std::optional<QString> text = resourceTextFor(control->toolTip()))
            control->setToolTip(text->isEmpty() ? QString()
                                                : QStringLiteral("  ") + *text + QStringLiteral("  "));
    } else if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLabel*>(control) ||
               qobject_cast<QGroupBox*>(control)) {
        if (const std::optional<QString> text = resourceTextFor(control->toolTip())) {
            if (!text->isEmpty())
                setCaption(control, *text);
            // The tooltip only carried the number, so it is cleared even when the resource text is
            // empty and the caption stays.
            control->setToolTip(QString());
        }
    } else if (auto* toolbar = qobject_cast<QToolBar*>(control)) {
        localizeActions(toolbar->actions(), true);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
        for (int i = 0; i < tabs->count(); ++i)
            if (const std::optional<QString> text = resourceTextFor(tabs->tabText(i));
                text && !text->isEmpty())
                tabs->setTabText(i, *text);
    }
}

} // namespace

namespace Globales {

QString TagOf(const QWidget* control) {
    return control ? control->property("tag").toString() : QString();
}

QList<QWidget*> ControlsOf(QWidget* window) {
    return window ? window->findChildren<QWidget*>() : QList<QWidget*>();
}

void LocalizeControls(const QList<QWidget*>& controls) {
    for (QWidget* control : controls)
        localize(control);
}

} // namespace Globales
