#pragma once

// Core's entry point: registers the windows core itself offers to the
// command dispatch (the change list), and the undo of abandoned transactions
// that runs before an unexpected error is reported.
namespace core {

void install();

} // namespace core
