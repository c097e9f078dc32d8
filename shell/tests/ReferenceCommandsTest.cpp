// The commands of the master tables open their editors inside the main
// window; the journeymen fill their submenu.
#ifdef RUVOL_HAVE_REFERENCE

#include "reference/tests/ReferenceFixture.h"
#include "shell/CommandBars.h"
#include "shell/SubsystemWindows.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

// subWindowList() defaults to creation order, so index 0 is the window opened first.
QStringList childNames(const frmMain& main) {
    QStringList names;
    for (const QMdiSubWindow* sub : main.mdiArea()->subWindowList())
        names.append(sub->widget()->objectName());
    return names;
}

} // namespace

class ReferenceCommands : public ReferenceFixture {
protected:
    // main is a member, so it is already constructed when this body runs; the windows are
    // registered before a test executes its first command.
    ReferenceCommands() {
        SubsystemWindows::Register();
        main.setExitRoutine([] {});
        main.show();
    }
    // The filler is set on the class, not on main, so it would outlast this fixture and reach
    // later tests unless cleared.
    ~ReferenceCommands() override { frmMain::setJourneymanMenuFiller({}); }

    frmMain main{[] { return FirmFacts{}; }};
};

TEST_F(ReferenceCommands, MasterTableEditorsOpenAsChildren) {
    main.Execute(922);
    main.Execute(935);
    const QStringList names = childNames(main);
    // Asserted rather than expected, because at(1) below needs two entries.
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(names.at(0).contains(QStringLiteral("BA"))) << names.at(0).toStdString();
    EXPECT_TRUE(names.at(1).contains(QStringLiteral("ZB"))) << names.at(1).toStdString();
    EXPECT_TRUE(interaction().messageTexts().isEmpty());
}

TEST_F(ReferenceCommands, JourneymanStatisticsIsOneWindow) {
    exec("INSERT INTO GS (ID, Geselle_Nummer, Geselle_Name) VALUES (1, 7, 'Moser')");
    main.Execute(610);
    main.Execute(610);
    // Comparing the whole list makes a second copy fail the test, as well as a wrong name.
    EXPECT_EQ(childNames(main), QStringList{QStringLiteral("frmGesellenstatistik")});
}

TEST_F(ReferenceCommands, JourneymenFillTheirSubmenu) {
    exec("INSERT INTO GS (ID, Geselle_Nummer, Geselle_Name) VALUES (1, 7, 'Moser'), (2, 12, 'Berger')");
    // The rows are inserted after main was built, so the menu has to be populated again to pick
    // them up.
    main.PopulateMenu();
    QStringList captions;
    QList<int> ids;
    for (const QAction* action : main.commandBars().journeymanMenu()->actions()) {
        captions.append(action->text());
        ids.append(action->data().toInt());
    }
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Gesellendatenbank 007"),
                                     QStringLiteral("Gesellendatenbank 012")}));
    // The command id is 3000 plus Geselle_Nummer, not the ID column: number 12 in row 2 gives
    // 3012. The caption pads the same number to three digits, 012.
    EXPECT_EQ(ids, (QList<int>{3007, 3012}));
}

#endif
