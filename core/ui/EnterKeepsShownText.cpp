#include "core/ui/EnterKeepsShownText.h"

#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The text box an Enter reaches: an editable list hands its keys to its own.
QLineEdit* textBoxOf(QObject* watched) {
    if (auto* list = qobject_cast<QComboBox*>(watched))
        return list->lineEdit();
    return qobject_cast<QLineEdit*>(watched);
}

bool isEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Whether the inline completion would replace the shown text on Enter.
bool completionWouldReplace(const QLineEdit& box) {
    const QCompleter* completer = box.completer();
    if (!completer || completer->completionMode() != QCompleter::InlineCompletion || !box.hasSelectedText())
        return false;
    const QString completion = completer->currentCompletion();
    return !completion.isEmpty() && completion != box.text();
}

} // namespace

bool EnterKeepsShownText::eventFilter(QObject* watched, QEvent* event) {
    if (isEnter(event))
        if (QLineEdit* box = textBoxOf(watched); box && completionWouldReplace(*box))
            box->deselect();
    return QObject::eventFilter(watched, event);
}
