// The command vocabulary against the published command list: every entry in
// its menu and order, with caption, kind, separator, key and availability.
#include "shell/CommandTable.h"

#include "shell/ToolbarIcons.h"

#include <QHash>
#include <QKeySequence>
#include <QSet>
#include <gtest/gtest.h>

namespace {

struct Expected {
    int id;
    int parent;
    int kind;
    const char* caption;
    const char* key;
    bool groupStart;
    Availability availability;
};

const Expected kTopMenus[] = {
    {100, 0, 2, "&Stammdaten", "", false, Availability::Always},
    {200, 0, 2, "&Terminplanung", "", false, Availability::Always},
    {300, 0, 2, "&Kehrunterlagen/Befunde", "", false, Availability::Always},
    {400, 0, 2, "&Abrechnung", "", false, Availability::Always},
    {500, 0, 2, "&Buchhaltung", "", false, Availability::Always},
    {600, 0, 2, "&Auswertungen", "", false, Availability::Always},
    {700, 0, 2, "&Sofortfakturierung", "", false, Availability::Always},
    {800, 0, 2, "Kessel-/&Messdaten", "", false, Availability::Always},
    {900, 0, 2, "&Extras", "", false, Availability::Always},
    {1000, 0, 2, "&Verwaltung", "", false, Availability::Always},
    {2000, 0, 2, "&?", "", false, Availability::Always},
};

const Expected kEntries[] = {
    {110, 100, 1, "&Kunden...", "Ctrl+K", false, Availability::Always},
    {120, 100, 2, "Erinnerung &Infozeilen", "", false, Availability::Always},
    {121, 120, 1, "&Bearbeiten...", "", false, Availability::Never},
    {122, 120, 1, "Erinnerungen &Anzeigen...", "", false, Availability::Always},
    {123, 120, 1, "Erinnerungen &löschen...", "", false, Availability::Always},
    {124, 120, 1, "Erinnerungen in &Kalender übertragen", "", false, Availability::Always},
    {130, 100, 2, "&Leistungen", "", false, Availability::Always},
    {131, 130, 1, "&Ist-Leistungen erzeugen...", "", false, Availability::Always},
    {133, 130, 1, "&Fakturierung rückgängig machen...", "", false, Availability::Always},
    {140, 100, 1, "&Preisliste...", "Ctrl+P", false, Availability::Always},
    {150, 100, 1, "&Beenden von Ruvol7100", "Alt+F4", true, Availability::Always},
    {210, 200, 1, "&Terminplanung...", "Ctrl+T", true, Availability::Always},
    {220, 200, 1, "Terminplan/Kehrplan &drucken...", "", false, Availability::Always},
    {230, 200, 1, "&Monatsplanung drucken...", "", false, Availability::Always},
    {240, 200, 1, "Tages&planung drucken...", "", true, Availability::Always},
    {250, 200, 3, "Kehrplanlisten &drucken", "", false, Availability::Always},
    {251, 250, 1, "&Kehrplanliste nach Datum", "", false, Availability::Always},
    {252, 250, 1, "Kehrplanliste nach &Strasse", "", false, Availability::Always},
    {253, 250, 1, "Kehrplanliste nach &Ort und Strasse", "", false, Availability::Always},
    {254, 250, 1, "Kehrplanliste nach K&undennummer", "", false, Availability::Always},
    {260, 200, 3, "Termine k&opieren", "", false, Availability::Always},
    {261, 260, 1, "Plan-Termine -> &Soll-Termine...", "", false, Availability::Always},
    {262, 260, 1, "&Soll-Termine -> Ist-Termine", "", false, Availability::Always},
    {263, 260, 1, "Plan-Termine ins Folgejahr &kopieren...", "", false, Availability::Always},
    {264, 260, 1, "Soll-Termine ins &Folgejahr kopieren...", "", false, Availability::Always},
    {270, 200, 1, "Soll-Leistungen Zeitbedarf berechnen...", "", true, Availability::Always},
    {310, 300, 1, "Druck &Kehrunterlagen...", "Ctrl+Shift+K", false, Availability::Always},
    {340, 300, 1, "&Befunde drucken...", "", true, Availability::Always},
    {350, 300, 1, "&Mängelstatistik...", "", false, Availability::Always},
    {360, 300, 1, "&Elektronische Kehrkartei...", "", true, Availability::Always},
    {370, 300, 1, "&Prüf-Evidenz drucken...", "", true, Availability::Always},
    {380, 300, 1, "&Datenübernahme vom Messgerät", "", true, Availability::Always},
    {410, 400, 1, "&Erfassen Änderungen IST...", "Ctrl+Shift+I", false, Availability::Always},
    {420, 400, 1, "&Druck IST-Leistungen ohne Datum", "", false, Availability::UserCode90},
    {430, 400, 1, "&Anzeige IST-Datumsüberprüfung...", "", false, Availability::UserCode65},
    {440, 400, 1, "&Erfassen Änderungen SOLL...", "Ctrl+Shift+S", true, Availability::Always},
    {451, 400, 1, "&Pauschalvertrag...", "", false, Availability::Always},
    {452, 400, 1, "&Pauschalberechnung...", "Ctrl+Shift+P", true, Availability::Always},
    {453, 400, 1, "&Tarifberechnung...", "Ctrl+Shift+T", false, Availability::Always},
    {454, 400, 1, "Tarifberechnung && Fakturierung &Italien...", "", false, Availability::CountryItaly},
    {461, 400, 1, "Fakturen&vorschlag...", "", true, Availability::Always},
    {462, 400, 1, "&Fakturierung...", "Ctrl+F", false, Availability::Always},
    {463, 400, 1, "&Ausgabe Fakturen...", "Ctrl+A", false, Availability::Always},
    {471, 400, 1, "&Überprüfung nicht abgerechnete Leistungen...", "", true, Availability::Always},
    {472, 400, 1, "Auswertung nicht durchgeführter &Leistungen...", "", false, Availability::Always},
    {473, 400, 1, "Kunden ohne &Rechnung im Zeitraum...", "", false, Availability::Always},
    {510, 500, 1, "Kunden&buchhaltung...", "Ctrl+B", false, Availability::Always},
    {520, 500, 1, "&Automatisches Ausbuchen", "Ctrl+Shift+A", true, Availability::Always},
    {530, 500, 1, "&Barzahlungen automatisch ausbuchen...", "Ctrl+Shift+B", false, Availability::UserCode65},
    {540, 500, 1, "Offene &Posten/Mahnliste...", "Ctrl+O", true, Availability::Always},
    {550, 500, 1, "&Kontendruck...", "Ctrl+D", false, Availability::Always},
    {560, 500, 1, "&Umsatzauswertung...", "", true, Availability::Always},
    {570, 500, 1, "&Offene Posten Statistik...", "", false, Availability::Always},
    {580, 500, 1, "&Journaldruck...", "Ctrl+J", true, Availability::Always},
    {591, 500, 1, "&Mahnung...", "Ctrl+Shift+M", true, Availability::Always},
    {592, 500, 1, "&Ausgabe Mahnungen...", "Ctrl+Shift+G", false, Availability::Always},
    {610, 600, 1, "&Gesellenstatistik...", "", false, Availability::Always},
    {620, 600, 1, "&LNR/Kunden-Statistik...", "", false, Availability::Always},
    {630, 600, 1, "&Umsatzstatistik (IST-Leistungen)...", "", false, Availability::Always},
    {640, 600, 1, "Liste der &Kunden nach Umsatz", "", false, Availability::Always},
    {650, 600, 1, "&Detailstatistik Objekte und Leistungen...", "", false, Availability::Always},
    {710, 700, 1, "&Sofortfaktura...", "Ctrl+S", false, Availability::Always},
    {720, 700, 1, "&Artikelstamm...", "", false, Availability::Always},
    {730, 700, 1, "&Sofortfakturierung Statistik (Artikel)...", "", false, Availability::Always},
    {810, 800, 1, "&Kesselstammdaten...", "", false, Availability::Always},
    {820, 800, 3, "&Tabellen", "", false, Availability::Always},
    {821, 820, 1, "Tabelle &Anlagenarten...", "", false, Availability::Always},
    {822, 820, 1, "Tabelle &Brennerarten...", "", false, Availability::Always},
    {823, 820, 1, "Tabelle Brenn&stoffarten...", "", false, Availability::Always},
    {824, 820, 1, "Tabelle &Kesselbauarten...", "", false, Availability::Always},
    {825, 820, 1, "Tabelle &Tankarten...", "", false, Availability::Always},
    {826, 820, 1, "Tabelle Aufstellungs&orte...", "", false, Availability::Always},
    {827, 820, 1, "Tabelle &Zusatzheizungen...", "", false, Availability::Always},
    {828, 820, 1, "Tabelle Anlass der &Messung...", "", false, Availability::Always},
    {829, 820, 1, "Tabelle Mess&geräte...", "", false, Availability::Always},
    {910, 900, 1, "&Grundeinstellungen...", "Ctrl+G", false, Availability::Always},
    {920, 900, 2, "&Stammdaten", "", false, Availability::Always},
    {921, 920, 1, "&Banken...", "", false, Availability::Always},
    {922, 920, 1, "Bau&arten...", "", false, Availability::Always},
    {923, 920, 1, "Beh&örden...", "", false, Availability::Always},
    {924, 920, 1, "&Buchungskennungen...", "", false, Availability::Always},
    {925, 920, 1, "&Evidenzstamm...", "", false, Availability::Always},
    {926, 920, 1, "&Firmenstamm...", "Ctrl+Shift+F", false, Availability::Always},
    {927, 920, 1, "&Gesellenstamm...", "", false, Availability::Always},
    {928, 920, 1, "&Kehrtouren...", "", false, Availability::Always},
    {929, 920, 1, "&Leistungsmuster...", "", false, Availability::Always},
    {932, 920, 2, "&Mängel", "", false, Availability::Always},
    {933, 932, 1, "&Mangel-Gruppen...", "", false, Availability::Always},
    {934, 932, 1, "&Mangel Stammdaten...", "", false, Availability::Always},
    {935, 920, 1, "&Zahlungsbedingungen...", "", false, Availability::Always},
    {936, 920, 1, "&Kunden: Neue Kundennummern...", "", true, Availability::Always},
    {937, 920, 1, "&Pauschalbeträge umrechnen...", "", false, Availability::Always},
    {938, 920, 1, "&Rechnungsdetailpositionen umrechnen", "", false, Availability::Always},
    {939, 920, 1, "Preisliste &umrechnen...", "", false, Availability::Always},
    {941, 920, 1, "&Soll-Leistungs-Preise umrechnen...", "", false, Availability::Always},
    {931, 920, 1, "Tarif Tirol NEU...", "", true, Availability::Always},
    {940, 900, 1, "&Formulare...", "", false, Availability::Always},
    {950, 900, 1, "Formulare &Initialisieren", "", false, Availability::Always},
    {960, 900, 1, "Euro-Übergangszahlscheine erzeugen", "", false, Availability::Never},
    {970, 900, 2, "&Info-Panele", "", true, Availability::Always},
    {971, 970, 1, "&Kalender", "", false, Availability::Always},
    {972, 970, 1, "&Notizen", "", false, Availability::Always},
    {973, 970, 1, "&Monatsübersicht", "", false, Availability::Always},
    {975, 970, 1, "&Information", "", false, Availability::Always},
    {974, 970, 1, "&Panele rücksetzen", "", false, Availability::Always},
    {981, 900, 1, "Fehler&protokoll zeigen", "", true, Availability::Always},
    {982, 900, 1, "Fehlerprotokoll &löschen", "", false, Availability::Always},
    {990, 900, 1, "&Info zu Ruvol7100", "Ctrl+I", true, Availability::Always},
    {1100, 1000, 2, "&Datensicherung", "", false, Availability::Always},
    {1110, 1100, 1, "&Schnellsicherung", "Ctrl+Shift+Alt+S", false, Availability::Always},
    {1120, 1100, 1, "Schnellsicherung &zurücklesen...", "", false, Availability::Always},
    {1130, 1100, 1, "Auf &Datenträger sichern...", "", false, Availability::Always},
    {1140, 1100, 1, "&Von Datenträger zurücklesen...", "", false, Availability::Always},
    {1200, 1000, 2, "&Datenbank Hilfsmittel", "", false, Availability::Always},
    {1210, 1200, 1, "&Reparieren && Komprimieren", "", false, Availability::Always},
    {1220, 1200, 1, "Datenbank &aktualisieren", "", false, Availability::Always},
    {1230, 1200, 1, "&Datenbank Direktabfrage...", "", false, Availability::Always},
    {1240, 1200, 1, "&Testfirma (Firma 99) mit aktueller Datenbank aktualisieren", "", true,
     Availability::Always},
    {1250, 1200, 1, "Gesellendatenbanken &reparieren && komprimieren", "", true, Availability::Always},
    {1260, 1200, 1, "&Gesellendatenbanken EKK aktualisieren...", "", false, Availability::Always},
    {1270, 1200, 2, "Gesellendatenbanken &EKK einzeln aktualisieren", "", false, Availability::Always},
    {1280, 1200, 1, "Gesellendatenbanken &Netzwerk aktualisieren...", "", false, Availability::Always},
    {1290, 1200, 1, "Datenbank &bereinigen...", "", true, Availability::Always},
    {1310, 1200, 1, "Differen&z KT-OP ausgleichen", "", false, Availability::Always},
    {1320, 1200, 1, "&Soll-Leistungsverweise auf Preisliste aktualisieren", "", false, Availability::Always},
    {1330, 1200, 1, "&Ist-Leistungsverweise auf Preisliste aktualisieren", "", false, Availability::Always},
    {1340, 1200, 1, "&Buchungs-OP-Sätze löschen...", "", false, Availability::Always},
    {1350, 1200, 1, "Soll-Leistungen &ändern...", "", true, Availability::Always},
    {1360, 1200, 1, "&Ist-Leistungen ändern...", "", false, Availability::Always},
    {1370, 1200, 1, "Leistungen &erzeugen...", "", false, Availability::Always},
    {1380, 1200, 1, "Leistungen aus& TVL-Evidenz erzeugen...", "", false, Availability::Always},
    {1390, 1200, 1, "Kessel-/Messdaten in Befunddaten kopieren", "", false, Availability::Always},
    {1391, 1200, 1, "TVLOOE-Daten in Befunddaten kopieren", "", false, Availability::Always},
    {1410, 1200, 1, "&Jahreswechsel...", "", true, Availability::Always},
    {1300, 1000, 1, "&Firma wechseln...", "Ctrl+W", false, Availability::Always},
    {1400, 1000, 1, "&Formularupdate...", "", true, Availability::Always},
    {1500, 1000, 1, "&Update einlesen...", "", false, Availability::Always},
    {1600, 1000, 1, "&Internet-Update...", "Ctrl+Shift+Alt+I", false, Availability::Always},
    {1700, 1000, 1, "Fern&wartung starten (PCVisit)", "Ctrl+Shift+Alt+F", false, Availability::Always},
    {1800, 1000, 1, "&Änderungen anzeigen (Laptop)...", "", true, Availability::Always},
    {1900, 1000, 1, "&Aktuelle Bankdatei auf Diskette kopieren", "", false, Availability::Always},
    {2100, 2000, 1, "&Inhalt...", "", false, Availability::Always},
    {2200, 2000, 1, "Inde&x...", "", false, Availability::Always},
    {2300, 2000, 1, "&Suchen...", "", false, Availability::Always},
};

// Key bindings by modifier group, as the key table lists them.
const std::pair<const char*, int> kKeys[] = {
    {"Ctrl+A", 463},
    {"Ctrl+B", 510},
    {"Ctrl+D", 550},
    {"Ctrl+F", 462},
    {"Ctrl+G", 910},
    {"Ctrl+I", 990},
    {"Ctrl+J", 580},
    {"Ctrl+K", 110},
    {"Ctrl+O", 540},
    {"Ctrl+P", 140},
    {"Ctrl+S", 710},
    {"Ctrl+T", 210},
    {"Ctrl+W", 1300},
    {"Ctrl+Shift+A", 520},
    {"Ctrl+Shift+B", 530},
    {"Ctrl+Shift+F", 926},
    {"Ctrl+Shift+G", 592},
    {"Ctrl+Shift+I", 410},
    {"Ctrl+Shift+K", 310},
    {"Ctrl+Shift+M", 591},
    {"Ctrl+Shift+P", 452},
    {"Ctrl+Shift+S", 440},
    {"Ctrl+Shift+T", 453},
    {"Ctrl+Shift+Z", 9000},
    {"Ctrl+Shift+Alt+F", 1700},
    {"Ctrl+Shift+Alt+I", 1600},
    {"Ctrl+Shift+Alt+S", 1110},
    {"Alt+F4", 150},
};

void expectEntry(const Expected& expected, const CommandEntry& actual) {
    SCOPED_TRACE(expected.id);
    EXPECT_EQ(actual.id, expected.id);
    EXPECT_EQ(actual.parent, expected.parent);
    EXPECT_EQ(int(actual.kind), expected.kind);
    EXPECT_EQ(QString::fromUtf8(actual.caption), QString::fromUtf8(expected.caption));
    EXPECT_EQ(actual.groupStart, expected.groupStart);
    EXPECT_EQ(actual.availability, expected.availability);
    const QString key = actual.key ? QString::fromLatin1(actual.key) : QString();
    EXPECT_EQ(QKeySequence(key), QKeySequence(QString::fromLatin1(expected.key)));
}

// The menu entries of one menu in table order.
QList<const CommandEntry*> childrenOf(int parent) {
    QList<const CommandEntry*> children;
    for (const CommandEntry& entry : CommandTable::entries()) {
        if (entry.parent == parent && entry.kind != CommandKind::KeyOnly)
            children.append(&entry);
    }
    return children;
}

} // namespace

TEST(CommandTable, TopLevelMenusInOrderWithTheirTips) {
    const QList<const CommandEntry*> menus = childrenOf(0);
    ASSERT_EQ(menus.size(), int(std::size(kTopMenus)));
    for (int i = 0; i < menus.size(); ++i) {
        expectEntry(kTopMenus[i], *menus.at(i));
        EXPECT_NE(menus.at(i)->tip, nullptr) << menus.at(i)->id;
    }
    EXPECT_STREQ(CommandTable::find(300)->tip, "Kehrunterlagen und Befunde (Drucken, EKK, Kehrkarteikarten)");
}

TEST(CommandTable, EveryEntryInItsMenuAndOrder) {
    QHash<int, QList<const Expected*>> expectedByParent;
    for (const Expected& expected : kEntries)
        expectedByParent[expected.parent].append(&expected);
    int compared = 0;
    for (auto it = expectedByParent.cbegin(); it != expectedByParent.cend(); ++it) {
        const QList<const CommandEntry*> actual = childrenOf(it.key());
        ASSERT_EQ(actual.size(), it.value().size()) << "menu " << it.key();
        for (int i = 0; i < actual.size(); ++i)
            expectEntry(*it.value().at(i), *actual.at(i));
        compared += int(actual.size());
    }
    EXPECT_EQ(compared + int(std::size(kTopMenus)) + 1, CommandTable::entries().size())
        << "the table holds entries the list does not name";
}

TEST(CommandTable, KeyBindingsMatchTheKeyTable) {
    QHash<QKeySequence, int> bound;
    for (const CommandEntry& entry : CommandTable::entries()) {
        if (!entry.key)
            continue;
        const QKeySequence key(QString::fromLatin1(entry.key));
        EXPECT_FALSE(key.isEmpty()) << entry.id;
        EXPECT_FALSE(bound.contains(key)) << "key bound twice: " << entry.key;
        bound.insert(key, entry.id);
    }
    EXPECT_EQ(bound.size(), int(std::size(kKeys)));
    for (const auto& [key, id] : kKeys)
        EXPECT_EQ(bound.value(QKeySequence(QString::fromLatin1(key))), id) << key;
    EXPECT_EQ(CommandTable::find(9000)->kind, CommandKind::KeyOnly);
}

TEST(CommandTable, IdsAreUniqueAndParentsAreSubmenus) {
    QSet<int> ids;
    for (const CommandEntry& entry : CommandTable::entries()) {
        EXPECT_FALSE(ids.contains(entry.id)) << entry.id;
        ids.insert(entry.id);
        if (entry.parent) {
            const CommandEntry* parent = CommandTable::find(entry.parent);
            ASSERT_NE(parent, nullptr) << entry.id;
            EXPECT_TRUE(parent->kind == CommandKind::Submenu || parent->kind == CommandKind::ButtonSubmenu)
                << entry.id;
        }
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
    int position = 0;
    for (const auto& [id, caption, group] : expected) {
        const CommandEntry* entry = CommandTable::find(id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->toolbarPosition, ++position) << id;
        EXPECT_STREQ(entry->toolbarCaption, caption);
        EXPECT_EQ(entry->toolbarGroupStart, group) << id;
    }
    int buttons = 0;
    for (const CommandEntry& entry : CommandTable::entries())
        buttons += entry.toolbarPosition > 0 ? 1 : 0;
    EXPECT_EQ(buttons, position);
}

TEST(CommandTable, StatisticsWindowsAreSingleInstances) {
    for (const CommandEntry& entry : CommandTable::entries()) {
        const bool statistics = entry.id == 560 || entry.id == 570 || (entry.id >= 610 && entry.id <= 650);
        EXPECT_EQ(entry.singleInstance, statistics || entry.id == 9000) << entry.id;
    }
}

TEST(CommandTable, BillingStepsAndPlainCaptions) {
    EXPECT_STREQ(CommandTable::billingStepWindow(70), "frmFakturaAusgabe");
    EXPECT_STREQ(CommandTable::billingStepWindow(20), "frmDL_Ist");
    EXPECT_STREQ(CommandTable::billingStepWindow(110), "frmDSOhneRechnung");
    EXPECT_EQ(CommandTable::billingStepWindow(40), nullptr);
    EXPECT_EQ(CommandTable::plainCaption("&Kunden..."), QStringLiteral("Kunden"));
    EXPECT_EQ(CommandTable::plainCaption("&Reparieren && Komprimieren"),
              QStringLiteral("Reparieren & Komprimieren"));
}

TEST(ToolbarIcons, ThemeNumbers) {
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
