#pragma once

namespace articles {

// Registers the windows of the article master and the immediate invoices.
void install();

} // namespace articles
