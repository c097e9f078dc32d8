#pragma once

// Core's entry point: registers the windows core itself offers to the
// command dispatch (the change list).
namespace core {

void install();

} // namespace core
