#pragma once

namespace tours {

// Registers the tour editor, the two copy windows of tour dates and the
// customer editor's list of tour dates.
void install();

} // namespace tours
