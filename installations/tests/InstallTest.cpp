/*
 * Runs the lookup table commands through the window catalog, as registered by
 * installations::install, and checks the editor each one opens. A routine returns no window, so
 * the editor is searched for among the application's visible windows.
 */
#include "installations/Install.h"

#include "core/ui/WindowCatalog.h"
#include "installations/tests/support/InstallationFixture.h"
#include "reference/MasterEditor.h"

#include <QApplication>
#include <QTableView>

namespace {

using InstallationInstall = InstallationFixture;

// The nine menu commands open a new editor each.
TEST_F(InstallationInstall, LookupCommandsOpenTheirEditors) {
    addLookupRows();
    installations::install();
    const QStringList targets{"frmKDAA",  "frmKDBA", "frmKDHA", "frmKDKA", "frmKDTA",
                              "frmKDORT", "frmKDZH", "frmMDAM", "frmMDMG"};
    // The captions match the targets by position, so both lists have to be changed together.
    const QStringList captions{"Tabelle Anlagenarten",
                               "Tabelle Brennerarten",
                               "Tabelle Brennstoffarten",
                               "Tabelle Kesselbauarten",
                               "Tabelle Tankarten",
                               "Tabelle Situierung/Aufstellung",
                               "Tabelle Zusatzheizungen / Sonstige Heizsysteme",
                               "Tabelle Anlass der Messung",
                               "Tabelle Messgeräte"};
    for (int i = 0; i < targets.size(); ++i) {
        const WindowCatalog::Target* target = WindowCatalog::find(targets.at(i));
        ASSERT_NE(target, nullptr) << targets.at(i).toStdString();
        ASSERT_TRUE(target->routine);
        target->routine(0);
        MasterEditor* editor = nullptr;
        // The last visible editor found wins, which is clear only while no editor from an earlier
        // round is left.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* open = qobject_cast<MasterEditor*>(window); open && open->isVisible())
                editor = open;
        ASSERT_NE(editor, nullptr) << targets.at(i).toStdString();
        EXPECT_EQ(editor->windowTitle(), captions.at(i));
        // The single row comes from addLookupRows.
        EXPECT_EQ(editor->Grid()->model()->rowCount(), 1);
        editor->CloseWindow();
        // Deleting the editor now keeps the next round's search from finding it.
        delete editor;
        // Removes the entry so that it does not outlast this test in the catalog.
        WindowCatalog::unregister(targets.at(i));
    }
}

} // namespace
