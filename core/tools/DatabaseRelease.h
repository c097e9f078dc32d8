#pragma once

#include <functional>

// How the backup and restore tools get the program's own windows to let go of
// the company database: the main window installs it (close the docking panes
// after saving their layout, close the child windows; later load the layout
// again). Without it nothing is closed.
struct DatabaseReleaseHook {
    std::function<void()> closeWindows;
    std::function<void()> reopenPanes;
};

namespace DatabaseRelease {

// Returns the hook installed before.
DatabaseReleaseHook setHook(DatabaseReleaseHook hook);
void closeWindows();
void reopenPanes();

} // namespace DatabaseRelease
