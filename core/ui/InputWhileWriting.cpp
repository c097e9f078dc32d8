#include "core/ui/InputWhileWriting.h"

#include "core/ui/HeldMessages.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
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

std::function<void()>& installedBeep() {
    static std::function<void()> beep;
    return beep;
}

// A key that only changes what the next one means (Ctrl, Shift, Alt, ...).
bool isModifier(int key) {
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// One beep for each thing the office did: a press, not its release; a key
// held down beeps once, Ctrl or Shift alone not at all.
bool beepsWhenDropped(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Shortcut:
    case QEvent::Close:
        return true;
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(event);
        return !key.isAutoRepeat() && !isModifier(key.key());
    }
    default:
        return false;
    }
}

// Drops the event, beeping where the office would otherwise not know.
bool dropped(QEvent& event) {
    // A close nobody answers counts as agreed: refused, the window stays.
    if (event.type() == QEvent::Close)
        event.ignore();
    if (!beepsWhenDropped(event))
        return true;
    if (installedBeep())
        installedBeep()();
    else
        QApplication::beep();
    return true;
}

} // namespace

void InputWhileWriting::SetBeep(std::function<void()> beep) {
    installedBeep() = std::move(beep);
}

bool InputWhileWriting::eventFilter(QObject* watched, QEvent* event) {
    if (!isOfficeInput(*event) || !HeldMessages::Writing())
        return QObject::eventFilter(watched, event);
    const QWidget* widget = widgetOf(watched);
    if (!widget) {
        // A menu's or toolbar's shortcut would start a command of its own.
        if (event->type() == QEvent::Shortcut)
            return dropped(*event);
        return QObject::eventFilter(watched, event);
    }
    if (qobject_cast<const QProgressDialog*>(widget->window()))
        return QObject::eventFilter(watched, event);
    return dropped(*event);
}
