#pragma once

// The customer master's entry point: registers the customer list and the
// info-line editor with the window catalog.
namespace customers {

void install();

} // namespace customers
