/*
 * Passes the validators' calls on to a QLineEdit it refers to but does not own, so the edit must
 * outlive it.
 */
#include "core/ui/LineEditBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>

QString LineEditBox::text() const {
    return edit_.text();
}

void LineEditBox::setText(const QString& text) {
    edit_.setText(text);
}

QString LineEditBox::tag() const {
    return edit_.property("tag").toString();
}

void LineEditBox::setBackColor(qint32 bgr) {
    // Red is in the lowest byte: 0x00FFFF gives red 255, green 255, blue 0, which is yellow.
    const QColor colour(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    QPalette palette = edit_.palette();
    palette.setColor(QPalette::Base, colour);
    edit_.setPalette(palette);
}

void LineEditBox::selectAll() {
    edit_.selectAll();
}

void LineEditBox::beep() {
    QApplication::beep();
}

void LineEditBox::setStatusText(const QString& text) {
    QWidget* window = edit_.window();
    QStatusBar* bar = nullptr;
    // statusBar() creates a missing bar on a main window; other windows are only searched for one.
    if (auto* main = qobject_cast<QMainWindow*>(window))
        bar = main->statusBar();
    else if (window)
        bar = window->findChild<QStatusBar*>();
    if (!bar)
        return; // a window without a status bar gets no message
    if (text.isEmpty())
        bar->clearMessage();
    else
        bar->showMessage(text);
}
