#pragma once

#include <QObject>
#include <QPointer>
#include <array>

class QDockWidget;
class QMainWindow;
class QWidget;
class StartTrace;

// The four docking panes beside the main window's child windows: calendar,
// notes, month overview and information. Each pane gets its window the first
// time it becomes visible; the arrangement is kept in the settings between
// runs.
class DockingPanes : public QObject {
    Q_OBJECT
public:
    static constexpr int PaneCount = 4;

    explicit DockingPanes(QMainWindow* mainWindow);

    // Creates the four panes in their start arrangement, sets the theme from
    // "PanelStil" and loads the saved layout, writing the trace lines.
    void create(StartTrace& trace);
    // Shows a pane (1..4), also one the user had closed.
    void show(int id);
    // Unloads the pane windows and puts the panes back in their start
    // arrangement; the next showing loads fresh windows.
    void reset();

    void saveLayout();
    // False when no layout was saved or it could not be read.
    bool loadLayout();
    // Removes the panes from the main window (their windows go with them).
    void remove();

    // Unloads one pane's window; the pane loads a fresh one when shown next.
    void unloadWindow(int id);

    QDockWidget* pane(int id) const;
    // The pane's window, nullptr until the pane first needed it.
    QWidget* window(int id) const;
    int theme() const { return theme_; }

    // Without a usable company database the panes show no window that
    // would read it.
    void setDatabaseUsable(bool usable) { databaseUsable_ = usable; }

private:
    bool databaseUsable_ = true;
    void createPanes(StartTrace* trace);
    void attachWindow(int id);
    QWidget* createWindow(int id);

    QMainWindow* main_;
    std::array<QPointer<QDockWidget>, PaneCount> panes_{};
    std::array<QPointer<QWidget>, PaneCount> windows_{};
    int theme_ = 0;
};
