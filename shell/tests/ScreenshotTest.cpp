// Renders the loaded main window and one of its menus into PNG files next to
// the test executable, for a reviewer to look at.
#include "ShellFixture.h"
#include "shell/CommandBars.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QPixmap>
#include <QTextEdit>

using Screenshot = ShellTest;

TEST_F(Screenshot, MainWindowWithMenusAndPanes) {
    const ScopedTarget customers(QStringLiteral("frmDS"), WindowPresentation::MdiChild, [] {
        auto* window = new QTextEdit(QStringLiteral("Kundenübersicht"));
        window->setWindowTitle(QStringLiteral("Kundenübersicht"));
        return window;
    });
    FirmFacts facts;
    facts.firmenkopf1 = QStringLiteral("Rauchfangkehrermeister Huber");
    auto main = loadedMain(facts);
    main->resize(1280, 800);
    main->Execute(110);
    QCoreApplication::processEvents();

    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots"));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    const QString windowFile = folder.filePath(QStringLiteral("frmMain.png"));
    ASSERT_TRUE(main->grab().save(windowFile));

    QMenu* extras = main->commandBars().menu(900);
    extras->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    const QString menuFile = folder.filePath(QStringLiteral("frmMain_Extras.png"));
    ASSERT_TRUE(extras->grab().save(menuFile));
    extras->hide();

    const QImage window(windowFile);
    EXPECT_EQ(window.size(), QSize(1280, 800));
    // Not one flat colour: the bars and panes were drawn.
    EXPECT_NE(window.pixel(10, 10), window.pixel(500, 400));
    EXPECT_GT(QImage(menuFile).height(), 200);
}
