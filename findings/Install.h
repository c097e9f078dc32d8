#pragma once

namespace findings {

// Registers the windows of the inspection findings.
void install();

} // namespace findings
