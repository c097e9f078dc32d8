#pragma once

// Calls the install() of every subsystem, lowest first: each registers its
// windows, routines and hooks, so the main window's commands reach them.
namespace Subsystems {

void InstallAll();

} // namespace Subsystems
