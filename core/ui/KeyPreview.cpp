#include "core/ui/KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

KeyPreview::KeyPreview(QWidget& window, Handler handler)
    : QObject(&window), window_(&window), handler_(std::move(handler)) {
    // The application's filter sees a key before any control's own filter.
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !window_ || !watched->isWidgetType())
        return false;
    auto* receiver = static_cast<QWidget*>(watched);
    if (receiver != window_ && !window_->isAncestorOf(receiver))
        return false;
    // A key the handler leaves alone may pass here again on its way to the
    // control's parents; the handler leaves it alone again.
    auto* key = static_cast<QKeyEvent*>(event);
    if (!handler_(*key))
        return false;
    key->accept();
    return true;
}
