#include "core/ui/InputWhileWriting.h"

#include "core/ui/HeldMessages.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QShortcut>
#include <QWidget>

namespace {

bool isOfficeInput(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    case QEvent::Close:
        return event.spontaneous(); // the window's close button, not the program closing it
    default:
        return false;
    }
}

// The widget an event of the office reaches; a window of the platform hands
// its events on to its widgets, where they are judged.
const QWidget* widgetOf(const QObject* receiver) {
    if (const auto* widget = qobject_cast<const QWidget*>(receiver))
        return widget;
    if (const auto* shortcut = qobject_cast<const QShortcut*>(receiver))
        return qobject_cast<const QWidget*>(shortcut->parent());
    return nullptr;
}

} // namespace

bool InputWhileWriting::eventFilter(QObject* watched, QEvent* event) {
    if (!isOfficeInput(*event) || !HeldMessages::Writing())
        return QObject::eventFilter(watched, event);
    const QWidget* widget = widgetOf(watched);
    if (!widget) {
        // A menu's or toolbar's shortcut would start a command of its own.
        if (event->type() == QEvent::Shortcut)
            return true;
        return QObject::eventFilter(watched, event);
    }
    if (qobject_cast<const QProgressDialog*>(widget->window()))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress)
        QApplication::beep();
    return true;
}
