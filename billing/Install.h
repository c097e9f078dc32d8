#pragma once

// Fee billing's entry point: registers the billing window and the undo of
// billing, and installs the billing step of the Italy quick invoice. The
// billing run itself is driven headless through clsFakturierung.
namespace billing {

void install();

} // namespace billing
