#pragma once

// Points the per-user settings of this process, and of the processes it
// starts, at a temporary folder of its own (XDG_CONFIG_HOME), so that
// nothing a test or a benchmark runs reads or writes the user's own
// settings: neither the firm's database path nor window places. A process
// started by one that did this keeps its parent's folder, so two processes
// of one test see the same settings. Call it first in main(), before anything
// reads a setting; the folder is removed when the process that made it ends.
void UseSettingsOfItsOwn();

// Removes the folder now, for a process that ends without running its
// destructors (_exit): nothing may read a setting afterwards.
void RemoveSettingsOfItsOwn();
