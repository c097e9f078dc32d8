/*
 * Turns the command table into the main window's toolbar, key bindings and menu bar, and reports a
 * triggered action as commandTriggered with its identifier. build() clears the old bars, then
 * makes the toolbar, the key-only bindings and the menus, filling maps from identifier to action
 * or menu. applyAvailability() later walks the same table and uses these maps to switch entries in
 * place. What clear() must delete itself is kept in owned_; the rest goes with its Qt parent.
 */
#include "shell/CommandBars.h"

#include "shell/CommandTable.h"
#include "shell/FirmFacts.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <algorithm>

namespace {

bool isAvailable(const CommandEntry& entry, const FirmFacts& facts) {
    switch (entry.availability) {
    case Availability::Always:
        return true;
    case Availability::Never:
        return false;
    case Availability::UserCode65:
        return facts.IsUserCode(65);
    case Availability::UserCode90:
        return facts.IsUserCode(90);
    case Availability::CountryItaly:
        return facts.land == 1;
    }
    // Reached only by a value outside the enumeration, which counts as unavailable.
    return false;
}

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// An entry the firm cannot use is shown disabled and its key does nothing.
void showAvailability(QAction& action, const CommandEntry& entry, const FirmFacts& facts) {
    const bool available = isAvailable(entry, facts);
    action.setEnabled(available);
    // The empty sequence takes the key away while the entry is switched off; the table gives it
    // back once the entry is available again.
    action.setShortcut(entry.key && available ? QKeySequence(QString::fromLatin1(entry.key)) : QKeySequence());
}

} // namespace

CommandBars::CommandBars(QMainWindow* mainWindow) : QObject(mainWindow), main_(mainWindow) {}

void CommandBars::build(const FirmFacts& facts) {
    clear();
    main_->menuBar()->setObjectName(QStringLiteral("Main"));
    // The style's wide padding pushes the last titles ("Verwaltung", "?")
    // behind the overflow button on a 1024-pixel screen.
    main_->menuBar()->setStyleSheet(QStringLiteral("QMenuBar { spacing: 0px; } QMenuBar::item { padding: 3px 5px; }"));
    buildToolbar();
    bindKeyOnlyEntries(facts);
    buildMenus(facts);
}

void CommandBars::applyAvailability(const FirmFacts& facts) {
    for (const CommandEntry& entry : CommandTable::entries()) {
        // Always and Never cannot change with the facts. Key-only bindings are left out too:
        // bindKeyOnlyEntries decides on them when the bars are built.
        if (entry.kind != CommandKind::Command || entry.availability == Availability::Always ||
            entry.availability == Availability::Never)
            continue;
        if (QAction* action = actions_.value(entry.id))
            showAvailability(*action, entry, facts);
    }
}

void CommandBars::clear() {
    main_->menuBar()->clear();
    // Submenus are not in owned_, since the menu above them is their parent and deletes them;
    // listing them would delete them twice. The maps hold plain pointers and must be emptied
    // together with the objects.
    qDeleteAll(owned_);
    owned_.clear();
    actions_.clear();
    toolbarActions_.clear();
    menus_.clear();
    toolbar_ = nullptr;
}

QAction* CommandBars::newAction(const QString& caption, int id) {
    auto* action = new QAction(caption, main_);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { Q_EMIT commandTriggered(id); });
    owned_.append(action);
    return action;
}

void CommandBars::buildToolbar() {
    QList<const CommandEntry*> buttons;
    for (const CommandEntry& entry : CommandTable::entries()) {
        if (entry.toolbarPosition > 0)
            buttons.append(&entry);
    }
    std::sort(buttons.begin(), buttons.end(), [](const CommandEntry* a, const CommandEntry* b) {
        return a->toolbarPosition < b->toolbarPosition;
    });

    toolbar_ = new QToolBar(QStringLiteral("Ruvol7100 Allgemein"), main_);
    toolbar_->setObjectName(QStringLiteral("Ruvol7100 Allgemein"));
    toolbar_->setIconSize(QSize(16, 16));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    owned_.append(toolbar_);
    main_->addToolBar(Qt::TopToolBarArea, toolbar_);
    for (const CommandEntry* entry : buttons) {
        if (entry->toolbarGroupStart)
            toolbar_->addSeparator();
        // A button gets an action of its own besides the one in the menu, because it shows
        // toolbarCaption. Its separate map lets both be found under the same identifier.
        QAction* button = newAction(text(entry->toolbarCaption), entry->id);
        toolbar_->addAction(button);
        toolbarActions_.insert(entry->id, button);
    }
}

void CommandBars::bindKeyOnlyEntries(const FirmFacts& facts) {
    for (const CommandEntry& entry : CommandTable::entries()) {
        if (entry.kind != CommandKind::KeyOnly || !isAvailable(entry, facts))
            continue;
        QAction* action = newAction(text(entry.caption), entry.id);
        action->setShortcut(QKeySequence(QString::fromLatin1(entry.key)));
        // With no menu to sit in, the action has to be added to the window itself, or its shortcut
        // would not fire.
        main_->addAction(action);
        actions_.insert(entry.id, action);
    }
}

void CommandBars::buildMenus(const FirmFacts& facts) {
    for (const CommandEntry& entry : CommandTable::entries()) {
        if (entry.kind == CommandKind::KeyOnly)
            continue;
        // A child finds its menu only if the parent stands earlier in the table; otherwise the
        // entry is skipped, and with it everything below it.
        QMenu* parent = entry.parent ? menus_.value(entry.parent) : nullptr;
        if (entry.parent && !parent)
            continue;
        if (parent && entry.groupStart)
            parent->addSeparator();
        if (entry.kind == CommandKind::Submenu || entry.kind == CommandKind::ButtonSubmenu) {
            QMenu* menu = parent ? parent->addMenu(text(entry.caption))
                                 : main_->menuBar()->addMenu(text(entry.caption));
            menu->setObjectName(QStringLiteral("mnu%1").arg(entry.id));
            menu->menuAction()->setData(entry.id);
            menu->setToolTipsVisible(true);
            if (entry.tip) {
                menu->menuAction()->setToolTip(text(entry.tip));
                menu->menuAction()->setStatusTip(text(entry.tip));
            }
            if (!parent)
                owned_.append(menu);
            menus_.insert(entry.id, menu);
            actions_.insert(entry.id, menu->menuAction());
            continue;
        }
        QAction* action = newAction(text(entry.caption), entry.id);
        showAvailability(*action, entry, facts);
        parent->addAction(action);
        actions_.insert(entry.id, action);
    }
    if (QMenu* journeymen = journeymanMenu()) {
        connect(journeymen, &QMenu::triggered, this, [this](QAction* action) {
            const int id = action->data().toInt();
            // Actions made by newAction already report themselves, so identifiers up to 3000 are
            // passed over and not sent twice. An action carrying 3007, for journeyman 7, is sent
            // here; one without data reads as 0 and is ignored.
            if (id > CommandTable::JourneymanBaseId)
                Q_EMIT commandTriggered(id);
        });
    }
}

QMenu* CommandBars::journeymanMenu() const {
    return menus_.value(CommandTable::JourneymanMenuId);
}
