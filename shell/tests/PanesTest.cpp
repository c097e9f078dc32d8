// The docking panes: start arrangement, windows loaded when first shown,
// layout kept over a restart, show and reset commands.
#include "ShellFixture.h"
#include "core/base/Registry.h"
#include "shell/DockingPanes.h"

#include <QDockWidget>
#include <QLabel>

namespace {

// Maps the dock's own origin into its top-level window, so docks at different nesting depths are
// compared on one scale. A floating dock is its own window and would give 0.
int top(const QDockWidget* dock) {
    return dock->mapTo(dock->window(), QPoint(0, 0)).y();
}

} // namespace

using Panes = ShellTest;

TEST_F(Panes, FirstStartPutsTheCalendarRightAndTheOthersBelowIt) {
    auto main = loadedMain();
    const DockingPanes& panes = main->panes();
    const char* titles[] = {"Kalender", "Notizen", "Monatsübersicht", "Information"};
    // Pane ids start at 1 while titles starts at 0: id 4 reads titles[3], "Information". A larger
    // PaneCount needs more titles, or the read runs past the array.
    for (int id = 1; id <= DockingPanes::PaneCount; ++id) {
        SCOPED_TRACE(id);
        QDockWidget* dock = panes.pane(id);
        ASSERT_NE(dock, nullptr);
        EXPECT_EQ(main->dockWidgetArea(dock), Qt::RightDockWidgetArea);
        EXPECT_TRUE(dock->isVisible());
        EXPECT_EQ(dock->windowTitle(), QString::fromUtf8(titles[id - 1]));
        // Shown, so its window was loaded; a placeholder until the calendar
        // windows exist.
        ASSERT_NE(panes.window(id), nullptr);
        EXPECT_EQ(dock->widget(), panes.window(id));
        // Pane 1 has no predecessor. The strict comparison also rules out panes side by side or
        // tabbed, which would share the same y.
        if (id > 1) {
            EXPECT_GT(top(dock), top(panes.pane(id - 1)));
        }
    }
    EXPECT_EQ(panes.window(1)->objectName(), QStringLiteral("frmKalender"));
}

TEST_F(Panes, PaneWindowComesFromTheCatalogWhenRegistered) {
    int created = 0;
    // Registered before loadedMain(), because the panes already fetch their windows while it runs.
    // The lambda holds created by reference, so the counter is declared first and outlives the
    // target.
    const ScopedTarget calendar(QStringLiteral("frmKalender"), WindowPresentation::MdiChild, [&created] {
        ++created;
        auto* window = new QLabel(QStringLiteral("Kalender"));
        window->setObjectName(QStringLiteral("echterKalender"));
        return window;
    });
    auto main = loadedMain();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(main->panes().window(1)->objectName(), QStringLiteral("echterKalender"));

    // Reset after floating the calendar: docked right again, with a fresh
    // window.
    main->panes().pane(1)->setFloating(true);
    main->Execute(974);
    // Going from 1 to 2 shows that the reset asked the catalog again instead of docking the old
    // window.
    EXPECT_EQ(created, 2);
    EXPECT_FALSE(main->panes().pane(1)->isFloating());
    EXPECT_EQ(main->dockWidgetArea(main->panes().pane(1)), Qt::RightDockWidgetArea);
    EXPECT_TRUE(main->panes().pane(1)->isVisible());
}

TEST_F(Panes, ClosedPaneStaysClosedAfterRestartUntilShown) {
    {
        // The inner scope ends the first session before the second one loads, so only stored state
        // can carry over.
        auto main = loadedMain();
        main->panes().pane(2)->close();
        main->CloseRequest();
    }
    auto main = loadedMain();
    EXPECT_FALSE(main->panes().pane(2)->isVisible());
    EXPECT_TRUE(main->panes().pane(1)->isVisible());
    // A pane restored as closed has no window yet; command 972 shows pane 2 and thereby loads it.
    EXPECT_EQ(main->panes().window(2), nullptr);
    main->Execute(972);
    EXPECT_TRUE(main->panes().pane(2)->isVisible());
    EXPECT_NE(main->panes().window(2), nullptr);
}

TEST_F(Panes, ExitCommandKeepsTheLayoutSavedBefore) {
    {
        auto main = loadedMain();
        main->panes().pane(3)->close();
        main->CloseRequest();
    }
    {
        auto main = loadedMain();
        main->Execute(973);
        // Unlike CloseRequest() above, command 150 is expected not to store the layout, so
        // whatever 973 changed is dropped and pane 3 is still closed in the third session.
        main->Execute(150);
    }
    auto main = loadedMain();
    EXPECT_FALSE(main->panes().pane(3)->isVisible());
}

TEST_F(Panes, UnreadableLayoutLeavesTheStartArrangement) {
    // Must be written before loadedMain(), which reads the layout.
    Registry::setValue(QStringLiteral("DockingPane"), QStringLiteral("Layout"),
                       QStringLiteral("kein Layout"));
    auto main = loadedMain();
    for (int id = 1; id <= DockingPanes::PaneCount; ++id)
        EXPECT_TRUE(main->panes().pane(id)->isVisible()) << id;
}
