// The command vocabulary: structural rules every entry must keep, and a few
// sampled menu paths, keys and toolbar buttons of the published command list.
#include "shell/CommandTable.h"

#include "shell/ToolbarIcons.h"

#include <QHash>
#include <QKeySequence>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The captions from the menu bar down to the entry, joined by " > ", as
// plainCaption shows them (no accelerator marks, no trailing dots).
QString menuPath(int id) {
    // Climbs from the entry to its menu and puts each caption in front, so 110 yields "Stammdaten
    // > Kunden". An unknown id gives an empty string. The parent links must not form a circle, or
    // the loop would not end.
    QStringList captions;
    for (const CommandEntry* entry = CommandTable::find(id); entry;
         entry = CommandTable::find(entry->parent)) {
        captions.prepend(CommandTable::plainCaption(entry->caption));
        // Parent 0 marks the menu bar and is not an id to look up.
        if (entry->parent == 0)
            break;
    }
    return captions.join(QStringLiteral(" > "));
}

// The menu entries of one menu in table order.
QList<const CommandEntry*> childrenOf(int parent) {
    // The pointers lead into the table itself, so entries() has to return lasting storage, not a
    // temporary copy. Key-only entries are left out because they appear in no menu.
    QList<const CommandEntry*> children;
    for (const CommandEntry& entry : CommandTable::entries()) {
        if (entry.parent == parent && entry.kind != CommandKind::KeyOnly)
            children.append(&entry);
    }
    return children;
}

} // namespace

TEST(CommandTable, TopLevelMenusInOrderWithTheirTips) {
    QStringList captions;
    for (const CommandEntry* menu : childrenOf(0)) {
        captions.append(CommandTable::plainCaption(menu->caption));
        EXPECT_NE(menu->tip, nullptr) << menu->id;
    }
    // childrenOf() does not sort, so this also pins the order of the entries in the table: moving
    // a menu there fails the test.
    EXPECT_EQ(captions, (QStringList{"Stammdaten", "Terminplanung", "Kehrunterlagen/Befunde", "Abrechnung",
                                     "Buchhaltung", "Auswertungen", "Sofortfakturierung", "Kessel-/Messdaten",
                                     "Extras", "Verwaltung", "?"}));
    EXPECT_STREQ(CommandTable::find(300)->tip, "Kehrunterlagen und Befunde (Drucken, EKK, Kehrkarteikarten)");
}

TEST(CommandTable, SampledMenuPathsKeysAndAvailability) {
    // An empty key text stands for a command without a shortcut. Ids from several depths are
    // sampled, from two captions up to three, together with entries bound to a user code or a
    // country.
    const struct {
        int id;
        const char* path;
        const char* key;
        Availability availability;
    } samples[] = {
        {110, "Stammdaten > Kunden", "Ctrl+K", Availability::Always},
        {123, "Stammdaten > Erinnerung Infozeilen > Erinnerungen löschen", "", Availability::Always},
        {253, "Terminplanung > Kehrplanlisten drucken > Kehrplanliste nach Ort und Strasse", "",
         Availability::Always},
        {430, "Abrechnung > Anzeige IST-Datumsüberprüfung", "", Availability::UserCode65},
        {454, "Abrechnung > Tarifberechnung & Fakturierung Italien", "", Availability::CountryItaly},
        {530, "Buchhaltung > Barzahlungen automatisch ausbuchen", "Ctrl+Shift+B",
         Availability::UserCode65},
        {1110, "Verwaltung > Datensicherung > Schnellsicherung", "Ctrl+Shift+Alt+S", Availability::Always},
        {150, "Stammdaten > Beenden von Ruvol7100", "Alt+F4", Availability::Always},
    };
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.id);
        const CommandEntry* entry = CommandTable::find(sample.id);
        // Ends the test on a missing id, because the following checks dereference the entry.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(menuPath(sample.id), QString::fromUtf8(sample.path));
        // Comparing parsed sequences instead of texts makes the order of the modifiers irrelevant:
        // "Ctrl+Alt+Shift+S" would equal "Ctrl+Shift+Alt+S". A null key becomes an empty sequence
        // and so matches "".
        EXPECT_EQ(QKeySequence(entry->key ? QString::fromLatin1(entry->key) : QString()),
                  QKeySequence(QString::fromLatin1(sample.key)));
        EXPECT_EQ(entry->availability, sample.availability);
    }
    // Checked apart from the samples, since a key-only entry has no place in the menus.
    EXPECT_EQ(CommandTable::find(9000)->kind, CommandKind::KeyOnly);
    EXPECT_EQ(QKeySequence(QString::fromLatin1(CommandTable::find(9000)->key)), QKeySequence("Ctrl+Shift+Z"));
}

TEST(CommandTable, KeysAreValidAndBoundOnce) {
    // Keyed by the parsed sequence, so two spellings of one shortcut count as the same key.
    QHash<QKeySequence, int> bound;
    for (const CommandEntry& entry : CommandTable::entries()) {
        // Having no shortcut must be expressed by a null pointer; an empty string gets past this
        // line and fails the next check.
        if (!entry.key)
            continue;
        const QKeySequence key(QString::fromLatin1(entry.key));
        EXPECT_FALSE(key.isEmpty()) << entry.id;
        EXPECT_FALSE(bound.contains(key)) << "key bound twice: " << entry.key;
        bound.insert(key, entry.id);
    }
}

TEST(CommandTable, IdsAreUniqueAndParentsAreSubmenus) {
    QSet<int> ids;
    for (const CommandEntry& entry : CommandTable::entries()) {
        // find() returns a single entry for an id, so a second entry with the same id could not be
        // reached through it.
        EXPECT_FALSE(ids.contains(entry.id)) << entry.id;
        ids.insert(entry.id);
        // Top-level entries have parent 0 and need no lookup. Any other parent must exist and be
        // able to hold children, which both submenu kinds are.
        if (entry.parent) {
            const CommandEntry* parent = CommandTable::find(entry.parent);
            ASSERT_NE(parent, nullptr) << entry.id;
            EXPECT_TRUE(parent->kind == CommandKind::Submenu || parent->kind == CommandKind::ButtonSubmenu)
                << entry.id;
        }
        // Splits the table in two: menus must have no target, commands must have one. Entry 960 is
        // exempt and passes with or without a target.
        const bool isMenu = entry.kind == CommandKind::Submenu || entry.kind == CommandKind::ButtonSubmenu;
        // Every command but the never-available Euro slips has an action.
        if (!isMenu && entry.id != 960) {
            EXPECT_NE(entry.target, nullptr) << entry.id;
        }
        if (isMenu) {
            EXPECT_EQ(entry.target, nullptr) << entry.id;
        }
    }
}

TEST(CommandTable, ToolbarButtonsInOrder) {
    // The order of the rows is the expected order on the toolbar; the flag tells whether a new
    // group starts before the button.
    const std::tuple<int, const char*, bool> expected[] = {
        {110, "Stammdaten &Kunden", false},
        {140, "Preisliste", false},
        {210, "Terminplan", false},
        {510, "Kundenbuchhaltung", false},
        {463, "Ausgabe Fakturen", false},
        {910, "Grundeinstellungen", true},
        {2100, "Hilfe", true},
        {150, "Ruvol7100 beenden", true},
    };
    // Counts up before each comparison, so 110 must sit at position 1 and 150 at position 8,
    // without gaps.
    int position = 0;
    for (const auto& [id, caption, group] : expected) {
        const CommandEntry* entry = CommandTable::find(id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->toolbarPosition, ++position) << id;
        EXPECT_STREQ(entry->toolbarCaption, caption);
        EXPECT_EQ(entry->toolbarGroupStart, group) << id;
    }
    // The loop above cannot notice surplus buttons, so this one goes through the whole table. A
    // ninth button makes the set larger than the eight expected, and a shared position is reported
    // at once.
    QSet<int> positions;
    for (const CommandEntry& entry : CommandTable::entries()) {
        // Zero or less means that the entry has no toolbar button.
        if (entry.toolbarPosition <= 0)
            continue;
        EXPECT_FALSE(positions.contains(entry.toolbarPosition)) << "two buttons at " << entry.toolbarPosition;
        positions.insert(entry.toolbarPosition);
    }
    EXPECT_EQ(positions.size(), position) << "a button the toolbar list does not name";
}

TEST(CommandTable, StatisticsWindowsAreSingleInstances) {
    for (const CommandEntry& entry : CommandTable::entries()) {
        // The range includes both ends, 610 and 650. Comparing for equality checks both
        // directions: an entry outside the listed ids must not be a single instance either, apart
        // from 9000.
        const bool statistics = entry.id == 560 || entry.id == 570 || (entry.id >= 610 && entry.id <= 650);
        EXPECT_EQ(entry.singleInstance, statistics || entry.id == 9000) << entry.id;
    }
}

TEST(CommandTable, BillingStepsAndPlainCaptions) {
    EXPECT_STREQ(CommandTable::billingStepWindow(70), "frmFakturaAusgabe");
    EXPECT_STREQ(CommandTable::billingStepWindow(20), "frmDL_Ist");
    EXPECT_STREQ(CommandTable::billingStepWindow(110), "frmDSOhneRechnung");
    // A step without a window yields a null pointer, not an empty name.
    EXPECT_EQ(CommandTable::billingStepWindow(40), nullptr);
    EXPECT_EQ(CommandTable::plainCaption("&Kunden..."), QStringLiteral("Kunden"));
    // A doubled ampersand stands for a literal one and survives as a single character, while a
    // single one only marks the accelerator and disappears.
    EXPECT_EQ(CommandTable::plainCaption("&Reparieren && Komprimieren"),
              QStringLiteral("Reparieren & Komprimieren"));
}

TEST(ToolbarIcons, ThemeNumbers) {
    // Names must match exactly, including case: "Office 2007" gives 5, "office 2007" only 0. Zero
    // is both the number of "Office 2000" and the fallback for unknown or empty names. Panel names
    // have numbers of their own, so the suffix cannot simply be cut off: "Office 2000" is 0,
    // "Office 2000 Panel" is 1.
    const std::pair<const char*, int> themes[] = {
        {"Office 2000", 0},
        {"Office XP", 1},
        {"Office 2003", 2},
        {"Windows XP", 3},
        {"Whidbey", 4},
        {"Office 2007", 5},
        {"Ribbon", 6},
        {"Standard Panel", 0},
        {"Office 2000 Panel", 1},
        {"Office 2003 Panel", 2},
        {"Windows XP Panel", 3},
        {"Office 2003 Schnellstart", 7},
        {"Office 2007 Panel", 10},
        {"office 2007", 0},
        {"", 0},
        {"Luna", 0},
    };
    for (const auto& [name, number] : themes)
        EXPECT_EQ(ToolbarIcons::ThemeNumber(QString::fromLatin1(name)), number) << name;
}
