#pragma once

#include <QString>

// Points the temporary folder of this test process, and of every process it
// starts (a second workstation, a death test, the test executable run once
// more), at a folder of its own in the system's temporary folder (TMPDIR),
// removed when this process ends: what a process ended on purpose, as a
// workstation that crashed, left there goes with it. A process started by
// one that did this keeps its parent's folder. Call it first in main(),
// before anything makes a temporary file.
void UseTemporaryFolderOfItsOwn();

// That folder, or an empty text when this process has none.
QString TemporaryFolderOfItsOwn();
