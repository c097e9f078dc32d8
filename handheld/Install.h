#pragma once

namespace handheld {

// Registers the exchange window, the maintenance of the journeyman
// databases and the opener through which the prints reach them.
void install();

} // namespace handheld
