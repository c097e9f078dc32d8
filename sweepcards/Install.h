#pragma once

// Sweep cards and sweep documents: the print dialog (command 310).
namespace sweepcards {

void install();

} // namespace sweepcards
