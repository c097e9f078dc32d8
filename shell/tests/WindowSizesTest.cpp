// Every window of the program fits the smallest screen it runs on, and a
// window inside the main window fits the workspace beside the docking panes,
// so that its fields and buttons stay within reach without scrolling.

#include "core/tools/RemovableDrives.h"
#include "core/ui/WindowCatalog.h"
#include "core/ui/WindowHelpers.h"
#include "reference/tests/support/ReferenceFixture.h"
#include "shell/CommandTable.h"
#include "shell/Subsystems.h"
#include "shell/frmMain.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

namespace {

using WindowSizes = ReferenceFixture;

// The width a window inside the main window has on this screen: the
// workspace that the docking panes, with their real windows, leave beside
// them. A window that needs more makes the workspace scroll sideways.
int workspaceWidthBesideThePanes() {
    frmMain main([] { return FirmFacts{}; });
    main.setExitRoutine([] {});
    if (!main.Initialize())
        return 0;
    main.Load();
    return main.mdiArea()->viewport()->width();
}

// The width a window needs inside the workspace: a sizable window is shown
// maximised, without a frame of its own; any other keeps its frame when the
// user arranges the windows freely instead of as tabs.
int leastWidthInTheWorkspace(const QWidget& window, int leastWidth) {
    if (Globales::IsSizable(&window))
        return leastWidth;
    return leastWidth + 2 * window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
}

TEST_F(WindowSizes, EveryWindowFitsTheSmallestScreen) {
    Subsystems::InstallAll();
    // The backup and restore windows are measured on a medium, not closed
    // by the question for a folder.
    QTemporaryDir medium;
    RemovableDrives::setSource([path = medium.path()] {
        return QList<RemovableDrive>{{path, QString(), false}};
    });
    const auto drivesBack = qScopeGuard([] { RemovableDrives::setSource({}); });
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_LE(screen.width(), 1024); // the tests run on the smallest screen served
    const int workspace = workspaceWidthBesideThePanes();
    ASSERT_GT(workspace, 0);
    QStringList tooLarge;
    QStringList tooWideBesideThePanes;
    int measured = 0;
    for (const QString& name : WindowCatalog::names()) {
        const WindowCatalog::Target* target = WindowCatalog::find(name);
        if (!target || !target->window)
            continue;
        std::unique_ptr<QWidget> window(target->window());
        if (!window)
            continue; // refused to open (a message said why)
        ++measured;
        const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
        if (least.height() > screen.height() || least.width() > screen.width())
            tooLarge << QStringLiteral("%1 %2x%3").arg(name).arg(least.width()).arg(least.height());
        const int inWorkspace = leastWidthInTheWorkspace(*window, least.width());
        if (target->presentation == WindowPresentation::MdiChild && inWorkspace > workspace)
            tooWideBesideThePanes << QStringLiteral("%1 %2").arg(name).arg(inWorkspace);
    }
    EXPECT_GT(measured, 0);
    EXPECT_TRUE(tooLarge.isEmpty()) << tooLarge.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(tooWideBesideThePanes.isEmpty())
        << "room " << workspace << ": " << tooWideBesideThePanes.join(QStringLiteral(", ")).toStdString();
    WindowCatalog::registerMenuFiller(CommandTable::JourneymanMenuFiller, {});
}

} // namespace
