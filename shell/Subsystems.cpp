#include "shell/Subsystems.h"

#include "reference/Install.h"
#include "reports/Install.h"

namespace Subsystems {

void InstallAll() {
    reports::install();
    reference::install();
}

} // namespace Subsystems
