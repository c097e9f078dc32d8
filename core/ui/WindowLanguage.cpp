#include "core/ui/WindowLanguage.h"

#include "core/base/RegionalLocale.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDockWidget>
#include <QEvent>
#include <QHash>
#include <QMdiSubWindow>
#include <QThread>
#include <QWidget>

namespace {

// The windows that declared a language, by address; windows live on the
// application's thread only, so the table is read and written there alone.
// It outlives every window, also one that ends after main().
QHash<const QObject*, int>& declared() {
    static auto* windows = new QHash<const QObject*, int>;
    return *windows;
}

bool onApplicationThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// A frame of the main window (a workspace's frame, a docking pane) speaks as
// the window it holds, so that closing it asks in the window's language. The
// window is found among the frame's own children, which can be read while
// the frame is still being built or torn down.
bool isFrame(const QObject* holder) {
    return qobject_cast<const QMdiSubWindow*>(holder) || qobject_cast<const QDockWidget*>(holder);
}

QHash<const QObject*, int>::const_iterator framedWindow(const QObject* frame) {
    for (const QObject* child : frame->children()) {
        const auto found = declared().constFind(child);
        if (found != declared().cend())
            return found;
    }
    return declared().cend();
}

// The declared language of the object or the nearest object holding it.
const int* declaredFor(const QObject* object) {
    if (!object || declared().isEmpty() || !onApplicationThread())
        return nullptr;
    for (const QObject* holder = object; holder; holder = holder->parent()) {
        auto found = declared().constFind(holder);
        if (found == declared().cend() && isFrame(holder))
            found = framedWindow(holder);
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

QLocale LocaleOf(const QObject* object) {
    const int language = Of(object);
    return RegionalLocale::ofFirmLanguage(language == Globales::FirmLanguage ? Globales::AktuelleSprache
                                                                             : language);
}

namespace {

// The calendar a picker opens is made when it first opens, not with the
// window (making one costs more than all the window's other fields): it
// takes the picker's locale as it is polished, before it shows.
class CalendarTakesPickerLocale : public QObject {
public:
    explicit CalendarTakesPickerLocale(QDateTimeEdit* picker) : QObject(picker), picker_(picker) {
        setObjectName(Name());
    }

    // Found by its name: a class without a meta-object of its own cannot be
    // told from the picker's other children by its type.
    static QString Name() { return QStringLiteral("CalendarTakesPickerLocale"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == picker_ && event->type() == QEvent::ChildPolished) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child->isWidgetType() && static_cast<QWidget*>(child)->isWindow())
                if (auto* calendar = child->findChild<QCalendarWidget*>())
                    calendar->setLocale(picker_->locale());
        }
        return false;
    }

private:
    QDateTimeEdit* picker_;
};

} // namespace

void NameDatesAsWindowSpeaks(QDateTimeEdit* picker) {
    const QLocale locale = LocaleOf(picker);
    picker->setLocale(locale);
    if (auto* made = picker->findChild<QCalendarWidget*>())
        made->setLocale(locale);
    if (!picker->findChild<QObject*>(CalendarTakesPickerLocale::Name(), Qt::FindDirectChildrenOnly))
        picker->installEventFilter(new CalendarTakesPickerLocale(picker));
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
