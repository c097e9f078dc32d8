#pragma once

#include "core/ui/WindowCatalog.h"
#include "shell/frmMain.h"
#include "testsupport/TestEnvironment.h"

#include <memory>

// Registers a window or routine under a target name for one test.
class ScopedTarget {
public:
    ScopedTarget(const QString& name, WindowPresentation presentation, WindowCatalog::WindowFactory factory)
        : name_(name) {
        WindowCatalog::registerWindow(name, presentation, std::move(factory));
    }
    ScopedTarget(const QString& name, WindowCatalog::Routine routine) : name_(name) {
        WindowCatalog::registerRoutine(name, std::move(routine));
    }
    ~ScopedTarget() { WindowCatalog::unregister(name_); }
    ScopedTarget(const ScopedTarget&) = delete;
    ScopedTarget& operator=(const ScopedTarget&) = delete;

private:
    QString name_;
};

// A main window over the test's program folder and settings whose exit
// routine only counts.
class ShellTest : public RuvolTest {
protected:
    std::unique_ptr<frmMain> makeMain(const FirmFacts& facts = {}) {
        auto main = std::make_unique<frmMain>([facts] { return facts; });
        main->setExitRoutine([this] { ++exits; });
        return main;
    }
    std::unique_ptr<frmMain> loadedMain(const FirmFacts& facts = {}) {
        auto main = makeMain(facts);
        EXPECT_TRUE(main->Initialize());
        main->Load();
        return main;
    }

    int exits = 0;
};
