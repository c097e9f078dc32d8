#pragma once

// Registers the shell's own small windows and services (about box, map,
// developer tools) in the window catalogue and hooks.
namespace ShellWindows {

void install();

} // namespace ShellWindows
