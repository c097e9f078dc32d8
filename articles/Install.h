#pragma once

namespace articles {

// Registers the windows of the article master.
void install();

} // namespace articles
