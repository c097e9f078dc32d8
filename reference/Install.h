#pragma once

// The reference tables' entry point: registers the seven master-table
// editors, the journeyman statistics, the journeymen's submenu and the
// journeyman numbers the backup lists.
namespace reference {

void install();

} // namespace reference
