/*
 * Turns Up and Down presses on the grid into moves of the view's current row or, with Shift, into
 * marks set in the model. The event filter hands key presses to handleKey, which reads the row
 * count and the current row afresh each time, so no position is kept here.
 */
#include "accounts/MarkingKeys.h"

#include "accounts/WorkingCopyModel.h"

#include <QKeyEvent>
#include <QTableView>

MarkingKeys::MarkingKeys(QTableView& view, WorkingCopyModel& model)
    : QObject(&view), view_(view), model_(model) {
    view_.installEventFilter(this);
}

bool MarkingKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &view_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        return handleKey(key->key(), key->modifiers().testFlag(Qt::ShiftModifier));
    }
    return QObject::eventFilter(watched, event);
}

bool MarkingKeys::handleKey(int key, bool shift) {
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    const int rows = model_.rowCount();
    // An empty list has no row to go to, but the key still counts as handled and goes no further.
    if (rows == 0)
        return true;
    const int current = view_.currentIndex().isValid() ? view_.currentIndex().row() : -1;
    const bool down = key == Qt::Key_Down;
    if (!shift) {
        // Without a current row, Down enters at the first row and Up at the last.
        if (current < 0)
            moveCurrent(down ? 0 : rows - 1);
        else
            moveCurrent(std::clamp(current + (down ? 1 : -1), 0, rows - 1));
        return true;
    }
    // With Shift the marking grows from the current row, or, without one,
    // from the row marked last.
    const int from = current >= 0 ? current : model_.LastMarkedRow();
    // Shift+Up on row 0 leaves -1 and Shift+Down on the last row gives `rows`; both fail the range
    // test below, so nothing is marked.
    int target = -1;
    if (down)
        target = from < 0 ? 0 : from + 1;
    else if (from < 0)
        target = rows - 1;
    else if (from > 0)
        target = from - 1;
    if (target >= 0 && target < rows) {
        model_.SetMarked(target, true);
        // The next press goes on from the row just marked.
        moveCurrent(target);
    }
    return true;
}

void MarkingKeys::moveCurrent(int row) {
    view_.setCurrentIndex(
        model_.index(row, view_.currentIndex().isValid() ? view_.currentIndex().column() : 0));
}
