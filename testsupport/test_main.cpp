// main() of every test executable: a QApplication on the offscreen platform
// (windows are tested headless) with a temporary folder and settings of its
// own, then all tests. A test of what the program does with an exception
// escaping an event handler runs in a process of its own with the program's
// application object; everywhere else such an exception fails its test
// rather than being reported as a message.
#include "core/ui/GuardedApplication.h"
#include "core/ui/WindowLanguageApplication.h"
#include "testsupport/SettingsOfItsOwn.h"
#include "testsupport/TemporaryFolderOfItsOwn.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

int main(int argc, char** argv) {
    UseTemporaryFolderOfItsOwn();
    UseSettingsOfItsOwn();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QApplication> app;
    if (qEnvironmentVariableIsSet("RUVOL_TEST_GUARDED_APPLICATION")) {
        app = std::make_unique<GuardedApplication>(argc, argv);
    } else {
        // Windows under test take keys and clicks, and speak, as the
        // program's do.
        app = std::make_unique<WindowLanguageApplication>(argc, argv);
        GuardedApplication::InstallInputFilters(*app);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
