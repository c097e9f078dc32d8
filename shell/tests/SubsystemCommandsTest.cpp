// The commands of the linked subsystems open their windows inside the main
// window; the journeymen fill their submenu.

#include "core/ui/WindowCatalog.h"
#include "reference/tests/support/ReferenceFixture.h"
#include "shell/CommandBars.h"
#include "shell/CommandTable.h"
#include "shell/Subsystems.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

// The names come in the order the windows were opened, which is the default order of
// subWindowList(), so tests may compare them by position.
QStringList childNames(const frmMain& main) {
    QStringList names;
    for (const QMdiSubWindow* sub : main.mdiArea()->subWindowList())
        names.append(sub->widget()->objectName());
    return names;
}

} // namespace

// The main window is a member, so it is built before the constructor body installs the subsystems,
// and it is shown before a test sends its first command.
class ReferenceCommands : public ReferenceFixture {
protected:
    ReferenceCommands() {
        Subsystems::InstallAll();
        main.setExitRoutine([] {});
        main.show();
    }
    ~ReferenceCommands() override {
        // The filler is held by the catalog and not by the main window, so it would outlast this
        // test. An empty one takes its place.
        WindowCatalog::registerMenuFiller(CommandTable::JourneymanMenuFiller, {});
    }

    frmMain main{[] { return FirmFacts{}; }};
};

TEST_F(ReferenceCommands, MasterTableEditorsOpenAsChildren) {
    main.Execute(922);
    main.Execute(935);
    const QStringList names = childNames(main);
    // Stops the test here when a window is missing, since at(0) and at(1) need two entries.
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(names.at(0).contains(QStringLiteral("BA"))) << names.at(0).toStdString();
    EXPECT_TRUE(names.at(1).contains(QStringLiteral("ZB"))) << names.at(1).toStdString();
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
}

TEST_F(ReferenceCommands, JourneymanStatisticsIsOneWindow) {
    exec("INSERT INTO GS (ID, Geselle_Nummer, Geselle_Name) VALUES (1, 7, 'Moser')");
    main.Execute(610);
    // The second call must find the window of the first: the comparison below is with a list of
    // exactly one name.
    main.Execute(610);
    EXPECT_EQ(childNames(main), QStringList{QStringLiteral("frmGesellenstatistik")});
}

TEST_F(ReferenceCommands, JourneymenFillTheirSubmenu) {
    exec("INSERT INTO GS (ID, Geselle_Nummer, Geselle_Name) VALUES (1, 7, 'Moser'), (2, 12, 'Berger')");
    // The submenu is filled from the rows of GS, so they have to be inserted before this call.
    main.PopulateMenu();
    QStringList captions;
    QList<int> ids;
    for (const QAction* action : main.commandBars().journeymanMenu()->actions()) {
        captions.append(action->text());
        ids.append(action->data().toInt());
    }
    // The caption carries Geselle_Nummer padded to three digits: 7 becomes 007 and 12 becomes 012.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Gesellendatenbank 007"),
                                     QStringLiteral("Gesellendatenbank 012")}));
    // The action's data is 3000 plus Geselle_Nummer, so 7 gives 3007 and 12 gives 3012; the ID
    // values 1 and 2 play no part.
    EXPECT_EQ(ids, (QList<int>{3007, 3012}));
}

#include "shell/tests/ShellFixture.h"

#include <QFile>

using ReportCommands = ShellTest;

TEST_F(ReportCommands, FormAssignmentOpensAsChild) {
    // The form registry seed the program ships; none of its forms is needed.
    QFile seed(env.file(QStringLiteral("Formulare.txt")));
    // Opening for writing and closing at once leaves an empty file, which is enough for the form
    // window to open without a message.
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.close();
    Subsystems::InstallAll();
    auto main = makeMain();
    main->show();
    main->Execute(940);
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main->mdiArea()->subWindowList().first()->widget()->objectName(),
              QStringLiteral("frmFormulare"));
    EXPECT_TRUE(interaction().messageTexts().isEmpty())
        << interaction().messageTexts().join(" / ").toStdString();
    // This test runs on ShellTest, so the destructor of ReferenceCommands does not clear the
    // filler for it.
    WindowCatalog::registerMenuFiller(CommandTable::JourneymanMenuFiller, {});
}
