#pragma once

// The report engine's entry point: registers its windows (the form registry)
// and the hooks through which core prints (the message box).
namespace reports {

void install();

} // namespace reports
