#include "shell/Subsystems.h"

#include "core/tools/Install.h"
#include "reference/Install.h"
#include "reports/Install.h"

namespace Subsystems {

void InstallAll() {
    core::install();
    reports::install();
    reference::install();
}

} // namespace Subsystems
