#include "core/ui/DesignerChord.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QWidget>

namespace {
const QString kDesignerPrefix = QStringLiteral("FORMULARDESIGNER! ");
const QString kDesignerMark = QStringLiteral("FORMULARDESIGNER");

// The X keysyms Meta_L and Meta_R, which the window system reports as the
// native key of a Qt::Key_Meta press.
bool isAltKeyWithShift(const QKeyEvent& key) {
    constexpr quint32 kMetaLeft = 0xffe7;
    constexpr quint32 kMetaRight = 0xffe8;
    return key.nativeVirtualKey() == kMetaLeft || key.nativeVirtualKey() == kMetaRight;
}
} // namespace

DesignerChord::DesignerChord(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
    for (QWidget* child : window.findChildren<QWidget*>())
        child->installEventFilter(this);
}

DesignerChord::Keys DesignerChord::KeysOf(const QKeyEvent& key) {
    constexpr Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    Qt::KeyboardModifiers held = key.modifiers();
    // The press of a modifier itself: X11 tells the state after the press,
    // and Qt flips the key's own modifier back out of it, so the last of the
    // three pressed would never complete the chord. The key counts as held.
    switch (key.key()) {
    case Qt::Key_Shift:
        held |= Qt::ShiftModifier;
        break;
    case Qt::Key_Control:
        held |= Qt::ControlModifier;
        break;
    case Qt::Key_Alt:
        held |= Qt::AltModifier;
        break;
    case Qt::Key_Meta:
        // With Shift held, X11's usual layouts give the Alt key its second
        // symbol, Meta_L (Meta_R on the right): that press is the Alt of the
        // chord. Elsewhere Meta is the system key and stays out of it.
        if (isAltKeyWithShift(key))
            held |= Qt::AltModifier;
        break;
    default:
        break;
    }
    held &= all;
    return held == Qt::NoModifier ? Keys::Plain : held == all ? Keys::Chord : Keys::Other;
}

void DesignerChord::Arm() {
    armed_ = true;
    if (!window_.windowTitle().startsWith(kDesignerMark))
        setCaption(kDesignerPrefix + window_.windowTitle());
}

void DesignerChord::Disarm() {
    armed_ = false;
    if (window_.windowTitle().startsWith(kDesignerMark))
        setCaption(window_.windowTitle().mid(kDesignerPrefix.size()));
}

bool DesignerChord::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress || KeysOf(*static_cast<QKeyEvent*>(event)) != Keys::Chord)
        return false;
    Arm();
    return true;
}

// A window shown inside the main window's child area shows its caption on
// its sub-window frame too; a dialog's owner keeps its own caption.
void DesignerChord::setCaption(const QString& caption) {
    window_.setWindowTitle(caption);
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window_.parentWidget()))
        frame->setWindowTitle(caption);
}
