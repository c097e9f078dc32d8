/*
 * Keeps process-wide tables of windows, routines and menu fillers by name, and passes the showing
 * of windows to a hook the main window can install. Factories and routines are wrapped on
 * registration, so that running them switches the text language to the firm's for the length of
 * the call.
 */
#include "core/ui/WindowCatalog.h"

#include "core/ui/WindowLanguage.h"

#include <QHash>
#include <QWidget>

namespace {

// Built on first use, so a registration works however early it runs.
QHash<QString, WindowCatalog::Target>& catalog() {
    static QHash<QString, WindowCatalog::Target> targets;
    return targets;
}

QHash<QString, WindowCatalog::MenuFiller>& menuFillers() {
    static QHash<QString, WindowCatalog::MenuFiller> fillers;
    return fillers;
}

WindowCatalog::WindowHostHook& windowHost() {
    static WindowCatalog::WindowHostHook hook;
    return hook;
}

// A target opened by name is another subsystem's window or run, whatever
// window asked for it: it speaks its own language, the firm's unless it
// declares one, and so does the window it makes.
WindowCatalog::WindowFactory inItsOwnLanguage(WindowCatalog::WindowFactory factory) {
    // An empty factory stays empty; wrapped, it would look callable and throw when called.
    if (!factory)
        return factory;
    return [factory = std::move(factory)]() -> QWidget* {
        const Globales::TextLanguageScope firm(Globales::FirmLanguage);
        QWidget* window = factory();
        // A language the factory declared itself is kept; only an undeclared window gets the
        // firm's.
        if (window && !WindowLanguage::IsDeclared(window))
            WindowLanguage::Declare(window, Globales::FirmLanguage);
        return window;
    };
}

WindowCatalog::Routine inItsOwnLanguage(WindowCatalog::Routine routine) {
    if (!routine)
        return routine;
    return [routine = std::move(routine)](int argument) {
        const Globales::TextLanguageScope firm(Globales::FirmLanguage);
        routine(argument);
    };
}

} // namespace

namespace WindowCatalog {

void registerWindow(const QString& name, WindowPresentation presentation, WindowFactory factory) {
    // Registering a name again replaces its earlier target, whether window or routine.
    catalog().insert(name, Target{presentation, inItsOwnLanguage(std::move(factory)), {}});
}

void registerRoutine(const QString& name, Routine routine) {
    catalog().insert(name, Target{WindowPresentation::Modeless, {}, inItsOwnLanguage(std::move(routine))});
}

void unregister(const QString& name) {
    catalog().remove(name);
}

const Target* find(const QString& name) {
    const auto it = catalog().constFind(name);
    // The pointer leads into the table: use it before anything is registered or removed, which may
    // move or delete the entry.
    return it == catalog().cend() ? nullptr : &*it;
}

QStringList names() {
    QStringList all = catalog().keys();
    all.sort();
    return all;
}

void registerMenuFiller(const QString& name, MenuFiller filler) {
    // Passing an empty filler is how a menu filler is taken away.
    if (filler)
        menuFillers().insert(name, std::move(filler));
    else
        menuFillers().remove(name);
}

const MenuFiller* findMenuFiller(const QString& name) {
    const auto it = menuFillers().constFind(name);
    return it == menuFillers().cend() ? nullptr : &*it;
}

WindowHostHook setWindowHostHook(WindowHostHook hook) {
    // Handing back the old hook lets the caller put it back later.
    return std::exchange(windowHost(), std::move(hook));
}

void showChild(QWidget* window) {
    // Each function of the hook is tested on its own, so a hook may set just one.
    if (windowHost().showChild)
        windowHost().showChild(window);
    else
        window->showMaximized();
}

void bringToFront(QWidget* window) {
    if (windowHost().bringToFront) {
        windowHost().bringToFront(window);
    } else {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

} // namespace WindowCatalog
