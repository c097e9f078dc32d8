#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QMenu;
class QWidget;

// How the dispatch shows a window it created.
enum class WindowPresentation {
    MdiChild, // inside the main window; maximised when sizable
    Modeless, // a window of its own
    Modal,    // a dialog run through the interaction seam
};

// Where the command dispatch finds what a command target names: the feature
// windows and routines of the subsystems register here by target name (each
// subsystem from its install()), so a command is wired to its window by one
// registration. A target that nobody registered is reported to the user as
// not available yet. A subsystem opens another's window through the catalog,
// never by including it.
namespace WindowCatalog {

using WindowFactory = std::function<QWidget*()>;
// The argument carries what a command passes on (the journeyman number).
using Routine = std::function<void(int argument)>;

struct Target {
    WindowPresentation presentation = WindowPresentation::MdiChild;
    WindowFactory window;
    Routine routine;
};

void registerWindow(const QString& name, WindowPresentation presentation, WindowFactory factory);
void registerRoutine(const QString& name, Routine routine);
void unregister(const QString& name);

// nullptr when nothing is registered under the name.
const Target* find(const QString& name);
// Every name registered, sorted.
QStringList names();

// A submenu whose entries a subsystem fills each time the menus are built
// (the journeymen's submenu); baseId is the command number of the first entry.
using MenuFiller = std::function<void(QMenu* menu, int baseId)>;
void registerMenuFiller(const QString& name, MenuFiller filler);
// nullptr when nobody fills the menu.
const MenuFiller* findMenuFiller(const QString& name);

// How the main window takes the feature windows of the subsystems: the shell
// installs it; without it a window is shown maximised on its own.
struct WindowHostHook {
    std::function<void(QWidget* window)> showChild;
    std::function<void(QWidget* window)> bringToFront;
};
// Returns the hook installed before.
WindowHostHook setWindowHostHook(WindowHostHook hook);
void showChild(QWidget* window);
void bringToFront(QWidget* window);

} // namespace WindowCatalog
