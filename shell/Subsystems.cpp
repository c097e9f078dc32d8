#include "shell/Subsystems.h"

#include "customers/Install.h"
#include "reference/Install.h"
#include "reports/Install.h"

namespace Subsystems {

void InstallAll() {
    reports::install();
    reference::install();
    customers::install();
}

} // namespace Subsystems
