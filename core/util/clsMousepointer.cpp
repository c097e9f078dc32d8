/*
 * Puts at most one wait cursor per object on Qt's stack of override cursors; showing_ matches each
 * push with one pop.
 */
#include "core/util/clsMousepointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
bool hasGui() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}
} // namespace

clsMousepointer::clsMousepointer() : registration_(QStringLiteral("clsMousepointer")) {
    Hourglass();
}

clsMousepointer::~clsMousepointer() {
    Normal();
}

void clsMousepointer::Hourglass() {
    // A second push would outlast the object, because its destructor pops only once.
    if (showing_ || !hasGui())
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    showing_ = true;
}

void clsMousepointer::Normal() {
    if (!showing_ || !hasGui())
        return;
    QGuiApplication::restoreOverrideCursor();
    showing_ = false;
}
