#pragma once

// The installation subsystem's entry point: registers its windows, routines
// and hooks with the window catalog.
namespace installations {

void install();

} // namespace installations
