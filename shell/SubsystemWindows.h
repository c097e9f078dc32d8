#pragma once

// Wires the commands of the main window to the windows and routines of the
// subsystems linked into this build: one registration per command target in
// the window catalog. A target without a registration tells the user that
// the function is not available yet.
namespace SubsystemWindows {

void Register();

} // namespace SubsystemWindows
