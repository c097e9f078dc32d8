#pragma once

#include <QList>
#include <QString>

// The command vocabulary of the main window: every menu, submenu, entry,
// toolbar button and key binding, with the action the dispatch runs for it.
// The command bars and the dispatch are both built from this one table.

enum class CommandKind {
    KeyOnly = 0,       // no menu entry, reached by its key binding only
    Command = 1,       // an entry that runs its action
    Submenu = 2,       // opens a submenu (top-level menus too)
    ButtonSubmenu = 3, // a submenu drawn as a button; opens like a submenu
};

// When an entry is available. Entries are created in every case; the rule
// greys out those that do not apply (and drops their key binding).
enum class Availability {
    Always,
    Never,
    UserCode65,
    UserCode90,
    CountryItaly,
};

struct CommandEntry {
    int id = 0;
    int parent = 0; // 0: a top-level menu of the menu bar
    CommandKind kind = CommandKind::Command;
    const char* caption = "";
    const char* key = nullptr; // portable key sequence text ("Ctrl+Shift+K")
    bool groupStart = false;   // separator before the entry
    Availability availability = Availability::Always;
    // What the dispatch runs: a window or routine name looked up in the
    // window catalog; nullptr for submenus and entries that do nothing.
    const char* target = nullptr;
    bool singleInstance = false; // a second command shows the open window
    int toolbarPosition = 0;     // 1.. for the buttons of the toolbar
    const char* toolbarCaption = nullptr;
    bool toolbarGroupStart = false;
    const char* tip = nullptr; // tool tip and description of a top-level menu
};

namespace CommandTable {

const QList<CommandEntry>& entries();
// nullptr when the identifier has no entry.
const CommandEntry* find(int id);

// The journeymen's own entries of the submenu "EKK einzeln aktualisieren":
// base + journeyman number, dispatched for 3001 to 3099.
constexpr int JourneymanMenuId = 1270;
constexpr int JourneymanBaseId = 3000;
// The window catalog's menu filler of the journeymen's submenu: one action
// per journeyman whose data is its command identifier.
inline const QString JourneymanMenuFiller = QStringLiteral("clsGS.FillMenueNeu");
constexpr int JourneymanLastId = 3099;
// The target every journeyman entry runs (with the journeyman number).
const char* journeymanTarget();

// The window of a step of the billing cycle, or nullptr for a step without
// one.
const char* billingStepWindow(int step);

// A target or window name of the table as text: the names are UTF-8, like
// every text of the table ("frmSchnellRücksichern").
QString targetName(const char* target);

// Caption without access-key marks and trailing dots ("&Kunden..." -> "Kunden").
QString plainCaption(const char* caption);

} // namespace CommandTable
