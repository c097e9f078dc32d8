/*
 * Swallows Alt plus a printable character in controls that accept typing, so the chord leaves no
 * letter behind.
 */
#include "core/ui/AltChordFilter.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Controls that take a typed letter: into their text, or to pick an entry.
bool takesLetters(const QObject* control) {
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control) ||
           qobject_cast<const QTextEdit*>(control) || qobject_cast<const QAbstractSpinBox*>(control) ||
           qobject_cast<const QComboBox*>(control);
}

bool isAltChordWithText(const QKeyEvent& key) {
    // Shift and keypad are ignored, so Alt+Shift+X counts too. Ctrl+Alt does not, which keeps
    // AltGr characters typable where AltGr is reported that way. Alt+F4 carries no text and
    // passes.
    const Qt::KeyboardModifiers held = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return held == Qt::AltModifier && !key.text().isEmpty() && key.text().at(0).isPrint();
}

} // namespace

bool AltChordFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && takesLetters(watched) &&
        isAltChordWithText(*static_cast<QKeyEvent*>(event)))
        return true;
    return QObject::eventFilter(watched, event);
}
