/*
 * Routes toolbar keys, keyboard and window closing through one question: whether a run is going. A
 * filled cancel_ means yes, so setRunning with an empty function must follow each run, or the
 * window can neither start a command nor close.
 */
#include "tariff/CustomerRunWindow.h"

#include "core/ui/WindowHelpers.h"
#include "tariff/RunWindowParts.h"

#include <QCloseEvent>
#include <QKeyEvent>

CustomerRunWindow::CustomerRunWindow(QWidget* parent) : QWidget(parent) {}

void CustomerRunWindow::press(const QString& key) {
    if (key == QLatin1String("ESC")) {
        if (cancel_)
            cancel_();
        else
            close();
        return;
    }
    if (!cancel_) // start commands wait for the run
        command(key);
}

void CustomerRunWindow::showEvent(QShowEvent* event) {
    // A window can be shown many times; the flag restores its place only once, so a later show
    // does not undo a move.
    if (!placed_) {
        placed_ = true;
        Globales::RestoreWindowPos(this);
    }
    QWidget::showEvent(event);
    if (checked_)
        return;
    // Set before the check, so that a show event arriving during it cannot start it again.
    checked_ = true;
    RunWindowParts::CloseWithoutJourneymen(this, cmbGeselle);
}

void CustomerRunWindow::closeEvent(QCloseEvent* event) {
    if (cancel_) {
        // The run ends after the current customer; the window closes then.
        cancel_();
        event->ignore();
        return;
    }
    Globales::SaveWindowPos(this);
    QWidget::closeEvent(event);
}

void CustomerRunWindow::keyPressEvent(QKeyEvent* event) {
    static const QHash<int, QString> keys{{Qt::Key_F5, QStringLiteral("F5")},
                                          {Qt::Key_F7, QStringLiteral("F7")},
                                          {Qt::Key_Escape, QStringLiteral("ESC")}};
    const auto found = keys.constFind(event->key());
    // Keys with Shift, Ctrl or Alt, and keys for which the window has no button, go on to the
    // normal Qt handling.
    if ((event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) ||
        found == keys.cend() || !buttons_.contains(*found)) {
        QWidget::keyPressEvent(event);
        return;
    }
    press(*found);
}
