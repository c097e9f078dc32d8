/*
 * Registers the reconciliation under its routine name; the integer the catalog passes in is
 * ignored.
 */
#include "ledger/Install.h"

#include "core/ui/WindowCatalog.h"
#include "ledger/LedgerReconciliation.h"

namespace ledger {

void install() {
    WindowCatalog::registerRoutine(QStringLiteral("Globales.KTOPDifferenzAusgleichen"),
                                   [](int) { Globales::KTOPDifferenzAusgleichen(false); });
}

} // namespace ledger
