#pragma once

// The customer accounts' entry point. The booking batch and its working copy
// are headless so far: the booking window registers itself here.
namespace accounts {

void install();

} // namespace accounts
