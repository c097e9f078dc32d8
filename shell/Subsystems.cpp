/*
 * Runs the install functions of the subsystems one after another in a fixed order and hands back
 * no result.
 */
#include "shell/Subsystems.h"

#include "accounts/Install.h"
#include "articles/Install.h"
#include "billing/Install.h"
#include "calendar/Install.h"
#include "core/tools/Install.h"
#include "customers/Install.h"
#include "dunning/Install.h"
#include "findings/Install.h"
#include "handheld/Install.h"
#include "installations/Install.h"
#include "ledger/Install.h"
#include "pricelist/Install.h"
#include "services/Install.h"
#include "sweepcards/Install.h"
#include "tariff/Install.h"
#include "tours/Install.h"
#include "reference/Install.h"
#include "reports/Install.h"
#include "shell/ShellWindows.h"

namespace Subsystems {

// Keep the order when adding a subsystem. WindowCatalog keeps the last entry made under a name, so
// if two installs register the same name, the later call wins; ShellWindows, being last, overrides
// the others.
void InstallAll() {
    core::install();
    reports::install();
    reference::install();
    customers::install();
    installations::install();
    pricelist::install();
    services::install();
    tariff::install();
    ledger::install();
    billing::install();
    accounts::install();
    dunning::install();
    articles::install();
    tours::install();
    sweepcards::install();
    findings::install();
    handheld::install();
    calendar::install();
    ShellWindows::install();
}

} // namespace Subsystems
