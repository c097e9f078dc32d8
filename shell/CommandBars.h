#pragma once

#include <QHash>
#include <QObject>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
struct FirmFacts;

// The menu bar "Main", the toolbar "Ruvol7100 Allgemein" and the key
// bindings of the main window, built from the command table. Every entry,
// button and key raises commandTriggered with its identifier.
class CommandBars : public QObject {
    Q_OBJECT
public:
    explicit CommandBars(QMainWindow* mainWindow);

    // Removes what was built before and builds toolbar, key bindings and
    // menu bar anew, with the availability the firm's facts give.
    void build(const FirmFacts& facts);
    // Enables and disables the entries that depend on the firm's user codes
    // and country, with their keys, without building anew.
    void applyAvailability(const FirmFacts& facts);

    // The action of an entry of the menu bar (or of a key-only binding).
    QAction* action(int id) const { return actions_.value(id); }
    // The toolbar button of a command (nullptr when it has none).
    QAction* toolbarAction(int id) const { return toolbarActions_.value(id); }
    QMenu* menu(int id) const { return menus_.value(id); }
    QToolBar* toolbar() const { return toolbar_; }
    // The submenu the journeyman class fills.
    QMenu* journeymanMenu() const;

Q_SIGNALS:
    void commandTriggered(int id);

private:
    void clear();
    void buildToolbar();
    void buildMenus(const FirmFacts& facts);
    void bindKeyOnlyEntries(const FirmFacts& facts);
    QAction* newAction(const QString& text, int id);

    QMainWindow* main_;
    QToolBar* toolbar_ = nullptr;
    QHash<int, QAction*> actions_;
    QHash<int, QAction*> toolbarActions_;
    QHash<int, QMenu*> menus_;
    QList<QObject*> owned_;
};
