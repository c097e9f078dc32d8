#include "core/ui/WindowLanguage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QThread>
#include <QWidget>

namespace {

// The windows that declared a language, by address; windows live on the
// application's thread only, so the table is read and written there alone.
QHash<const QObject*, int>& declared() {
    static QHash<const QObject*, int> windows;
    return windows;
}

bool onApplicationThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// The declared language of the object or the nearest object holding it.
const int* declaredFor(const QObject* object) {
    if (!object || declared().isEmpty() || !onApplicationThread())
        return nullptr;
    for (const QObject* holder = object; holder; holder = holder->parent()) {
        const auto found = declared().constFind(holder);
        if (found != declared().cend())
            return &found.value();
    }
    return nullptr;
}

} // namespace

namespace WindowLanguage {

void Declare(QWidget* window, int language) {
    if (!window || !onApplicationThread())
        return;
    const bool known = declared().contains(window);
    declared().insert(window, language);
    if (!known)
        QObject::connect(window, &QObject::destroyed, [window] { declared().remove(window); });
}

bool IsDeclared(const QObject* object) {
    return declaredFor(object) != nullptr;
}

int Of(const QObject* object) {
    const int* language = declaredFor(object);
    return language ? *language : Globales::FirmLanguage;
}

Speaks::Speaks(QWidget* window, int language) : scope_(language) {
    Declare(window, language);
}

SpeakingFor::SpeakingFor(const QObject* object) : scope_(Of(object)) {}

QObject* Delivery::adopting(QObject* receiver, const QEvent* event) {
    if (event->type() == QEvent::Show && receiver && receiver->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(receiver);
        const int spoken = Globales::ChosenTextLanguage();
        if (widget->isWindow() && spoken != Globales::FirmLanguage && !IsDeclared(widget))
            Declare(widget, spoken);
    }
    return receiver;
}

Delivery::Delivery(QObject* receiver, const QEvent* event) : speaking_(adopting(receiver, event)) {}

} // namespace WindowLanguage
