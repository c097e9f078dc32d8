#pragma once

// The services' entry point: registers the generation window with the
// command dispatch, and installs into the customer master the re-generation
// after a change of billing kind and the list of planned dates of the
// customer editor.
namespace services {

void install();

} // namespace services
