#pragma once

namespace calendar {

// Registers what the calendar offers the rest of the program.
void install();

} // namespace calendar
