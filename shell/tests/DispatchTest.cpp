// The command dispatch: windows by the table, single instances, modal twins,
// routines, commands that do nothing, the billing-cycle steps, the exit.
#include "CautiousInteraction.h"
#include "ShellFixture.h"
#include "core/base/AppPath.h"
#include "core/base/ProcessValues.h"
#include "core/base/Registry.h"
#include "core/db/Connection.h"
#include "core/db/clsDatabase.h"
#include "core/tools/RemovableDrives.h"
#include "core/ui/ShowMessage.h"
#include "core/ui/WindowCatalog.h"
#include "shell/CommandBars.h"
#include "shell/CommandTable.h"
#include "shell/DockingPanes.h"
#include "shell/Subsystems.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Without size limits the window can be maximised by the dispatch. The object name is what
// childrenNamed and the loops over top-level widgets search for. The caller takes over the
// pointer.
QWidget* sizableWindow(const char* name) {
    auto* window = new QWidget;
    window->setObjectName(QLatin1String(name));
    return window;
}

// Equal minimum and maximum size mark a window that the dispatch must leave at its designed size
// instead of maximising it.
QWidget* fixedWindow(const char* name) {
    QWidget* window = sizableWindow(name);
    window->setFixedSize(300, 200);
    return window;
}

// Looks only at children of the MDI area, so modal and modeless windows are not found here. A
// sub-window whose inner widget is gone is passed over before its name is read.
QList<QMdiSubWindow*> childrenNamed(const frmMain& main, const QString& name) {
    QList<QMdiSubWindow*> found;
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList()) {
        if (sub->widget() && sub->widget()->objectName() == name)
            found.append(sub);
    }
    return found;
}

} // namespace

using Dispatch = ShellTest;

// A command whose target nobody registered must answer with one message naming its caption, and
// open nothing. The language is switched between rounds on the same main window, so the text has
// to be chosen when the command runs.
TEST_F(Dispatch, CommandWithoutItsWindowSaysSoInTheFirmsLanguage) {
    // Each row is language, command and full text. The caption appears without its mnemonic sign
    // and stays German inside the Italian sentence. Command 3007 is not in a row of its own kind:
    // its caption carries the journeyman's number in three digits, 007.
    const std::tuple<int, int, QString> cases[] = {
        {0, 110, QStringLiteral("Die Funktion \"Kunden\" ist in dieser Version noch nicht verfügbar.")},
        {1, 110, QStringLiteral("La funzione \"Kunden\" non è ancora disponibile in questa versione.")},
        {0, 1310,
         QStringLiteral("Die Funktion \"Differenz KT-OP ausgleichen\" ist in dieser Version noch nicht "
                        "verfügbar.")},
        {0, 3007,
         QStringLiteral("Die Funktion \"Gesellendatenbank 007\" ist in dieser Version noch nicht "
                        "verfügbar.")},
    };
    // Tests that ran the subsystems' install() before may have registered them.
    for (const char* target : {CommandTable::find(110)->target, CommandTable::find(1310)->target,
                               CommandTable::journeymanTarget()})
        WindowCatalog::unregister(CommandTable::targetName(target));
    auto main = makeMain();
    for (const auto& [language, id, text] : cases) {
        Globales::AktuelleSprache = language;
        interaction().clear();
        main->Execute(id);
        // Stops the test before first() is called on an empty list.
        ASSERT_EQ(interaction().requests().size(), 1) << id;
        EXPECT_EQ(interaction().requests().first().text, text);
        EXPECT_EQ(interaction().requests().first().style, 64);
        EXPECT_EQ(interaction().requests().first().title,
                  Globales::MessageCaption(QStringLiteral("Ruvol 7100")));
    }
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
}

// The targets of the command table whose subsystem is not built yet. Their
// commands say they are not available; every other command reaches its
// window or routine.
const std::pair<const char*, QStringList> kTargetsNotBuilt[] = {
    {"findings", {}},
};

// Walks the whole command table and sorts each entry into one of four outcomes: no target, listed
// as not built, routine, or window. Windows are really opened and closed again, so each round must
// leave the MDI area empty for the next one.
TEST_F(Dispatch, EveryCommandReachesItsTargetOrSaysItsSubsystemIsNotBuilt) {
    env.installCompanyDatabase();
    // The backup and restore windows open on a medium, not on the question
    // for a folder.
    QTemporaryDir medium;
    // The path is captured by value, so the source keeps its own copy and does not refer back to
    // the QTemporaryDir.
    RemovableDrives::setSource([path = medium.path()] {
        return QList<RemovableDrive>{{path, QString(), false}};
    });
    // The source is shared by the whole process. The guard resets it even when an assertion leaves
    // the test early.
    const auto drivesBack = qScopeGuard([] { RemovableDrives::setSource({}); });
    // The booking window opens only for a firm with a bank.
    clsDatabase().GetConnection().Execute(
        QStringLiteral("INSERT INTO Banken (BankLfdNr, BankKuerzel, BankText) VALUES (1, 'RB', 'Bank')"));
    // The handheld exchange opens only for a firm with a journeyman.
    clsDatabase().GetConnection().Execute(
        QStringLiteral("INSERT INTO GS (Geselle_Nummer, Geselle_Name) VALUES (1, 'Geselle 1')"));
    // The targets have to be registered before the loop, which looks each of them up in the
    // catalogue and asks the main window whether it handles them.
    Subsystems::InstallAll();
    auto main = makeMain();
    main->show();
    // A target named in kTargetsNotBuilt moves its commands into the branch that expects the "not
    // available" message. With an empty list for a subsystem, nothing is exempt and each of its
    // targets has to be handled.
    QHash<QString, QString> notBuilt; // target -> subsystem
    for (const auto& [subsystem, targets] : kTargetsNotBuilt)
        for (const QString& target : targets)
            notBuilt.insert(target, QString::fromLatin1(subsystem));
    // Unhandled targets are collected and reported together after the loop, so one run names all
    // of them instead of only the first.
    QStringList unexpected;
    for (const CommandEntry& entry : CommandTable::entries()) {
        // An entry without a target has nothing to dispatch.
        if (!entry.target)
            continue;
        const QString target = CommandTable::targetName(entry.target);
        SCOPED_TRACE(QString::number(entry.id).toStdString() + " " + target.toStdString());
        if (notBuilt.contains(target)) {
            // The table names only targets that are really missing.
            EXPECT_FALSE(main->HandlesTarget(target))
                << "built now: " << notBuilt.value(target).toStdString();
            interaction().clear();
            main->Execute(entry.id);
            ASSERT_EQ(interaction().messageTexts().size(), 1);
            EXPECT_TRUE(
                interaction().messageTexts().first().contains(CommandTable::plainCaption(entry.caption)));
            EXPECT_TRUE(
                interaction().messageTexts().first().contains(QStringLiteral("noch nicht verfügbar")));
            continue;
        }
        if (!main->HandlesTarget(target)) {
            unexpected.append(target);
            continue;
        }
        const WindowCatalog::Target* registered = WindowCatalog::find(target);
        if (!registered || !registered->window)
            continue; // a routine: found is what the dispatch needs
        // A window: it is created and shown the way it is registered.
        interaction().clear();
        // Filled by the scripted answer when a modal window is run, and used below as proof that
        // it opened. A dialog therefore needs an object name to be counted.
        QString shownDialog;
        if (registered->presentation == WindowPresentation::Modal)
            interaction().answerDialog([&shownDialog](QDialog& dialog) {
                shownDialog = dialog.objectName();
                // Rejecting ends the dialog at once, so Execute returns without anyone at the
                // screen.
                return int(QDialog::Rejected);
            });
        // Remembers the top-level widgets that exist before the command, so the main window and
        // leftovers are not mistaken for the window just opened. The list is kept in a variable
        // because each call of topLevelWidgets() returns a new one, and both iterators must come
        // from the same list.
        const QSet<QWidget*> before = [] {
            const QWidgetList tops = QApplication::topLevelWidgets();
            return QSet<QWidget*>(tops.cbegin(), tops.cend());
        }();
        main->Execute(entry.id);
        // The three ways a window can appear are checked in turn: as a dialog that was answered,
        // as an MDI child, and below as a new visible top-level widget. One of them is enough.
        bool opened = !shownDialog.isEmpty() || !main->mdiArea()->subWindowList().isEmpty();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (!before.contains(top) && top->isVisible()) {
                opened = true;
                // Modeless windows have no MDI parent, so closeAllSubWindows() below would not
                // reach them.
                top->close();
            }
        EXPECT_TRUE(opened);
        // Other messages are allowed, since a window may have something to say about the nearly
        // empty database. Only the sentence about a missing function is ruled out.
        for (const QString& text : interaction().messageTexts())
            EXPECT_FALSE(text.contains(QStringLiteral("noch nicht verfügbar"))) << text.toStdString();
        main->mdiArea()->closeAllSubWindows();
        // Qt holds back deferred deletions until an event loop runs, and the test has none.
        // Sending them explicitly destroys the closed windows now, before the next command is
        // judged.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(' ').toStdString();
    // The catalogue outlives this test. An empty function replaces the journeyman menu's filler,
    // so later tests do not run it.
    WindowCatalog::registerMenuFiller(CommandTable::JourneymanMenuFiller, {});
}

// Customer windows are not single instances: the same command given twice leaves two children, and
// the newest one is maximised.
TEST_F(Dispatch, EveryCommandOpensANewChildWindow) {
    const ScopedTarget customers(QStringLiteral("frmDS"), WindowPresentation::MdiChild,
                                 [] { return sizableWindow("frmDS"); });
    auto main = makeMain();
    // A tabbed QMdiArea shows its active child maximised anyway. With tabs off, the state checked
    // below comes from the dispatch itself.
    main->setTabbedWorkspace(false);
    main->show();
    main->Execute(110);
    main->Execute(110);
    const QList<QMdiSubWindow*> opened = childrenNamed(*main, QStringLiteral("frmDS"));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened.last()->isMaximized());
    EXPECT_TRUE(interaction().requests().isEmpty());
}

// The counterpart for a window that cannot be resized: it stays unmaximised and keeps its 300 by
// 200 pixels inside the MDI frame.
TEST_F(Dispatch, FixedSizeChildIsShownInItsDesignedSize) {
    const ScopedTarget tables(QStringLiteral("frmKDAA"), WindowPresentation::MdiChild,
                              [] { return fixedWindow("frmKDAA"); });
    auto main = makeMain();
    main->setTabbedWorkspace(false);
    main->show();
    main->Execute(821);
    const QList<QMdiSubWindow*> opened = childrenNamed(*main, QStringLiteral("frmKDAA"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_FALSE(opened.first()->isMaximized());
    EXPECT_EQ(opened.first()->widget()->size(), QSize(300, 200));
}

// The factory counts its calls, which separates reusing the open window from creating a second one
// and dropping it. Two commands give one creation; a third after closing gives the second.
TEST_F(Dispatch, StatisticsWindowIsOpenedOnlyOnce) {
    int created = 0;
    const ScopedTarget statistics(QStringLiteral("frmUmsatzstatistik"), WindowPresentation::MdiChild,
                                  [&created] {
                                      ++created;
                                      return sizableWindow("frmUmsatzstatistik");
                                  });
    auto main = makeMain();
    main->show();
    main->Execute(560);
    main->Execute(560);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(childrenNamed(*main, QStringLiteral("frmUmsatzstatistik")).size(), 1);
    // Closed, the next command opens it anew.
    childrenNamed(*main, QStringLiteral("frmUmsatzstatistik")).first()->close();
    // Carries out the deletion that closing only scheduled. Until then the closed child could
    // still be found as the open instance.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main->Execute(560);
    EXPECT_EQ(created, 2);
}

// The presentation given at registration decides how a window appears: Modal goes through the
// scripted dialog answer, Modeless becomes a top-level widget, and neither may end up in the MDI
// area.
TEST_F(Dispatch, ModalTwinRunsAsDialogAndModelessStandsAlone) {
    const ScopedTarget options(QStringLiteral("frmOptions"), WindowPresentation::Modal, [] {
        auto* dialog = new QDialog;
        dialog->setObjectName(QStringLiteral("frmOptions"));
        return dialog;
    });
    const ScopedTarget about(QStringLiteral("frmAbout"), WindowPresentation::Modeless,
                             [] { return sizableWindow("frmAbout"); });
    QString shownDialog;
    // Must be set before the command, because a modal window is answered while Execute is still
    // running.
    interaction().answerDialog([&shownDialog](QDialog& dialog) {
        shownDialog = dialog.objectName();
        return int(QDialog::Accepted);
    });
    auto main = makeMain();
    main->Execute(910);
    EXPECT_EQ(shownDialog, QStringLiteral("frmOptions"));
    main->Execute(990);
    QWidget* aboutWindow = nullptr;
    // A modeless window has no parent to ask, so it is searched for among all top-level widgets.
    // The visibility test leaves out hidden ones of the same name.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("frmAbout") && top->isVisible())
            aboutWindow = top;
    }
    ASSERT_NE(aboutWindow, nullptr);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    // Closed here so that it does not stay visible for tests that count top-level windows.
    aboutWindow->close();
}

// Commands without effect must stay silent: no message, no window request, no journeyman routine.
// Journeyman commands pass their id less 3000 to the routine, so 3001 gives 1 and 3099 gives 99.
// The values just outside, 3000 and 3100, belong to the silent group.
TEST_F(Dispatch, CommandsThatDoNothing) {
    QList<int> journeymen;
    const ScopedTarget update(CommandTable::targetName(CommandTable::journeymanTarget()),
                              [&journeymen](int number) { journeymen.append(number); });
    auto main = makeMain();
    for (int id : {100, 120, 250, 1270, 2000, 960, 3000, 3100, 12345})
        main->Execute(id);
    EXPECT_TRUE(interaction().requests().isEmpty());
    EXPECT_TRUE(journeymen.isEmpty());
    main->Execute(3001);
    main->Execute(3099);
    EXPECT_EQ(journeymen, (QList<int>{1, 99}));
}

// The window is reached through its action, as a key press would do it, and not through Execute.
// Triggering it twice must still leave one visible window.
TEST_F(Dispatch, KeyOnlyDeveloperWindow) {
    const ScopedTarget developer(QStringLiteral("Form1"), WindowPresentation::Modeless,
                                 [] { return sizableWindow("Form1"); });
    auto main = makeMain();
    // The actions are looked up by id afterwards, so the bars have to be filled first.
    main->PopulateMenu();
    main->commandBars().action(9000)->trigger();
    main->commandBars().action(9000)->trigger();
    int open = 0;
    // The condition is evaluated as a whole before the addition, so each visible Form1 adds one
    // and everything else adds nothing.
    for (QWidget* top : QApplication::topLevelWidgets())
        open += top->objectName() == QLatin1String("Form1") && top->isVisible() ? 1 : 0;
    EXPECT_EQ(open, 1);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("Form1"))
            top->close();
    }
}

// A step number without a window must be answered with a message in the current language. The
// language changes between the two calls, and messageTexts() collects both answers in order.
TEST_F(Dispatch, BillingStepWithoutWindowIsReported) {
    auto main = makeMain();
    main->OpenBillingStep(40);
    Globales::AktuelleSprache = 1;
    main->OpenBillingStep(40);
    EXPECT_EQ(interaction().messageTexts(),
              (QStringList{QStringLiteral("Der Index '40' ist nicht belegt..."),
                           QStringLiteral("L'indice -num.indice- non é disponibile...")}));
}

// Billing steps do not follow the registration the way commands do. Step 70 opens its MDI child
// unmaximised although the window could be maximised, and step 60 runs its window as a dialog
// although it is registered as Modeless.
TEST_F(Dispatch, BillingStepOpensItsWindowUnmaximisedOrModal) {
    const ScopedTarget output(QStringLiteral("frmFakturaAusgabe"), WindowPresentation::MdiChild,
                              [] { return sizableWindow("frmFakturaAusgabe"); });
    const ScopedTarget billing(QStringLiteral("frmFakturierung"), WindowPresentation::Modeless, [] {
        auto* dialog = new QDialog;
        dialog->setObjectName(QStringLiteral("frmFakturierung"));
        return dialog;
    });
    int dialogs = 0;
    // The comma expression counts the dialog and then yields the rejected result as the answer.
    interaction().answerDialog([&dialogs](QDialog&) { return ++dialogs, int(QDialog::Rejected); });
    auto main = makeMain();
    main->setTabbedWorkspace(false);
    main->show();
    main->OpenBillingStep(70);
    const QList<QMdiSubWindow*> opened = childrenNamed(*main, QStringLiteral("frmFakturaAusgabe"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_FALSE(opened.first()->isMaximized());
    main->OpenBillingStep(60);
    EXPECT_EQ(dialogs, 1);
}

// The remote-maintenance program is the one the firm set up; without one,
// or when it does not start, the user is told.
TEST_F(Dispatch, RemoteMaintenanceStartsTheConfiguredProgramOrSaysWhyNot) {
    auto main = makeMain();
    // No program has been entered in the registry yet, so the only request is the message and no
    // start is attempted.
    main->Execute(1700);
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_EQ(interaction().requests().first().kind, QStringLiteral("message"));
    EXPECT_TRUE(interaction().requests().first().text.startsWith(
        QStringLiteral("Es ist kein Fernwartungsprogramm eingerichtet.")));

    const QString program = QStringLiteral("/opt/fernwartung/start");
    // The main window exists already, so the command passes only if it reads this value at the
    // moment it runs.
    Registry::setValue(QStringLiteral("Options\\TextBox_Values"), QStringLiteral("FernwartungProgramm"),
                       program);
    for (const bool started : {true, false}) {
        SCOPED_TRACE(started);
        interaction().clear();
        interaction().answerStart(started);
        main->Execute(1700);
        // A successful start leaves just the start request. A failed one adds a message after it,
        // which is why the start is checked with first() and the message with last().
        ASSERT_EQ(interaction().requests().size(), started ? 1 : 2);
        EXPECT_EQ(interaction().requests().first().kind, QStringLiteral("start"));
        EXPECT_EQ(interaction().requests().first().text, program);
        if (!started) {
            EXPECT_EQ(
                interaction().requests().last().text,
                QStringLiteral(
                    "Das Fernwartungsprogramm \"/opt/fernwartung/start\" kann nicht gestartet werden."));
        }
    }
    // The ampersand marks the mnemonic letter, so the raw caption differs from the plain one shown
    // in messages.
    EXPECT_STREQ(CommandTable::find(1700)->caption, "Fern&wartung starten");
}

// Two help commands share one outcome each way: 2100 is tried while the folder is missing and must
// explain that, 2200 once the start page exists and must open it.
TEST_F(Dispatch, HelpOpensTheHelpFolderOrSaysItIsMissing) {
    auto main = makeMain();
    main->Execute(2100);
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_TRUE(
        interaction().requests().first().text.startsWith(QStringLiteral("Die Hilfe ist nicht installiert.")));

    interaction().clear();
    // The page can only be created after its folder, as QFile does not create directories.
    QDir(env.folder()).mkdir(QStringLiteral("Hilfe"));
    QFile page(env.file(QStringLiteral("Hilfe/index.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    main->Execute(2200);
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_EQ(interaction().requests().first().kind, QStringLiteral("open document"));
    EXPECT_TRUE(interaction().requests().first().text.endsWith(QStringLiteral("Hilfe/index.html")));
}

// Leaving by the command runs the exit routine once but writes nothing to the registry. The next
// test closes the window as a user does and expects the opposite.
TEST_F(Dispatch, ExitCommandSavesNeitherLayoutNorPlace) {
    auto main = loadedMain();
    main->Execute(150);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(Registry::contains(QStringLiteral("DockingPane"), QStringLiteral("Layout")));
    EXPECT_FALSE(Registry::contains(QStringLiteral("Fenster"), QStringLiteral("frmMain_WINDOW_STATE")));
}

// Besides the saved layout and window position, the pane must be gone afterwards: pane(1) returns
// null once the close request is through.
TEST_F(Dispatch, ClosingByTheUserSavesLayoutAndPlaceThenExits) {
    auto main = loadedMain();
    main->CloseRequest();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(Registry::contains(QStringLiteral("DockingPane"), QStringLiteral("Layout")));
    EXPECT_TRUE(Registry::contains(QStringLiteral("Fenster"), QStringLiteral("frmMain_WINDOW_L")));
    EXPECT_EQ(main->panes().pane(1), nullptr);
}

// Popup menus return their result through Parameter1 and Parameter2 of the main window, where the
// caller picks it up. What an entry of mnuPopup writes depends on the menu's title as well as its
// index.
TEST_F(Dispatch, PopupMenusHandOverThroughTheSlots) {
    auto main = makeMain();
    main->mnuPopupEKKAnmerkungen()->actions().at(1)->trigger();
    EXPECT_EQ(main->Parameter1(), QVariant(20));

    // A marker value, to show that index 6 writes nothing while the title belongs to another menu.
    // Under the title DSSelektion the same index yields "[Erster]", and 7 yields "[Letzter]" with
    // 0 in the second slot.
    main->setParameter1(QStringLiteral("unverändert"));
    main->mnuPopup()->setTitle(QStringLiteral("Andere"));
    main->mnuPopupSubClick(6);
    EXPECT_EQ(main->Parameter1(), QVariant(QStringLiteral("unverändert")));

    main->mnuPopup()->setTitle(QStringLiteral("DSSelektion"));
    main->mnuPopupSubClick(6);
    EXPECT_EQ(main->Parameter1(), QVariant(QStringLiteral("[Erster]")));
    main->mnuPopupSubClick(7);
    EXPECT_EQ(main->Parameter1(), QVariant(QStringLiteral("[Letzter]")));
    EXPECT_EQ(main->Parameter2(), QVariant(0));
}

// Deleting the log keeps the old content aside: after Yes there is a LogfileALT.log and a new
// Logfile.log without the earlier entry. Showing it starts a program with the path of the log as
// its only argument.
TEST_F(Dispatch, ProgramLogIsShownAndDeleted) {
    {
        // The inner block ends the life of this QFile, which closes it and writes its buffer
        // before the command handles the file.
        QFile log(env.file(QStringLiteral("Logfile.log")));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("2026-12-13 10:00:00 -> \r\nAlter Eintrag\r\n");
    }
    auto main = makeMain();
    // The answer has to be waiting before the command runs, since the question is asked inside
    // Execute.
    interaction().answerMessage(MsgResult::Yes);
    main->Execute(982);
    EXPECT_TRUE(QFile::exists(env.file(QStringLiteral("LogfileALT.log"))));
    QFile log(env.file(QStringLiteral("Logfile.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_FALSE(log.readAll().contains("Alter Eintrag"));

    interaction().clear();
    interaction().answerStart(true);
    main->Execute(981);
    ASSERT_FALSE(interaction().requests().isEmpty());
    EXPECT_EQ(interaction().requests().last().kind, QStringLiteral("start"));
    EXPECT_EQ(interaction().requests().last().arguments,
              QStringList{env.file(QStringLiteral("Logfile.log"))});
}

// On a database that is already current, the command asks first. After No, the question must
// remain the only request.
TEST_F(Dispatch, DatabaseUpgradeOnDemandAsksWhenCurrent) {
    auto main = loadedMain();
    // Drops whatever loading the main window recorded, so the count below belongs to the command
    // alone.
    interaction().clear();
    interaction().answerMessage(MsgResult::No);
    main->Execute(1220);
    // Declined: the question only, no text to show afterwards.
    ASSERT_EQ(interaction().requests().size(), 1);
    EXPECT_TRUE(interaction().requests().first().text.startsWith(
        QStringLiteral("Die Datenbank ist auf dem aktuellsten Stand.")));
}

// Started over a company database the start refused (a link at its name), a
// command of the main window, its journeymen's entries and the billing steps
// say at most once that something is missing, and never hand the user an
// error report about a database that is not open.
TEST_F(Dispatch, WithoutACompanyDatabaseEveryCommandSaysAtMostOnceWhatIsMissing) {
    Subsystems::InstallAll();
    const QString path = clsDatabase::CompanyDatabasePath(1);
    // A link to a file that does not exist takes the place of the company database. The name is
    // occupied, yet nothing can be opened there, and a careless create would make a file at the
    // link's target.
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(env.file(QStringLiteral("fehlt.db")), path));
    auto main = std::make_unique<frmMain>();
    main->setExitRoutine([this] { ++exits; });
    ASSERT_TRUE(main->Initialize());
    main->Load();
    ASSERT_EQ(interaction().messageTexts().size(), 1) << "the refusal at the start";
    // install() hands back the previous interaction, which is kept for the end of the test. The
    // exchange comes after the check above because that one still reads the scripted requests.
    std::unique_ptr<Interaction> scripted = Interaction::install(std::make_unique<CautiousInteraction>());
    auto* recorder = static_cast<CautiousInteraction*>(&Interaction::current());
    // Restores the scripted interaction on any way out. Declared after the main window, the guard
    // runs before the window is destroyed.
    const auto back = qScopeGuard([&scripted] { Interaction::install(std::move(scripted)); });
    // Brings the screen back to the main window alone after each command. Qt only schedules the
    // deletion of windows that delete themselves on close, so the loop still walks living widgets;
    // the last line then destroys them.
    const auto settle = [&main] {
        main->mdiArea()->closeAllSubWindows();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != main.get() && top->isVisible())
                top->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // Each command is stored with a readable name for the failure trace, so that table entries,
    // the journeyman entry and the billing steps can run through one loop.
    QList<std::pair<QString, std::function<void()>>> commands;
    // The id is copied into each closure, because the loop variable is gone by the time the
    // closures run.
    for (const CommandEntry& entry : CommandTable::entries())
        if (entry.target)
            commands.append({QString::number(entry.id) + QLatin1Char(' ') + QString::fromUtf8(entry.target),
                             [&main, id = entry.id] { main->Execute(id); }});
    commands.append({QStringLiteral("3001 Gesellendatenbank"), [&main] { main->Execute(3001); }});
    // Asks for each number from 1 to 99 and keeps those for which the table knows a window; the
    // others would only report an unassigned index.
    for (int step = 1; step < 100; ++step)
        if (CommandTable::billingStepWindow(step))
            commands.append({QStringLiteral("billing step %1").arg(step), [&main, step] { main->OpenBillingStep(step); }});
    for (const auto& [name, run] : commands) {
        SCOPED_TRACE(name.toStdString());
        recorder->messages.clear();
        run();
        settle();
        // None is allowed too: a command that does not need the database has nothing to report.
        EXPECT_LE(recorder->messages.size(), 1) << recorder->messages.join(QStringLiteral("\n---\n")).toStdString();
        // The phrase is used here as the mark of the error report, which must not appear even as
        // the single permitted message.
        for (const QString& text : recorder->messages)
            EXPECT_FALSE(text.contains(QStringLiteral("normal weiterarbeiten"))) << text.toStdString();
    }
    // isSymLink() looks at the link itself, while exists() follows it to the target. Together they
    // show that the link is still there and that nothing was created behind it.
    EXPECT_TRUE(QFileInfo(path).isSymLink()) << "the link stays as it was";
    EXPECT_FALSE(QFileInfo::exists(path)) << "no database made at the link's target";
    // Clears the filler in the process-wide catalogue again, so that following tests start without
    // it.
    WindowCatalog::registerMenuFiller(CommandTable::JourneymanMenuFiller, {});
}
