#pragma once

#include <QString>
#include <functional>

class QWidget;

// How the dispatch shows a window it created.
enum class WindowPresentation {
    MdiChild, // inside the main window; maximised when sizable
    Modeless, // a window of its own
    Modal,    // a dialog run through the interaction seam
};

// Where the command dispatch finds what a command target names: the feature
// windows and routines of the subsystems register here by target name, so a
// command is wired to its window by one registration. A target that nobody
// registered is reported to the user as not available yet.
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

} // namespace WindowCatalog
