// Every window of the program fits the smallest screen it runs on, so that
// its buttons stay within reach.

#include "core/ui/WindowCatalog.h"
#include "reference/tests/support/ReferenceFixture.h"
#include "shell/CommandTable.h"
#include "shell/Subsystems.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <memory>

namespace {

using WindowSizes = ReferenceFixture;

TEST_F(WindowSizes, EveryWindowFitsTheSmallestScreen) {
    Subsystems::InstallAll();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList tooLarge;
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
    }
    EXPECT_GT(measured, 0);
    EXPECT_TRUE(tooLarge.isEmpty()) << tooLarge.join(QStringLiteral(", ")).toStdString();
    WindowCatalog::registerMenuFiller(CommandTable::JourneymanMenuFiller, {});
}

} // namespace
