// The command bars as the main window builds them: menus, toolbar, keys,
// availability by the firm's user codes and country, journeymen, caption.
#include "ShellFixture.h"
#include "core/base/ProcessValues.h"
#include "core/ui/WindowCatalog.h"
#include "shell/CommandBars.h"
#include "shell/CommandTable.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>

namespace {

// Land 0 and 1 are the two values the tests use; 1 is the one that turns entry 454 on. The firm
// name is fixed here because the caption test expects it word for word.
FirmFacts factsWith(QList<int> codes, int land = 0) {
    FirmFacts facts;
    facts.userCodes = std::move(codes);
    facts.land = land;
    facts.firmenkopf1 = QStringLiteral("Rauchfangkehrermeister Huber");
    return facts;
}

// A separator becomes "|", so one list comparison covers captions, order and the places of the
// separators. Captions keep their ampersands, so a changed access key fails the comparison too.
QStringList texts(const QList<QAction*>& actions) {
    QStringList result;
    for (const QAction* action : actions)
        result.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    return result;
}

} // namespace

using MainWindow = ShellTest;

TEST_F(MainWindow, MenuBarHasTheTopLevelMenusInOrder) {
    auto main = makeMain();
    main->PopulateMenu();
    EXPECT_EQ(main->menuBar()->objectName(), QStringLiteral("Main"));
    EXPECT_EQ(texts(main->menuBar()->actions()),
              (QStringList{"&Stammdaten", "&Terminplanung", "&Kehrunterlagen/Befunde", "&Abrechnung",
                           "&Buchhaltung", "&Auswertungen", "&Sofortfakturierung", "Kessel-/&Messdaten",
                           "&Extras", "&Verwaltung", "&?"}));
    // Positions count from zero, so 9 is the tenth menu, "&Verwaltung".
    EXPECT_EQ(main->menuBar()->actions().at(9)->toolTip(),
              QStringLiteral("Verwaltung (Sicherung, Datenbank Hilfsprogramme, Firmenwechsel)"));
    EXPECT_EQ(texts(main->commandBars().menu(100)->actions()),
              (QStringList{"&Kunden...", "Erinnerung &Infozeilen", "&Leistungen", "&Preisliste...", "|",
                           "&Beenden von Ruvol7100"}));
    EXPECT_EQ(
        texts(main->commandBars().menu(970)->actions()),
        (QStringList{"&Kalender", "&Notizen", "&Monatsübersicht", "&Information", "&Panele rücksetzen"}));
}

TEST_F(MainWindow, ToolbarButtonsWithSeparators) {
    auto main = makeMain();
    main->PopulateMenu();
    QToolBar* toolbar = main->commandBars().toolbar();
    // An ASSERT rather than an EXPECT, because the following lines dereference the pointer.
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->objectName(), QStringLiteral("Ruvol7100 Allgemein"));
    EXPECT_EQ(main->toolBarArea(toolbar), Qt::TopToolBarArea);
    // Eleven actions are expected, eight buttons and three separators, since toolbar separators
    // are actions as well.
    EXPECT_EQ(
        texts(toolbar->actions()),
        (QStringList{"Stammdaten &Kunden", "Preisliste", "Terminplan", "Kundenbuchhaltung",
                     "Ausgabe Fakturen", "|", "Grundeinstellungen", "|", "Hilfe", "|", "Ruvol7100 beenden"}));
}

// The middle rows switch one fact at a time: code 65 opens 430 and 530, code 90 opens 420, and
// land 1 opens 454. The first row shows all four closed without these facts, the last that they
// add up without disturbing one another.
TEST_F(MainWindow, AvailabilityFollowsUserCodesAndCountry) {
    struct Case {
        const char* name;
        FirmFacts facts;
        bool e420, e430, e530, e454;
    };
    const Case cases[] = {
        {"none", factsWith({}), false, false, false, false},
        {"code 65", factsWith({65}), false, true, true, false},
        {"code 90", factsWith({90}), true, false, false, false},
        {"Italy", factsWith({}, 1), false, false, false, true},
        {"all", factsWith({65, 90}, 1), true, true, true, true},
    };
    // A new main window for each row keeps the entries of one firm from carrying over into the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto main = makeMain(c.facts);
        main->PopulateMenu();
        const CommandBars& bars = main->commandBars();
        EXPECT_EQ(bars.action(420)->isEnabled(), c.e420);
        EXPECT_EQ(bars.action(430)->isEnabled(), c.e430);
        EXPECT_EQ(bars.action(530)->isEnabled(), c.e530);
        EXPECT_EQ(bars.action(454)->isEnabled(), c.e454);
        // Comparing two booleans checks both directions: an enabled 530 must have the key and a
        // disabled one must not. In the "code 90" row, for example, 530 is off, so finding
        // Ctrl+Shift+B on it would fail.
        EXPECT_EQ(bars.action(530)->shortcut() == QKeySequence(QStringLiteral("Ctrl+Shift+B")), c.e530);
        // These three do not depend on the codes or the country tried here: 121 and 960 stay
        // disabled in all five rows, 410 stays enabled.
        EXPECT_FALSE(bars.action(121)->isEnabled());
        EXPECT_FALSE(bars.action(960)->isEnabled());
        EXPECT_TRUE(bars.action(410)->isEnabled());
    }
}

TEST_F(MainWindow, KeysAreBoundToTheirCommands) {
    auto main = makeMain(factsWith({65}));
    main->PopulateMenu();
    const CommandBars& bars = main->commandBars();
    EXPECT_EQ(bars.action(110)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    EXPECT_EQ(bars.action(1110)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_S));
    EXPECT_EQ(bars.action(150)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
    // The developer window has no menu entry, only its key.
    ASSERT_NE(bars.action(9000), nullptr);
    EXPECT_EQ(bars.action(9000)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // Qt fires an action's shortcut only if the action belongs to a widget. With no menu entry to
    // carry it, the action has to be added to the window itself, or the key would be dead.
    EXPECT_TRUE(main->actions().contains(bars.action(9000)));
}

// User codes and country changed by a command (the firm settings editor)
// change the entries, their keys and the caption as soon as it returns.
TEST_F(MainWindow, EntriesFollowTheFirmSettingsAtOnce) {
    FirmFacts facts = factsWith({});
    // The window gets a function, not a copy of the facts, so a later change to the local variable
    // is seen the next time it asks. The variable is declared before the window and therefore
    // outlives it.
    auto main = std::make_unique<frmMain>([&facts] { return facts; });
    main->setExitRoutine([] {});
    main->SetCaption();
    main->PopulateMenu();
    const struct {
        QList<int> codes;
        int land;
        const char* head;
    } changes[] = {{{65}, 1, "Kaminkehrer Gruber"}, {{}, 0, "Kaminkehrer Gruber"}};
    // The first change turns the entries on and the second turns them off again, so a refresh that
    // could only add rights would fail. The firm name stays the same in the second round, so there
    // only codes and country differ.
    for (const auto& change : changes) {
        // Stands in for the firm settings editor: command 926 runs the routine registered under
        // this name, which changes the facts as the user would.
        const ScopedTarget editor(QStringLiteral("clsFS.ShowDetail"), [&](int) {
            facts.userCodes = change.codes;
            facts.land = change.land;
            facts.firmenkopf1 = QString::fromUtf8(change.head);
        });
        // Neither PopulateMenu nor SetCaption is called after this, so the new state checked below
        // must come from Execute itself.
        main->Execute(926);
        const bool cashBatch = change.codes.contains(65);
        const QAction* batch = main->commandBars().action(530);
        EXPECT_EQ(batch->isEnabled(), cashBatch);
        EXPECT_EQ(batch->shortcut() == QKeySequence(QStringLiteral("Ctrl+Shift+B")), cashBatch);
        EXPECT_EQ(main->commandBars().action(430)->isEnabled(), cashBatch);
        EXPECT_EQ(main->commandBars().action(454)->isEnabled(), change.land == 1);
        EXPECT_EQ(main->windowTitle(), QStringLiteral("Ruvol7100 - Kaminkehrer Gruber [01]"));
    }
}

// Here the facts change outside a command, so PopulateMenu has to be called again to read them.
TEST_F(MainWindow, RebuildingFollowsTheNewCompany) {
    FirmFacts facts = factsWith({});
    auto main = std::make_unique<frmMain>([&facts] { return facts; });
    main->PopulateMenu();
    EXPECT_FALSE(main->commandBars().action(454)->isEnabled());
    facts.land = 1;
    main->PopulateMenu();
    EXPECT_TRUE(main->commandBars().action(454)->isEnabled());
    // A second build must replace the first. If it added to it, there would be 22 menus and two
    // toolbars.
    EXPECT_EQ(main->menuBar()->actions().size(), 11);
    EXPECT_EQ(main->findChildren<QToolBar*>().size(), 1);
}

TEST_F(MainWindow, JourneymanSubmenuIsFilledAndDispatches) {
    QList<int> numbers;
    const ScopedTarget update(QString::fromLatin1(CommandTable::journeymanTarget()),
                              [&numbers](int journeyman) { numbers.append(journeyman); });
    auto main = makeMain();
    main->PopulateMenu();
    // Without a registered filler the submenu still exists but is empty.
    EXPECT_TRUE(main->commandBars().journeymanMenu()->actions().isEmpty());

    WindowCatalog::registerMenuFiller(CommandTable::JourneymanMenuFiller, [](QMenu* menu, int baseId) {
        QAction* entry = menu->addAction(QStringLiteral("Gesellendatenbank 007"));
        // The entry carries the base id plus the journeyman's number. Dispatching has to take the
        // base off again, so that the target receives 7 and not the full id.
        entry->setData(baseId + 7);
    });
    main->PopulateMenu();
    // The registration outlives the window, so it is withdrawn with an empty filler. This is done
    // before the next ASSERT, which could leave the test early; the menu already built keeps its
    // entry.
    WindowCatalog::registerMenuFiller(CommandTable::JourneymanMenuFiller, {});
    QMenu* journeymen = main->commandBars().journeymanMenu();
    ASSERT_EQ(journeymen->actions().size(), 1);
    journeymen->actions().first()->trigger();
    EXPECT_EQ(numbers, QList<int>{7});
}

TEST_F(MainWindow, EveryMenuTitleFitsOnTheSmallestScreen) {
    auto main = makeMain(factsWith({}, 1));
    main->PopulateMenu();
    main->show();
    QMenuBar* bar = main->menuBar();
    // On a wider bar the titles would fit anyway and the test would prove nothing, so it stops
    // here.
    ASSERT_LE(bar->width(), 1024);
    // A title that does not fit hides behind the bar's overflow button,
    // where nobody looks for it.
    for (QAction* menu : bar->actions()) {
        const QRect place = bar->actionGeometry(menu);
        // right() is the last pixel inside the rectangle, so it must be below the width: on a bar
        // 1024 wide, 1023 still fits and 1024 does not.
        EXPECT_TRUE(place.isValid() && place.right() < bar->width())
            << menu->text().toStdString() << " ends at " << place.right() << " of " << bar->width();
    }
}

TEST_F(MainWindow, CaptionShowsFirmAndCompanyNumber) {
    auto main = makeMain(factsWith({}));
    // The facts already hold a firm name, yet the title stays plain until SetCaption is called
    // with a company number set.
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Ruvol7100"));
    Globales::AktuelleFirmennummer = 7;
    main->SetCaption();
    // The company number is padded to two digits, so 7 shows as 07.
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Ruvol7100 - Rauchfangkehrermeister Huber [07]"));
}

TEST_F(MainWindow, FirstStartFitsTheScreen) {
    auto main = makeMain();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_LE(available.width(), 1024); // the tests run on the smallest screen served
    // The equality below implies this, but checking it first reports the window's size when it is
    // too large.
    EXPECT_TRUE(available.contains(main->geometry()))
        << main->geometry().width() << "x" << main->geometry().height();
    // and takes the screen it has, large or small
    EXPECT_EQ(main->geometry(), available);
}
