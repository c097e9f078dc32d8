#include "tariff/Install.h"

#include "core/ui/WindowCatalog.h"
#include "tariff/frmTarifberechnung.h"

namespace tariff {

void install() {
    // The menu command and billing step 50 open it by this name.
    WindowCatalog::registerWindow(QStringLiteral("frmTarifberechnung"), WindowPresentation::MdiChild,
                                  [] { return new frmTarifberechnung; });
}

} // namespace tariff
