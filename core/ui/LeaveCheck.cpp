/*
 * Runs a check when a watched line edit loses the focus and returns the focus when the check asks
 * for it.
 */
#include "core/ui/LeaveCheck.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

LeaveCheck::LeaveCheck(QObject* parent, Check check) : QObject(parent), check_(std::move(check)) {}

void LeaveCheck::watch(QLineEdit* box) {
    box->installEventFilter(this);
}

bool LeaveCheck::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusOut || checking_ || stopped_)
        return false;
    // a message box or a pop-up taking the focus does not leave the box
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || !box->window()->isVisible())
        return false;
    // A message shown by the check moves the focus too; the flag keeps that from starting a second
    // check.
    checking_ = true;
    const bool keep = check_(*box);
    checking_ = false;
    // Waits until this focus change is over; with box as context, nothing runs once it is deleted.
    if (keep)
        QTimer::singleShot(0, box, [box] { box->setFocus(); });
    return false;
}
