#pragma once

// Fee billing's entry point. The billing run is driven headless through
// clsFakturierung; its windows register here once they exist.
namespace billing {

void install();

} // namespace billing
