#pragma once

namespace handheld {

// Registers the maintenance of the journeyman databases and the opener
// through which the prints reach them.
void install();

} // namespace handheld
